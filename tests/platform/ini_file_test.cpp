#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace vardum::platform {
namespace {

TEST(IniFileTest, ReadsSectionsKeysAndKeepsOrderAndComments) {
  IniFile ini = IniFile::parse(
      "; plik połączenia\r\n[Polaczenie]\r\nSerwerBaza = serwer:/bazy/VELAMOR.FDB\r\n"
      "SerwerSkrot=\"Serwer główny\"\r\n\r\n[Inna]\r\nA=1\r\n");
  EXPECT_EQ(ini.readString("polaczenie", "SERWERBAZA", ""), "serwer:/bazy/VELAMOR.FDB");
  EXPECT_EQ(ini.readString("Polaczenie", "SerwerSkrot", ""), "Serwer główny");
  EXPECT_EQ(ini.readString("Polaczenie", "Brak", "domyślna"), "domyślna");
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Polaczenie", "Inna"}));

  ini.writeString("Polaczenie", "Nowy", "x");
  ini.writeInteger("Inna", "A", 2);
  EXPECT_EQ(ini.serialize(),
            "; plik połączenia\n[Polaczenie]\nSerwerBaza=serwer:/bazy/VELAMOR.FDB\n"
            "SerwerSkrot=\"Serwer główny\"\nNowy=x\n\n[Inna]\nA=2\n");
}

// A file saved twice in text mode on Windows ends its lines with CR CR LF:
// every CR before the line feed belongs to the line end, so that no stray
// CR stays inside a comment and a second save writes what the first did.
TEST(IniFileTest, RepeatedCarriageReturnsEndTheLine) {
  const IniFile ini = IniFile::parse("; opis\r\r\n[A]\r\r\nbez znaku\r\r\nK=V\r\r\n");
  EXPECT_EQ(ini.serialize(), "; opis\n[A]\nbez znaku\nK=V\n");
  EXPECT_EQ(IniFile::parse(ini.serialize()).serialize(), ini.serialize());
}

TEST(IniFileTest, Windows1250FileIsReadAsSuch) {
  // "Napoje zimne" / "Dania główne" / "Zabiegi" saved by an old station.
  const IniFile ini = IniFile::parse("[KATEGORIA1]\r\nNazwa=Dania g\xB3\xF3wne\r\njxt=A\r\n");
  EXPECT_EQ(ini.readString("KATEGORIA1", "Nazwa", ""), "Dania główne");
}

TEST(IniFileTest, Utf8WithBomIsReadAsUtf8) {
  const IniFile ini = IniFile::parse("\xEF\xBB\xBF[K]\nNazwa=Żurek\n");
  EXPECT_EQ(ini.readString("K", "Nazwa", ""), "Żurek");
}

TEST(IniFileTest, ValuesWithEdgeBlanksAreQuoted) {
  IniFile ini;
  ini.writeString("S", "K", " z odstępem ");
  EXPECT_EQ(IniFile::parse(ini.serialize()).readString("S", "K", ""), " z odstępem ");
}

TEST(IniFileTest, RenameMergesIntoExistingSection) {
  IniFile ini = IniFile::parse("[A]\nx=1\ny=2\n[B]\ny=9\nz=3\n");
  ini.renameSection("A", "B");
  EXPECT_FALSE(ini.sectionExists("A"));
  EXPECT_EQ(ini.readInteger("B", "x", 0), 1);
  EXPECT_EQ(ini.readInteger("B", "y", 0), 2);
  EXPECT_EQ(ini.readInteger("B", "z", 0), 3);
}

}  // namespace
}  // namespace vardum::platform
