// Reading and totalling a bill of 500 rows as the bill window does.

#include "db/script_runner.h"
#include "sales/bill.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vardum;

void BM_OpenBill500(benchmark::State& state) {
  vardum::testing::TestDatabase baza;
  auto dm = baza.openStation();
  // Loads the demo resort data before the bill rows are added.
  db::runScriptFile(dm->connection(), VARDUM_SOURCE_DIR "/db/schema/demo/010_demo_resort.sql");
  {
    db::Transaction tr(dm->connection(), db::TxKind::Write);
    // 500 rows: goods with deposits and services with components.
    tr.executeImmediate(
        "execute block as declare variable I integer = 0; declare variable ID integer; begin "
        "while (I < 500) do begin "
        "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, CENA, RABAT, NAZWA, ID_MAG, TYP, "
        "VAT_SPRZ_OPIS, "
        "OPERATOR, KOLEJNOSC, PODRACHUNEK) values ('BAR1', 7, 2, 11, mod(:I, 10), 'Pozycja ' || :I, "
        "iif(mod(:I, 2) = 0, 5, 23), iif(mod(:I, 2) = 0, 'M', 'U'), '23', 'Anna Kowalska', '1', '1') "
        "returning ID into :ID; "
        "if (mod(:I, 2) = 0) then insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, "
        "ILOSC_ZWROT, CENA) values ('S', :ID, 1, 2, 0, 0.5); "
        "else insert into JXT_KOSZYK_POW (ID_JXT_KOSZYK, ID_MAG, VAT_SPRZ_OPIS, ILOSC) values (:ID, 69, "
        "'23', 1); "
        "I = I + 1; end end");
    // The rows are committed before TRachunek reads them through its own transactions.
    tr.commit();
  }
  sales::SalesView s;
  s.bar = "BAR1";
  // The bill object is built once, outside the timed loop.
  sales::TRachunek rachunek(*dm, s);
  for (auto _ : state) {
    // Uses 7, the same value as STOLIK in every inserted row.
    rachunek.pokaz(7);
    auto sumy = rachunek.odswiez_sumy();
    benchmark::DoNotOptimize(sumy);
    // Each iteration checks for all 500 rows and marks the run with an error otherwise.
    if (rachunek.wiersze().size() != 500) state.SkipWithError("rows");
  }
}
// The benchmark runs three repetitions and reports only their aggregates.
BENCHMARK(BM_OpenBill500)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
