// Rules of the settings window without a screen or a database: the checks
// before saving, the terminal protocol rule, the port lists and the layout
// file.
#include "settings/klucze.h"
#include "settings/porty.h"
#include "settings/uklad.h"
#include "settings/ustawienia.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vardum::settings {
namespace {

DaneOkna poprawne() {
  DaneOkna d;
  d.opisKomputera = "KASA 1";
  d.stacja = {{"Bar", "BAR1"},
              {"MagazynUslug", "2"},
              {"MagazynTowarow", "1"},
              {"NumerStanowiska", "0"},
              {"IloscDzwonkowKuchnia", "0"},
              {"RoomsService", "0"},
              {"DrukarkaRozliczenieKopii", "1"},
              {"TerminalKartPlatniczychPORT", "0"}};
  d.drukarka = {{"PortDrukarkiFiskalnej_", "COM1"}, {"PortDrukarkiFiskalnejEthPort_", "-1"}};
  return d;
}

// sprawdzDane reports only the first failing check, with its message, the window page and the
// field to focus, so each case must break exactly the rule it names unless it tests the order.
TEST(SprawdzDane, RefusesInTheWindowsOrderAndChecksNumbers) {
  struct Przypadek {
    const char* opis;
    std::function<void(DaneOkna&)> zmiana;
    const char* komunikat;
    Strona strona;
    const char* pole;
  };
  // Numbers must parse whole: "2a" fails like "-1". Limits traced here: the services warehouse
  // refuses -1, the goods warehouse refuses 0, copies must be 1..100 and the terminal port
  // 0..65535, so 65536 fails.
  const std::vector<Przypadek> przypadki = {
      {"blank name comes first",
       [](DaneOkna& d) {
         // A name of spaces only counts as blank, and the blank bar set with it loses to the name,
         // which is checked first.
         d.opisKomputera = "  ";
         d.stacja["Bar"] = "";
       },
       "Podaj nazwę komputera !", Strona::Podstawowe, "komp_nazwa"},
      {"blank bar", [](DaneOkna& d) { d.stacja["Bar"] = " "; }, "Podaj nazwę Baru !", Strona::Podstawowe,
       "bar"},
      {"no services warehouse", [](DaneOkna& d) { d.stacja["MagazynUslug"] = "-1"; },
       "Wybierz magazyn usług !", Strona::Podstawowe, "uslugi"},
      {"no goods warehouse", [](DaneOkna& d) { d.stacja["MagazynTowarow"] = "0"; },
       "Wybierz magazyn towarów !", Strona::Podstawowe, "towary"},
      {"negative station number", [](DaneOkna& d) { d.stacja["NumerStanowiska"] = "-1"; },
       "Numer komputera w barze musi być liczbą nie mniejszą niż 0 !", Strona::Podstawowe, "nkwb"},
      {"station number not a number", [](DaneOkna& d) { d.stacja["NumerStanowiska"] = "2a"; },
       "Numer komputera w barze musi być liczbą nie mniejszą niż 0 !", Strona::Podstawowe, "nkwb"},
      {"no copies", [](DaneOkna& d) { d.stacja["DrukarkaRozliczenieKopii"] = "0"; },
       "Liczba kopii rozliczenia musi być liczbą od 1 do 100 !", Strona::Podstawowe, "drukarka_rozl_kopii"},
      {"terminal port too big", [](DaneOkna& d) { d.stacja["TerminalKartPlatniczychPORT"] = "65536"; },
       "Port terminala kart płatniczych musi być liczbą od 0 do 65535 !", Strona::Dodatkowe, "tp_port"},
      {"network printer without a port",
       [](DaneOkna& d) { d.drukarka["PortDrukarkiFiskalnej_"] = "ETHERNET"; },
       "Port drukarki fiskalnej musi być liczbą od 0 do 65535 !", Strona::Fiskalna, "dfEthPort"},
  };
  EXPECT_FALSE(sprawdzDane(poprawne()));
  for (const auto& p : przypadki) {
    DaneOkna d = poprawne();
    p.zmiana(d);
    const auto blad = sprawdzDane(d);
    // ASSERT stops the test here, because the lines below dereference the error.
    ASSERT_TRUE(blad) << p.opis;
    EXPECT_EQ(blad->komunikat, p.komunikat) << p.opis;
    EXPECT_EQ(blad->strona, p.strona) << p.opis;
    EXPECT_EQ(blad->pole, p.pole) << p.opis;
  }
  // A serial printer's unused network port is not checked.
  DaneOkna d = poprawne();
  // "x" would fail as a port, but only an ETHERNET printer has its network port checked.
  d.drukarka["PortDrukarkiFiskalnejEthPort_"] = "x";
  EXPECT_FALSE(sprawdzDane(d));
}

TEST(ZmianaProtokolu, SetsPortsAndTheBroadcastAddress) {
  struct Przypadek {
    const char* protokol;
    const char* ip;
    const char* port;
    const char* ipPo;
    const char* portPo;
  };
  const Przypadek przypadki[] = {
      {"PeP", "0.0.0.0", "0", "255.255.255.255", "5010"},                 // fresh station
      {"POLCARD", "255.255.255.255", "5010", "255.255.255.255", "8282"},  // after PeP: address stays
      {"PAYTEL", "10.0.0.5", "1", "10.0.0.5", "5002"},
      {"PeP", "10.0.0.5", "1", "10.0.0.5", "5010"},
      {"PEKAO", "10.0.0.5", "1234", "10.0.0.5", "1234"},
      {"", "10.0.0.5", "8282", "10.0.0.5", "0"},
  };
  for (const auto& p : przypadki) {
    std::string ip = p.ip, port = p.port;
    zmienProtokol(p.protokol, ip, port);
    EXPECT_EQ(ip, p.ipPo) << p.protokol;
    EXPECT_EQ(port, p.portPo) << p.protokol;
  }
  EXPECT_TRUE(daneTerminalaWidoczne("PeP"));
  EXPECT_FALSE(daneTerminalaWidoczne("POLCARD"));
}

// A by-id link is listed first and hides its target (/dev/ttyUSB0). Built-in ports become COM with
// their number plus one and are sorted by number, so ttyS10 becomes COM11 and follows COM2. Other
// devices come last, unchanged.
TEST(Porty, UsbByIdFirstThenBuiltInAsComThenOthers) {
  const auto porty = ulozPorty({{"/dev/serial/by-id/usb-FTDI_A1-if00-port0", "/dev/ttyUSB0"}},
                               {"/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS10"});
  EXPECT_EQ(porty, (std::vector<std::string>{"/dev/serial/by-id/usb-FTDI_A1-if00-port0", "COM1", "COM2",
                                             "COM11", "/dev/ttyACM0"}));
}

// A stored port the machine lacks is appended after the known ports and marked Obca; the interface
// list ends with ETHERNET, marked Siec.
TEST(Porty, StoredPortTheMachineLacksStaysInRed) {
  const std::vector<std::string> porty{"COM1"};
  auto l = listaInterfejsow(porty, "COM7");
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].nazwa, "COM7");
  EXPECT_EQ(l[1].kolor, KolorPozycji::Obca);
  EXPECT_EQ(l[2].nazwa, "ETHERNET");
  EXPECT_EQ(l[2].kolor, KolorPozycji::Siec);
  // Known ports and ETHERNET are not repeated; an empty value is kept.
  EXPECT_EQ(listaInterfejsow(porty, "COM1").size(), 2u);
  EXPECT_EQ(listaInterfejsow(porty, "ETHERNET").size(), 2u);
  EXPECT_EQ(listaInterfejsow(porty, "")[1].nazwa, "");
  // The reader list opens with a blank entry and has no ETHERNET: "", COM1, then COM4 marked Obca.
  const auto c = listaPortowCzytnika(porty, "COM4");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].nazwa, "");
  EXPECT_EQ(c[2].kolor, KolorPozycji::Obca);
}

std::string bajty(const std::string& plik) {
  std::ifstream f(plik, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The shipped file is copied to a temporary folder so that saving never touches the source tree.
TEST(Uklad, ShippedFileUntouchedIsNotRewrittenAndKeepsLettersTheListLacks) {
  QTemporaryDir dir;
  const std::string plik = dir.path().toStdString() + "/vardum.jxtSK.ini";
  const std::string wzor = std::string(VARDUM_SOURCE_DIR) + "/data/shipped/vardum.jxtSK.ini";
  { std::ofstream(plik, std::ios::binary) << bajty(wzor); }
  const Uklad u = wczytajUklad(plik);
  // The demo uses group letters the editor's list does not offer.
  const auto& litery = literyGrup();
  const auto brak = std::count_if(u.litery.begin(), u.litery.end(), [&](const std::string& l) {
    return std::find(litery.begin(), litery.end(), l) == litery.end();
  });
  EXPECT_EQ(brak, 11);
  // Saving with the old layout equal to the new one must leave the file byte for byte as shipped.
  EXPECT_TRUE(zapiszUklad(plik, u, u));
  EXPECT_EQ(bajty(plik), bajty(wzor));

  Uklad nowy = u;
  nowy.stoliki[4] = "Taras";
  nowy.nazwy[0] = "Kawy";
  ASSERT_TRUE(zapiszUklad(plik, u, nowy));
  const Uklad po = wczytajUklad(plik);
  EXPECT_EQ(po, nowy);
  // The 11 letters outside the editor's list survive a save that changed other entries.
  EXPECT_EQ(po.litery, u.litery);
}

TEST(Uklad, DefaultsAreEmptyAndClearedTablesAreFound) {
  const Uklad brak = wczytajUklad("/nonexistent/vardum.jxtSK.ini");
  EXPECT_EQ(brak.stoliki[0], "");
  EXPECT_EQ(brak.nazwy[48], "");
  EXPECT_EQ(brak.litery[10], "");
  Uklad a, b;
  a.stoliki[2] = "Okno";
  a.stoliki[5] = "Taras";
  b = a;
  b.stoliki[2] = "  ";
  b.stoliki[7] = "Nowy";
  // Only table 3 is reported: numbers are 1-based (index 2), a name of spaces counts as cleared,
  // and a newly named or unchanged table is not reported.
  EXPECT_EQ(wyczyszczoneStoliki(a, b), std::vector<int>{3});
}

TEST(Uklad, UnwritableFolderFailsAndWritesNothing) {
  const Uklad a;
  Uklad b;
  b.stoliki[0] = "X";
  // The save returns false when the folder does not exist.
  EXPECT_FALSE(zapiszUklad("/nonexistent/folder/vardum.jxtSK.ini", a, b));
}

TEST(Klucze, OnlyChangedValuesAreWrittenUnderTheCompanysName) {
  const Wartosci stare{{"Stawka23_", "A"}, {"RodzajDrukarki_", "0"}};
  const Wartosci nowe{{"Stawka23_", "A"}, {"RodzajDrukarki_", "3"}};
  // Only keys whose value differs are written; the number 2 is appended to a key ending in "_", so
  // RodzajDrukarki_ becomes RodzajDrukarki_2.
  const auto z = zmiany(kluczeDrukarki(), stare, nowe, 2);
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].section, "DrukarkaFiskalna");
  EXPECT_EQ(z[0].key, "RodzajDrukarki_2");
  EXPECT_EQ(z[0].value, "3");
  EXPECT_TRUE(zmiany(kluczeStacji(), {{"Bar", "B"}}, {{"Bar", "B"}}).empty());
}

}  // namespace
}  // namespace vardum::settings
