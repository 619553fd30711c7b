#pragma once

// Printout history: who printed which report, where and how. Every report
// calls wydruk_rozpocznij before printing; the report engine then records
// each print, preview, export and saved file against the *current printout*
// (one per process, set by the last wydruk_rozpocznij). Errors are ignored.

#include "db/connection.h"
#include "db/station_context.h"
#include "util/wydruk.h"

#include <string>
#include <vector>

namespace vardum::db {

// Report numbers (`NR_WYD`).
inline constexpr int kWydrukRaportDzienny = 30000;
inline constexpr int kWydrukStolik = 30001;
inline constexpr int kWydrukStolikBonownik = 30002;
inline constexpr int kWydrukSprzedazWgPlatnosci = 30003;
inline constexpr int kWydrukBon = 30004;

// Relation kind of every current report: the at sign.
inline constexpr char kRodzajPowiazaniaWydruku = '@';
// Operator id written when nobody is known.
inline constexpr int kOperatorNieznany = 109999;

// The parameter document: root "P" with one child per non-empty parameter
// ("F" firm when above 1, "I", "P", "K1".."K3", "L", "W", "T", "D1", "D2",
// "O", "E", "G"), UTF-8.
std::string parametryWydrukuXml(const util::TWydruk& p, int firma);

// `WERSJA` of a version text "major.minor.build": major * 10000 +
// min(minor, 9) * 1000 + min(build, 999).
int numerWersji(const std::string& wersja);

// Begins a printout of report `nr_wydruku`: writes its `WYD_HIS` row (and,
// for the at-sign kind, its parameters) and makes it the current printout.
// `id_operatora` below 1 means the logged-in operator (109999 when nobody);
// `id_powiazane` below 1 is written as -1. Returns the id, -1 on an error.
int wydruk_rozpocznij(TDM1& dm, const StationContext& stacja, const util::TWydruk& p, int nr_wydruku,
                      char rodzaj = kRodzajPowiazaniaWydruku, int id_operatora = 0, int id_powiazane = -1);

// The current printout's id (-1 before the first).
int biezacyWydruk();

// One printer or export record of the current printout (nothing when there
// is none): `drukarka` cut to 130 characters.
void wydruk_drukarka(TDM1& dm, const std::string& drukarka, int kopii, char rodzaj);

// Record kinds.
inline constexpr char kWydrukDrukowanie = 'W';
inline constexpr char kWydrukPodglad = 'P';
inline constexpr char kWydrukEksport = 'E';
inline constexpr char kWydrukZapisPliku = 'C';

// Where an export was started.
enum class ZrodloEksportu {
  Inne,           // not from the preview's commands
  PodgladPoczta,  // the preview's mail command
  PodgladPdf,     // the preview's PDF command
};

// Kind of an export record: "E" for non-PDF files; a PDF gives "m" from the
// mail command, "x" from the PDF command, else "E"; a signed PDF gives "M"
// from the mail command and "X" otherwise.
char rodzajEksportu(bool pdf, bool podpisany, ZrodloEksportu zrodlo);

// Report engine events, recorded against the current printout.
// Print: the printer's name, or its index as text when the index is not one
// of `drukarki`.
void wydruk_wydrukowano(TDM1& dm, const std::vector<std::string>& drukarki, int indeks, int kopii);
void wydruk_podglad(TDM1& dm, const std::string& drukarka, int kopii);
// Export to `plik` (recorded without its folder).
void wydruk_eksport(TDM1& dm, const std::string& plik, bool pdf, bool podpisany, ZrodloEksportu zrodlo);
void wydruk_zapis_pliku(TDM1& dm, const std::string& plik);

}  // namespace vardum::db
