// The bill leaving for a guest's room basket, a pool basket, or, after a
// signed issue document, the guest it names: each main path, one table of
// refusals and failures per flow that leaves the table, the deposits, the
// identification records and the guest lock as they were.

#include "sales/guest_transfer.h"
#include "db/locks.h"
#include "db/table_transfer.h"
#include "guests/guest_choice.h"
#include "platform/settings_store.h"
#include "sales/bill.h"
#include "sales_fixture.h"
#include "table_rows.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace vardum::sales {
namespace {

using testing::Autoryzuj;

// Scripted guest windows. They return the configured guest and pool choices, where an empty value
// means nothing was chosen, record every guest sent to identification, and answer with
// `potwierdz`.
class Okna : public guests::OknaGosci {
 public:
  std::optional<int> gosc;
  std::optional<int> basenId;
  bool potwierdz = true;
  std::vector<int> identyfikowani;
  std::optional<int> wybierzKuracjusza() override { return gosc; }
  bool identyfikuj(int id) override {
    identyfikowani.push_back(id);
    return potwierdz;
  }
  std::optional<int> wybierzBasen() override { return basenId; }
};

// Counts confirmation printouts and reports each one as successful.
class Drukarka : public db::DrukarkaPotwierdzen {
 public:
  int wydrukow = 0;
  bool DrukujPotwierdzenie(const db::Potwierdzenie&) override {
    ++wydrukow;
    return true;
  }
};

// Builds table 3 with its rows, deposits and identification records on a fake-clock station, and
// records the basket counts, so each test can check either the move or that nothing moved.
class Goscie : public testing::WierszeStolika<testing::SalesTest> {
 public:
  // The cases' set-ups reach the fixture.
  using testing::SalesTest::autoryzacja;
  using testing::SalesTest::exec;

 protected:
  void SetUp() override {
    WierszeStolika::SetUp();
    ASSERT_TRUE(konfiguracja.isValid());
    // The temporary directory is the configuration directory for the test. TearDown clears the
    // variable again.
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    // Lock waits pass at once: the clock moves only when a lock retries.
    haki.tickMs = [this] { return zegar; };
    haki.sleepMs = [this](int ms) { zegar += static_cast<std::uint64_t>(ms); };
    dm = openStation("00-11-22-33-44-55", haki);
    // `s` keeps the ids of table 3's beer row and component, which the deposit and identification
    // checks use.
    s = stol3();
    // The demo's guest and pool baskets.
    for (const char* t : {"KURACJUSZE_KOSZYK", "KURACJUSZE_KOSZYK_POW", "BASEN_KOSZYK", "BASEN_KOSZYK_POW"})
      przedtem[t] = ile(t);
    // By default guest 3 and pool 2 are chosen.
    okna.gosc = 3;
    okna.basenId = 2;
  }
  void TearDown() override {
    // The station connection is closed before the variable is cleared and the base fixture tears
    // down.
    dm.reset();
    unsetenv("VARDUM_CONFIG_DIR");
    WierszeStolika::TearDown();
  }
  TPrzeniesieniaGosci przeniesienia(Autoryzacja& a) { return przeniesienia(a, dialogi); }
  // Each call builds a new transfer object on `dm` and connects the counting printer and the
  // scripted questions as its room services.
  TPrzeniesieniaGosci przeniesienia(Autoryzacja& a, session::Dialogs& d) {
    TPrzeniesieniaGosci p(*dm, stacja, d, okna, a);
    db::UslugiPokoju u;
    u.drukarka = &drukarka;
    u.pytania = &pytania;
    p.ustawUslugiPokoju(u);
    return p;
  }
  // Loads table 3's bill before charging it to a room.
  bool pokoj(Autoryzacja& a, session::Dialogs& d) {
    TRachunek r(*dm, stacja);
    r.pokaz(3);
    return przeniesienia(a, d).pokoj(r, op);
  }
  bool pokoj() { return pokoj(autoryzacja, dialogi); }
  bool basen() {
    TRachunek r(*dm, stacja);
    r.pokaz(3);
    return przeniesienia(autoryzacja).basen(r);
  }
  bool dokument(const std::vector<int>& wiersze, int gosc = 3) {
    return przeniesienia(autoryzacja).dokumentNaGoscia(3, wiersze, gosc, op);
  }
  std::vector<std::string> teksty() const {
    std::vector<std::string> w;
    for (const QString& t : dialogi.teksty()) w.push_back(t.toStdString());
    return w;
  }
  // `warunek` defaults to "1=1", which counts every row.
  long long ile(const std::string& tabela, const std::string& warunek = "1=1") {
    return jeden("select count(*) from " + tabela + " where " + warunek).toInt64();
  }
  // The guest's basket is free for another station.
  bool gosciWolny(int gosc) {
    db::TUnikat inna(station());
    return inna.Dodaj("KUR_SPRZ", gosc, 1, 0);
  }
  // Table 3 as it was, nothing moved anywhere, no guest lock held.
  void nicNiePrzeniesiono() {
    EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = 3"), 2);
    EXPECT_EQ(ile("JXT_KOSZYK_POW"), 1);
    for (const auto& [t, n] : przedtem) EXPECT_EQ(ile(t), n) << t;
    EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'S' and ID_POWIAZANE = " + std::to_string(s.piwo)), 1);
    EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'T' and ID_POWIAZANE = " + std::to_string(s.skladnik)), 1);
    EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'S' and ID_DOK_POZ = " + std::to_string(s.piwo)), 1);
    EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'T' and ID_DOK_POZ = " + std::to_string(s.skladnik)), 1);
    for (int g : {3, 4, 6}) EXPECT_TRUE(gosciWolny(g)) << g;
  }
  // Writes the two fiscal-printer settings under which a room charge prints a confirmation and
  // then asks its questions.
  void potwierdzenia() {
    platform::SettingsStore u;
    u.writeInteger("DrukarkaFiskalna", "RodzajDrukarki_1", 3);
    u.writeBool("DrukarkaFiskalna", "DrukujPotwierdznieGdyNaPokoj_1", true);
  }

  QTemporaryDir konfiguracja;

 public:
  std::uint64_t zegar = 0;
  db::Tdm1Hooks haki;
  std::unique_ptr<db::TDM1> dm;
  Stol s;
  std::map<std::string, long long> przedtem;
  Okna okna;
  Drukarka drukarka;
  // Answers questions from the front of `odpowiedzi` and answers no once the list is empty. Every
  // question text is recorded.
  struct Pytania : db::Pytania {
    std::vector<bool> odpowiedzi;
    std::vector<std::string> zadane;
    bool pytanie(bool, const std::string& tekst, bool) override {
      zadane.push_back(tekst);
      const bool o = !odpowiedzi.empty() && odpowiedzi.front();
      if (!odpowiedzi.empty()) odpowiedzi.erase(odpowiedzi.begin());
      return o;
    }
  } pytania;
};

// ---- room charge -------------------------------------------------------------

TEST_F(Goscie, RoomChargeMovesTheBillToTheGuestsBasket) {
  ASSERT_TRUE(pokoj());
  EXPECT_EQ(okna.identyfikowani, std::vector<int>{3});
  // One forced authorisation with right 149 for target 566.
  EXPECT_EQ(autoryzacja.wywolania, (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::Zawsze, 149, 566}}));
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = 3"), 0);
  // Both rows go to guest 3 with series PA and the operator's name.
  EXPECT_EQ(ile("KURACJUSZE_KOSZYK", "ID_KURACJUSZA = 3 and SERIA = 'PA' and OPERATOR = 'Anna Kowalska'"), 2);
  EXPECT_EQ(ile("KURACJUSZE_KOSZYK_POW"), 1);
  // The deposits and identification records are linked again under the basket kinds.
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE in ('K', 'L')"), 2);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK in ('K', 'L')"), 2);
  EXPECT_TRUE(gosciWolny(3));
}

TEST_F(Goscie, RoomChargeTakesTheStationsRegisterFirst) {
  // The station's " RK " register is expected to be trimmed and used as the series.
  stacja.wymusPrefix = " RK ";
  ASSERT_TRUE(pokoj());
  EXPECT_EQ(ile("KURACJUSZE_KOSZYK", "SERIA = 'RK'"), 2);
}

// Every way out before the transfer leaves the table as it was and the
// guest's basket free (the lock goes on every way out, not only at the end).
struct OdmowaPokoju {
  const char* nazwa;
  std::function<void(Goscie&)> przygotuj;
  std::string komunikat;  // the start of the one message shown, empty: none
};
void PrintTo(const OdmowaPokoju& o, std::ostream* os) { *os << o.nazwa; }

class RoomChargeStops : public Goscie, public ::testing::WithParamInterface<OdmowaPokoju> {};

TEST_P(RoomChargeStops, LeavesTheTableAndNoLock) {
  const OdmowaPokoju& o = GetParam();
  std::unique_ptr<db::TDM1> inna;
  std::optional<db::TUnikat> blokada;
  // In this case another station holds guest 3's lock before the charge starts.
  if (o.nazwa == std::string("GuestLockHeld")) {
    inna = openStation("66-77-88-99-AA-BB");
    blokada.emplace(*inna);
    ASSERT_TRUE(blokada->Dodaj("KUR_SPRZ", 3, 2, 0));
  }
  o.przygotuj(*this);
  EXPECT_FALSE(pokoj());
  if (o.komunikat.empty()) {
    EXPECT_TRUE(dialogi.teksty().isEmpty());
  } else {
    // Exactly one message is shown, and it is compared by its start.
    ASSERT_EQ(dialogi.teksty().size(), 1);
    EXPECT_TRUE(dialogi.teksty()[0].startsWith(QString::fromStdString(o.komunikat)))
        << dialogi.teksty()[0].toStdString();
  }
  // The lock is released before nicNiePrzeniesiono checks that the guest is free.
  blokada.reset();
  nicNiePrzeniesiono();
}

// Guest 6 is expected to have a blocked basket. Guest 4's limit of 47.49 is expected to be below
// the bill's total. A trigger on the component insert makes the transfer fail partway.
INSTANTIATE_TEST_SUITE_P(
    Kroki, RoomChargeStops,
    ::testing::Values(
        OdmowaPokoju{"ZeroLine",
                     [](Goscie& t) { t.exec("update JXT_KOSZYK set CENA = 0 where NAZWA starting 'Piwo'"); },
                     "Uwaga pozycje zerowe POPRAW !"},
        OdmowaPokoju{"NoGuestChosen", [](Goscie& t) { t.okna.gosc.reset(); }, ""},
        OdmowaPokoju{"GuestLockHeld", [](Goscie&) {}, "Sprzedaż dla kuracjusza odbywa się na"},
        OdmowaPokoju{"BlockedBasket", [](Goscie& t) { t.okna.gosc = 6; }, "Koszyk zablokowany!"},
        OdmowaPokoju{"OverTheLimit",
                     [](Goscie& t) {
                       t.okna.gosc = 4;
                       t.exec("update KURACJUSZE set LIMIT_KOSZYKA = 47.49 where ID = 4");
                     },
                     "Przekroczony limit kwoty towarów/usług w koszyku!"},
        OdmowaPokoju{"IdentificationRefused", [](Goscie& t) { t.okna.potwierdz = false; }, ""},
        OdmowaPokoju{"AuthorisationCancelled", [](Goscie& t) { t.autoryzacja.kto.reset(); }, ""},
        OdmowaPokoju{"TransferFails",
                     [](Goscie& t) {
                       t.exec("create exception E_TEST 'awaria testowa'");
                       t.exec(
                           "create trigger T_TEST for KURACJUSZE_KOSZYK_POW before insert as begin exception "
                           "E_TEST; end");
                     },
                     "Operacja nie powiodła się."}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST_F(Goscie, RoomChargeDeclinedAfterThePrintoutSaysNothing) {
  potwierdzenia();
  // The confirmation is printed, both questions are answered no, and the charge stops without a
  // message. One HISTORIA row is left.
  pytania.odpowiedzi = {false, false};
  EXPECT_FALSE(pokoj());
  EXPECT_EQ(drukarka.wydrukow, 1);
  EXPECT_EQ(pytania.zadane.size(), 2u);
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  EXPECT_EQ(ile("HISTORIA"), 1);
  nicNiePrzeniesiono();
}

TEST_F(Goscie, RoomChargeAfterThePrintout) {
  potwierdzenia();
  // When the second question is answered yes, the charge goes ahead after the printout.
  pytania.odpowiedzi = {false, true};
  EXPECT_TRUE(pokoj());
  EXPECT_EQ(ile("KURACJUSZE_KOSZYK", "ID_KURACJUSZA = 3"), 2);
}

// ---- authorisation through the log-in window and the rights check ------------

class Logowanie : public session::LoginPrompt, public session::OperatorStore {
 public:
  // If the log-in window returns an empty name, log-in counts as cancelled.
  session::R_oper kto;  // empty name: cancelled
  bool prawo = true;
  std::vector<int> cele;
  // Records which target each log-in was asked for.
  session::R_oper zaloguj(int cel) override {
    cele.push_back(cel);
    return kto;
  }
  std::optional<session::WierszOperatora> znajdz(const session::Wejscie&) override { return std::nullopt; }
  void zapiszLogowanie(int, const QString&, int) override {}
  // Grants only the right list {149}, and only while `prawo` is set.
  bool maPrawo(int, const QList<int>& prawa) override { return prawo && prawa == QList<int>{149}; }
};

// Sends authorisation through the session's log-in and rights functions, using Logowanie as both
// the prompt and the operator store.
class AutoryzacjaSesji : public Autoryzacja {
 public:
  AutoryzacjaSesji(Logowanie& l, session::Dialogs& d) : FL(l), FD(d) {}
  std::optional<session::R_oper> autoryzuj(const session::R_oper& z, int prawo, int cel) override {
    return session::autoryzuj(z, {prawo}, cel, FL, FL, FD);
  }
  std::optional<session::R_oper> autoryzujZawsze(int prawo, int cel) override {
    return session::autoryzujZawsze({prawo}, cel, FL, FL, FD);
  }
  std::optional<session::R_oper> zalogujDoOperacji(int cel) override {
    return session::zalogujDoOperacji(cel, FL);
  }

 private:
  Logowanie& FL;
  session::Dialogs& FD;
};

TEST_F(Goscie, RoomAndIssueDocumentAskForTheirOwnLogIn) {
  struct Przypadek {
    const char* nazwa;
    bool anulowano;
    bool prawo;
    std::vector<std::string> komunikaty;
    bool przeniesiono;
  };
  const Przypadek przypadki[] = {
      {"cancelled", true, true, {}, false},
      {"refused", false, false, {"Nie masz uprawnień!"}, false},
      {"granted", false, true, {}, true},
  };
  // Runs three log-in cases for the room charge first, then the same three for the issue document.
  for (bool dokumentem : {false, true}) {
    const std::vector<int> wiersze = wierszeStolika(*dm, "BAR1", 3, "");
    for (const auto& p : przypadki) {
      SCOPED_TRACE(std::string(p.nazwa) + (dokumentem ? " issue document" : " room"));
      Logowanie l;
      if (!p.anulowano) {
        l.kto.nazwisko = "Nowak Piotr";
        l.kto.id = 2;
        l.kto.fk_prefix = "NP";
      }
      l.prawo = p.prawo;
      // The refusal is the canned message, as the common dialog shows it.
      session::ScriptedDialogs d;
      // Answers yes to the issue document's question.
      d.odpowiedz({true});
      AutoryzacjaSesji a(l, d);
      const bool wynik = dokumentem ? przeniesienia(a, d).dokumentNaGoscia(3, wiersze, 3, op) : pokoj(a, d);
      EXPECT_EQ(wynik, p.przeniesiono);
      // The issue document logs in for target 563; the room charge logs in for target 566.
      EXPECT_EQ(l.cele, std::vector<int>{dokumentem ? 563 : 566});
      std::vector<std::string> komunikaty;
      for (const QString& t : d.teksty()) komunikaty.push_back(t.toStdString());
      // The issue document's first text is its question, so it is removed before the messages are
      // compared.
      if (dokumentem) komunikaty.erase(komunikaty.begin());  // the question
      EXPECT_EQ(komunikaty, p.komunikaty);
      if (p.przeniesiono) {
        EXPECT_EQ(ile("KURACJUSZE_KOSZYK", "OPERATOR = 'Nowak Piotr'"), 2);
      }
      EXPECT_TRUE(gosciWolny(3));
    }
    exec("delete from KURACJUSZE_KOSZYK");
    // After the room round, the deposits and identification records are cleared before stol3
    // rebuilds table 3, so they are not duplicated.
    if (!dokumentem) {
      // The rows are back for the issue document's round.
      exec("delete from KAUCJE");
      exec("delete from MAGAZYN_IDENTF_DOK");
      s = stol3();
    }
  }
}

// ---- pool --------------------------------------------------------------------

TEST_F(Goscie, PoolTransferMovesRowsDepositsAndIdentification) {
  ASSERT_TRUE(basen());
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  EXPECT_EQ(ile("JXT_KOSZYK", "STOLIK = 3"), 0);
  // Both rows go to pool 2, and the deposits and identification are linked again as 'B' and 'C'.
  EXPECT_EQ(ile("BASEN_KOSZYK", "ID_BASEN = 2"), 2);
  EXPECT_EQ(ile("BASEN_KOSZYK_POW"), 1);
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'B'"), 1);
  EXPECT_EQ(ile("KAUCJE", "TYP_POWIAZANE = 'C'"), 1);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'B'"), 1);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK = 'C'"), 1);
  EXPECT_EQ(ile("MAGAZYN_IDENTF_DOK", "TYP_DOK in ('S', 'T')"), 0);
}

TEST_F(Goscie, PoolTransferStopsLeaveTheTable) {
  struct Przypadek {
    const char* nazwa;
    std::string sql;
    std::function<void(Goscie&)> przygotuj;
    std::vector<std::string> komunikaty;
  };
  exec("create exception E_TEST 'awaria testowa'");
  const Przypadek przypadki[] = {
      {"cancelled", "", [](Goscie& t) { t.okna.basenId.reset(); }, {}},
      {"component refused",
       "create trigger T_TEST for BASEN_KOSZYK_POW before insert as begin exception E_TEST; end",
       [](Goscie&) {},
       {"Operacja nie powiodła się."}},
      {"row delete refused",
       "create trigger T_TEST for JXT_KOSZYK before delete as begin exception E_TEST; end",
       [](Goscie&) {},
       {"Operacja nie powiodła się."}},
      {"zero line",
       "",
       [](Goscie& t) { t.exec("update JXT_KOSZYK set CENA = 0 where NAZWA starting 'Piwo'"); },
       {"Uwaga pozycje zerowe POPRAW !"}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // The choice is reset for each case, because the cancelled case clears it.
    okna.basenId = 2;
    dialogi.wyczysc();
    if (!p.sql.empty()) {
      exec(p.sql);
      // Database triggers reach attachments made after them.
      dm = openStation("00-11-22-33-44-55", haki);
    }
    p.przygotuj(*this);
    EXPECT_FALSE(basen());
    EXPECT_EQ(teksty(), p.komunikaty);
    // The trigger is dropped so that the next case starts without it.
    if (!p.sql.empty()) exec("drop trigger T_TEST");
    nicNiePrzeniesiono();
  }
}

// ---- issue document to the guest -----------------------------------------------

TEST_F(Goscie, IssueDocumentMovesExactlyThePrintedRows) {
  // The rows as the issue document printed them.
  const std::vector<int> wiersze = wierszeStolika(*dm, "BAR1", 3, "");
  ASSERT_EQ(wiersze.size(), 2u);
  // Another station adds a row to the table after the printout: it stays.
  const int pozniej = wiersz(3, "Kawa", "8.00", "1", "23", "U", 0);
  dialogi.odpowiedz({true});
  ASSERT_TRUE(dokument(wiersze));
  EXPECT_EQ(teksty(), std::vector<std::string>{"Przenieść dane na koszyk !"});
  EXPECT_EQ(autoryzacja.wywolania, (std::vector<Autoryzuj::Wywolanie>{{Autoryzuj::Forma::Zawsze, 149, 563}}));
  EXPECT_EQ(ile("KURACJUSZE_KOSZYK", "ID_KURACJUSZA = 3 and SERIA = 'PA'"), 2);
  // Only the printed rows moved; the row added later is still there.
  EXPECT_EQ(ile("JXT_KOSZYK", "ID = " + std::to_string(pozniej)), 1);
  EXPECT_TRUE(gosciWolny(3));
}

TEST_F(Goscie, IssueDocumentStopsLeaveTheTable) {
  const std::vector<int> wiersze = wierszeStolika(*dm, "BAR1", 3, "");
  struct Przypadek {
    const char* nazwa;
    std::vector<int> wiersze;
    int gosc;
    bool tak;
    bool autoryzuj;
    bool blokada;
    std::vector<std::string> komunikaty;
    // What another station changed on the guest after the dialog's check.
    std::string zmiana = {};
  };
  const std::string pytanie = "Przenieść dane na koszyk !";
  // A row id the test expects not to exist, used to stand for a printed row that is gone.
  const int usuniety = 999999;
  const Przypadek przypadki[] = {
      {"no guest", wiersze, -1, true, true, false, {}},
      {"answered no", wiersze, 3, false, true, false, {pytanie}},
      {"log-in cancelled", wiersze, 3, true, false, false, {pytanie}},
      {"guest lock held", wiersze, 3, true, true, true, {pytanie, "Sprzedaż dla kuracjusza odbywa się na"}},
      // A printed row is gone (settled or moved by another station).
      {"printed row gone",
       {wiersze[0], usuniety},
       3,
       true,
       true,
       false,
       {pytanie, "Operacja nie powiodła się."}},
      // The basket check of the dialog is repeated under the guest lock.
      {"basket blocked since the dialog",
       wiersze,
       3,
       true,
       true,
       false,
       {pytanie, "KOSZYK ZABLOKOWANY !"},
       "update KURACJUSZE set BLOKUJ_KOSZYK = 'T' where ID = 3"},
      {"limit used up since the dialog",
       wiersze,
       3,
       true,
       true,
       false,
       {pytanie, "Przekroczony limit kwoty towarów/usług w koszyku !"},
       "update KURACJUSZE set LIMIT_KOSZYKA = 0 where ID = 3"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    dialogi.wyczysc();
    dialogi.odpowiedz({p.tak});
    // Cases with `autoryzuj` false leave authorisation empty, so log-in behaves as cancelled.
    autoryzacja.kto = p.autoryzuj ? std::optional(op) : std::nullopt;
    std::unique_ptr<db::TDM1> inna;
    std::optional<db::TUnikat> blokada;
    if (p.blokada) {
      inna = openStation("66-77-88-99-AA-BB");
      blokada.emplace(*inna);
      ASSERT_TRUE(blokada->Dodaj("KUR_SPRZ", 3, 2, 0));
    }
    // The guest is changed only after the dialog's check, which shows that the check runs again
    // under the lock.
    if (!p.zmiana.empty()) exec(p.zmiana);
    EXPECT_FALSE(dokument(p.wiersze, p.gosc));
    const std::vector<std::string> t = teksty();
    ASSERT_EQ(t.size(), p.komunikaty.size());
    // Each message is compared by its start.
    for (std::size_t i = 0; i < p.komunikaty.size(); ++i)
      EXPECT_EQ(t[i].substr(0, p.komunikaty[i].size()), p.komunikaty[i]);
    blokada.reset();
    // Guest 3's basket is unblocked and its limit set to 500, so later cases are not affected.
    if (!p.zmiana.empty())
      exec("update KURACJUSZE set BLOKUJ_KOSZYK = 'N', LIMIT_KOSZYKA = 500 where ID = 3");
    nicNiePrzeniesiono();
  }
}

}  // namespace
}  // namespace vardum::sales
