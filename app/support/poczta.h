#pragma once

// Support mail: the message built from the mail fields and its sending over
// SMTP. The SMTP server, its credentials and the support addresses belong to
// the administrator: they are read from /etc/vardum/support-mail.ini (owner
// root, readable by the owner and its group only; VARDUM_SUPPORT_MAIL_FILE
// names another file) or, for tests, from VARDUM_SMTP_* variables. Without
// them no mail is sent. Credentials go out only after STARTTLS with the
// server's certificate checked.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vardum::support {

// The fields of one mail.
struct PolaPoczty {
  QString mail_do;        // recipients separated by blanks
  QString opis_do;        // display name of every address
  QString mail_reply;     // reply-to address
  QString temat;          // subject
  QString wysylajacy;     // sender description
  QString velamor_nazwa;  // mail agent name
  QString firma;
  QString mac;         // station text
  QString polaczenie;  // database name
  QString tresc;       // HTML body text (already HTML: its values escaped by whoever built it)
  QString wersja;
  int port = 587;
};

// The administrator's mail settings (file section [Poczta]: Serwer, Port,
// Uzytkownik, Haslo, Nadawca, Odbiorcy, Kopia, AdresIP).
struct KonfiguracjaPoczty {
  QString serwer;
  int port = 0;  // 0: the mail's own port (587 or 25)
  QString uzytkownik;
  QString haslo;
  QString nadawca;   // the From address
  QString odbiorcy;  // the support addresses (blank-separated), also the reply-to
  QString kopia;     // one blind-copy address, may be empty
  QString adresIP;   // an https address answering with the public IP, may be empty
  QString plikCA;    // certificate authorities other than the system's (tests)
};

// The settings, or none (with the reason) when not configured or the file is
// not safe.
std::optional<KonfiguracjaPoczty> konfiguracjaPoczty(QString* powod = nullptr);

// The port used: 587 or 25 as given, anything else becomes 587.
int portSmtp(int port);

// A header value on one line: CR and LF removed, non-ASCII text as RFC 2047
// encoded words.
QByteArray wartoscNaglowka(const QString& tekst);
// "Name <address>" with the name encoded; empty when the address is not one.
QByteArray adresNaglowka(const QString& nazwa, const QString& adres);
bool poprawnyAdres(const QString& adres);
// The blank-separated addresses that are valid.
QStringList adresy(const QString& tekst);

// The HTML body of the mail; every field except `tresc` is escaped.
QString trescHtml(const PolaPoczty& p, const QDateTime& teraz);

// The whole message (headers and a base64 windows-1250 HTML body).
QByteArray wiadomosc(const PolaPoczty& p, const KonfiguracjaPoczty& k, const QDateTime& teraz);

// Sends at once on this thread; false with the reason in `blad`.
bool wyslijTeraz(const PolaPoczty& p, const KonfiguracjaPoczty& k, QString& blad);

// Sends on a thread of its own (a background task); errors go to standard
// error only. `przed` runs on that thread first and may finish the fields
// (e.g. the public address that takes a web request).
void wyslijWTle(PolaPoczty p, KonfiguracjaPoczty k,
                std::function<void(PolaPoczty&, const KonfiguracjaPoczty&)> przed = {});

// The body of a small https GET (public IP); empty on any error.
QString pobierzTekst(const QString& adres, const KonfiguracjaPoczty& k);

}  // namespace vardum::support
