/*
 * Tests the data-folder helpers inside a temporary directory. copyFolder merges one tree into
 * another without overwriting and gives up once the shared closing flag is set. prepareDataFolder
 * fills the data folder from the program folder and an older data folder. migrateOldSettingsKeys
 * moves settings from the old product key to the new one. The location helpers are checked against
 * environment variables that the tests set and clear themselves. FoldersTest gives each test its
 * own empty root.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/background_tasks.h"
#include "platform/settings_store.h"
#include "tests/platform/temp_config.h"

namespace vardum::platform {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the code under test reads it.
  std::ofstream(path) << text;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  // Reads the whole file; a missing file gives an empty string because the stream simply fails.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FoldersTest : public ::testing::Test {
 protected:
  fs::path root() const { return fs::path(dir_.path().toStdString()); }
  // Ends with a slash, the same form in which dataFolder() and programFolder() return folders.
  std::string folder(const std::string& name) const { return (root() / name).string() + "/"; }
  QTemporaryDir dir_;
};

TEST_F(FoldersTest, CopyNeverOverwritesAndSkipsHiddenEntries) {
  writeText(root() / "src/a.png", "nowy a");
  writeText(root() / "src/b.png", "nowy b");
  writeText(root() / "src/.ukryty", "x");
  writeText(root() / "src/.git/config", "x");
  writeText(root() / "src/pod/c.png", "nowy c");
  // An existing destination file, like one the user changed, must survive the copy untouched.
  writeText(root() / "dst/a.png", "użytkownika");

  EXPECT_TRUE(copyFolder(folder("src"), folder("dst")));

  EXPECT_EQ(readText(root() / "dst/a.png"), "użytkownika");
  EXPECT_EQ(readText(root() / "dst/b.png"), "nowy b");
  EXPECT_EQ(readText(root() / "dst/pod/c.png"), "nowy c");
  EXPECT_FALSE(fs::exists(root() / "dst/.ukryty"));
  EXPECT_FALSE(fs::exists(root() / "dst/.git"));
}

TEST_F(FoldersTest, CopyOfMissingSourceIsSilent) {
  // A missing source gives false but still leaves the destination folder created.
  EXPECT_FALSE(copyFolder(folder("brak"), folder("dst")));
  EXPECT_TRUE(fs::is_directory(root() / "dst"));
}

TEST_F(FoldersTest, CopyStopsWhenClosing) {
  writeText(root() / "src/a.png", "a");
  // The flag is process-wide, so it is cleared right after the call to let the other tests in this
  // binary copy normally.
  setClosing(true);
  EXPECT_FALSE(copyFolder(folder("src"), folder("dst")));
  setClosing(false);
  EXPECT_FALSE(fs::exists(root() / "dst/a.png"));
}

TEST_F(FoldersTest, PrepareDataFolderTakesOverOldFolder) {
  writeText(root() / "old/VelamorJXTSK.ini", "[KATEGORIA1]\nNazwa=Stara\n");
  writeText(root() / "old/IKONKI/1.png", "stara ikona");
  writeText(root() / "prog/vardum.jxtSK.ini", "[KATEGORIA1]\nNazwa=Nowa\n");
  writeText(root() / "prog/IKONKI/1.png", "nowa ikona");
  writeText(root() / "prog/IKONKI/2.png", "nowa 2");
  writeText(root() / "prog/STOLIKI/s.png", "stolik");

  // The old folder's category file is taken over under the new name and the old name is gone.
  // Icons from the old folder win over shipped ones, and shipped files missing from both are
  // added.
  prepareDataFolder(folder("prog"), folder("data"), folder("old"));

  EXPECT_EQ(readText(root() / "data/vardum.jxtSK.ini"), "[KATEGORIA1]\nNazwa=Stara\n");
  EXPECT_FALSE(fs::exists(root() / "data/VelamorJXTSK.ini"));
  EXPECT_EQ(readText(root() / "data/IKONKI/1.png"), "stara ikona");
  EXPECT_EQ(readText(root() / "data/IKONKI/2.png"), "nowa 2");
  EXPECT_EQ(readText(root() / "data/STOLIKI/s.png"), "stolik");
}

TEST_F(FoldersTest, PrepareDataFolderOnFirstRunCopiesShippedFiles) {
  writeText(root() / "prog/vardum.jxtSK.ini", "[KATEGORIA1]\nNazwa=Kawa\n");
  writeText(root() / "prog/IKONKI/1.png", "ikona");
  writeText(root() / "prog/gpzd/dd-wyd.wav", "dzwiek");

  // The data folder lies two levels below a missing parent, so the whole path must be created. The
  // shipped sound under gpzd is copied too, and an empty STOLIKI folder is made.
  prepareDataFolder(folder("prog"), folder("data/a/b"), folder("old"));

  EXPECT_EQ(readText(root() / "data/a/b/vardum.jxtSK.ini"), "[KATEGORIA1]\nNazwa=Kawa\n");
  EXPECT_EQ(readText(root() / "data/a/b/IKONKI/1.png"), "ikona");
  EXPECT_TRUE(fs::is_directory(root() / "data/a/b/STOLIKI"));
  EXPECT_EQ(readText(root() / "data/a/b/gpzd/dd-wyd.wav"), "dzwiek");
}

TEST_F(FoldersTest, ExistingDataFolderKeepsItsCategoryFile) {
  writeText(root() / "old/VelamorJXTSK.ini", "stary");
  writeText(root() / "data/vardum.jxtSK.ini", "użytkownika");
  writeText(root() / "prog/vardum.jxtSK.ini", "nowy");
  // A category file already in the data folder wins over both the old copy and the shipped one.
  prepareDataFolder(folder("prog"), folder("data"), folder("old"));
  EXPECT_EQ(readText(root() / "data/vardum.jxtSK.ini"), "użytkownika");
}

TEST_F(FoldersTest, DataFolderFollowsOverrideAndXdg) {
  // The override is saved and restored afterwards, since it may be set for the whole test run.
  const char* saved = std::getenv("VARDUM_DATA_DIR");
  const std::string savedValue = saved != nullptr ? saved : "";
  ::setenv("VARDUM_DATA_DIR", "/tmp/vardum-dane", 1);
  EXPECT_EQ(dataFolder(), "/tmp/vardum-dane/");
  // With the override set there is no old folder to take over, shown by the empty result.
  EXPECT_EQ(oldDataFolder(), "");
  ::unsetenv("VARDUM_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/home/k/.dane", 1);
  // Without the override both folders are placed under XDG_DATA_HOME, each ending with a slash.
  EXPECT_EQ(dataFolder(), "/home/k/.dane/Kelvarro/vardum.jxt/");
  EXPECT_EQ(oldDataFolder(), "/home/k/.dane/Kelvarro/VelamorJXT/");
  ::unsetenv("XDG_DATA_HOME");
  if (saved != nullptr) ::setenv("VARDUM_DATA_DIR", savedValue.c_str(), 1);
}

TEST_F(FoldersTest, ProgramFolderIsTheExecutablesFolder) {
  const std::string folder = programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The test binary is named test_platform, so finding it there shows the folder holds the running
  // executable.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "test_platform"));
}

struct MigrationCase {
  const char* name;
  bool newProductExists;
};

// Names each parameter case in the test output by its label.
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

class OldKeysTest : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(OldKeysTest, OldSettingsMoveUnderNewKey) {
  testing::TempConfigDir config;
  // The store with an explicit prefix reaches the vendor-level tree holding the old product key;
  // the default store reaches the station's own key.
  SettingsStore vendor("Software\\VARDUM\\");
  SettingsStore station;
  vendor.writeString("Velamor\\VelamorJXT", "Bar", "B001");
  if (GetParam().newProductExists) station.writeString("Program", "ID_STACJI", "ABC");

  migrateOldSettingsKeys();

  // The old value reaches the new key whether or not that key already had settings, and those
  // settings are kept.
  EXPECT_EQ(station.readString("vardum.jxt", "Bar", ""), "B001");
  EXPECT_FALSE(vendor.sectionExists("Velamor\\VelamorJXT"));
  if (GetParam().newProductExists) {
    EXPECT_EQ(station.readString("Program", "ID_STACJI", ""), "ABC");
  }

  // Run again: the new key exists now, nothing changes.
  station.writeString("vardum.jxt", "Bar", "B002");
  migrateOldSettingsKeys();
  EXPECT_EQ(station.readString("vardum.jxt", "Bar", ""), "B002");
}

INSTANTIATE_TEST_SUITE_P(Table, OldKeysTest,
                         ::testing::Values(MigrationCase{"NoNewProduct", false},
                                           MigrationCase{"NewProduct", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardum::platform
