// Speed of the guest choice's list: its query and model for 5,000 guests,
// beside the same statement fetched on the bare Firebird client API in the
// same run (what the layers above the client cost).
#include "db/connection.h"
#include "guests/guest_list.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vardum::guests::Sortowanie;
using vardum::guests::TrybListy;

struct GuestsBenchDatabase {
  vardum::testing::TestDatabase database;
  std::unique_ptr<vardum::db::TDM1> station;
  GuestsBenchDatabase() {
    // Creates one site, 500 rooms and 5,000 guests. Guest i gets room mod(i, 500) + 1, and each
    // guest's stay runs from 3 days ago to 11 days ahead.
    database.execAsOwner("insert into OBIEKTY (ID, NAZWA, SKROT) values (1, 'Sanatorium Jodła', 'JODŁA')");
    database.execAsOwner(
        "execute block as declare i integer = 1; begin "
        "while (i <= 500) do begin "
        "insert into POKOJE (ID, NUMER, OBIEKT) values (:i, cast(100 + :i as varchar(10)), 1); i = i + 1; "
        "end "
        "i = 1; "
        "while (i <= 5000) do begin "
        "insert into KURACJUSZE (ID, NAZWISKO, IMIE, NAZWISKO_IMIE, ID_POKOJU1, OD_, DATA_WYJAZDU, OCENA, "
        "KLUCZ_RFID, BLOKUJ_KOSZYK, ARCHIWALNY, LIMIT_KOSZYKA) values (:i, 'Nazwisko' || :i, 'Imię', "
        "'Nazwisko' || :i || ' Imię', mod(:i, 500) + 1, current_date - 3, current_date + 11, mod(:i, 7), "
        "'04AA' || :i, 'N', 'N', 300); i = i + 1; end end");
    // The station attaches after the data is in place.
    station = database.openStation();
  }
};

GuestsBenchDatabase& bench() {
  static GuestsBenchDatabase b;
  return b;
}

// The guest choice's refresh: the query on the window's read-only
// transaction, the list model and the three HTML cells of every row.
void BM_GuestList5000(benchmark::State& state) {
  auto& dm = *bench().station;
  std::size_t wierszy = 0;
  for (auto _ : state) {
    // Each iteration opens a fresh read-only transaction and a new model, so no results carry over
    // between runs.
    vardum::db::Transaction tr = dm.newTransaction(vardum::db::TxKind::ReadOnly);
    vardum::guests::TListaKuracjuszy lista;
    lista.ustaw(vardum::guests::czytajKuracjuszy(tr, TrybListy::Zameldowani, Sortowanie::Nazwisko));
    qsizetype dlugosc = 0;
    // Summing the cell lengths keeps the HTML building from being optimised away.
    for (const auto& k : lista.wiersze())
      dlugosc += vardum::guests::komorkaPokoj(k).size() + vardum::guests::komorkaNazwisko(k).size() +
                 vardum::guests::komorkaPobyt(k).size();
    benchmark::DoNotOptimize(dlugosc);
    wierszy = lista.wiersze().size();
  }
  // Reports the row count from the last iteration.
  state.counters["rows"] = static_cast<double>(wierszy);
}
BENCHMARK(BM_GuestList5000)->Unit(benchmark::kMillisecond);

// The same statement on the bare client API: attach, read-only read-committed
// transaction, prepare, fetch every row into strings.
class BareClient {
 public:
  explicit BareClient(const vardum::db::ConnectionParams& p) {
    // Builds the DPB as a version byte followed by items, each an item byte, a one-byte length and
    // the value. User and password are added only when set.
    std::string dpb{static_cast<char>(isc_dpb_version1)};
    auto add = [&dpb](int item, const std::string& v) {
      dpb += static_cast<char>(item);
      dpb += static_cast<char>(v.size());
      dpb += v;
    };
    if (!p.user.empty()) add(isc_dpb_user_name, p.user);
    if (!p.password.empty()) add(isc_dpb_password, p.password);
    add(isc_dpb_lc_ctype, "WIN1250");
    // A nonzero return means the attach failed. FDb is then zeroed, so ok() reports false.
    if (isc_attach_database(FStatus, 0, p.database.c_str(), &FDb, static_cast<short>(dpb.size()), dpb.data()))
      FDb = 0;
  }
  ~BareClient() {
    if (FDb) isc_detach_database(FStatus, &FDb);
  }
  bool ok() const { return FDb != 0; }

  // Rows fetched, or -1 on an error.
  long fetchAll(const std::string& sql) {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    isc_tr_handle tr = 0;
    // Starts a read-only, read-committed, nowait transaction for each call.
    if (isc_start_transaction(FStatus, &tr, 1, &FDb, static_cast<short>(sizeof tpb), tpb)) return -1;
    isc_stmt_handle st = 0;
    // Stays -1 unless execute succeeds.
    long wierszy = -1;
    std::vector<char> opis(XSQLDA_LENGTH(20));
    auto* out = reinterpret_cast<XSQLDA*>(opis.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 20;
    if (!isc_dsql_allocate_statement(FStatus, &FDb, &st) &&
        !isc_dsql_prepare(FStatus, &tr, &st, 0, sql.c_str(), 3, out)) {
      std::vector<std::vector<char>> bufory(out->sqld);
      std::vector<short> nulle(out->sqld);
      for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        bufory[i].resize(v.sqllen + 2);
        v.sqldata = bufory[i].data();
        v.sqlind = &nulle[i];
      }
      // Passes no input descriptor, so the statement must have no parameters.
      if (!isc_dsql_execute(FStatus, &tr, &st, 1, nullptr)) {
        wierszy = 0;
        std::vector<std::string> teksty(out->sqld);
        while (isc_dsql_fetch(FStatus, &st, 1, out) == 0) {
          for (int i = 0; i < out->sqld; ++i) {
            const XSQLVAR& v = out->sqlvar[i];
            // Only non-null VARCHAR columns are copied into strings. Other columns are fetched but
            // left in their buffers.
            if ((v.sqltype & ~1) == SQL_VARYING && !(nulle[i] < 0)) {
              const auto dl = *reinterpret_cast<const unsigned short*>(v.sqldata);
              teksty[i].assign(v.sqldata + 2, dl);
            }
          }
          benchmark::DoNotOptimize(teksty);
          ++wierszy;
        }
      }
      // Drops the statement, so every call prepares it again.
      isc_dsql_free_statement(FStatus, &st, DSQL_drop);
    }
    // Commits even after a failure. The caller detects failure only through the -1 result.
    isc_commit_transaction(FStatus, &tr);
    return wierszy;
  }

 private:
  ISC_STATUS_ARRAY FStatus{};
  isc_db_handle FDb = 0;
};

void BM_GuestList5000_BareClient(benchmark::State& state) {
  // The client attaches with the station's connection parameters, outside the timed loop.
  BareClient klient(bench().database.params());
  if (!klient.ok()) {
    state.SkipWithError("attach failed");
    return;
  }
  const std::string sql = vardum::guests::zapytanieKuracjuszy(TrybListy::Zameldowani, Sortowanie::Nazwisko);
  long wierszy = 0;
  for (auto _ : state) {
    wierszy = klient.fetchAll(sql);
    // Stops at the first failure, because later iterations would fail the same way.
    if (wierszy < 0) {
      state.SkipWithError("statement failed");
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(wierszy);
}
BENCHMARK(BM_GuestList5000_BareClient)->Unit(benchmark::kMillisecond);

}  // namespace
