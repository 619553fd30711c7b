/*
 * Checks readStationSettings, the station-key migration, the category reader, the connection-file
 * reader and the station reload against a settings store located in a temporary folder. The
 * fixture points VARDUM_CONFIG_DIR at a new folder before each test and unsets it after, and
 * file() builds paths to ini files written beside the store. Values go in through the store under
 * section and key names. They are read back as typed StationSettings fields and as derived
 * accessors such as stolikParagonu, idSprzedazy and wymuszonaSeria.
 */
#include "session/station_settings.h"
#include "db/connection.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

namespace vardum::session {
namespace {

class StationSettingsTest : public ::testing::Test {
 protected:
  // Overwrite flag 1 replaces any value already present in the environment. The path is passed in
  // the local 8-bit encoding.
  void SetUp() override { ::setenv("VARDUM_CONFIG_DIR", dir_.path().toLocal8Bit().constData(), 1); }
  void TearDown() override { ::unsetenv("VARDUM_CONFIG_DIR"); }
  std::string file(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  QTemporaryDir dir_;
  platform::SettingsStore store_;
};

TEST_F(StationSettingsTest, DefaultsWithoutSettings) {
  // With nothing written, drukarkaRozliczenie takes the default printer name passed in. The other
  // fields take the reader's own defaults.
  const StationSettings c = readStationSettings(store_, "Domyślna", true);
  EXPECT_EQ(c.firma, 1);
  EXPECT_EQ(c.numerStanowiska, 0);
  EXPECT_EQ(c.stolikParagonu(), 0);
  EXPECT_EQ(c.drukarkaRozliczenie, "Domyślna");
  EXPECT_EQ(c.drukarkaRozliczenieKopii, 1);
  EXPECT_TRUE(c.drukarkaRozliczeniePodglad);
  EXPECT_EQ(c.predkoscPortuCzytnikaRFID, 9600);
  EXPECT_EQ(c.margines, "0");
  EXPECT_TRUE(c.pokazPrzyciskParagonu());
  EXPECT_TRUE(c.pokazPrzyciskRozliczenia());
}

// NumerStanowiska 3 gives stolikParagonu -3. "KAWIARNIA1" gives an idSprzedazy of its first 4
// characters, "KAWI". The blocking flag hides both buttons. "1,5" with a comma makes
// marginesLiczba empty. "BXYZ" gives wymuszonaSeria "BX". The RFID keys are read from the Program
// section.
TEST_F(StationSettingsTest, ReadsStationValues) {
  store_.writeInteger("vardum.jxt", "NumerStanowiska", 3);
  store_.writeString("vardum.jxt", "Bar", "KAWIARNIA1");
  store_.writeBool("vardum.jxt", "BlokowanieWystawianiaParagonow", true);
  store_.writeString("vardum.jxt", "DrukarkaRozliczenie", "   ");
  store_.writeString("vardum.jxt", "Margines", "1,5");
  store_.writeString("EdycjaFaktury", "WymusPrefix", "BXYZ");
  store_.writeString("Program", "PortSzeregowyCzytnikaRFID", "/dev/ttyUSB0");
  store_.writeInteger("Program", "PredkoscPortuCzytnikaRFID", 19200);

  const StationSettings c = readStationSettings(store_, "Domyślna", false);
  EXPECT_EQ(c.stolikParagonu(), -3);
  EXPECT_EQ(c.idSprzedazy(), "KAWI");
  EXPECT_FALSE(c.pokazPrzyciskParagonu());
  EXPECT_FALSE(c.pokazPrzyciskRozliczenia());
  EXPECT_EQ(c.marginesLiczba(), std::nullopt);
  EXPECT_EQ(c.wymuszonaSeria(), "BX");
  EXPECT_EQ(c.portSzeregowyCzytnikaRFID, "/dev/ttyUSB0");
  EXPECT_EQ(c.predkoscPortuCzytnikaRFID, 19200);
}

TEST_F(StationSettingsTest, SalePointOfPolishLettersCountsCharacters) {
  StationSettings c;
  c.bar = "ŻÓŁW-BAR";
  // Counts characters, not UTF-8 bytes, so the four Polish letters are kept whole. A text shorter
  // than 4, such as "AB", comes back unchanged.
  EXPECT_EQ(c.idSprzedazy(), "ŻÓŁW");
  c.bar = "AB";
  EXPECT_EQ(c.idSprzedazy(), "AB");
}

// Each non-empty value in STANOWISKO overwrites the same key under vardum.jxt. Empty old values
// are skipped, keys absent from the old section keep their value, and the old section is deleted.
// RejestrWZ moves too, although the test reads it only from the store.
TEST_F(StationSettingsTest, OldStationSectionMovesAndIsErased) {
  store_.writeString("STANOWISKO", "MagazynTowarow", "5");
  store_.writeString("STANOWISKO", "Bar", "B001");
  store_.writeString("STANOWISKO", "RejestrWZ", "WZ1");
  store_.writeString("STANOWISKO", "NumerStanowiska", "");  // empty: the new value stays
  store_.writeInteger("vardum.jxt", "NumerStanowiska", 7);
  store_.writeInteger("vardum.jxt", "MagazynTowarow", 2);  // overwritten by the old value
  store_.writeInteger("vardum.jxt", "MagazynUslug", 9);    // no old value: stays

  const StationSettings c = readStationSettings(store_, "", false);

  EXPECT_FALSE(store_.sectionExists("STANOWISKO"));
  EXPECT_EQ(c.magazynTowarow, 5);
  EXPECT_EQ(c.magazynUslug, 9);
  EXPECT_EQ(c.numerStanowiska, 7);
  EXPECT_EQ(c.bar, "B001");
  EXPECT_EQ(store_.readString("vardum.jxt", "RejestrWZ", ""), "WZ1");
}

// An old key and the name it must have under the first printer's "_1" suffix.
struct FiscalKeyCase {
  const char* oldName;
  const char* newName;
};

// gtest prints a parameter through this, so failures name the old key.
void PrintTo(const FiscalKeyCase& c, std::ostream* os) { *os << c.oldName; }

class FiscalKeyMigrationTest : public StationSettingsTest,
                               public ::testing::WithParamInterface<FiscalKeyCase> {};

TEST_P(FiscalKeyMigrationTest, MovesToFirstPrinterAtStartUpOnly) {
  const auto& c = GetParam();
  store_.writeString("DrukarkaFiskalna", c.oldName, "wartość");
  // With false the old key stays. Only the call with true moves the value and removes the old key.
  migrateStationKeys(store_, false);
  EXPECT_TRUE(store_.valueExists("DrukarkaFiskalna", c.oldName));
  migrateStationKeys(store_, true);
  EXPECT_FALSE(store_.valueExists("DrukarkaFiskalna", c.oldName));
  EXPECT_EQ(store_.readString("DrukarkaFiskalna", c.newName, ""), "wartość");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FiscalKeyMigrationTest,
    ::testing::Values(FiscalKeyCase{"RodzjaDrukarki", "RodzajDrukarki_1"},
                      FiscalKeyCase{"PortDrukarkiFiskalnej", "PortDrukarkiFiskalnej_1"},
                      FiscalKeyCase{"PortDrukarkiFiskalnejSzybkosc", "PortDrukarkiFiskalnejSzybkosc_1"},
                      FiscalKeyCase{"StawkaNieObjeta", "StawkaNieObjeta_1"},
                      FiscalKeyCase{"StawkaZwolniona", "StawkaZwolniona_1"},
                      FiscalKeyCase{"StawkaZero", "StawkaZero_1"}, FiscalKeyCase{"Stawka3", "Stawka3_1"},
                      FiscalKeyCase{"Stawka7", "Stawka7_1"}, FiscalKeyCase{"Stawka22", "Stawka22_1"},
                      FiscalKeyCase{"StawkaNieZnana", "StawkaNieZnana_1"},
                      FiscalKeyCase{"Stawka5", "Stawka5_1"}, FiscalKeyCase{"Stawka8", "Stawka8_1"},
                      FiscalKeyCase{"Stawka23", "Stawka23_1"}));

// Section KATEGORIAn fills index n-1, and litera is the first character of jxt: "Ab" gives "A". A
// section without jxt, or a missing section (KATEGORIA3, index 2), is not enabled. KATEGORIA49
// lands at index 48.
TEST_F(StationSettingsTest, CategoryFile) {
  std::ofstream(file("vardum.jxtSK.ini")) << "[KATEGORIA1]\nNazwa=Kawa\njxt=Ab\n"
                                             "[KATEGORIA2]\nNazwa=Bez grupy\n"
                                             "[KATEGORIA49]\nNazwa=Zabiegi\njxt=w\n";
  const Categories categories = readCategories(file("vardum.jxtSK.ini"));
  EXPECT_EQ(categories[0].nazwa, "Kawa");
  EXPECT_EQ(categories[0].litera, "A");
  EXPECT_TRUE(categories[0].enabled());
  EXPECT_EQ(categories[1].nazwa, "Bez grupy");
  EXPECT_FALSE(categories[1].enabled());
  EXPECT_FALSE(categories[2].enabled());
  EXPECT_EQ(categories[48].litera, "w");
}

TEST_F(StationSettingsTest, ShippedCategoryFileUsesLettersInOrder) {
  const Categories categories =
      readCategories(std::string(VARDUM_SOURCE_DIR) + "/data/shipped/vardum.jxtSK.ini");
  // 49 letters, A–Z then a–w, so enabled category i must carry the i-th letter; index 48 is "w".
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvw";
  for (int i = 0; i < kCategoryCount; ++i) {
    if (categories[static_cast<std::size_t>(i)].enabled()) {
      EXPECT_EQ(categories[static_cast<std::size_t>(i)].litera,
                letters.substr(static_cast<std::size_t>(i), 1));
    }
  }
  EXPECT_EQ(categories[0].nazwa, "Kawa");
}

// The one reader of the connection file reads it as the other ini files are.
TEST_F(StationSettingsTest, ConnectionFileThroughTheDataModulesReader) {
  // A missing file gives the reader's built-in default for serwerBaza.
  EXPECT_EQ(db::readConnectionFile(file("brak.ini")).serwerBaza, "VELAMOR.FDB");
  // Windows-1250 bytes ("Zdrój" with 0xF3), a quoted value, section in other case.
  std::ofstream(file("vardum.jxt.ini"))
      << "[POLACZENIE]\nSerwerBaza=\"serwer:/bazy/uzdrowisko.fdb\"\nserwerskrot=Zdr\xF3j\n";
  // The key was written as "serwerskrot", so key matching ignores case as well. The quotes are
  // stripped from SerwerBaza.
  const db::ConnectionFile c = db::readConnectionFile(file("vardum.jxt.ini"));
  EXPECT_EQ(c.serwerBaza, "serwer:/bazy/uzdrowisko.fdb");
  EXPECT_EQ(c.serwerSkrot, "Zdrój");
}

// setStation stores the current settings, and reloadStation re-reads the store while carrying over
// idStacji and dataFolder. station() then returns the reloaded settings.
TEST_F(StationSettingsTest, ReloadKeepsIdentityAndFolders) {
  StationSettings first;
  first.idStacji = "00-11-22-33-44-55";
  first.dataFolder = "/dane/";
  setStation(first);
  store_.writeInteger("vardum.jxt", "NumerStanowiska", 4);
  const StationSettings& again = reloadStation("");
  EXPECT_EQ(again.numerStanowiska, 4);
  EXPECT_EQ(again.idStacji, "00-11-22-33-44-55");
  EXPECT_EQ(station().dataFolder, "/dane/");
}

}  // namespace
}  // namespace vardum::session
