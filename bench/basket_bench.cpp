// Adding one item with a component and a deposit, through the basket entry
// and, beside it, the same statements straight on the client API (the
// engine's own floor). Embedded Firebird with its default settings.

#include "db/locks.h"
#include "db/script_runner.h"
#include "sales/basket_entry.h"
#include "sales/bill.h"
#include "session/dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace vardum;
using Zegar = std::chrono::steady_clock;

double sekundy(Zegar::time_point od) { return std::chrono::duration<double>(Zegar::now() - od).count(); }

class BezOpcji : public db::OpcjePowiazanych {
 public:
  std::optional<std::vector<int>> wybierz(int, char, const std::string&) override {
    return std::vector<int>{};
  }
};

struct Baza {
  Baza() {
    db = std::make_unique<vardum::testing::TestDatabase>();
    dm = db->openStation();
    db::runScriptFile(dm->connection(), VARDUM_SOURCE_DIR "/db/schema/demo/010_demo_resort.sql");
    s.magazynTowarow = 1;
    s.magazynUslug = 2;
    s.bar = "BAR1";
    s.idStacji = "00-11-22-33-44-55";
    op.nazwisko = QStringLiteral("Anna Kowalska");
    op.id = 1;
    op.fk_prefix = QStringLiteral("PA");
  }
  std::unique_ptr<vardum::testing::TestDatabase> db;
  std::unique_ptr<db::TDM1> dm;
  sales::SalesView s;
  session::R_oper op;
};

// The same writes as one block on the client API, with the warehouse lock
// row and the stock clean-up in transactions of their own.
void dodajNaKliencie(Baza& b) {
  constexpr const char* kBlok =
      "execute block as declare variable ID integer; declare variable P1 integer; declare variable P2 "
      "integer; "
      "begin "
      "insert into JXT_KOSZYK (CENA, CENA_ZAK_WARZONA, ID_MAG, ID_SPRZEDAZY, ILOSC, J_M, KOMPUTER, "
      "KONTO_KSIEGOWE, "
      "KONTO_VATU, MODYFIKACJA_CENY, NAZWA, NUMER, OPERATOR, RABAT, SERIA, STOLIK, TYP, VAT_SPRZ, "
      "VAT_SPRZ_OPIS, "
      "WYDRUK, KOLEJNOSC, FIRMA) values (24, 0, 5, 'BAR1', 1, 'szt.', '00-11-22-33-44-55', '731-01', "
      "'221-23', 'N', "
      "'Zestaw piwny z przekąską', 'U0005', 'Anna Kowalska', 0, 'PA', 2, 'U', 23, '23', 'N', "
      "coalesce((select "
      "max(KOLEJNOSC) from JXT_KOSZYK S1 where S1.STOLIK = 2 and S1.ID_SPRZEDAZY = 'BAR1'), '1'), 1) "
      "returning ID "
      "into :ID; "
      "insert into JXT_KOSZYK_POW (CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_JXT_KOSZYK, ILOSC, "
      "VAT_SPRZ, "
      "VAT_SPRZ_OPIS, K_MAGAZYNOWE) values (11, 4.95, 5, :ID, 1, 23, '23', '330-01') returning ID into :P1; "
      "insert into JXT_KOSZYK_POW (CENA_SPRZ_NETTO, CENA_ZAK_WARZONA, ID_MAG, ID_JXT_KOSZYK, ILOSC, "
      "VAT_SPRZ, "
      "VAT_SPRZ_OPIS, K_MAGAZYNOWE) values (5, 2, 26, :ID, 1, 23, '23', '330-01') returning ID into :P2; "
      "update or insert into KAUCJE (TYP_POWIAZANE, ID_POWIAZANE, ID_DEF_KAUCJE, ILOSC_WYD, ILOSC_ZWROT, "
      "CENA, "
      "KIEDY, ID_MAG_SPIS) values ('T', :P1, 1, 1, 0, 0.5, current_date, 2) matching (TYP_POWIAZANE, "
      "ID_POWIAZANE, ID_DEF_KAUCJE); "
      "execute procedure MAGAZYN_MODYFIKACJA('T', :P1, -1); "
      "execute procedure MAGAZYN_MODYFIKACJA('T', :P2, -1); "
      "end";
  db::Transaction blokada(b.dm->connection(), db::TxKind::Write);
  blokada.executeImmediate(
      "insert into UNIKATY (UNIKAT, ID_DOK, MAC, OPERATOR) values ('MAG_SPIS', 1, "
      "'00-11-22-33-44-55', 1)");
  db::Transaction tr(b.dm->connection(), db::TxKind::Write);
  tr.executeImmediate(kBlok);
  tr.commit();
  blokada.rollback();
  db::Transaction czysc(b.dm->connection(), db::TxKind::Write);
  czysc.executeImmediate("execute procedure MAGAZYN_TMP_CZYSC");
  czysc.commit();
}

// Service 5: component goods 5 (with a deposit) and 26. Each add is followed
// by the same writes on the client API (outside the timing), so that the
// ratio `vs_client_api` compares the two under the same load of the machine.
void BM_AddItem(benchmark::State& state) {
  Baza b;
  session::ScriptedDialogs d;
  BezOpcji o;
  sales::TWpisKoszyka wpis(*b.dm, b.s, b.op, d, nullptr, o);
  double stacja = 0, klient = 0;
  for (auto _ : state) {
    const auto t0 = Zegar::now();
    if (!wpis.dodaj_do_rachunku(1, 5, "U", 1, -1, false, "").ok) state.SkipWithError("dodaj_do_rachunku");
    stacja += sekundy(t0);
    state.PauseTiming();
    const auto t1 = Zegar::now();
    dodajNaKliencie(b);
    klient += sekundy(t1);
    state.ResumeTiming();
  }
  state.counters["client_api_ms"] = klient / static_cast<double>(state.iterations()) * 1e3;
  state.counters["vs_client_api"] = stacja / klient;
}
BENCHMARK(BM_AddItem)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_AddItemClientApi(benchmark::State& state) {
  Baza b;
  for (auto _ : state) dodajNaKliencie(b);
}
BENCHMARK(BM_AddItemClientApi)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
