// The daily sales report of a busy day (2,000 receipts of one series, a mix
// of card and cash, some not fiscalised, some cancelled): its queries and
// page model, and, beside it, the same statements straight on the client
// API (prepare, execute and fetch every row, nothing else) in the same run.

#include "db/connection.h"
#include "db/named_params.h"
#include "db/script_runner.h"
#include "reports/daily.h"
#include "tests/support/test_database.h"
#include "util/wydruk.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <memory>
#include <vector>

namespace {

using namespace vardum;

const QDate kDzien(2024, 5, 10);

struct DzienSprzedazy {
  DzienSprzedazy() {
    db = std::make_unique<vardum::testing::TestDatabase>();
    dm = db->openStation();
    db::Transaction tr(dm->connection(), db::TxKind::Write);
    tr.executeImmediate(
        "insert into OPERATORZY (ID, NAZWISKO, NAZWISKO1, IMIE) values (7, 'Anna Kowalska', 'Kowalska', "
        "'Anna')");
    // Every 3rd receipt paid by card and cash, every 10th not fiscalised,
    // every 50th cancelled later that day; a few of another series.
    tr.executeImmediate(
        "execute block as declare variable I integer = 1; begin "
        "while (I <= 2100) do begin "
        "insert into DET_NAG (ID, FIRMA, SERIA, ROK, MIESIAC, NR, NETTO, VAT, BRUTTO, DATA_WPISU, "
        "FISKALIZACJA) values (:I, 1, iif(:I > 2000, 'PB', 'PA'), 2024, 5, :I, 20 + mod(:I, 30), 0, "
        "20 + mod(:I, 30), dateadd(:I * 20 second to timestamp '2024-05-10 07:00'), "
        "iif(mod(:I, 10) = 0, 'N', 'T')); "
        "insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (:I, 'G', 10 + mod(:I, 30)); "
        "if (mod(:I, 3) = 0) then insert into DET_NAG_PL (ID_NAG, RODZAJ, KWOTA) values (:I, 'K', 10); "
        "if (mod(:I, 50) = 0) then insert into DET_ANUL (ID_NAG, DATA_ANULACJI, ANULOWAL, POWOD) values "
        "(:I, timestamp '2024-05-10 22:00', 7, 'Pomyłka'); "
        "I = I + 1; end end");
    tr.commit();
    td.handle_db = &dm->connection();
    td.tytul = "BAR1";
    td.tlo = "Anna Kowalska";
    td.pytanie = "PA";
    td.dt1 = QDateTime(kDzien, QTime(0, 0));
    td.dt2 = td.dt1;
  }
  std::unique_ptr<vardum::testing::TestDatabase> db;
  std::unique_ptr<db::TDM1> dm;
  util::TWydruk td;
};

DzienSprzedazy& dzien() {
  static DzienSprzedazy d;
  return d;
}

void BM_DailyReport(benchmark::State& state) {
  DzienSprzedazy& d = dzien();
  const QDateTime teraz(kDzien, QTime(23, 0));
  for (auto _ : state) {
    const reports::DaneRaportuDziennego dane = reports::czytajRaportDzienny(*d.dm, 1, "PA", kDzien, kDzien);
    const reports::ModelWydruku m = reports::ukladRaportuDziennego(dane, d.td, teraz);
    if (dane.anulowane.size() != 40 || m.strony.empty()) state.SkipWithError("report");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_DailyReport)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// One statement on the client API: prepared, parameters given as text (the
// engine converts them; dates without a time, which DATE and TIMESTAMP
// columns both take), executed and every row fetched into buffers.
long czytajWiersze(isc_db_handle* baza, isc_tr_handle* tr, const std::string& sqlNazwany) {
  const db::ParsedSql p = db::parseNamedParams(sqlNazwany);
  ISC_STATUS_ARRAY s;
  isc_stmt_handle st = 0;
  auto sprawdz = [&s] {
    if (s[0] == 1 && s[1] != 0) {
      char t[512];
      const ISC_STATUS* v = s;
      std::string opis = "client API error";
      while (fb_interpret(t, sizeof t, &v) > 0) opis += std::string(": ") + t;
      throw std::runtime_error(opis);
    }
  };
  isc_dsql_allocate_statement(s, baza, &st);
  sprawdz();
  std::vector<char> we(XSQLDA_LENGTH(p.markers.size() + 1));
  auto* in = reinterpret_cast<XSQLDA*>(we.data());
  in->version = SQLDA_VERSION1;
  in->sqln = static_cast<short>(p.markers.size() + 1);
  std::vector<char> wy(XSQLDA_LENGTH(64));
  auto* out = reinterpret_cast<XSQLDA*>(wy.data());
  out->version = SQLDA_VERSION1;
  out->sqln = 64;
  isc_dsql_prepare(s, tr, &st, 0, p.sql.c_str(), 3, out);
  sprawdz();
  isc_dsql_describe_bind(s, &st, 1, in);
  sprawdz();
  std::vector<std::string> wartosci;
  for (const std::string& n : p.markers)
    wartosci.push_back(n == "DT1"                  ? "2024-05-10"
                       : n == "DT2"                ? "2024-05-11"
                       : n == "FIRMA" || n == "ID" ? "1"
                                                   : "PA");
  for (int i = 0; i < in->sqld; ++i) {
    XSQLVAR& v = in->sqlvar[i];
    v.sqltype = SQL_TEXT;
    v.sqldata = wartosci[static_cast<std::size_t>(i)].data();
    v.sqllen = static_cast<short>(wartosci[static_cast<std::size_t>(i)].size());
    v.sqlind = nullptr;
  }
  std::vector<std::vector<char>> bufory(static_cast<std::size_t>(out->sqld));
  std::vector<short> null(static_cast<std::size_t>(out->sqld));
  for (int i = 0; i < out->sqld; ++i) {
    XSQLVAR& v = out->sqlvar[i];
    bufory[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(v.sqllen) + 2);
    v.sqldata = bufory[static_cast<std::size_t>(i)].data();
    v.sqlind = &null[static_cast<std::size_t>(i)];
    v.sqltype |= 1;
  }
  isc_dsql_execute(s, tr, &st, 1, in->sqld > 0 ? in : nullptr);
  sprawdz();
  long wiersze = 0;
  while (isc_dsql_fetch(s, &st, 1, out) == 0) ++wiersze;
  isc_dsql_free_statement(s, &st, DSQL_drop);
  return wiersze;
}

void BM_DailyReportClientApi(benchmark::State& state) {
  DzienSprzedazy& d = dzien();
  const std::vector<std::string> zapytania = reports::zapytaniaRaportuDziennego();
  for (auto _ : state) {
    db::Transaction tr(d.dm->connection(), db::TxKind::Concurrency);
    long wiersze = 0;
    for (const std::string& z : zapytania)
      wiersze += czytajWiersze(d.dm->connection().handle(), tr.handle(), z);
    tr.commit();
    benchmark::DoNotOptimize(wiersze);
  }
}
BENCHMARK(BM_DailyReportClientApi)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
