#pragma once

// Start-up pieces without windows: the printout footer, the company name's
// text transformation, the update server's address and the version check of
// the welcome timer.

#include <QString>

#include <string>

#include "app/main_window.h"
#include "platform/settings_store.h"

namespace vardum::db {
class TDM1;
}

namespace vardum::app {

inline constexpr const char* kSekcjaStacji = "vardum.jxt";
inline constexpr const char* kSekcjaProgram = "Program";
inline constexpr const char* kKluczWersji = "OstatnioUruchomionaWersjaJXT";
inline constexpr const char* kDomyslnyHostAktualizacji = "aktualizacje.vardum.pl";

// "Wydruk wygenerowany przez system komputerowy "vardum.jxt" v.3.0.140" and
// the maker's line.
QString podpisWydruku();

// The program's reversible text transformation for names kept in the
// database: a text starting with "~" holds Base64 of the UTF-8 bytes XOR-ed
// with a fixed key; any other text is plain and returned as it is.
QString odszyfrujTekst(const QString& tekst);
QString zaszyfrujTekst(const QString& tekst);

// Start-up reads: an error is ignored and start-up goes on without the value.
// The company name of `Firma`, unscrambled; empty when it cannot be read.
QString nazwaFirmy(db::TDM1& dm, int firma);
// Description of the computer with the station identifier (db's
// zwroc_opis_komputera); the identifier itself when it cannot be read.
QString opisKomputera(db::TDM1& dm, const QString& stacja);
// The update server address: "ftp://" + host + "/programy/vardum.jxt/aktualizacje",
// host from the back office's `FTP_LOCAL` (db's pomocnicza_zwroc_pole_string)
// when it is a plain host[:port], else (also when it cannot be read) the
// default host.
QString adresAktualizacji(db::TDM1& dm);

// The welcome timer's check: the stored version is older (or missing or no
// number); afterwards the program writes its own number on a normal close.
bool pokazNowosci(const platform::SettingsStore& s);
void zapiszWersje(platform::SettingsStore& s);

}  // namespace vardum::app
