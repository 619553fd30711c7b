/*
 * Checks the support mail code at three levels. First come the pure builders for ports, address
 * lists, header values, the whole message and its HTML body. Next come the update-mail fields and
 * the loading of the administrator's settings file. Last is real sending: SerwerBezTls, a threaded
 * server that never offers STARTTLS, shows that nothing leaves in the clear, and SmtpSink runs a
 * TLS sink with a fresh self-signed certificate and reads back the mail it stored.
 */
#include "app/support/poczta.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include "app/support/poczta_aktualizacji.h"
#include "platform/atomic_file.h"

namespace vardum::support {
namespace {

PolaPoczty pola() {
  PolaPoczty p;
  p.mail_do = " pomoc@vardum.pl  serwis@vardum.pl ";
  p.opis_do = "vardum.jxt [3.0.140]";
  p.mail_reply = "pomoc@vardum.pl";
  p.temat = QString::fromUtf8("Bar Główny 3.0.140");
  p.wersja = "3.0.140";
  p.firma = "Zdrój <b>Słoneczny</b>";
  p.tresc = "<B>x</B>";
  return p;
}

KonfiguracjaPoczty konfiguracja() {
  KonfiguracjaPoczty k;
  k.serwer = "127.0.0.1";
  k.uzytkownik = "stacja";
  k.haslo = "tajne";
  k.nadawca = "stacje@vardum.pl";
  k.odbiorcy = "pomoc@vardum.pl";
  return k;
}

TEST(PocztaBudowa, PortsAndAddresses) {
  // Port 465 and an unset port 0 both become 587, while 25 and 587 are kept as given.
  EXPECT_EQ(portSmtp(465), 587);
  EXPECT_EQ(portSmtp(25), 25);
  EXPECT_EQ(portSmtp(587), 587);
  EXPECT_EQ(portSmtp(0), 587);
  EXPECT_EQ(adresy(" a@b.pl  c@d.pl "), (QStringList{"a@b.pl", "c@d.pl"}));
  // A token carrying a line break is dropped, so an injected Bcc line loses the address stuck to
  // it and only the clean token after it remains.
  EXPECT_EQ(adresy("a@b.pl\r\nBcc: x@y.pl"), (QStringList{"x@y.pl"}));
  EXPECT_EQ(adresy("a@b.pl\n c@d.pl\r"), QStringList{"c@d.pl"});  // a line break inside is refused
  EXPECT_EQ(adresNaglowka("Bar", "a@b.pl"), "\"Bar\" <a@b.pl>");
  // A double quote in the name is escaped with a backslash, and an address that fails the check
  // gives an empty header value.
  EXPECT_EQ(adresNaglowka("a\"b", "a@b.pl"), "\"a\\\"b\" <a@b.pl>");
  EXPECT_EQ(adresNaglowka("Bar", "zly adres"), "");
}

TEST(PocztaBudowa, HeaderValuesStayOnOneLineAndNonAsciiIsEncoded) {
  // Line breaks are removed, which keeps an injected Bcc inside the subject text rather than on a
  // header line of its own.
  EXPECT_EQ(wartoscNaglowka("Temat\r\nBcc: x@y.pl"), "TematBcc: x@y.pl");
  const QByteArray zakodowany = wartoscNaglowka(QString::fromUtf8("Zażółć gęślą jaźń ") + QString(40, 'x'));
  EXPECT_TRUE(zakodowany.startsWith("=?UTF-8?B?"));
  QString odczytany;
  for (const QByteArray& slowo : zakodowany.split('\n')) {
    const QByteArray s = slowo.trimmed();
    ASSERT_TRUE(s.startsWith("=?UTF-8?B?") && s.endsWith("?=")) << s.constData();
    EXPECT_LE(s.size(), 75);
    // Each encoded word is =?UTF-8?B? (10 characters), then base64, then ?= (2 characters), so
    // mid(10, size - 12) keeps just the base64. Decoding the words in order must give back the
    // whole text, and each word must fit the 75-character limit.
    odczytany += QString::fromUtf8(QByteArray::fromBase64(s.mid(10, s.size() - 12)));
  }
  EXPECT_EQ(odczytany, QString::fromUtf8("Zażółć gęślą jaźń ") + QString(40, 'x'));
}

TEST(PocztaBudowa, MessageHasTwoRecipientsWithOneNameAndEscapedValues) {
  PolaPoczty p = pola();
  p.temat += "\r\nBcc: obcy@example.com";
  const QByteArray m = wiadomosc(p, konfiguracja(), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  const QByteArray naglowki = m.left(m.indexOf("\r\n\r\n"));
  // Both recipients carry opis_do as their display name, and the second is folded onto a
  // continuation line that begins with a space.
  EXPECT_TRUE(
      naglowki.contains("To: \"vardum.jxt [3.0.140]\" <pomoc@vardum.pl>,\r\n \"vardum.jxt [3.0.140]\" "
                        "<serwis@vardum.pl>\r\n"));
  EXPECT_TRUE(naglowki.contains("From: \"vardum.jxt [3.0.140]\" <stacje@vardum.pl>\r\n"));
  EXPECT_TRUE(naglowki.contains("Reply-To: \"vardum.jxt [3.0.140]\" <pomoc@vardum.pl>\r\n"));
  EXPECT_FALSE(naglowki.contains("\nBcc"));
  EXPECT_TRUE(naglowki.contains("Content-Type: text/html;charset=windows-1250;\r\n"));
  const QString html = trescHtml(p, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  // firma is escaped, and the date prints as day/month/year with seconds.
  EXPECT_TRUE(html.contains("Zdrój &lt;b&gt;Słoneczny&lt;/b&gt;<BR>"));
  EXPECT_TRUE(html.contains("<B>x</B>"));  // the body text is HTML already
  EXPECT_TRUE(html.contains("06/05/2024 07:08:09<BR>"));
  EXPECT_TRUE(html.contains("v.3.0.140.<br>"));
}

TEST(PocztaAktualizacji, FieldsAndPreviousVersion) {
  // Five digits read as major, minor and a three-digit build, so 30140 gives 3.0.140; four digits
  // or none give an empty string.
  EXPECT_EQ(poprzedniaWersja("30140"), "3.0.140 - ");
  EXPECT_EQ(poprzedniaWersja("3014"), "");
  EXPECT_EQ(poprzedniaWersja(""), "");
  DaneAktualizacji d;
  d.firma = "Zdrój & Spa";
  d.idStacji = "00-11-22-33-44-55";
  d.hostAktualizacji = "ftp.kurort.pl";
  d.wersjaZVK = "<1.2>";
  d.zapisanaWersja = "30139";
  d.wersja = "3.0.140";
  d.opisKomputera = "Bar";
  d.tytulOkna = "vardum.jxt";
  KonfiguracjaPoczty k = konfiguracja();
  k.odbiorcy = "pomoc@vardum.pl serwis@vardum.pl";
  const PolaPoczty p = polaAktualizacji(d, k, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), "1.2.3.4");
  EXPECT_EQ(p.temat, "Bar 3.0.139 - 3.0.140 aktualizacja programu");
  EXPECT_EQ(p.opis_do, "vardum.jxt [3.0.140]");
  EXPECT_EQ(p.mail_do, "pomoc@vardum.pl serwis@vardum.pl");
  EXPECT_EQ(p.mac, "Bar 00-11-22-33-44-55");
  EXPECT_EQ(p.port, 587);
  // firma and wersjaZVK are escaped, and the address passed as the last argument of
  // polaAktualizacji follows the date.
  EXPECT_EQ(p.tresc,
            "<B>Zdrój &amp; Spa</B><BR>&nbsp;<br>00-11-22-33-44-55<BR>06/05/2024 07:08:09<BR>1.2.3.4<BR>"
            "Aktualizacja z: ftp.kurort.pl<BR>Wersja ZVK: &lt;1.2&gt;<BR><BR>");
}

class PocztaKonfiguracjaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing both variables keeps the host's own mail settings out of the tests; TearDown
    // repeats it to drop what a test set.
    for (const char* z : {"VARDUM_SMTP_SERVER", "VARDUM_SUPPORT_MAIL_FILE"}) qunsetenv(z);
  }
  void TearDown() override { SetUp(); }
  QTemporaryDir dir;
};

TEST_F(PocztaKonfiguracjaTest, NoBuiltInCredentials) {
  qputenv("VARDUM_SUPPORT_MAIL_FILE", (dir.path() + "/none.ini").toLocal8Bit());
  QString powod;
  EXPECT_FALSE(konfiguracjaPoczty(&powod));
  EXPECT_FALSE(powod.isEmpty());
  // Without any settings nothing is sent, and the station says so once.
  testing::internal::CaptureStderr();
  DaneAktualizacji d;
  wyslijMailAktualizacji(d);
  EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()).count('\n'), 1);
}

TEST_F(PocztaKonfiguracjaTest, AdministratorsFileMustBeClosedToOthers) {
  const QString plik = dir.path() + "/mail.ini";
  // The file written with mode 0640 is accepted, while 0644 (readable by anyone) and 0660
  // (writable by the group) are refused further down.
  platform::writeFileAtomically(plik.toStdString(),
                                "[Poczta]\nSerwer=smtp.vardum.pl\nUzytkownik=u\nHaslo=p\nNadawca=a@b.pl\n"
                                "Odbiorcy=c@d.pl\n",
                                0640);
  qputenv("VARDUM_SUPPORT_MAIL_FILE", plik.toLocal8Bit());
  const auto k = konfiguracjaPoczty();
  ASSERT_TRUE(k);
  EXPECT_EQ(k->serwer, "smtp.vardum.pl");
  ::chmod(plik.toLocal8Bit(), 0644);
  EXPECT_FALSE(konfiguracjaPoczty());
  ::chmod(plik.toLocal8Bit(), 0660);
  EXPECT_FALSE(konfiguracjaPoczty());
}

// A server that offers AUTH but no STARTTLS, and records what it was told.
class SerwerBezTls {
 public:
  SerwerBezTls() {
    FGniazdo = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FGniazdo, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Binding port 0 lets the kernel choose a free port, which getsockname then reads back for
    // port().
    socklen_t n = sizeof a;
    ::getsockname(FGniazdo, reinterpret_cast<sockaddr*>(&a), &n);
    FPort = ntohs(a.sin_port);
    ::listen(FGniazdo, 1);
    FWatek = std::thread([this] { obsluz(); });
  }
  ~SerwerBezTls() { koniec(); }
  int port() const { return FPort; }
  // What the client said, once it has gone.
  QByteArray koniec() {
    // joinable makes koniec safe to call twice, as the destructor does after a test. Shutting down
    // the listening socket wakes an accept that no client reached. The recording is returned only
    // after join, when the thread no longer writes to it.
    if (FWatek.joinable()) {
      ::shutdown(FGniazdo, SHUT_RDWR);
      FWatek.join();
      ::close(FGniazdo);
    }
    return odebrane;
  }

 private:
  QByteArray odebrane;

  void obsluz() {
    const int k = ::accept(FGniazdo, nullptr, nullptr);
    if (k < 0) return;
    auto pisz = [k](const char* t) { ::write(k, t, std::strlen(t)); };
    pisz("220 fake ESMTP\r\n");
    QByteArray bufor;
    char c[512];
    ssize_t n;
    while ((n = ::read(k, c, sizeof c)) > 0) {
      bufor.append(c, n);
      odebrane.append(c, n);
      qsizetype e;
      // Commands are cut at each CRLF and compared upper-cased. The EHLO answer offers AUTH but no
      // STARTTLS, and any other command gets 250.
      while ((e = bufor.indexOf("\r\n")) >= 0) {
        const QByteArray linia = bufor.left(e).toUpper();
        bufor.remove(0, e + 2);
        if (linia.startsWith("EHLO"))
          pisz("250-fake\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        else if (linia.startsWith("AUTH"))
          pisz("235 ok\r\n");
        else if (linia.startsWith("QUIT")) {
          pisz("221 bye\r\n");
          ::close(k);
          return;
        } else
          pisz("250 ok\r\n");
      }
    }
    ::close(k);
  }
  int FGniazdo;
  int FPort = 0;
  std::thread FWatek;
};

TEST(PocztaWysylka, NoCredentialsWithoutStarttls) {
  SerwerBezTls serwer;
  KonfiguracjaPoczty k = konfiguracja();
  k.port = serwer.port();
  QString blad;
  // With no STARTTLS offered, the client must stop after EHLO: it sends neither AUTH nor MAIL FROM
  // and reports an error.
  EXPECT_FALSE(wyslijTeraz(pola(), k, blad));
  EXPECT_FALSE(blad.isEmpty());
  const QByteArray rozmowa = serwer.koniec().toUpper();
  EXPECT_TRUE(rozmowa.startsWith("EHLO")) << rozmowa.constData();
  EXPECT_FALSE(rozmowa.contains("AUTH")) << rozmowa.constData();
  EXPECT_FALSE(rozmowa.contains("MAIL FROM")) << rozmowa.constData();
  EXPECT_FALSE(rozmowa.contains("tajne")) << rozmowa.constData();
}

// A local SMTP sink with STARTTLS and a certificate of its own.
class SmtpSink : public ::testing::Test {
 protected:
  void SetUp() override {
    QProcess openssl;
    // A one-day self-signed certificate whose subjectAltName is the loopback IP the client is
    // configured with.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                              dir.path() + "/key.pem", "-out", dir.path() + "/cert.pem", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);
    // A free port for the sink (it cannot report one it chose itself).
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    ::close(s);
    sink.start("/usr/bin/python3",
               {QStringLiteral(VARDUM_SOURCE_DIR) + "/tests/support_app/smtp_sink.py", QString::number(port),
                dir.path() + "/cert.pem", dir.path() + "/key.pem", dir.path() + "/mail"});
    // The sink prints ready on its standard output once it is listening; 30 s without output fails
    // the set-up and shows its error output.
    ASSERT_TRUE(sink.waitForReadyRead(30000))
        << "python3-aiosmtpd missing? " << sink.readAllStandardError().constData();
    ASSERT_EQ(sink.readLine().trimmed(), "ready");
  }
  void TearDown() override {
    // Closes the sink's input, waits up to 10 s for it to end, then kills it.
    sink.closeWriteChannel();
    if (!sink.waitForFinished(10000)) sink.kill();
  }
  KonfiguracjaPoczty k() {
    KonfiguracjaPoczty c = konfiguracja();
    c.port = port;
    // plikCA lets the client trust the sink's self-signed certificate, and kopia adds a third
    // envelope recipient.
    c.plikCA = dir.path() + "/cert.pem";
    c.kopia = "archiwum@vardum.pl";
    return c;
  }
  QTemporaryDir dir;
  QProcess sink;
  int port = 0;
};

TEST_F(SmtpSink, MailArrivesOverStarttlsWithCredentials) {
  QString blad;
  ASSERT_TRUE(wyslijTeraz(pola(), k(), blad)) << blad.toStdString();
  QFile f(dir.path() + "/mail");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> czesci = f.readAll().split('\n');
  // The sink's file starts with the login user, the envelope sender and the space-joined envelope
  // recipients, one per line.
  EXPECT_EQ(czesci[0], "stacja");
  EXPECT_EQ(czesci[1], "stacje@vardum.pl");
  EXPECT_EQ(czesci[2], "pomoc@vardum.pl serwis@vardum.pl archiwum@vardum.pl");
  f.seek(0);
  const QByteArray wiad = f.readAll();
  EXPECT_TRUE(wiad.contains("Subject: =?UTF-8?B?"));
  const QByteArray cialo = wiad.mid(wiad.indexOf("\r\n\r\n") + 4);
  // The body is base64 split into CRLF lines; removing the breaks before decoding gives the HTML
  // bytes in windows-1250.
  const QByteArray html = QByteArray::fromBase64(QByteArray(cialo).replace("\r\n", ""));
  EXPECT_TRUE(html.contains("Zdr\xf3j &lt;b&gt;"));  // windows-1250
}

TEST_F(SmtpSink, UntrustedCertificateSendsNothing) {
  KonfiguracjaPoczty c = k();
  c.plikCA.clear();  // the system's authorities do not know the sink
  QString blad;
  EXPECT_FALSE(wyslijTeraz(pola(), c, blad));
  EXPECT_FALSE(blad.isEmpty());
  // No mail file means the sink stored nothing, so the certificate failure stopped the client
  // before any message went out.
  EXPECT_FALSE(QFile::exists(dir.path() + "/mail"));
}

}  // namespace
}  // namespace vardum::support
