// A settlement killed (SIGKILL) at every step in turn, against the server:
// a child process settles table 3 in cash and is stopped at step k (see
// step_stop.h), then killed. After each kill: no partial receipt, the
// basket intact or fully settled, no lock left, and the next settlement
// numbers on.
#include "db/locks.h"
#include "sales/bill.h"
#include "sales/settlement.h"
#include "sales/tables.h"
#include "tests/crash/integration/step_stop.h"
#include "tests/sales/integration/sales_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace vardum::sales::testing {
namespace {

constexpr int kStolik = 3;

// The printer of the child: accepts every receipt.
struct Druk : DrukFiskalny {
  void otworzKasetke(int, long double) override {}
  bool fiskalizuj(int, const QString&, int) override { return true; }
};

class CrossStationCrash : public SalesTest {
 protected:
  // Beer (goods: stock, a bottle deposit) and a beer set (a service with
  // component rows) on table 3, as the basket entry adds them.
  void napelnijStolik() {
    auto w = wpis(station());
    ASSERT_TRUE(w.dodaj_do_rachunku(kStolik, 5, "M", 1, -1, false, "").ok);
    ASSERT_TRUE(w.dodaj_do_rachunku(kStolik, 23, "U", 1, -1, false, "").ok);
  }
  std::string koszyk() {
    return jeden(
               "select coalesce(list(ID || ':' || ILOSC || ':' || CENA, ','), '') from (select ID, ILOSC, "
               "CENA from JXT_KOSZYK where STOLIK = 3 order by ID)")
        .toString();
  }
  std::string skladniki() {
    return jeden(
               "select count(*) || '/' || (select count(*) from KAUCJE where TYP_POWIAZANE in ('S', 'T')) "
               "from "
               "JXT_KOSZYK_POW")
        .toString();
  }

  // Starts the child settling process stopping at `krok`; its first line.
  std::string rozliczDoKroku(QProcess& p, int krok) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VARDUM_CRASH_DB", QString::fromStdString(database().params().database));
    env.insert("VARDUM_DB_USER", QString::fromStdString(database().params().user));
    env.insert("VARDUM_DB_PASSWORD", QString::fromStdString(database().params().password));
    env.insert("VARDUM_CRASH_STOP_AT", QString::number(krok));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettlementProcess.SettleUntilStopped"});
    EXPECT_TRUE(p.waitForStarted());
    QByteArray out;
    while (!(out.contains("STOP ") && out.endsWith('\n')) && !out.contains("DONE") &&
           p.waitForReadyRead(60000))
      out += p.readAllStandardOutput();
    if (!out.contains("STOP ")) p.waitForFinished(60000);
    out += p.readAllStandardOutput();
    for (const QByteArray& line : out.split('\n'))
      if (line.startsWith("STOP ") || line.startsWith("DONE")) return line.toStdString();
    return "no answer: " + out.toStdString();
  }

  // Every stored receipt is whole: lines, a cash payment, its cash
  // document and a number.
  void paragonyCale() {
    EXPECT_EQ(
        liczba("select count(*) from DET_NAG N where N.NR < 1 or not exists (select 1 from DET_POZ P where "
               "P.ID_NAG = N.ID) or not exists (select 1 from DET_NAG_PL PL where PL.ID_NAG = N.ID and "
               "PL.RODZAJ = 'G') or (select count(*) from KASA K where K.ID_TRANZAKCJI = N.ID) <> 1"),
        0);
    EXPECT_EQ(liczba("select count(*) from DET_POZ P where not exists (select 1 from DET_NAG N where N.ID = "
                     "P.ID_NAG)"),
              0);
    EXPECT_EQ(liczba("select count(*) from KASA K where not exists (select 1 from DET_NAG N where N.ID = "
                     "K.ID_TRANZAKCJI)"),
              0);
  }

  // Numbers 1 … n, each once, in receipts and in cash documents.
  void numeracjaCiagla() {
    EXPECT_EQ(liczba("select count(*) - count(distinct NR) from DET_NAG"), 0);
    EXPECT_EQ(liczba("select coalesce(max(NR), 0) - count(*) from DET_NAG"), 0);
    EXPECT_EQ(liczba("select count(*) - count(distinct NR) from KASA"), 0);
    EXPECT_EQ(liczba("select coalesce(max(NR), 0) - count(*) from KASA"), 0);
  }
};

TEST_F(CrossStationCrash, SettlementKilledAtEveryStepLeavesNoPartialReceiptNorLock) {
  if (!database().onServer()) GTEST_SKIP() << "an embedded database file is opened by one process only";
  napelnijStolik();
  int krok = 1;
  int rozliczone = 0;
  std::vector<std::string> zabite;
  for (;; ++krok) {
    ASSERT_LT(krok, 200) << "the settlement never completed";
    const std::string przed = koszyk();
    const std::string skladnikiPrzed = skladniki();
    const int paragonow = liczba("select count(*) from DET_NAG");
    QProcess p;
    const std::string odp = rozliczDoKroku(p, krok);
    const bool zakonczony = odp.rfind("DONE", 0) == 0;
    if (!zakonczony) {
      ASSERT_EQ(odp.rfind("STOP ", 0), 0u) << odp;
      p.kill();  // SIGKILL: no clean-up in the child
      p.waitForFinished();
      zabite.push_back(odp);
    } else {
      p.waitForFinished();
      EXPECT_EQ(p.exitCode(), 0);
    }
    SCOPED_TRACE("killed at " + odp);

    // No lock of the settlement is left: the table's, the numbering and the
    // cash documents' (the server drops a dead attachment's locks; up to
    // 30 s for it to notice).
    {
      auto inna = openStation("AA-AA-AA-AA-AA-AA");
      db::TUnikat u(*inna);
      EXPECT_TRUE(u.Dodaj("JXTsp_BAR1", kStolik, 1, 30));
      EXPECT_TRUE(u.Dodaj("PR_NR_PA", 0, 1, 30));
      EXPECT_TRUE(u.Dodaj("KASA_PA", 0, 1, 30));
      EXPECT_TRUE(u.Dodaj("MAG_SPIS", 1, 1, 30));
    }
    paragonyCale();
    numeracjaCiagla();
    const int teraz = liczba("select count(*) from DET_NAG");
    if (teraz == paragonow) {
      // Intact: the same rows, components and deposits.
      EXPECT_EQ(koszyk(), przed);
      EXPECT_EQ(skladniki(), skladnikiPrzed);
    } else {
      // Fully settled: one more receipt with both lines, the table empty.
      ASSERT_EQ(teraz, paragonow + 1);
      ++rozliczone;
      EXPECT_EQ(koszyk(), "");
      EXPECT_EQ(liczba("select count(*) from DET_POZ where ID_NAG = (select max(ID) from DET_NAG)"), 2);
      EXPECT_EQ(liczba("select max(NR) from DET_NAG"), rozliczone);
      napelnijStolik();
    }
    if (zakonczony) break;
  }
  // The kill points, for the record of a run ("STOP <step> <call>").
  for (const auto& z : zabite) std::cout << z << "\n";
  std::cout << "killed at " << zabite.size() << " steps; settled " << rozliczone << " times" << std::endl;
  // The settlement has many steps; each was a kill point.
  EXPECT_GT(zabite.size(), 15u);
  EXPECT_GE(rozliczone, 2);  // the completed run and the kills after its commit
}

// Run as a child process by the test above: settles table 3 in cash as the
// bill window's cash button does, stopping at step VARDUM_CRASH_STOP_AT.
TEST(SettlementProcess, SettleUntilStopped) {
  const char* baza = std::getenv("VARDUM_CRASH_DB");
  if (!baza) GTEST_SKIP() << "only as the child of CrossStationCrash";
  db::ConnectionParams p;
  p.database = baza;
  p.user = std::getenv("VARDUM_DB_USER") ? std::getenv("VARDUM_DB_USER") : "SYSDBA";
  p.password = std::getenv("VARDUM_DB_PASSWORD") ? std::getenv("VARDUM_DB_PASSWORD") : "";
  db::TDM1 dm;
  dm.setStationId("00-11-22-33-44-55");
  ASSERT_TRUE(dm.open(p));
  const SalesView stacja = demoStacja();
  const session::R_oper op = anna();
  session::ScriptedDialogs dialogi{true};
  Autoryzuj autoryzacja;
  autoryzacja.kto = op;
  Druk druk;
  UstawieniaRozliczenia ust;
  ust.wymusPrefix = "PA";
  ust.niePokazujOknaReszty = true;

  auto blokada = zablokujStolik(dm, stacja, op, kStolik, "Sprzedaż na stolik", dialogi);
  ASSERT_TRUE(blokada);
  TRachunek rachunek(dm, stacja);
  rachunek.pokaz(kStolik);
  TRozliczenie r(dm, stacja, ust, dialogi, druk);
  vardum::testing::armStepStop(std::atoi(std::getenv("VARDUM_CRASH_STOP_AT")));
  const WynikPrzycisku w = r.gotowka(rachunek, autoryzacja, "");
  blokada.reset();
  ASSERT_TRUE(w.paragon.zakonczony);
  std::cout << "DONE " << w.paragon.numer << " after " << vardum::testing::stepsCounted() << " steps"
            << std::endl;
}

}  // namespace
}  // namespace vardum::sales::testing
