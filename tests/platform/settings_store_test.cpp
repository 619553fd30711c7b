/*
 * Tests SettingsStore, a registry-like store of sections and values kept in one INI file in the
 * temporary config folder. Sections nest with backslashes, names ignore case, and values are
 * written as text. MachineSettings is also tested; it reads a file named by an environment
 * variable. A writer killed at any moment must leave a file that still parses.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "tests/platform/temp_config.h"

namespace vardum::platform {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  testing::TempConfigDir config_;
  // Declared after config_, so it is built once the temporary config folder is in place and
  // destroyed before that folder goes.
  SettingsStore store_;
};

TEST_F(SettingsStoreTest, MissingValuesGiveDefaults) {
  // A missing section or value gives the caller's default for every type, and neither counts as
  // existing.
  EXPECT_EQ(store_.readString("vardum.jxt", "Bar", "brak"), "brak");
  EXPECT_EQ(store_.readInteger("vardum.jxt", "Firma", 1), 1);
  EXPECT_TRUE(store_.readBool("vardum.jxt", "DrukarkaRozliczeniePodglad", true));
  EXPECT_FALSE(store_.valueExists("vardum.jxt", "Bar"));
  EXPECT_FALSE(store_.sectionExists("vardum.jxt"));
}

TEST_F(SettingsStoreTest, TypedValuesRoundTripInStationFile) {
  store_.writeString("vardum.jxt", "Bar", "BAR1 Główny");
  store_.writeInteger("vardum.jxt", "NumerStanowiska", -3);
  store_.writeBool("vardum.jxt", "TabletWydruk", true);
  store_.writeBool("vardum.jxt", "NiePokazujOknaReszty", false);

  // The file sits directly in the temporary config folder, whose path already ends with a
  // separator.
  EXPECT_EQ(SettingsStore::storeFilePath(), config_.path() + "vardum.erp.ini");
  SettingsStore other;  // a second store sees the file, not a cache
  EXPECT_EQ(other.readString("vardum.jxt", "Bar", ""), "BAR1 Główny");
  EXPECT_EQ(other.readInteger("vardum.jxt", "NumerStanowiska", 0), -3);
  EXPECT_TRUE(other.readBool("vardum.jxt", "TabletWydruk", false));
  EXPECT_FALSE(other.readBool("vardum.jxt", "NiePokazujOknaReszty", true));
  // Names ignore case as in the registry.
  EXPECT_EQ(other.readString("VARDUM.JXT", "bar", ""), "BAR1 Główny");

  const IniFile ini = IniFile::load(SettingsStore::storeFilePath());
  // Booleans are stored as 1 and integers as plain decimal text, so any INI reader sees ordinary
  // numbers.
  EXPECT_EQ(ini.rawValue("vardum.jxt", "TabletWydruk"), "1");
  EXPECT_EQ(ini.rawValue("vardum.jxt", "NumerStanowiska"), "-3");
}

TEST_F(SettingsStoreTest, FileIsPrivateToItsOwner) {
  store_.writeString("Program", "ID_STACJI", "ABC");
  struct stat st {};
  ASSERT_EQ(::stat(SettingsStore::storeFilePath().c_str(), &st), 0);
  // Group and others must get no permission bits at all.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

struct ReadCase {
  const char* stored;
  int asInteger;  // with default 7
  bool asBool;    // with default true
};

// Shows the stored text in quotes, so blank and empty cases can be told apart in test names.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }

class SettingsReadTest : public SettingsStoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsRegistryIniText) {
  const auto& c = GetParam();
  store_.writeString("S", "K", c.stored);
  EXPECT_EQ(store_.readInteger("S", "K", 7), c.asInteger);
  EXPECT_EQ(store_.readBool("S", "K", true), c.asBool);
}

// Integers accept decimal text with blanks around it. Words, empty text and a value too large for
// int fall back to the default 7. Booleans read 1/0 and true/false in any case, 42 reads as true,
// and unreadable text keeps the default true.
INSTANTIATE_TEST_SUITE_P(Table, SettingsReadTest,
                         ::testing::Values(ReadCase{"1", 1, true}, ReadCase{"0", 0, false},
                                           ReadCase{"True", 7, true}, ReadCase{"false", 7, false},
                                           ReadCase{" 42 ", 42, true}, ReadCase{"abc", 7, true},
                                           ReadCase{"", 7, true}, ReadCase{"99999999999", 7, true}));

TEST_F(SettingsStoreTest, AwkwardStringsSurvive) {
  // Each value strains the INI format: leading blanks, quotes, line breaks, a trailing backslash,
  // separators and comment signs, text shaped like a section header, and the empty string. All
  // must read back unchanged.
  for (const std::string& value :
       {std::string("  spacja z przodu"), std::string("\"w cudzysłowie\""), std::string("linia1\nlinia2\r\n"),
        std::string("C:\\ścieżka\\"), std::string("a=b;c#d"), std::string("[nie sekcja]"), std::string()}) {
    store_.writeString("Teksty", "Wartosc", value);
    EXPECT_EQ(store_.readString("Teksty", "Wartosc", "x"), value);
  }
}

TEST_F(SettingsStoreTest, DeleteEraseAndListing) {
  store_.writeString("Drukarka1", "NazwaDrukarki", "Kuchnia");
  store_.writeInteger("Drukarka1", "IloscKopi", 2);
  store_.writeString("Drukarka1\\Pod", "X", "1");
  store_.writeString("Program", "ID_STACJI", "ABC");

  // Listings keep first-write order and show only top-level sections, not the nested
  // Drukarka1\Pod.
  EXPECT_EQ(store_.sectionNames(), (std::vector<std::string>{"Drukarka1", "Program"}));
  EXPECT_EQ(store_.valueNames("Drukarka1"), (std::vector<std::string>{"NazwaDrukarki", "IloscKopi"}));

  store_.deleteValue("Drukarka1", "IloscKopi");
  EXPECT_FALSE(store_.valueExists("Drukarka1", "IloscKopi"));
  EXPECT_TRUE(store_.valueExists("Drukarka1", "NazwaDrukarki"));

  // Erasing a section also removes every section nested under it.
  store_.eraseSection("Drukarka1");
  EXPECT_FALSE(store_.sectionExists("Drukarka1"));
  EXPECT_FALSE(store_.sectionExists("Drukarka1\\Pod"));
  EXPECT_TRUE(store_.sectionExists("Program"));
}

TEST_F(SettingsStoreTest, OldProductTreeMovesUnderNewName) {
  SettingsStore vendor("Software\\VARDUM\\");
  vendor.writeString("Velamor\\VelamorJXT", "Bar", "B001");
  vendor.writeString("Velamor\\Inny", "X", "1");
  ASSERT_TRUE(vendor.sectionExists("Velamor"));
  ASSERT_FALSE(vendor.sectionExists("vardum.erp"));

  // Moving a section carries its nested sections along, so the second move renames a subkey inside
  // the already moved tree. The default store is rooted at that new name and now reads both
  // subkeys.
  vendor.moveSection("Velamor", "vardum.erp");
  vendor.moveSection("vardum.erp\\VelamorJXT", "vardum.erp\\vardum.jxt");

  EXPECT_FALSE(vendor.sectionExists("Velamor"));
  EXPECT_EQ(store_.readString("vardum.jxt", "Bar", ""), "B001");
  EXPECT_EQ(store_.readString("Inny", "X", ""), "1");
  EXPECT_FALSE(store_.sectionExists("VelamorJXT"));
}

TEST_F(SettingsStoreTest, SubKeyMovesIntoExistingProduct) {
  SettingsStore vendor("Software\\VARDUM\\");
  store_.writeString("Program", "ID_STACJI", "ABC");
  vendor.writeString("Velamor\\VelamorJXT", "Bar", "B002");
  vendor.writeString("Velamor\\VelamorJXT\\Pod", "Y", "2");

  // The destination tree already holds settings; moving one subkey into it keeps them and brings
  // the subkey's own nested subkeys along.
  vendor.moveSection("Velamor\\VelamorJXT", "vardum.erp\\vardum.jxt");

  EXPECT_EQ(store_.readString("vardum.jxt", "Bar", ""), "B002");
  EXPECT_EQ(store_.readString("vardum.jxt\\Pod", "Y", ""), "2");
  EXPECT_EQ(store_.readString("Program", "ID_STACJI", ""), "ABC");
  EXPECT_FALSE(vendor.sectionExists("Velamor\\VelamorJXT"));
}

TEST_F(SettingsStoreTest, MachineSettingsReadFromOverride) {
  const std::string path = config_.path() + "machine.ini";
  // Sections are key paths and @ names a key's default value.
  ASSERT_TRUE(writeFileAtomically(path,
                                  "[Software\\Kelvarro\\ZVK]\n@=/opt/zvk/updater\n"
                                  "[Software\\Kelvarro\\ZVK\\vardum.jxt]\n@=zvk\nKatalog=/opt/vardum\n"));
  ::setenv("VARDUM_MACHINE_SETTINGS", path.c_str(), 1);
  // Reads the file the variable names; the variable is cleared after the checks so no later test
  // picks it up.
  MachineSettings machine;
  // The query path starts with a backslash while the file's section does not, and an empty value
  // name reads the @ entry.
  EXPECT_EQ(machine.readString("\\Software\\Kelvarro\\ZVK", ""), "/opt/zvk/updater");
  EXPECT_EQ(machine.readString("\\Software\\Kelvarro\\ZVK\\vardum.jxt", "Katalog"), "/opt/vardum");
  // A key missing from the file gives nullopt rather than an empty string.
  EXPECT_EQ(machine.readString("\\Software\\Kelvarro\\ZVK\\inny", "Katalog"), std::nullopt);
  ::unsetenv("VARDUM_MACHINE_SETTINGS");
}

// A writer killed at any moment leaves a file that parses, with every value it
// had completed and the values it never touched.
TEST_F(SettingsStoreTest, SurvivesWriterKilledMidWrite) {
  // A value the child never writes, checked after every round.
  store_.writeString("Stale", "Nazwa", "nie zmieniać");
  for (int round = 0; round < 5; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child never leaves its loop on its own: it ends by SIGKILL, or by _exit once the pipe
    // breaks, so it never returns into the parent's test code.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SettingsStore writer;
      for (int i = 1;; ++i) {
        writer.writeInteger("Licznik", "Numer", i);
        writer.writeString("Licznik", "Tekst", "zapis " + std::to_string(i));
        // The counter is sent only after both writes return, so each number the parent reads names
        // a pair the store has finished.
        if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
      }
    }
    ::close(pipeFds[1]);
    int last = 0;
    // Let the child finish a varying number of writes, then kill it mid-way.
    for (int seen = 0; seen < 10 + round * 7; ++seen) {
      ASSERT_EQ(::read(pipeFds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int value = 0;
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) last = value;
    ::close(pipeFds[0]);

    const IniFile ini = IniFile::load(SettingsStore::storeFilePath());
    const int number = ini.readInteger("Licznik", "Numer", -1);
    // The file may be ahead of last, since the child can finish writes it had no time to report,
    // but it is never behind.
    EXPECT_GE(number, last);
    const std::string text = store_.readString("Licznik", "Tekst", "");
    // The kill can fall between the two writes, so the text may still carry the previous number.
    EXPECT_TRUE(text == "zapis " + std::to_string(number) || text == "zapis " + std::to_string(number - 1))
        << text << " / " << number;
    EXPECT_EQ(store_.readString("Stale", "Nazwa", ""), "nie zmieniać");
  }
}

}  // namespace
}  // namespace vardum::platform
