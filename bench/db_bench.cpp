// Speed of the database layer on an embedded Firebird database built from
// the project's schema.
#include "db/connection.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

namespace {

using vardum::db::TxKind;
using vardum::db::Value;

struct BenchDatabase {
  vardum::testing::TestDatabase database;
  std::unique_ptr<vardum::db::TDM1> station;
  BenchDatabase() {
    // Creates the table, sequence and one row as owner before openStation, so the station's
    // attachment sees them.
    database.execAsOwner(
        "create table BENCH (ID integer not null primary key, NAZWA varchar(40), KWOTA numeric(18,2))");
    database.execAsOwner("create sequence BENCH_GEN");
    database.execAsOwner("insert into BENCH values (1, 'Kawa czarna', 8.50)");
    station = database.openStation();
  }
};

BenchDatabase& bench() {
  // Built once on first use and shared by both benchmarks.
  static BenchDatabase b;
  return b;
}

void BM_OneValueQuery(benchmark::State& state) {
  auto& dm = *bench().station;
  Value v;
  for (auto _ : state) {
    // Reads the row with ID 1 inserted in the constructor. A failure skips the run with the
    // layer's last error.
    if (!dm.oneValue("select KWOTA from BENCH where ID = :ID", "ID", {Value(1)}, v))
      state.SkipWithError(vardum::db::TDM1::lastError().c_str());
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_OneValueQuery);

void BM_InsertCommit(benchmark::State& state) {
  auto& dm = *bench().station;
  for (auto _ : state) {
    // Each iteration prepares a new statement in its own write transaction and commits it, so
    // prepare and commit are both timed.
    auto st = dm.newStatement(
        TxKind::Write, "insert into BENCH (ID, NAZWA, KWOTA) values (next value for BENCH_GEN + 1, :N, :K)");
    st.setParam("N", "Herbata z cytryną");
    st.setParam("K", 6.5L);
    st.execute();
    st.transaction().commit();
  }
}
BENCHMARK(BM_InsertCommit);

}  // namespace
