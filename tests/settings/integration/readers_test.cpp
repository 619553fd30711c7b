// Every key the settings window writes is read back by the code of the
// station that uses it, with the same default.
#include "fiscal/fiscal_printer.h"
#include "platform/settings_store.h"
#include "sales/settlement.h"
#include "session/dialogs.h"
#include "session/station_settings.h"
#include "settings/klucze.h"
#include "settings/ustawienia.h"
#include "terminals/term_plat.h"
#include "terminals/ustawienia.h"
#include "tests/settings/integration/fake_baza.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vardum::settings {
namespace {

// Each test gets its own config folder through VARDUM_CONFIG_DIR, FakeBaza for the database side
// and scripted dialogs for messages.
struct ReadersTest : ::testing::Test {
  QTemporaryDir dir;
  platform::SettingsStore store;
  testing::FakeBaza baza;
  session::ScriptedDialogs dialogi;
  void SetUp() override { setenv("VARDUM_CONFIG_DIR", dir.path().toUtf8().constData(), 1); }
  void TearDown() override { unsetenv("VARDUM_CONFIG_DIR"); }
};

TEST_F(ReadersTest, FreshStoreGivesTheReadersDefaults) {
  // The window's reader and the station's reader see the same fresh store and the same default
  // printer name. Each value is compared as text: integers through to_string and booleans through
  // flaga.
  const Wartosci w = wczytajStacje(store, "HP_LaserJet");
  const session::StationSettings c = session::readStationSettings(store, "HP_LaserJet", false);
  EXPECT_EQ(w.at("Firma"), std::to_string(c.firma));
  EXPECT_EQ(w.at("DrukarkaRozliczenie"), c.drukarkaRozliczenie);
  EXPECT_EQ(w.at("DrukarkaRozliczeniePodglad"), flaga(c.drukarkaRozliczeniePodglad));
  EXPECT_EQ(w.at("Margines"), c.margines);
  EXPECT_EQ(w.at("PredkoscPortuCzytnikaRFID"), std::to_string(c.predkoscPortuCzytnikaRFID));
  // The settlement fiscalises on a station that never said otherwise.
  EXPECT_EQ(wczytajDrukarke(store, 1).at("FiskalizujParagonyNaTymKomputerze_"),
            flaga(sales::czytajUstawieniaRozliczenia(1).fiskalizuj));
  terminals::TUstawieniaStacji t;
  // The terminal reads its host and port itself from the store, so the window must show exactly
  // those defaults.
  terminals::Tterm_plat term(t, nullptr);
  EXPECT_EQ(w.at("TerminalKartPlatniczychIP"), term.Host);
  EXPECT_EQ(w.at("TerminalKartPlatniczychPORT"), std::to_string(term.Port));
}

TEST_F(ReadersTest, EveryKeyRoundTripsThroughTheStationsReaders) {
  // No printer-rate reader is passed, since this test never asks the printer.
  TUstawieniaStacji ust(store, baza, dialogi, "", nullptr);
  ust.wczytaj();
  DaneOkna d;
  d.opisKomputera = "KASA 2";
  d.stacja = {{"MagazynUslug", "2"},
              {"MagazynTowarow", "3"},
              {"Firma", "2"},
              {"Bar", "RESTAURACJA"},
              {"NumerStanowiska", "3"},
              {"IloscDzwonkowKuchnia", "2"},
              {"RoomsService", "15"},
              {"WymusPrefix", "PS"},
              {"DrukarkaRozliczenie", "Biuro"},
              {"DrukarkaRozliczenieKopii", "2"},
              {"DrukarkaRozliczeniePodglad", "0"},
              {"Margines", "-5"},
              {"BlokowanieWystawianiaParagonow", "1"},
              {"BlokowanieStacjiKlienckiej", "1"},
              {"PokazujKelnerowPrzyStolikach", "1"},
              {"PrzenoszenieNaBasen", "1"},
              {"NiePokazujOknaReszty", "1"},
              {"SprawdzanieRozliczeniaStolikow", "1"},
              {"TextPrzyczyna1", "Zimne"},
              {"TextPrzyczyna2", "Za drogie"},
              {"TextPrzyczyna3", "Inne"},
              {"TextPrzyczyna4", "Błąd"},
              {"PortSzeregowyCzytnikaRFID", "COM3"},
              {"PredkoscPortuCzytnikaRFID", "19200"},
              {"PotwierdzajKoszykCzytnikiem", "1"},
              {"TabletWydruk", "1"},
              {"TerminalKartPlatniczychIP", "10.0.0.9"},
              {"TerminalKartPlatniczychPORT", "5010"},
              {"TerminalKartPlatniczychProtokol", "PeP"},
              {"TerminalKartPlatniczychDane", "T1"}};
  // Printer keys are written under company 2's suffix, which is why every printer reader below is
  // called with 2 and the direct reads use keys ending "_2".
  d.firma = 2;
  d.drukarka = {{"FiskalizujParagonyNaTymKomputerze_", "0"},
                {"OtwierajKasetkeNaTymKomputerze_", "1"},
                {"DrukujPotwierdznieGdyNaPokoj_", "1"},
                {"RodzajDrukarki_", "3"},
                {"PortDrukarkiFiskalnej_", "COM2"},
                {"PortDrukarkiFiskalnejSzybkosc_", "19200"},
                {"PortDrukarkiFiskalnejEthIP_", "10.0.0.7"},
                {"PortDrukarkiFiskalnejEthPort_", "6666"},
                {"StawkaNieObjeta_", "G"},
                {"StawkaZwolniona_", "F"},
                {"StawkaZero_", "E"},
                {"Stawka3_", "D"},
                {"Stawka5_", "C"},
                {"Stawka7_", "B"},
                {"Stawka8_", "B"},
                {"Stawka22_", "A"},
                {"Stawka23_", "A"},
                {"StawkaNieZnana_", "A"}};
  // Every key of both tables gets a value that is not its default.
  for (const Klucz& k : kluczeStacji())
    if (std::string(k.nazwa) != "DrukarkaZarejestrowanaDoFirmy")
      EXPECT_NE(d.stacja.at(k.nazwa), k.domyslna) << k.nazwa;
  // DrukarkaZarejestrowanaDoFirmy is left out of d.stacja because its value follows d.firma; the
  // read with default 1 near the end shows 2.
  for (const Klucz& k : kluczeDrukarki()) EXPECT_NE(d.drukarka.at(k.nazwa), k.domyslna) << k.nazwa;
  // On failure, the dialog texts are joined into the assertion message.
  ASSERT_TRUE(ust.zapisz(d)) << dialogi.teksty().join('|').toStdString();
  // The changed description reaches the database once, through nadajOpisKomputera.
  EXPECT_EQ(baza.nadane, std::vector<std::string>{"KASA 2"});

  // Read back through the station's own reader, not the window's.
  const session::StationSettings c = session::readStationSettings(store, "", false);
  EXPECT_EQ(c.magazynUslug, 2);
  EXPECT_EQ(c.magazynTowarow, 3);
  EXPECT_EQ(c.firma, 2);
  EXPECT_EQ(c.bar, "RESTAURACJA");
  EXPECT_EQ(c.numerStanowiska, 3);
  EXPECT_EQ(c.iloscDzwonkowKuchnia, 2);
  EXPECT_EQ(c.roomsService, 15);
  EXPECT_EQ(c.wymusPrefix, "PS");
  EXPECT_EQ(c.drukarkaRozliczenie, "Biuro");
  EXPECT_EQ(c.drukarkaRozliczenieKopii, 2);
  EXPECT_FALSE(c.drukarkaRozliczeniePodglad);
  EXPECT_EQ(c.margines, "-5");
  EXPECT_TRUE(c.blokowanieWystawianiaParagonow && c.blokowanieStacjiKlienckiej &&
              c.pokazujKelnerowPrzyStolikach && c.przenoszenieNaBasen && c.niePokazujOknaReszty &&
              c.sprawdzanieRozliczeniaStolikow && c.tabletWydruk);
  EXPECT_EQ(c.portSzeregowyCzytnikaRFID, "COM3");
  EXPECT_EQ(c.predkoscPortuCzytnikaRFID, 19200);

  // The settlement reader takes the company number and finds the terminal IP and the two flags
  // written above.
  const auto r = sales::czytajUstawieniaRozliczenia(2);
  EXPECT_EQ(r.terminalIp, "10.0.0.9");
  EXPECT_FALSE(r.fiskalizuj);
  EXPECT_TRUE(r.niePokazujOknaReszty);

  terminals::TUstawieniaStacji t;
  terminals::Tterm_plat term(t, nullptr);
  EXPECT_EQ(term.protokol, terminals::TProtokol::PEP);
  EXPECT_EQ(term.Host, "10.0.0.9");
  EXPECT_EQ(term.Port, 5010);
  EXPECT_EQ(term.dane, "T1");

  // Type 3 matches RodzajDrukarki_ "3". Init(2, …) reads company 2's port and speed.
  auto druk = fiscal::UtworzSterownik(3);
  ASSERT_TRUE(druk);
  ASSERT_TRUE(druk->Init(2, QStringLiteral("Jan Nowak")));
  EXPECT_EQ(druk->gdzie, "COM2");
  EXPECT_EQ(druk->predkosc, 19200);
  const std::pair<int, const char*> stawki[] = {{0, "A"}, {2, "G"}, {3, "F"}, {4, "E"}, {5, "D"},
                                                {6, "C"}, {7, "B"}, {8, "B"}, {9, "A"}, {10, "A"}};
  // Each rate class read through StawkaDrukarki for company 2 must give the letter written for its
  // key.
  for (const auto& [klasa, litera] : stawki) EXPECT_EQ(fiscal::StawkaDrukarki(klasa, 2), litera) << klasa;
  // With the port set to "ETHERNET", Init takes the network address and port instead of COM2.
  store.writeString("DrukarkaFiskalna", "PortDrukarkiFiskalnej_2", "ETHERNET");
  auto siec = fiscal::UtworzSterownik(3);
  ASSERT_TRUE(siec->Init(2, QString()));
  EXPECT_EQ(siec->ethIP, "10.0.0.7");
  EXPECT_EQ(siec->ethPort, 6666);

  // Keys whose readers are inside other windows: the names they read.
  EXPECT_EQ(store.readString("vardum.jxt", "TextPrzyczyna4", ""), "Błąd");
  // This key lives in the Sprzedaz section, not in vardum.jxt.
  EXPECT_TRUE(store.readBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", false));
  EXPECT_EQ(store.readInteger("vardum.jxt", "DrukarkaZarejestrowanaDoFirmy", 1), 2);
  EXPECT_TRUE(store.readBool("DrukarkaFiskalna", "OtwierajKasetkeNaTymKomputerze_2", false));
  EXPECT_TRUE(store.readBool("DrukarkaFiskalna", "DrukujPotwierdznieGdyNaPokoj_2", false));
}

}  // namespace
}  // namespace vardum::settings
