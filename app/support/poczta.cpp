/*
 * Sends support mail over SMTP with libcurl. konfiguracjaPoczty takes the server settings either
 * from environment variables or from an ini file, and rejects incomplete ones. wiadomosc assembles
 * the headers, folding non-ASCII text into encoded words, then adds an HTML body converted to
 * windows-1250 and Base64 encoded. wyslijTeraz sends that message with TLS required, and
 * wyslijWTle runs it on a detached thread between the platform's background-task calls.
 * pobierzTekst fetches a short text over HTTPS with the same TLS settings.
 */
#include "app/support/poczta.h"

#include <curl/curl.h>

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/background_tasks.h"
#include "platform/trusted_program.h"
#include "util/text_codec.h"

namespace vardum::support {
namespace {

constexpr const char* kPlikKonfiguracji = "/etc/vardum/support-mail.ini";

void przygotujCurl() {
  static std::once_flag raz;
  // The global libcurl set-up runs once even when several threads arrive together; every entry
  // point calls this before curl_easy_init.
  std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString bezKoncowLinii(QString t) {
  // Removing CR and LF keeps a value on its own header line.
  t.remove(QLatin1Char('\r'));
  t.remove(QLatin1Char('\n'));
  return t;
}

bool ascii(const QString& t) {
  // Only printable ASCII from 0x20 to 0x7E passes, so a tab or any accented letter makes the text
  // non-ASCII.
  for (const QChar c : t)
    if (c.unicode() > 0x7E || c.unicode() < 0x20) return false;
  return true;
}

QString e(const QString& t) { return t.toHtmlEscaped(); }

QString dataCzas(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

struct Odczyt {
  const QByteArray* dane;
  qsizetype pozycja = 0;
};

size_t czytaj(char* bufor, size_t rozmiar, size_t ile, void* uzytkownik) {
  auto* o = static_cast<Odczyt*>(uzytkownik);
  // Copies at most the buffer's size from the current position. Once everything is sent it returns
  // 0, which ends the upload. A 100-byte message read into 64-byte buffers gives 64, then 36, then
  // 0.
  const qsizetype n =
      std::min<qsizetype>(static_cast<qsizetype>(rozmiar * ile), o->dane->size() - o->pozycja);
  std::memcpy(bufor, o->dane->constData() + o->pozycja, static_cast<size_t>(n));
  o->pozycja += n;
  return static_cast<size_t>(n);
}

size_t zapisz(char* dane, size_t rozmiar, size_t ile, void* uzytkownik) {
  auto* b = static_cast<QByteArray*>(uzytkownik);
  // Once more than 1024 bytes have arrived, returning 0 instead of the size makes libcurl stop
  // with a write error, and pobierzTekst then returns empty.
  if (b->size() > 1024) return 0;  // an address is short; stop anything else
  b->append(dane, static_cast<qsizetype>(rozmiar * ile));
  return rozmiar * ile;
}

void ustawTls(CURL* c, const KonfiguracjaPoczty& k) {
  // The peer certificate and the host name are both verified, with an optional own CA file.
  // NOSIGNAL allows use from worker threads. The connect timeout is 15 s and the whole transfer is
  // limited to 60 s.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!k.plikCA.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, k.plikCA.toLocal8Bit().constData());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
}

}  // namespace

std::optional<KonfiguracjaPoczty> konfiguracjaPoczty(QString* powod) {
  KonfiguracjaPoczty k;
  // When VARDUM_SMTP_SERVER is set, the file is not read at all. In that case the CA file can come
  // only from the environment and the IP address is never set. An unset or non-numeric port
  // becomes 0.
  if (qEnvironmentVariableIsSet("VARDUM_SMTP_SERVER")) {
    k.serwer = qEnvironmentVariable("VARDUM_SMTP_SERVER");
    k.port = qEnvironmentVariableIntValue("VARDUM_SMTP_PORT");
    k.uzytkownik = qEnvironmentVariable("VARDUM_SMTP_USER");
    k.haslo = qEnvironmentVariable("VARDUM_SMTP_PASSWORD");
    k.nadawca = qEnvironmentVariable("VARDUM_SMTP_FROM");
    k.odbiorcy = qEnvironmentVariable("VARDUM_SMTP_TO");
    k.kopia = qEnvironmentVariable("VARDUM_SMTP_BCC");
    k.plikCA = qEnvironmentVariable("VARDUM_SMTP_CA");
  } else {
    QString plik = qEnvironmentVariable("VARDUM_SUPPORT_MAIL_FILE");
    if (plik.isEmpty()) plik = QString::fromLatin1(kPlikKonfiguracji);
    if (!QFile::exists(plik)) {
      if (powod) *powod = QStringLiteral("no support mail settings in ") + plik;
      return std::nullopt;
    }
    // The file is refused unless platform::ownedSafely accepts it, before any value is read from
    // it.
    if (!platform::ownedSafely(plik.toStdString(), 0, true)) {
      if (powod) *powod = plik + QStringLiteral(" must belong to root and be readable by its group only");
      return std::nullopt;
    }
    QSettings s(plik, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Poczta"));
    k.serwer = s.value(QStringLiteral("Serwer")).toString();
    k.port = s.value(QStringLiteral("Port"), 0).toInt();
    k.uzytkownik = s.value(QStringLiteral("Uzytkownik")).toString();
    k.haslo = s.value(QStringLiteral("Haslo")).toString();
    k.nadawca = s.value(QStringLiteral("Nadawca")).toString();
    k.odbiorcy = s.value(QStringLiteral("Odbiorcy")).toString();
    k.kopia = s.value(QStringLiteral("Kopia")).toString();
    k.adresIP = s.value(QStringLiteral("AdresIP")).toString();
  }
  // The BCC copy, the port, the CA file and the IP address are optional; at least one valid
  // recipient is needed.
  if (k.serwer.trimmed().isEmpty() || k.uzytkownik.isEmpty() || k.haslo.isEmpty() ||
      !poprawnyAdres(k.nadawca) || adresy(k.odbiorcy).isEmpty()) {
    if (powod)
      *powod =
          QStringLiteral("support mail settings incomplete (server, user, password, sender, recipients)");
    return std::nullopt;
  }
  return k;
}

// Only 587 and 25 are kept; any other port, 465 for example, becomes 587.
int portSmtp(int port) { return port == 587 || port == 25 ? port : 587; }

bool poprawnyAdres(const QString& adres) {
  // The whole string must match: allowed local-part characters, one "@", then letters, digits,
  // dots and hyphens. Spaces, display names and a trailing newline therefore fail.
  static const QRegularExpression wzor(QStringLiteral("\\A[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9.-]+\\z"));
  return wzor.match(adres).hasMatch();
}

QStringList adresy(const QString& tekst) {
  QStringList wynik;
  for (const QString& a : tekst.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (poprawnyAdres(a)) wynik << a;
  return wynik;
}

QByteArray wartoscNaglowka(const QString& tekst) {
  const QString t = bezKoncowLinii(tekst);
  if (ascii(t)) return t.toLatin1();
  // Encoded words of at most 45 bytes of UTF-8, never splitting a character.
  QByteArray wynik;
  QByteArray kawalek;
  auto domknij = [&] {
    if (kawalek.isEmpty()) return;
    if (!wynik.isEmpty()) wynik += "\r\n ";
    wynik += "=?UTF-8?B?" + kawalek.toBase64() + "?=";
    kawalek.clear();
  };
  for (qsizetype i = 0; i < t.size(); ++i) {
    // A high surrogate is taken together with the next unit, so the pair is encoded as one 4-byte
    // character.
    qsizetype n = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
    const QByteArray znak = t.mid(i, n).toUtf8();
    // 45 bytes of UTF-8 give 60 Base64 characters, which is 72 with the wrapper. For 30 two-byte
    // letters, the first word holds 22 letters (44 bytes, because 46 would exceed 45) and the
    // second holds 8.
    if (kawalek.size() + znak.size() > 45) domknij();
    kawalek += znak;
    i += n - 1;
  }
  domknij();
  return wynik;
}

QByteArray adresNaglowka(const QString& nazwa, const QString& adres) {
  const QString a = bezKoncowLinii(adres).trimmed();
  // An invalid address gives an empty value, and wiadomosc then leaves that header out.
  if (!poprawnyAdres(a)) return {};
  QString n = bezKoncowLinii(nazwa);
  if (n.isEmpty()) return a.toLatin1();
  QByteArray imie;
  if (ascii(n)) {
    // Backslashes and quotes are escaped inside the quoted ASCII display name; a non-ASCII name
    // becomes encoded words instead.
    n.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    imie = '"' + n.toLatin1() + '"';
  } else {
    imie = wartoscNaglowka(n);
  }
  return imie + " <" + a.toLatin1() + ">";
}

QString trescHtml(const PolaPoczty& p, const QDateTime& teraz) {
  // The declared charset matches the windows-1250 conversion in wiadomosc. Every field except
  // p.tresc passes through e(); p.tresc is inserted as given.
  const QString typ = QStringLiteral("text/html;charset=windows-1250;");
  return QStringLiteral("<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"") + typ +
         QStringLiteral("\"><TITLE>") + e(p.temat) + QStringLiteral("</TITLE></HEAD>") +
         QStringLiteral(
             "<div style=\"width: 800px; text-align: left; font-family: Arial; font-size: 8pt;\">") +
         QStringLiteral("<p style=\"font-size: 12pt;\"><b>") + e(p.temat) + QStringLiteral("</b></p>") +
         QStringLiteral("<p style=\"font-size: 12pt;\">&nbsp;</p>") +
         QStringLiteral("<p style=\"font-size: 10pt;\"><b>") + p.tresc + QStringLiteral("</b></p>") +
         QStringLiteral("<p style=\"font-size: 10pt;\">&nbsp;</p>") +
         QStringLiteral(
             "<TABLE width=\"800\" border=\"0\"><tr><td bgcolor=\"silver\"><font size=\"1\">--<br>") +
         QStringLiteral("Wygenerowano z systemu vardum v.") + e(p.wersja) + QStringLiteral(".<br>") +
         e(dataCzas(teraz)) + QStringLiteral("<BR>") + e(p.firma) + QStringLiteral("<BR>") + e(p.wysylajacy) +
         QLatin1Char(' ') + e(p.mac) + QStringLiteral("<BR>") + QString::fromUtf8("Odpowiedzi na adres:") +
         QLatin1Char(' ') + e(p.mail_reply) + QStringLiteral("<BR>") + QStringLiteral("</font></td>") +
         QStringLiteral("</TD></tr></TABLE></div></HTML>");
}

QByteArray wiadomosc(const PolaPoczty& p, const KonfiguracjaPoczty& k, const QDateTime& teraz) {
  QByteArray m;
  auto naglowek = [&m](const char* nazwa, const QByteArray& wartosc) {
    // Empty values skip the whole header line.
    if (!wartosc.isEmpty()) m += QByteArray(nazwa) + ": " + wartosc + "\r\n";
  };
  naglowek("Date", teraz.toString(Qt::RFC2822Date).toLatin1());
  naglowek("From", adresNaglowka(p.opis_do, k.nadawca));
  QList<QByteArray> do_;
  // Every recipient gets opis_do as its display name, and the recipients are folded onto
  // continuation lines.
  for (const QString& a : adresy(p.mail_do)) do_ << adresNaglowka(p.opis_do, a);
  naglowek("To", do_.join(",\r\n "));
  naglowek("Reply-To", adresNaglowka(p.opis_do, p.mail_reply.trimmed()));
  naglowek("Subject", wartoscNaglowka(p.temat));
  naglowek("X-Mailer", wartoscNaglowka(p.velamor_nazwa));
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/html;charset=windows-1250;\r\n";
  m += "Content-Transfer-Encoding: base64\r\n\r\n";
  const std::string html = trescHtml(p, teraz).toStdString();
  // The UTF-8 HTML is converted to windows-1250, where characters that cannot be mapped are
  // handled by fromUtf8Lossy. The Base64 result is then cut into lines of 76 characters.
  const QByteArray cialo =
      QByteArray::fromStdString(util::fromUtf8Lossy(html, util::CodePage::Windows1250)).toBase64();
  for (qsizetype i = 0; i < cialo.size(); i += 76) m += cialo.mid(i, 76) + "\r\n";
  return m;
}

bool wyslijTeraz(const PolaPoczty& p, const KonfiguracjaPoczty& k, QString& blad) {
  przygotujCurl();
  const QStringList odbiorcy = adresy(p.mail_do);
  if (odbiorcy.isEmpty()) {
    blad = QStringLiteral("no valid recipient");
    return false;
  }
  const QByteArray tresc = wiadomosc(p, k, QDateTime::currentDateTime());
  CURL* c = curl_easy_init();
  if (c == nullptr) {
    blad = QStringLiteral("libcurl could not start");
    return false;
  }
  // A port in the settings wins; with 0 the caller's p.port passes through portSmtp, so 465
  // becomes 587.
  const int port = k.port > 0 ? k.port : portSmtp(p.port);
  const QByteArray url = "smtp://" + k.serwer.trimmed().toLatin1() + ":" + QByteArray::number(port);
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  // Nothing, credentials included, goes out before TLS is up and the
  // server's certificate has been checked.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  ustawTls(c, k);
  // libcurl copies string options, so the temporary byte arrays may end after each setopt call.
  curl_easy_setopt(c, CURLOPT_USERNAME, k.uzytkownik.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, k.haslo.toUtf8().constData());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + k.nadawca.toLatin1() + ">").constData());
  curl_slist* rcpt = nullptr;
  QStringList wszyscy = odbiorcy;
  // The copy address goes only into the envelope recipients and never into a header, so the other
  // recipients do not see it.
  if (poprawnyAdres(k.kopia)) wszyscy << k.kopia;
  for (const QString& a : wszyscy) rcpt = curl_slist_append(rcpt, ("<" + a.toLatin1() + ">").constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  Odczyt odczyt{&tresc};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, czytaj);
  curl_easy_setopt(c, CURLOPT_READDATA, &odczyt);
  // UPLOAD makes libcurl pull the message body through czytaj.
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  const CURLcode wynik = curl_easy_perform(c);
  // The recipient list and the handle are freed whether or not the send succeeded.
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(c);
  if (wynik != CURLE_OK) {
    blad = QString::fromUtf8(curl_easy_strerror(wynik));
    return false;
  }
  return true;
}

QString pobierzTekst(const QString& adres, const KonfiguracjaPoczty& k) {
  // Only https addresses are fetched; anything else gives empty text without any network use.
  if (!adres.startsWith(QStringLiteral("https://"))) return {};
  przygotujCurl();
  CURL* c = curl_easy_init();
  if (c == nullptr) return {};
  QByteArray odpowiedz;
  const QByteArray url = adres.toLatin1();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  ustawTls(c, k);
  // Set after ustawTls, so the 10 s limit replaces the 60 s one.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, zapisz);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &odpowiedz);
  const CURLcode wynik = curl_easy_perform(c);
  curl_easy_cleanup(c);
  if (wynik != CURLE_OK) return {};
  // Only the first 64 characters of the trimmed reply are returned.
  return QString::fromUtf8(odpowiedz).trimmed().left(64);
}

void wyslijWTle(PolaPoczty p, KonfiguracjaPoczty k,
                std::function<void(PolaPoczty&, const KonfiguracjaPoczty&)> przed) {
  przygotujCurl();
  platform::enterBackgroundTask();
  // The fields and settings are moved into the thread, so the caller's copies are not shared. The
  // optional `przed` runs on that thread and may change the fields before sending. A failure is
  // only logged, and leaveBackgroundTask always matches the earlier enterBackgroundTask.
  std::thread([p = std::move(p), k = std::move(k), przed = std::move(przed)]() mutable {
    if (przed) przed(p, k);
    QString blad;
    if (!wyslijTeraz(p, k, blad))
      std::fprintf(stderr, "vardum.jxt: support mail not sent: %s\n", blad.toLocal8Bit().constData());
    platform::leaveBackgroundTask();
  }).detach();
}

}  // namespace vardum::support
