// Deposits on a fresh demo database: the counts of a bill row's deposit,
// and the deposit return with its document, number, cash-out and fiscal
// confirmation; every failing step leaves nothing behind and no lock.
#include "db/deposits.h"
#include "sales/deposit_return.h"
#include "sales/settlement.h"
#include "sales_fixture.h"

#include <gtest/gtest.h>

namespace vardum::sales {
namespace {

// The texts the dialogs showed.
std::vector<std::string> tekstyDialogow(const session::ScriptedDialogs& d) {
  std::vector<std::string> w;
  for (const QString& t : d.teksty()) w.push_back(t.toStdString());
  return w;
}

using testing::Autoryzuj;
namespace k = komunikaty_kaucji;

// A row of kind "O" built with quantity 1.5 and multiplier 2 is expected to have 4 packages; its
// issued count starts at 0 and can move only within 0..4.
TEST(KaucjaWiersza, CountsFollowTheKindOfTheRow) {
  // Kind "O", quantity 1.5, multiplier 2: issued from 0 to 4.
  KaucjaWiersza o = kaucjaWiersza(1.5L, 2, 0, 0, "O");
  EXPECT_EQ(o.ile_towaru, 4);
  EXPECT_TRUE(klawiszeWydaniaWidoczne(o));
  // Lowering the issued count below 0 is refused, and the count stays at 0.
  EXPECT_FALSE(zmienWydanie(o, -1));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(zmienWydanie(o, 1));
  // After four single steps the issued count has reached its limit of 4, so a fifth step is
  // refused.
  EXPECT_FALSE(zmienWydanie(o, 1));
  EXPECT_EQ(o.ile_wydanie, 4);
  // Kinds "N" and "Z" keep their issued count; returns never go below 0
  // and have no upper bound.
  for (const char* rodzaj : {"N", "Z", " N"}) {
    // For these kinds the issued count of 12 passed in becomes the package count, and the issue
    // keys stay hidden.
    KaucjaWiersza n = kaucjaWiersza(2, 6, 12, 0, rodzaj);
    EXPECT_EQ(n.ile_towaru, 12) << rodzaj;
    EXPECT_FALSE(klawiszeWydaniaWidoczne(n));
    EXPECT_FALSE(zmienWydanie(n, -1));
    EXPECT_FALSE(zmienZwrot(n, -1));
    // Thirteen steps take the return count past the 12 packages, so returns have no upper limit.
    for (int i = 0; i < 13; ++i) EXPECT_TRUE(zmienZwrot(n, 1));
    EXPECT_EQ(n.ile_zwrot, 13);
  }
  // An empty kind is read as 'X'.
  EXPECT_EQ(kaucjaWiersza(1, 1, 0, 0, "").rodzaj, 'X');
}

// Stands in for the confirmation printout. It records each call as an operator and document id,
// and returns `wynik`, so a test can make the printout fail.
struct Druk {
  bool wynik = true;
  std::vector<std::pair<QString, int>> wydruki;
  // The lambda captures `this`, so the Druk must outlive any TZwrotKaucji built from `funkcja()`.
  DrukZwrotu funkcja() {
    return [this](int firma, const QString& op, int id) {
      EXPECT_EQ(firma, 1);
      wydruki.push_back({op, id});
      return wynik;
    };
  }
};

class Kaucje : public testing::SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // With register PA forced and fiscal confirmation on, document numbers come out as "n/PA/year"
    // and every return goes through the printout.
    ust.wymusPrefix = "PA";
    ust.fiskalizuj = true;
  }
  // Builds one entry for each deposit definition of the station's goods warehouse. Definitions 1,
  // 2 and 3 get the given counts and any other definition gets 0, so entries with a zero count are
  // included too.
  std::vector<ZwrotKaucji> zwroty(int butelki, int kufle, int szklo) {
    std::vector<ZwrotKaucji> z;
    for (const DefinicjaKaucji& d : definicjeKaucji(station(), stacja.magazynTowarow)) {
      const int ile = d.id == 1 ? butelki : d.id == 2 ? kufle : d.id == 3 ? szklo : 0;
      z.push_back({d, ile});
    }
    return z;
  }
  // Passing `dm` runs the return on another connection, for example one with a fake clock. Without
  // it, the return runs on the fixture's station.
  WynikZwrotu zwrot(const std::vector<ZwrotKaucji>& z, db::TDM1* dm = nullptr) {
    TZwrotKaucji t(dm ? *dm : station(), stacja, ust, dialogi, druk.funkcja());
    return t.zatwierdz(z, autoryzacja);
  }
  int rok() { return QDate::currentDate().year(); }

  UstawieniaZwrotu ust;
  Druk druk;
};

// Warehouse 1 is expected to list its three definitions in name order; warehouse 3 has none.
TEST_F(Kaucje, DefinitionsInUseOfTheGoodsWarehouseByName) {
  std::vector<std::string> nazwy;
  for (const auto& d : definicjeKaucji(station(), 1)) nazwy.push_back(d.nazwa);
  EXPECT_EQ(nazwy, (std::vector<std::string>{"Butelka szklana 0,7 l", "Butelka zwrotna", "Kufel szklany"}));
  EXPECT_TRUE(definicjeKaucji(station(), 3).empty());
}

// The rows seeded with NR -1 stand for a run that stopped before numbering. The first real return
// must still get number 1.
TEST_F(Kaucje, ReturnWritesANumberedDocumentAndItsCashOut) {
  // A document and a cash-out left unnumbered by a failed run elsewhere do
  // not spoil the numbering.
  exec(
      "insert into KAUCJE_NAG (NR, SERIA, ROK, FIRMA, RODZAJ) values (-1, 'PA', extract(year from "
      "current_date), 1, 'Z')");
  exec(
      "insert into KASA (FIRMA, NR, ROK, TYP, KWOTA, SERIA) values (1, -1, extract(year from current_date), "
      "'KW', 1, 'PA')");
  // 2 bottles of 0.50 and 1 glass bottle of 1.00: 3 packages, 2.00.
  const auto z = zwroty(2, 0, 1);
  // 2 bottles at 0.50 plus 1 glass bottle at 1.00 gives 3 packages and 2.00 in total.
  EXPECT_EQ(razemIlosc(z), 3);
  EXPECT_EQ(sumaKaucji(z), 2);
  const WynikZwrotu w = zwrot(z);
  // If the return was not saved, the last dialog text is printed as the reason.
  ASSERT_TRUE(w.zapisany) << (tekstyDialogow(dialogi).empty() ? "" : tekstyDialogow(dialogi).back());
  EXPECT_TRUE(tekstyDialogow(dialogi).empty());
  const std::string nr = "1/PA/" + std::to_string(rok());
  EXPECT_EQ(w.numer, nr);
  const std::string id = std::to_string(w.idDokumentu);
  // The kind, payment, payment account and operator id are joined into one string and compared in
  // a single check.
  EXPECT_EQ(jeden("select RODZAJ || PLATNOSC || K_PLATNOSCI || ID_OPERATORA from KAUCJE_NAG where ID = " + id)
                .toString(),
            "ZG145-011");
  // Each returned definition gets its own line, linked to the document with its price, count and
  // accounts. The next check makes sure there are no other lines.
  EXPECT_EQ(
      liczba("select count(*) from KAUCJE where TYP_POWIAZANE = 'N' and ID_POWIAZANE = " + id +
             " and ILOSC_WYD = 0 and ID_MAG_SPIS = 1 and KIEDY = current_date and ((ID_DEF_KAUCJE = 1 and "
             "ILOSC_ZWROT = 2 and CENA = 0.50 and KONTO_ZWROT = '249-14' and KONTO_WYDANIE = '249-11') or "
             "(ID_DEF_KAUCJE = 3 and ILOSC_ZWROT = 1 and CENA = 1 and K_ROZLICZENIA_KAUCJI = '249-01'))"),
      2);
  EXPECT_EQ(liczba("select count(*) from KAUCJE where TYP_POWIAZANE = 'N'"), 2);
  // The cash-out is a KW for the 2.00 total. Its description carries the document number, it is
  // linked back through KU to the document id, and its client is -1.
  EXPECT_EQ(
      jeden("select TYP || '|' || NR || '|' || KWOTA || '|' || OPIS || '|' || TYP_TRANZAKCJI || '|' || "
            "ID_TRANZAKCJI || '|' || SERIA || '|' || ID_PODPISAL || '|' || ID_KLIENTA from KASA where ID = " +
            std::to_string(w.idKasy))
          .toString(),
      "KW|1|2.00|Zwrot kaucji " + nr + "|KU|" + id + "|PA|1|-1");
  // The printout ran once, for the operator's name and the new document.
  EXPECT_EQ(druk.wydruki, (std::vector<std::pair<QString, int>>{{op.nazwisko, w.idDokumentu}}));
  EXPECT_EQ(liczba("select count(*) from BUF_DOKUMENTY"), 2);
  // The return asked for authorisation exactly once.
  EXPECT_EQ(autoryzacja.wywolania,
            (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::BezPrawa, 0, kCelZwrotuKaucji}}));
  // The next return takes the next number; the locks are free.
  EXPECT_EQ(zwrot(zwroty(0, 1, 0)).numer, "2/PA/" + std::to_string(rok()));
  // Taking both locks from the fixture's station succeeds only if the return released them.
  db::TUnikat u(station());
  EXPECT_TRUE(u.Dodaj("KAUCJE_ZWR", 1, 1, 0));
  EXPECT_TRUE(u.Dodaj("KASA_PA", 0, 1, 0));
}

// A failed printout still leaves the document saved as number 1; the failure is shown as the one
// print-error message.
TEST_F(Kaucje, FailedConfirmationLeavesTheReturnStored) {
  druk.wynik = false;
  const WynikZwrotu w = zwrot(zwroty(1, 0, 0));
  EXPECT_TRUE(w.zapisany);
  EXPECT_EQ(tekstyDialogow(dialogi), std::vector<std::string>{k::kBladDruku});
  EXPECT_EQ(liczba("select count(*) from KAUCJE_NAG where NR = 1"), 1);
}

// Every refusal and failing step leaves no document, line or cash-out and
// no lock.
struct Awaria {
  // Used by PrintTo and as the name of the instantiated test.
  const char* nazwa;
  std::string komunikat;  // beginning of the one message shown ("" none)
  std::string sql;        // run as owner before the return
  // The register forced on the station for this case.
  std::string prefiks = "PA";
  // When set, every definition gets a count of 0.
  bool bezIlosci = false;
  // When set, authorisation is cleared, so log-in behaves as cancelled.
  bool bezLogowania = false;
  const char* blokada = nullptr;  // held by another station
  int kluczBlokady = 0;
};
// Makes gtest show a failing case by its name instead of its bytes.
void PrintTo(const Awaria& a, std::ostream* os) { *os << a.nazwa; }
class KaucjeAwaria : public Kaucje, public ::testing::WithParamInterface<Awaria> {};

TEST_P(KaucjeAwaria, LeavesNothingBehind) {
  const Awaria& a = GetParam();
  // The triggers in the cases raise this exception; it is created before the case's SQL runs.
  exec("create exception E_TEST 'awaria testowa'");
  if (!a.sql.empty()) exec(a.sql);
  ust.wymusPrefix = a.prefiks;
  if (a.bezLogowania) autoryzacja.kto.reset();
  std::unique_ptr<db::TDM1> inna;
  std::optional<db::TUnikat> blokada;
  // Another station takes the named lock first, so the return has to wait for it and then give up.
  if (a.blokada) {
    inna = openStation("AA-BB-CC-DD-EE-FF");
    blokada.emplace(*inna);
    ASSERT_TRUE(blokada->Dodaj(a.blokada, a.kluczBlokady, 3, 0));
  }
  // A fake clock that moves only when a lock wait sleeps, so lock retries run out at once instead
  // of in real time.
  db::Tdm1Hooks haki;
  std::uint64_t zegar = 0;
  haki.tickMs = [&] { return zegar; };
  haki.sleepMs = [&](int ms) { zegar += static_cast<std::uint64_t>(ms); };
  // The connection is opened after the case's SQL, so triggers created there apply to it.
  auto dm = openStation("00-11-22-33-44-55", haki);  // lock waits pass at once
  const WynikZwrotu w = zwrot(a.bezIlosci ? zwroty(0, 0, 0) : zwroty(2, 0, 1), dm.get());
  EXPECT_FALSE(w.zapisany);
  if (a.komunikat.empty()) {
    EXPECT_TRUE(tekstyDialogow(dialogi).empty());
  } else {
    ASSERT_EQ(tekstyDialogow(dialogi).size(), 1u);
    // Only the start of the message is compared, because some messages continue with details.
    EXPECT_EQ(tekstyDialogow(dialogi)[0].substr(0, a.komunikat.size()), a.komunikat);
  }
  EXPECT_TRUE(druk.wydruki.empty());
  // The other station's lock and this connection are released before the checks, so any lock still
  // held would have to come from the return itself.
  blokada.reset();
  dm.reset();
  // The database starts without deposit documents, so all four tables must still be empty.
  for (const char* t : {"KAUCJE_NAG", "KAUCJE", "KASA", "BUF_DOKUMENTY"})
    EXPECT_EQ(liczba(std::string("select count(*) from ") + t), 0) << t;
  db::TUnikat u(station());
  EXPECT_TRUE(u.Dodaj("KAUCJE_ZWR", 1, 1, 0));
  EXPECT_TRUE(u.Dodaj("KASA_PA", 0, 1, 0));
}

const std::string kTrigger = "create trigger T_TEST for ";
// The cases fill Awaria's fields in order. The "before update ... NR > 0" triggers refuse only the
// step that sets a positive number, so the insert passes and the numbering step fails.
INSTANTIATE_TEST_SUITE_P(
    Kaucje, KaucjeAwaria,
    ::testing::Values(
        Awaria{"NoCounts", k::kBrakIlosci, "", "PA", true},
        Awaria{"LogInCancelled", "", "", "PA", false, true},
        Awaria{"EmptyRegister", komunikaty_paragonu::kBrakRejestru, "", " "},
        Awaria{"RegisterZL", std::string(komunikaty_paragonu::kZlyRejestr) + "ZL]", "", "ZL"},
        Awaria{"NoPaymentAccount", k::kBrakKontaPlatnosci,
               "update FK_REJETRY set KP_GOTOWKA = ' ' where REJESTR = 'PA'"},
        Awaria{"NoCashAccount", k::kBrakKontaKasy,
               "update FK_REJETRY set KONTO_KASA = null where REJESTR = 'PA'"},
        Awaria{"HeaderRefused", k::kBladZwrotu,
               kTrigger + "KAUCJE_NAG before insert as begin exception E_TEST; end"},
        Awaria{"LineRefused", k::kBladPozycji,
               kTrigger + "KAUCJE before insert as begin exception E_TEST; end"},
        Awaria{"NumberingLockHeld", "Dodawanie zwrotu kaucji odbywa się na", "", "PA", false, false,
               "KAUCJE_ZWR", 1},
        Awaria{"CashLockHeld", "Numerowanie KP/KW odbywa się na", "", "PA", false, false, "KASA_PA", 0},
        Awaria{"NumberRefused", k::kBladZwrotu,
               kTrigger + "KAUCJE_NAG before update as begin if (new.NR > 0) then exception E_TEST; end"},
        Awaria{"CashOutRefused", k::kBladKasy,
               kTrigger + "KASA before insert as begin exception E_TEST; end"},
        Awaria{"CashNumberRefused", k::kBladZwrotu,
               kTrigger + "KASA before update as begin if (new.NR > 0) then exception E_TEST; end"}),
    [](const auto& info) { return std::string(info.param.nazwa); });

// Row 500 is a deposit line linked to item 77 of kind 'S', with both counts at 0.
TEST_F(Kaucje, RowCountsAreWrittenAndAFailureIsShown) {
  exec(
      "insert into KAUCJE (ID, ID_POWIAZANE, TYP_POWIAZANE, ID_DEF_KAUCJE, CENA, ILOSC_WYD, ILOSC_ZWROT) "
      "values "
      "(500, 77, 'S', 3, 1.00, 0, 0)");
  // Issuing 1 and returning 1 should be written to row 500 as "1/1".
  KaucjaWiersza l = kaucjaWiersza(2, 1, 0, 0, "O");
  ASSERT_TRUE(zmienWydanie(l, 1));
  ASSERT_TRUE(zmienZwrot(l, 1));
  EXPECT_TRUE(zapiszKaucje(station(), dialogi, 500, l));
  EXPECT_EQ(jeden("select ILOSC_WYD || '/' || ILOSC_ZWROT from KAUCJE where ID = 500").toString(), "1/1");
  exec("create exception E_TEST 'awaria testowa'");
  // From here on every update of KAUCJE is refused.
  exec(kTrigger + "KAUCJE before update as begin exception E_TEST; end");
  // The station is opened after the trigger so that the trigger applies to it.
  auto dm = openStation("00-11-22-33-44-55");
  ASSERT_TRUE(zmienZwrot(l, 1));
  EXPECT_FALSE(zapiszKaucje(*dm, dialogi, 500, l));
  EXPECT_EQ(tekstyDialogow(dialogi), std::vector<std::string>{k::kBladZapisu});
  // The failed save leaves the earlier return count of 1 unchanged.
  EXPECT_EQ(jeden("select ILOSC_ZWROT from KAUCJE where ID = 500").toInt(), 1);
}

}  // namespace
}  // namespace vardum::sales
