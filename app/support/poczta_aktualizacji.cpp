/*
 * Builds the support mail sent on the first run of a new version and passes it to the background
 * sender. polaAktualizacji fills the mail fields from the update data and the administrator's
 * settings. It takes the body from trescAktualizacji and the previous-version prefix of the
 * subject from poprzedniaWersja. wyslijMailAktualizacji builds the mail with the kBladIP text
 * where the address goes. Its callback, run on the sending thread, then asks for the public
 * address and rebuilds the body.
 */
#include "app/support/poczta_aktualizacji.h"

#include <cstdio>

namespace vardum::support {
namespace {

QString e(const QString& t) { return t.toHtmlEscaped(); }

const char* const kBladIP = "Błąd pobierania IP";

}  // namespace

QString poprzedniaWersja(const QString& zapisana) {
  // Five characters are needed because the parts taken are one, one and three long: "30140" gives
  // "3.0.140 - ", and any characters after the fifth are dropped.
  if (zapisana.size() < 5) return {};
  return zapisana.mid(0, 1) + QLatin1Char('.') + zapisana.mid(1, 1) + QLatin1Char('.') + zapisana.mid(2, 3) +
         QStringLiteral(" - ");
}

QString trescAktualizacji(const DaneAktualizacji& d, const QDateTime& teraz, const QString& ip) {
  return QStringLiteral("<B>") + e(d.firma) + QStringLiteral("</B><BR>&nbsp;<br>") + e(d.idStacji) +
         QStringLiteral("<BR>") + e(teraz.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))) +
         QStringLiteral("<BR>") + e(ip) + QStringLiteral("<BR>") + QStringLiteral("Aktualizacja z: ") +
         e(d.hostAktualizacji) + QStringLiteral("<BR>") + QStringLiteral("Wersja ZVK: ") + e(d.wersjaZVK) +
         QStringLiteral("<BR>") + QStringLiteral("<BR>");
}

PolaPoczty polaAktualizacji(const DaneAktualizacji& d, const KonfiguracjaPoczty& k, const QDateTime& teraz,
                            const QString& ip) {
  PolaPoczty p;
  p.mail_do = k.odbiorcy;
  // The first valid support address becomes the reply-to; when none is valid, value(0) gives an
  // empty string.
  p.mail_reply = adresy(k.odbiorcy).value(0);
  p.opis_do = QStringLiteral("vardum.jxt [") + d.wersja + QLatin1Char(']');
  p.port = 587;
  p.wersja = d.wersja;
  p.tresc = trescAktualizacji(d, teraz, ip);
  p.polaczenie = d.baza;
  p.mac = d.opisKomputera + QLatin1Char(' ') + d.idStacji;
  p.firma = d.firma;
  p.wysylajacy = d.tytulOkna + QLatin1Char(' ') + d.wersja;
  p.velamor_nazwa = QStringLiteral("vardum.jxt");
  p.temat = d.opisKomputera + QLatin1Char(' ') + poprzedniaWersja(d.zapisanaWersja) + d.wersja +
            QStringLiteral(" aktualizacja programu");
  return p;
}

void wyslijMailAktualizacji(const DaneAktualizacji& d) {
  QString powod;
  const std::optional<KonfiguracjaPoczty> k = konfiguracjaPoczty(&powod);
  if (!k) {
    std::fprintf(stderr, "vardum.jxt: support mail not sent: %s\n", powod.toLocal8Bit().constData());
    return;
  }
  const QDateTime teraz = QDateTime::currentDateTime();
  // The public address takes a web request: it is asked on the mail's thread.
  wyslijWTle(polaAktualizacji(d, *k, teraz, QString::fromUtf8(kBladIP)), *k,
             [d, teraz](PolaPoczty& p, const KonfiguracjaPoczty& konf) {
               const QString ip = pobierzTekst(konf.adresIP, konf);
               // An empty answer means the request failed, so the error text stays in the body.
               p.tresc = trescAktualizacji(d, teraz, ip.isEmpty() ? QString::fromUtf8(kBladIP) : ip);
             });
}

}  // namespace vardum::support
