/*
 * Checks that DzwiekStacji::graj returns true only when the named path under the data folder is an
 * existing file and the player program starts; each case changes only one of folder, player or
 * file. The player is the command true, which starts and exits at once. A failure is just a false
 * result.
 */
#include "platform/sound.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vardum::platform {
namespace {

// Playing never fails the caller: what cannot be played is just not started.
TEST(DzwiekStacji, PlaysOnlyAFileThatExistsWithAPlayerThatStarts) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  QDir(dir.path()).mkpath("gpzd");
  QFile plik(dir.path() + "/" + kDzwiekWydania);
  ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
  plik.write("RIFF");
  plik.close();

  struct Case {
    const char* opis;
    std::string folder, odtwarzacz, plik;
    bool gra;
  } cases[] = {
      {"missing file", folder, "true", "gpzd/brak.wav", false},
      {"missing data folder", folder + "brak/", "true", kDzwiekWydania, false},
      {"a folder instead of a file", folder, "true", "gpzd", false},
      {"no player installed", folder, "/nonexistent/aplay", kDzwiekWydania, false},
      {"played", folder, "true", kDzwiekWydania, true},
  };
  for (const Case& c : cases) {
    DzwiekStacji d(c.folder, c.odtwarzacz);
    EXPECT_EQ(d.graj(c.plik), c.gra) << c.opis;
  }
}

}  // namespace
}  // namespace vardum::platform
