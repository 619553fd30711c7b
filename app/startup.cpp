/*
 * Start-up helpers without windows. They build the printout footer from the version text and apply
 * the reversible "~" transformation that nazwaFirmy uses on the stored company name. The computer
 * description and the update host are read through bezBledu, which logs a failed read to stderr
 * and continues with a default. pokazNowosci and zapiszWersje read and write the last-run version
 * number in the settings store's "Program" section.
 */
#include "app/startup.h"

#include <QByteArray>

#include <cstdio>
#include <exception>
#include <functional>
#include "app/support/zvk.h"

#include "db/connection.h"
#include "db/shared_ops.h"

namespace vardum::app {

namespace {
constexpr char kKlucz[] = "vardum.jxt/Kelvarro";
}

QString podpisWydruku() {
  return QStringLiteral("Wydruk wygenerowany przez system komputerowy \"vardum.jxt\" v.") + tekstWersji() +
         QStringLiteral("\r\nKelvarro - oprogramowanie dla uzdrowisk, tel. 800 000 000, pomoc@vardum.pl");
}

static QByteArray xoruj(QByteArray b) {
  // sizeof minus one leaves the terminating zero out of the key, so only the key's characters
  // repeat across the data. XOR is its own inverse, so the same call both scrambles and
  // unscrambles.
  const int n = static_cast<int>(sizeof(kKlucz) - 1);
  for (qsizetype i = 0; i < b.size(); ++i) b[i] = static_cast<char>(b[i] ^ kKlucz[i % n]);
  return b;
}

QString odszyfrujTekst(const QString& tekst) {
  // Text without the "~" mark is plain and is returned unchanged.
  if (!tekst.startsWith(QChar('~'))) return tekst;
  const auto wynik =
      QByteArray::fromBase64Encoding(tekst.mid(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Invalid Base64 also returns the input as it is, so a plain name that happens to start with "~"
  // survives.
  if (!wynik) return tekst;
  return QString::fromUtf8(xoruj(*wynik));
}

QString zaszyfrujTekst(const QString& tekst) {
  // UTF-8 bytes, XOR, Base64, then the "~" mark: exactly the reverse of odszyfrujTekst.
  return QStringLiteral("~") + QString::fromLatin1(xoruj(tekst.toUtf8()).toBase64());
}

QString nazwaFirmy(db::TDM1& dm, int firma) {
  db::Value v;
  // No row, or a failed read reported as false, gives an empty name.
  if (!dm.oneValue("select NAZWA from FIRMA where ID = :ID", "ID", {firma}, v)) return {};
  return odszyfrujTekst(v.toQString().trimmed());
}

namespace {

// A start-up read whose error is ignored: the program starts with the default
// (the error goes to the log only).
QString bezBledu(const char* co, const std::function<std::string()>& odczyt, const QString& domyslna) {
  try {
    return QString::fromStdString(odczyt());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vardum.jxt: %s not read: %s\n", co, e.what());
    return domyslna;
  }
}

}  // namespace

QString opisKomputera(db::TDM1& dm, const QString& stacja) {
  // Unread, the station is described by its identifier, as when the
  // database holds no description for it.
  return bezBledu(
      "computer description", [&] { return db::zwroc_opis_komputera(dm, stacja.toStdString()); }, stacja);
}

QString adresAktualizacji(db::TDM1& dm) {
  // The read host is trimmed, then checked by bezpiecznyHost, which falls back to the default
  // host. An unreadable field reaches it as empty text.
  const QString host = support::bezpiecznyHost(
      bezBledu("update host", [&] { return db::pomocnicza_zwroc_pole_string(dm, "FTP_LOCAL"); }, {})
          .trimmed(),
      QString::fromLatin1(kDomyslnyHostAktualizacji));
  return QStringLiteral("ftp://") + host + QStringLiteral("/programy/vardum.jxt/aktualizacje");
}

bool pokazNowosci(const platform::SettingsStore& s) {
  return starszaWersja(s.readString(kSekcjaProgram, kKluczWersji, ""));
}

void zapiszWersje(platform::SettingsStore& s) {
  // Stores the number form, for example "30140", which starszaWersja parses back.
  s.writeString(kSekcjaProgram, kKluczWersji, std::to_string(kNumerWersji));
}

}  // namespace vardum::app
