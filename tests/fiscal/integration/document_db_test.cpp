// Stored documents of a fresh database fiscalised through the virtual
// printer over loopback TCP: the queries, the receipt built from them, the
// exact frames, the amount check and the network printer lock.
#include "db/locks.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"
#include "tests/support/test_database.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace vardum::fiscal {
namespace {

using Ramki = std::vector<QByteArray>;

// Frames one to a line, control and non-ASCII bytes escaped, for readable
// comparisons.
std::string czytelnie(const Ramki& ramki) {
  // Example: the frame "a\tb", 0x1C gives the line "a\tb\x1c" followed by a newline. Bytes from
  // 0x7F upward are escaped the same way, so encodings can be compared.
  std::string s;
  for (const QByteArray& r : ramki) {
    for (char c : r) {
      const auto b = static_cast<unsigned char>(c);
      if (c == '\t') {
        s += "\\t";
      } else if (c == '\r') {
        s += "\\r";
      } else if (b < 0x20 || b >= 0x7F) {
        static const char* hex = "0123456789abcdef";
        s += "\\x";
        s += hex[b >> 4];
        s += hex[b & 15];
      } else {
        s += c;
      }
    }
    s += '\n';
  }
  return s;
}

// These are the IDs under which the tests store each kind of document: receipt 10, invoice 20,
// deposit return 30 and goods issue note 40.
constexpr int kParagon = 10;
constexpr int kFaktura = 20;
constexpr int kZwrotKaucji = 30;
constexpr int kWZ = 40;

// Station 1 with a clock that moves only when the lock waits, so that the
// five seconds of a refused printer lock pass at once.
class FiskalizacjaDb : public testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_TRUE(konfiguracja.isValid());
    // The variable is set before any station or settings store is created, so everything below
    // uses the temporary directory.
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    db::Tdm1Hooks hooks;
    hooks.tickMs = [this] { return zegar; };
    hooks.sleepMs = [this](int ms) { zegar += static_cast<std::uint64_t>(ms); };
    stanowisko = openStation("00-11-22-33-44-55", hooks);
    // The second station keeps default hooks. It is used only to hold or take the printer lock as
    // another computer.
    drugie = openStation("66-77-88-99-AA-BB");

    // The description of the second station and operator 9 appear in the refusal message when that
    // station holds the lock. The deposit numbers '1' and '2' become the deposit numbers in the
    // printer frames.
    exec("insert into KOMPUTERY_OPIS (MAC, OPIS) values ('66-77-88-99-AA-BB', 'Kasa recepcji')");
    exec("insert into OPERATORZY (ID, NAZWISKO) values (9, 'Kowalska Anna')");
    exec(
        "insert into DEF_KAUCJE (ID, ID_MAG_SPIS, RODZAJ_NAZWA, AKTUALNA_CENA, NR_DRUK_FISK) "
        "values (1, 1, 'Butelka zwrotna', 0.50, '1')");
    exec(
        "insert into DEF_KAUCJE (ID, ID_MAG_SPIS, RODZAJ_NAZWA, AKTUALNA_CENA, NR_DRUK_FISK) "
        "values (2, 1, 'Kufel szklany', 10.00, '2')");

    platform::SettingsStore s;
    // The printer is reached over TCP on loopback. The VAT letters map 23% to A, 8% to B, 5% to C
    // and exempt to E, which shows as A/B/C/E in the thermal frames and vt0/1/2/4 in the Posnet
    // frames.
    s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "ETHERNET");
    s.writeString(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthIP_1", "127.0.0.1");
    for (const auto& [klucz, litera] : {std::pair{"Stawka23_1", "A"}, std::pair{"Stawka8_1", "B"},
                                        std::pair{"Stawka5_1", "C"}, std::pair{"StawkaZwolniona_1", "E"}})
      s.writeString(kSekcjaDrukarki, klucz, litera);
    UstawSrodowisko({[this](const QString& m) { komunikaty.push_back(m); },
                     std::make_shared<TBlokadyDrukarekDb>(*stanowisko),
                     std::make_shared<TZrodloDokumentowDb>(*stanowisko), 7});
  }

  void TearDown() override {
    UstawSrodowisko({});  // the environment holds the data module
    drukarka.reset();
    drugie.reset();
    stanowisko.reset();
    unsetenv("VARDUM_CONFIG_DIR");
    DatabaseTest::TearDown();
  }

  // The virtual printer of a protocol as the station's printer of `rodzaj`.
  sim::SimProtokol& drukarkaNaSymulatorze(const char* protokol, int rodzaj) {
    // Port 0 lets the listener take a free port. The port it got is written to the settings so
    // that the station connects to this simulator.
    drukarka = std::make_unique<sim::SimDrukarka>(sim::utworzProtokol(QString::fromLatin1(protokol)));
    EXPECT_TRUE(drukarka->nasluchuj(0));
    platform::SettingsStore s;
    s.writeInteger(kSekcjaDrukarki, "RodzajDrukarki_1", rodzaj);
    s.writeInteger(kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", drukarka->port());
    return drukarka->protokol();
  }

  // A receipt in four VAT letters (one line discounted, one name over 34
  // characters with a TAB inside, a decimal quantity), deposits taken on a
  // line and on its component, a deposit returned, cash and card, and the
  // buyer's tax number written the way the customer file has it.
  void zapiszParagon() {
    // Worked totals: 12,50 less 10% is 11,25, × 2 = 22,50; then 3 × 4,00 = 12,00; 0,5 × 9,99 =
    // 5,00; and 50,00. Together that is 89,50, recorded as 8950.
    exec("insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR) values (10, 1, 'PA', 2026, 5, 15)");
    exec(
        "insert into DET_POZ (ID, ID_NAG, NAZWA, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, RABAT, ILOSC, J_M) values "
        "(101, 10, 'Kawa' || ascii_char(9) || 'latte', 12.50, '23', 10, 2, 'szt.')");
    exec(
        "insert into DET_POZ (ID, ID_NAG, NAZWA, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, RABAT, ILOSC, J_M) values "
        "(102, 10, 'Woda mineralna Zdrojowa niegazowana 0,5 l', 4.00, '8', 0, 3, 'szt.')");
    exec(
        "insert into DET_POZ (ID, ID_NAG, NAZWA, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, RABAT, ILOSC, J_M) values "
        "(103, 10, 'Sernik', 9.99, ' 5', 0, 0.5, 'porc')");
    exec(
        "insert into DET_POZ (ID, ID_NAG, NAZWA, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, RABAT, ILOSC, J_M) values "
        "(104, 10, 'Masaż', 50.00, 'zw', 0, 1, 'usł.')");
    exec("insert into DET_POZ_POW (ID, ID_DET_POZ, ILOSC) values (201, 102, 1)");
    exec(
        "insert into KAUCJE (ID, ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (1, 102, 'D', 1, 0.50, 3, 0)");
    exec(
        "insert into KAUCJE (ID, ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (2, 201, 'H', 1, 0.50, 1, 0)");
    exec(
        "insert into KAUCJE (ID, ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
        "values (3, 101, 'D', 2, 10.00, 0, 1)");
    // The payments 50,00 + 31,50 = 81,50 equal 89,50 plus 2,00 of deposits taken minus 10,00
    // returned.
    exec("insert into DET_NAG_PL (ID, ID_NAG, RODZAJ, KWOTA) values (1, 10, 'G', 50.00)");
    exec("insert into DET_NAG_PL (ID, ID_NAG, RODZAJ, KWOTA) values (2, 10, 'K', 31.50)");
    exec(
        "insert into KLIENCI (ID, NAZWA, NIP, NIP_CYFRY) values (1, 'Zdrój', '775-100-14-52', '7751001452')");
    exec("insert into DET_NIP (ID_DET_NAG, NIP) values (10, '7751001452')");
  }

  std::uint64_t zegar = 0;
  QTemporaryDir konfiguracja;
  std::unique_ptr<db::TDM1> stanowisko;
  std::unique_ptr<db::TDM1> drugie;
  std::unique_ptr<sim::SimDrukarka> drukarka;
  std::vector<QString> komunikaty;
};

struct PrzypadekProtokolu {
  const char* protokol;
  int rodzaj;
  Ramki ramki;
};
void PrintTo(const PrzypadekProtokolu& p, std::ostream* os) {
  *os << p.protokol << " (kind " << p.rodzaj << ")";
}

class ParagonZBazy : public FiskalizacjaDb, public ::testing::WithParamInterface<PrzypadekProtokolu> {};

TEST_P(ParagonZBazy, StoredReceiptReachesThePrinterFrameByFrame) {
  zapiszParagon();
  // The settings written here are read by FiskalizujDokument, which connects to this simulator.
  auto& sim = drukarkaNaSymulatorze(GetParam().protokol, GetParam().rodzaj);

  ASSERT_TRUE(FiskalizujDokument(1, QLatin1Char('P'), QStringLiteral("Jan Nowak"), kParagon))
      << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
  EXPECT_TRUE(komunikaty.empty());
  EXPECT_EQ(czytelnie(sim.payloady), czytelnie(GetParam().ramki));
  ASSERT_EQ(sim.paragony.size(), 1u);
  EXPECT_EQ(sim.paragony[0].total, 8950);

  // The printer object is gone, and with it the lock: another station gets it.
  db::TUnikat inna(*drugie);
  // Taking the lock from another station succeeds only if the finished print released it.
  EXPECT_TRUE(inna.Dodaj(kBlokadaDrukarki, AdresIPNaLiczbe(QStringLiteral("127.0.0.1")), 9, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Protokoly, ParagonZBazy,
    ::testing::Values(
        PrzypadekProtokolu{"posnet",
                           3,
                           {"!sdev\t",
                            "!sprn\t",
                            "prncancel\t",
                            "ftrcfg\tcc \t",
                            "trinit\t",
                            "trnipset\tni775-100-14-52\t",
                            "trline\tnaKawa latte[23]\tvt0\tpr1125\til2\t",
                            "trline\tnaWoda mineralna Zdrojowa niegazowan[8]\tvt1\tpr400\til3\t",
                            "trline\tnaSernik[5]\tvt2\tpr999\til0,5\t",
                            "trline\tnaMasa\xbf[zw]\tvt4\tpr5000\til1\t",
                            "trpack\tna1\tpr50\til4\t",
                            "trpack\tna2\tne1\tpr1000\til1\t",
                            "trpayment\tty0\twa5000\tre0\t",
                            "trpayment\tty2\twa3150\tre0\t",
                            "trend\tto8950\top200\tom1000\tfp8150\tfe0\t",
                            "trpackprnend\tna1\tpr50\til4\t",
                            "trpackprnend\tna2\tne1\tpr1000\til1\t",
                            "trftrln\tid25\tnaNr vardum.erp: DT-15/PA/05/2026\t",
                            "trftrln\tid25\tna \t",
                            "trftrend\t"}},
        PrzypadekProtokolu{"thermal",
                           0,
                           {"#n", "0$e", "3#e", "0$h", "1$lKawa latte[23]\r2\rA/11.25/22.50/",
                            "2$lWoda mineralna Zdrojowa niegazowan[8]\r3\rB/4.00/12.00/",
                            "3$lSernik[5]\r0.5\rC/9.99/5.00/", "4$lMasa\xbf[zw]\r1\rE/50.00/50.00/",
                            "6$l1\r4\rP/0.50/2.00/", "10$l2\r1\rP/10.00/10.00/", "1$N775-100-14-52\r",
                            "1;0;0;0;1;1;0;0;1;1;0$x001\r#vardum:DT15/PA/05/2026\r\r\r\r\r\r\r\r"
                            "89.50/0/50.00/31.50/0.00/0.00/2.00/10.00/0/"}}),
    [](const auto& info) { return std::string(info.param.protokol); });

// A single grosz of difference (31,49 against 31,50) stops the document before even the status
// query is written.
TEST_F(FiskalizacjaDb, PaymentsThatDifferFromTheLinesStopBeforeThePrinter) {
  zapiszParagon();
  exec("update DET_NAG_PL set KWOTA = 31.49 where ID = 2");
  auto& sim = drukarkaNaSymulatorze("posnet", 3);
  EXPECT_FALSE(FiskalizujDokument(1, QLatin1Char('P'), QString(), kParagon));
  ASSERT_EQ(komunikaty.size(), 1u);
  EXPECT_EQ(komunikaty[0], QStringLiteral("Kwota płatności niezgodna z sumą kwot pozycji."));
  EXPECT_TRUE(sim.payloady.empty());
}

// Document 11 has no lines and 999 does not exist. Both count as success, with no message and no
// frame.
TEST_F(FiskalizacjaDb, MissingOrEmptyDocumentPrintsNothing) {
  auto& sim = drukarkaNaSymulatorze("posnet", 3);
  exec("insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR) values (11, 1, 'PA', 2026, 5, 16)");
  for (int id : {11, 999}) {
    EXPECT_TRUE(FiskalizujDokument(1, QLatin1Char('P'), QString(), id)) << id;
  }
  EXPECT_TRUE(komunikaty.empty());
  EXPECT_TRUE(sim.payloady.empty());
}

// No Stawka7_1 setting exists, so the 7% rate has no printer letter. The message names the rate
// and nothing is sent.
TEST_F(FiskalizacjaDb, RateWithoutPrinterLetterNamesTheRate) {
  zapiszParagon();
  exec("update DET_POZ set VAT_SPRZ_OPIS = '7' where ID = 103");
  auto& sim = drukarkaNaSymulatorze("posnet", 3);
  EXPECT_FALSE(FiskalizujDokument(1, QLatin1Char('P'), QString(), kParagon));
  ASSERT_FALSE(komunikaty.empty());
  EXPECT_EQ(komunikaty.back(), QStringLiteral("Nie zdefinowano stawki VAT 7% w konfiguracji drukarki."));
  EXPECT_TRUE(sim.payloady.empty());
}

// Operator 9 on the second station holds the lock for the printer's address. The refusal comes
// only after the fake clock has run through the wait, and it names the holder.
TEST_F(FiskalizacjaDb, PrinterHeldByAnotherStationIsRefusedWithTheHolder) {
  zapiszParagon();
  auto& sim = drukarkaNaSymulatorze("posnet", 3);
  db::TUnikat inna(*drugie);
  ASSERT_TRUE(inna.Dodaj(kBlokadaDrukarki, AdresIPNaLiczbe(QStringLiteral("127.0.0.1")), 9, 0));

  EXPECT_FALSE(FiskalizujDokument(1, QLatin1Char('P'), QString(), kParagon));
  ASSERT_EQ(komunikaty.size(), 1u);
  EXPECT_EQ(
      komunikaty[0],
      QStringLiteral("Drukowanie paragonu fiskalnego odbywa się na Kasa recepcji\r\nprzez: Kowalska Anna !"));
  EXPECT_GE(zegar, 5000u);  // it waited the five seconds
  EXPECT_TRUE(sim.payloady.empty());

  // Released: the same receipt prints.
  inna.Zwolnij();
  komunikaty.clear();
  EXPECT_TRUE(FiskalizujDokument(1, QLatin1Char('P'), QString(), kParagon));
  EXPECT_EQ(sim.paragony.size(), 1u);
}

// 100,00 less the settled 30,00 advance from invoice 21 gives 70,00, sent as pr7000 and paid by
// the 'P' payment as ty8. The payer's tax number is sent cut to 15 characters: "PL 775-100-14-5".
TEST_F(FiskalizacjaDb, InvoiceWithSettledAdvanceAndPayerTaxNumber) {
  exec(
      "insert into FK_NAG (ID, FIRMA, SERIA, NUMER_CALY, PLATNIK_NIP) "
      "values (20, 1, 'FV', '7/FV/2026', 'PL 775-100-14-52 ABC')");
  exec(
      "insert into FK_POZ (ID, ID_NAG, NAZWA, ILOSC, J_M, CENA_SPRZ_NETTO, RABAT, VAT_SPRZ_OPIS) "
      "values (301, 20, 'Pakiet zabiegów', 1, 'szt.', 100.00, 0, '23')");
  exec("insert into FK_NAG (ID, FIRMA, SERIA, NUMER_CALY) values (21, 1, 'ZL', '2/ZL/2026')");
  exec(
      "insert into FK_POZ (ID, ID_NAG, NAZWA, ILOSC, J_M, CENA_SPRZ_NETTO, RABAT, VAT_SPRZ_OPIS) "
      "values (311, 21, 'Zaliczka', 1, 'szt.', 30.00, 0, '23')");
  exec("insert into FK_ZALICZKI (ID, ID_FK_NAG, ID_FK_ZAL) values (1, 20, 21)");
  exec("insert into FK_NAG_PL (ID, ID_NAG, RODZAJ, KWOTA) values (1, 20, 'P', 70.00)");
  auto& sim = drukarkaNaSymulatorze("posnet", 3);

  ASSERT_TRUE(FiskalizujDokument(1, QLatin1Char('F'), QString(), kFaktura))
      << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
  const Ramki oczekiwane{"prncancel\t",
                         "ftrcfg\tcc \t",
                         "trinit\t",
                         "trnipset\tniPL 775-100-14-5\t",
                         "trline\tnaPakiet zabieg\xf3w[23]\tvt0\tpr7000\til1\t",
                         "trpayment\tty8\twa7000\tre0\t",
                         "trend\tto7000\tfp7000\tfe0\t",
                         "trftrln\tid25\tnaNr vardum.erp: FV-7/FV/2026\t",
                         "trftrln\tid25\tna \t",
                         "trftrend\t"};
  // The first two frames are the status queries seen in the receipt case, so the comparison starts
  // after them.
  EXPECT_EQ(czytelnie(Ramki(sim.payloady.begin() + 2, sim.payloady.end())), czytelnie(oczekiwane));
}

// NR_CALY is stored with spaces around it and is sent trimmed. Two returned deposits at 0,50 give
// om100, with a zero sale total.
TEST_F(FiskalizacjaDb, DepositReturnDocumentPaysOutCash) {
  exec(
      "insert into KAUCJE_NAG (ID, FIRMA, SERIA, ROK, NR, NR_CALY) values (30, 1, 'KA', 2026, 4, ' 4/KA/2026 "
      "')");
  exec(
      "insert into KAUCJE (ID, ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
      "values (4, 30, 'N', 1, 0.50, 0, 2)");
  auto& sim = drukarkaNaSymulatorze("posnet", 3);

  ASSERT_TRUE(FiskalizujDokument(1, QLatin1Char('N'), QString(), kZwrotKaucji))
      << (komunikaty.empty() ? "" : komunikaty.back().toStdString());
  const Ramki oczekiwane{"prncancel\t",
                         "ftrcfg\tcc \t",
                         "trpackinit\t",
                         "trpack\tna1\tne1\tpr50\til2\t",
                         "trend\tto0\tom100\tfp0\tfe0\t",
                         "trftrln\tid25\tnaNr vardum.erp: KA-4/KA/2026\t",
                         "trftrln\tid25\tna \t",
                         "trftrend\t"};
  EXPECT_EQ(czytelnie(Ramki(sim.payloady.begin() + 2, sim.payloady.end())), czytelnie(oczekiwane));
}

// 2.5 is printed with a decimal comma as "2,5 l". The number, description and the person passed in
// each take their own form line.
TEST_F(FiskalizacjaDb, GoodsIssueNoteConfirmationOnForm42) {
  exec(
      "insert into WZ_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, OPIS) values (40, 1, 'WZ', 2026, 5, 3, "
      "'Dla kuchni')");
  exec("insert into WZ_POZ (ID, ID_NAG, NAZWA, ILOSC, J_M) values (401, 40, 'Mleko 3,2%', 2.5, 'l')");
  exec("insert into WZ_POZ (ID, ID_NAG, NAZWA, ILOSC, J_M) values (402, 40, 'Cukier', 1, 'kg')");
  exec("insert into WZ_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR) values (41, 1, 'WZ', 2026, 5, 4)");
  auto& sim = drukarkaNaSymulatorze("posnet", 3);

  ASSERT_TRUE(DrukujPotwierdzenieWZ(1, kWZ, QStringLiteral("Jan Nowak")));
  const Ramki oczekiwane{"prncancel\t",
                         "formstart\tfn42\tfh0\t",
                         "formcmd\tfn42\tcm0\t",
                         "formline\ts13/WZ/05/2026\tfn42\tfl4\t",
                         "formline\ts1Dla kuchni\tfn42\tfl10\t",
                         "formline\ts1Jan Nowak\tfn42\tfl23\t",
                         "formcmd\tfn42\tcm0\t",
                         "formline\ts1Mleko 3,2%\tfn42\tfl11\t",
                         "formline\ts12,5 l\tfn42\tfl27\t",
                         "formcmd\tfn42\tcm0\t",
                         "formline\ts1Cukier\tfn42\tfl11\t",
                         "formline\ts11 kg\tfn42\tfl27\t",
                         "formcmd\tfn42\tcm0\t",
                         "formline\ts1ODBIORCY\tfn42\tfl56\t",
                         "formcmd\tfn42\tcm0\t",
                         "formcmd\tfn42\tcm0\t",
                         "formline\tfn42\tfl55\t",
                         "formend\tfn42\t"};
  EXPECT_EQ(czytelnie(Ramki(sim.payloady.begin() + 2, sim.payloady.end())), czytelnie(oczekiwane));

  // A note without lines, or none at all, prints nothing.
  for (int id : {41, 999}) {
    sim.payloady.clear();
    EXPECT_FALSE(DrukujPotwierdzenieWZ(1, id, QStringLiteral("Jan Nowak"))) << id;
    EXPECT_EQ(czytelnie(sim.payloady), czytelnie({"!sdev\t", "!sprn\t"})) << id;
  }
}

TEST_F(FiskalizacjaDb, DatabaseErrorsReachTheCaller) {
  zapiszParagon();
  drukarkaNaSymulatorze("posnet", 3);
  // With the station's database connection closed, the query failure is thrown as db::DbError
  // instead of being turned into a message.
  stanowisko->close();
  EXPECT_THROW(FiskalizujDokument(1, QLatin1Char('P'), QString(), kParagon), db::DbError);
}

TEST_F(FiskalizacjaDb, MarkingAReceiptFiscalised) {
  zapiszParagon();
  // Receipt 10 gets FISKALIZACJA 'T' and ID_FISKAL 7, read back together as "T/7".
  OznaczParagonZafiskalizowany(*stanowisko, kParagon, 7);
  db::Value v;
  ASSERT_TRUE(stanowisko->oneValue("select FISKALIZACJA || '/' || ID_FISKAL from DET_NAG where ID = :ID",
                                   "ID", {db::Value(kParagon)}, v));
  EXPECT_EQ(v.toString(), "T/7");
}

}  // namespace
}  // namespace vardum::fiscal
