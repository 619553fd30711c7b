#pragma once

// Print parameters handed to every report's `drukuj`, and the printer
// settings kept per printout kind.

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "platform/settings_store.h"

class QWidget;

namespace vardum::db {
class Connection;
}

namespace vardum::util {

struct TWydruk {
  db::Connection* handle_db = nullptr;   // the open connection; the report uses it for its own work
  QWidget* handle_aplication = nullptr;  // owner window of the report's windows
  int id_tabeli = 0;                     // the record the report is about
  std::string drukarka;                  // printer name
  int kopi = 1;                          // copies
  bool podglad = false;                  // preview before printing
  std::string podpis_wydruku;            // footer line of every page
  std::array<int, 3> kolory{0, 0, 0};    // colour values
  std::string tlo;                       // three texts each report defines
  std::string pytanie;
  std::string tytul;
  bool duplex = false;
  QDateTime dt1;  // period from
  QDateTime dt2;  // period to
  int obiekt = 0;
  bool exp = false;       // export instead of printing
  std::string exp_gdzie;  // export target
};

// Section "Drukarka" + kind: `NazwaDrukarki`, `IloscKopi` (default 1),
// `Wydruk` (print at all, default true), `Podglad` (preview, default true).
struct PrinterSettings {
  std::string nazwaDrukarki;
  int iloscKopi = 1;
  bool wydruk = true;
  bool podglad = true;
};

PrinterSettings LoadPrinterSettings(const std::string& kind,
                                    const std::string& root = platform::SettingsStore::kStationRoot);
void SavePrinterSettings(const std::string& kind, const PrinterSettings& settings,
                         const std::string& root = platform::SettingsStore::kStationRoot);

// "Margines" (section "vardum.jxt", default "0"): the left page margin in
// millimetres of the kitchen tickets, the narrow issue document and the
// operator settlement. A whole number, negative ones too ("-5"); read at
// each printout. A stored text that is not a whole number stops the
// printout with `blad()`: it is never printed with a margin of 0 instead.
struct MarginesWydruku {
  std::string tekst;      // as stored
  std::optional<int> mm;  // nullopt when `tekst` is not a whole number
  QString blad() const;
};
std::optional<int> MarginesZTekstu(const std::string& tekst);
MarginesWydruku CzytajMargines(const platform::SettingsStore& store = platform::SettingsStore());

}  // namespace vardum::util
