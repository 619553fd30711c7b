/*
 * Reads the station's settings from the settings store into StationSettings, after moving keys
 * from their older places, and keeps one copy for the whole process. loadStation runs at start-up:
 * it does the full migration and fills in the folders and the station identity. reloadStation
 * migrates only the station list and carries identity and folders over from the current copy.
 * station() returns the copy and setStation replaces it. readCategories reads the separate
 * category file on its own.
 */
#include "session/station_settings.h"

#include "platform/code_pages.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/station_identity.h"
#include "util/forced_series.h"
#include "util/text.h"
#include "util/wydruk.h"

namespace vardum::session {
namespace {

// The first `count` characters of a UTF-8 text.
std::string firstChars(const std::string& text, std::size_t count) {
  // pos ends as the byte length of the first `count` code points. Each step relies on
  // nextCodePoint moving pos past one whole character, so a multi-byte character is never cut.
  std::size_t pos = 0;
  char32_t cp = 0;
  // The loop stops early at the end of the text, so a shorter text comes back whole and count 0
  // gives an empty string.
  for (std::size_t i = 0; i < count && pos < text.size(); ++i) platform::nextCodePoint(text, pos, cp);
  return text.substr(0, pos);
}

// An empty old value moves nothing and deletes nothing. The write comes before the delete, so if
// the write throws, the old value is still in place.
void moveValue(platform::SettingsStore& store, const std::string& fromSection, const std::string& fromKey,
               const std::string& toSection, const std::string& toKey) {
  try {
    const std::string value = store.readString(fromSection, fromKey, "");
    if (value.empty()) return;
    store.writeString(toSection, toKey, value);
    store.deleteValue(fromSection, fromKey);
  } catch (const std::exception&) {
    // The old value stays where it was; the station reads the defaults.
  }
}

// Function-local static: it is built on the first call and shared by station(), loadStation,
// reloadStation and setStation.
StationSettings& current() {
  static StationSettings config;
  return config;
}

}  // namespace

// Example: bar "Restauracja" gives "Rest"; a bar of three characters is returned as it is.
std::string StationSettings::idSprzedazy() const { return firstChars(bar, 4); }

std::string StationSettings::wymuszonaSeria() const { return util::WymuszonaSeria(wymusPrefix); }

// A printer name made only of spaces counts as no printer.
bool StationSettings::pokazPrzyciskRozliczenia() const { return !util::Trim(drukarkaRozliczenie).empty(); }

std::optional<int> StationSettings::marginesLiczba() const { return util::MarginesZTekstu(margines); }

// STANOWISKO is erased even when some moves failed or there was nothing to move. Errors from the
// erase are ignored too.
void migrateStationKeys(platform::SettingsStore& store, bool fiscalPrinterKeys) {
  for (const char* key : {"MagazynTowarow", "MagazynUslug", "NumerStanowiska", "Bar", "RejestrWZ"}) {
    moveValue(store, "STANOWISKO", key, kStationSection, key);
  }
  try {
    store.eraseSection("STANOWISKO");
  } catch (const std::exception&) {
  }
  if (!fiscalPrinterKeys) return;
  static const char* const kFiscalKeys[][2] = {
      {"RodzjaDrukarki", "RodzajDrukarki_1"},  // the old name was misspelled
      {"PortDrukarkiFiskalnej", "PortDrukarkiFiskalnej_1"},
      {"PortDrukarkiFiskalnejSzybkosc", "PortDrukarkiFiskalnejSzybkosc_1"},
      {"StawkaNieObjeta", "StawkaNieObjeta_1"},
      {"StawkaZwolniona", "StawkaZwolniona_1"},
      {"StawkaZero", "StawkaZero_1"},
      {"Stawka3", "Stawka3_1"},
      {"Stawka7", "Stawka7_1"},
      {"Stawka22", "Stawka22_1"},
      {"StawkaNieZnana", "StawkaNieZnana_1"},
      {"Stawka5", "Stawka5_1"},
      {"Stawka8", "Stawka8_1"},
      {"Stawka23", "Stawka23_1"},
  };
  // The fiscal keys are renamed inside the same DrukarkaFiskalna section.
  for (const auto& [from, to] : kFiscalKeys)
    moveValue(store, "DrukarkaFiskalna", from, "DrukarkaFiskalna", to);
}

StationSettings readStationSettings(platform::SettingsStore& store, const std::string& defaultPrinter,
                                    bool startup) {
  // The migration runs first, so the reads below find the values at their new places. `startup`
  // decides whether the fiscal printer list migrates.
  migrateStationKeys(store, startup);
  const std::string s = kStationSection;
  StationSettings c;
  c.firma = store.readInteger(s, "Firma", 1);
  c.magazynTowarow = store.readInteger(s, "MagazynTowarow", 0);
  c.magazynUslug = store.readInteger(s, "MagazynUslug", 0);
  c.numerStanowiska = store.readInteger(s, "NumerStanowiska", 0);
  c.bar = store.readString(s, "Bar", "");
  c.blokowanieWystawianiaParagonow = store.readBool(s, "BlokowanieWystawianiaParagonow", false);
  c.blokowanieStacjiKlienckiej = store.readBool(s, "BlokowanieStacjiKlienckiej", false);
  c.sprawdzanieRozliczeniaStolikow = store.readBool(s, "SprawdzanieRozliczeniaStolikow", false);
  c.pokazujKelnerowPrzyStolikach = store.readBool(s, "PokazujKelnerowPrzyStolikach", false);
  c.niePokazujOknaReszty = store.readBool(s, "NiePokazujOknaReszty", false);
  c.iloscDzwonkowKuchnia = store.readInteger(s, "IloscDzwonkowKuchnia", 0);
  c.roomsService = store.readInteger(s, "RoomsService", 0);
  c.drukarkaRozliczenie = store.readString(s, "DrukarkaRozliczenie", defaultPrinter);
  c.drukarkaRozliczenieKopii = store.readInteger(s, "DrukarkaRozliczenieKopii", 1);
  c.drukarkaRozliczeniePodglad = store.readBool(s, "DrukarkaRozliczeniePodglad", true);
  c.tabletWydruk = store.readBool(s, "TabletWydruk", false);
  c.przenoszenieNaBasen = store.readBool(s, "PrzenoszenieNaBasen", false);
  c.margines = store.readString(s, "Margines", "0");
  // The card reader keys come from `Program`, not from the station section.
  c.portSzeregowyCzytnikaRFID = store.readString("Program", "PortSzeregowyCzytnikaRFID", "");
  c.predkoscPortuCzytnikaRFID = store.readInteger("Program", "PredkoscPortuCzytnikaRFID", 9600);
  // WymusPrefix is read by util::WymusPrefix, not with a plain read like the other keys.
  c.wymusPrefix = util::WymusPrefix(store);
  return c;
}

// Sections KATEGORIA1 to KATEGORIA49 fill indices 0 to 48. A category whose `jxt` is empty gets an
// empty letter and is disabled.
Categories readCategories(const std::string& categoryFilePath) {
  const platform::IniFile ini = platform::IniFile::load(categoryFilePath);
  Categories categories;
  for (int n = 1; n <= kCategoryCount; ++n) {
    const std::string section = "KATEGORIA" + std::to_string(n);
    Category& category = categories[static_cast<std::size_t>(n - 1)];
    category.nazwa = ini.readString(section, "Nazwa", "");
    category.litera = firstChars(ini.readString(section, "jxt", ""), 1);
  }
  return categories;
}

const StationSettings& station() { return current(); }

const StationSettings& loadStation(const std::string& defaultPrinter) {
  platform::SettingsStore store;
  StationSettings config = readStationSettings(store, defaultPrinter, true);
  // Folders and station identity are looked up only here; reloadStation copies them over.
  config.programFolder = platform::programFolder();
  config.dataFolder = platform::dataFolder();
  config.idStacji = platform::stationIdentity(store);
  current() = std::move(config);
  return current();
}

const StationSettings& reloadStation(const std::string& defaultPrinter) {
  platform::SettingsStore store;
  StationSettings config = readStationSettings(store, defaultPrinter, false);
  // These three fields must be copied from the current object, because readStationSettings leaves
  // them empty.
  config.programFolder = current().programFolder;
  config.dataFolder = current().dataFolder;
  config.idStacji = current().idStacji;
  current() = std::move(config);
  return current();
}

void setStation(StationSettings config) { current() = std::move(config); }

}  // namespace vardum::session
