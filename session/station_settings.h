#pragma once

// Station configuration: the station's own settings (section `vardum.jxt` of
// the settings store and a few keys of other sections) and the category file
// "vardum.jxtSK.ini" of the data folder. The connection file "vardum.jxt.ini"
// is read by db::readConnectionFile. Every part of the program reads the
// station object instead of the store; it is read at start-up and again after
// the settings window closes. The narrower views other libraries take
// (sales::SalesView, db::StationContext, the main window's StanStacji)
// are filled from it in app/station_views.h.

#include <array>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace vardum::session {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionBuild = 140;
inline constexpr const char* kVersionText = "3.0.140";
inline constexpr int kVersionNumber = kVersionMajor * 10000 + kVersionMinor * 1000 + kVersionBuild;  // 30140

inline constexpr const char* kStationSection = "vardum.jxt";
inline constexpr const char* kCategoryFileName = "vardum.jxtSK.ini";
inline constexpr int kCategoryCount = 49;

struct StationSettings {
  // Section `vardum.jxt`.
  int firma = 1;
  int magazynTowarow = 0;
  int magazynUslug = 0;
  int numerStanowiska = 0;
  std::string bar;
  bool blokowanieWystawianiaParagonow = false;
  bool blokowanieStacjiKlienckiej = false;
  bool sprawdzanieRozliczeniaStolikow = false;
  bool pokazujKelnerowPrzyStolikach = false;
  bool niePokazujOknaReszty = false;
  int iloscDzwonkowKuchnia = 0;
  int roomsService = 0;
  std::string drukarkaRozliczenie;  // default: the system's default printer
  int drukarkaRozliczenieKopii = 1;
  bool drukarkaRozliczeniePodglad = true;
  bool tabletWydruk = false;
  bool przenoszenieNaBasen = false;
  std::string margines = "0";  // text holding an integer; read at each printout
  // Section `Program`.
  std::string portSzeregowyCzytnikaRFID;
  int predkoscPortuCzytnikaRFID = 9600;
  // Section `EdycjaFaktury`.
  std::string wymusPrefix;

  // The station identifier (network adapter address or `Program`/`ID_STACJI`).
  std::string idStacji;
  // Program and data folders, with trailing separator.
  std::string programFolder;
  std::string dataFolder;

  // The station's own receipt table: -NumerStanowiska (0 or below; real tables are positive).
  int stolikParagonu() const { return -numerStanowiska; }
  // Sale-point identifier (`ID_SPRZEDAZY`): the first 4 characters of `Bar`.
  std::string idSprzedazy() const;
  // Forced document series: the first 2 characters of `WymusPrefix`; empty when not forced.
  std::string wymuszonaSeria() const;
  // The receipt button of the main window is shown.
  bool pokazPrzyciskParagonu() const { return !blokowanieWystawianiaParagonow; }
  // The settlement-print button is shown (a printer is named).
  bool pokazPrzyciskRozliczenia() const;
  // `Margines` as a number; nullopt when it is not one (the printout is then refused).
  std::optional<int> marginesLiczba() const;
};

// One category button: caption and product group letter (first character of `jxt`).
struct Category {
  std::string nazwa;
  std::string litera;  // one character, or empty
  bool enabled() const { return !litera.empty(); }
};
using Categories = std::array<Category, kCategoryCount>;

// Key migration. The station list moves `MagazynTowarow`, `MagazynUslug`,
// `NumerStanowiska`, `Bar`, `RejestrWZ` from `STANOWISKO` to `vardum.jxt` and
// erases `STANOWISKO`; with `fiscalPrinterKeys` (start-up only) the fiscal
// printer values of `DrukarkaFiskalna` get their "_1" names. A value moves only
// when the old one is not empty. Errors are ignored value by value.
void migrateStationKeys(platform::SettingsStore& store, bool fiscalPrinterKeys);

// Performs the station key migration and reads the station's settings.
// `defaultPrinter` is the default of `DrukarkaRozliczenie`.
StationSettings readStationSettings(platform::SettingsStore& store, const std::string& defaultPrinter,
                                    bool startup);

// Reads the 49 categories of a category file; a missing file gives empty ones.
Categories readCategories(const std::string& categoryFilePath);

// The station object of this process.
const StationSettings& station();
// Start-up: migrates the keys (both lists), establishes the station identity,
// records the folders and reads the settings.
const StationSettings& loadStation(const std::string& defaultPrinter);
// After the settings window closes: migrates the station list and re-reads
// the settings; identity and folders stay.
const StationSettings& reloadStation(const std::string& defaultPrinter);
// Replaces the station object (tests, tools).
void setStation(StationSettings config);

}  // namespace vardum::session
