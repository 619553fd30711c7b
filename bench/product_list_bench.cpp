// The product list of a group of 20,000 goods: the list's query and rows
// beside the same query alone on the bare client API (rows fetched into the
// statement's buffers and dropped: the engine's floor), and the list window
// from the touch to its first page drawn (offscreen) beside the 300-ms
// budget of a touch.
#include "bench/client_api.h"
#include "db/script_runner.h"
#include "sales/product_list.h"
#include "sales/ui/product_list_window.h"
#include "session/dialogs.h"
#include "tests/support/test_database.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <chrono>
#include <memory>

namespace {

using namespace vardum;
using Zegar = std::chrono::steady_clock;

constexpr double kBudzetDotyku = 0.300;  // seconds from the touch to the first page

double sekundy(Zegar::time_point od) { return std::chrono::duration<double>(Zegar::now() - od).count(); }

// Nobody is authorised; nothing is printed; the bill operations answer that
// they are not available.
class BezAutoryzacji : public sales::Autoryzacja {
 public:
  std::optional<session::R_oper> autoryzuj(const session::R_oper&, int, int) override { return std::nullopt; }
  std::optional<session::R_oper> autoryzujZawsze(int, int) override { return std::nullopt; }
  std::optional<session::R_oper> zalogujDoOperacji(int) override { return std::nullopt; }
};
class BezDruku : public sales::DrukBonow {
 public:
  std::vector<std::string> zainstalowane() override { return {}; }
  reports::WynikZamowienia zamowienie(const sales::BonZamowienia&, const std::vector<std::string>&) override {
    return {};
  }
  reports::WynikBonu drukuj(const sales::BonZamowienia&) override { return {}; }
};

// The list's pool button is not touched here.
struct BezOperacji : sales::OperacjeRachunku {
  using OperacjeRachunku::OperacjeRachunku;
  bool wykonaj(const std::string&, sales::Trachunek_szcz&) override { return false; }
  std::optional<int> wybierzBasen(sales::KontekstSprzedazy&, QWidget*) override { return std::nullopt; }
};

// The demo resort with 20,000 more goods in group 'X' of the goods warehouse.
struct Grupa20000 {
  std::unique_ptr<vardum::testing::TestDatabase> baza;
  std::unique_ptr<db::TDM1> dm;
  sales::SalesView stacja;
  session::R_oper oper;
  session::ScriptedDialogs dialogi;
  BezAutoryzacji autoryzacja;
  BezDruku druk;
  BezOperacji operacje{dialogi};

  Grupa20000() {
    baza = std::make_unique<vardum::testing::TestDatabase>();
    dm = baza->openStation();
    db::runScriptFile(dm->connection(), VARDUM_SOURCE_DIR "/db/schema/demo/010_demo_resort.sql");
    db::Transaction tr(dm->connection(), db::TxKind::Write);
    tr.executeImmediate(
        "execute block as declare variable I integer = 0; begin while (I < 20000) do begin "
        "insert into MAGAZYN (ID, NAZWA, GRUPA, MAGAZYN, CENA_SPRZEDAZY, ILOSC, JM, MAX_RABAT, KRESKOWY, "
        "ILOSC_DOM_SPRZ, WYLACZONE, VAT_SPRZ) values (100000 + :I, 'Towar ' || lpad(:I, 5, '0'), 'X', 1, 1 + "
        "mod(:I, 50), "
        "mod(:I, 7), 'szt.', 10, '59' || lpad(:I, 11, '0'), 1, 'N', '23'); I = I + 1; end end");
    tr.commit();
    stacja.magazynTowarow = 1;
    stacja.magazynUslug = 2;
    stacja.bar = "BAR1";
    oper.nazwisko = QStringLiteral("Anna Kowalska");
    oper.id = 1;
  }
  sales::KontekstSprzedazy kontekst() {
    return sales::KontekstSprzedazy{*dm, stacja, oper, dialogi, autoryzacja, druk, operacje, {}};
  }
  // The list query alone on the client API, prepared once, rows fetched
  // and dropped: the engine's floor.
  void samoZapytanie() {
    isc_db_handle* baza = dm->connection().handle();
    if (!zapytanie) {
      bench::KlientTx tr(baza, true);
      zapytanie = std::make_unique<bench::KlientSt>(baza, tr, sales::kZapytanieListy);
      tr.commit();
    }
    bench::KlientTx tr(baza, true);
    zapytanie->ustawTekst("GRUPA", "X");
    zapytanie->ustawInt("MID", 1);
    zapytanie->ustawInt("SID", 2);
    zapytanie->wykonaj(tr);
    int wierszy = 0;
    while (zapytanie->fetch()) ++wierszy;
    tr.commit();
    if (wierszy != 20000) throw std::runtime_error("rows");
  }
  std::unique_ptr<bench::KlientSt> zapytanie;
};

Grupa20000& grupa() {
  static Grupa20000 g;
  return g;
}

void BM_ProductList20000(benchmark::State& state) {
  auto& g = grupa();
  double lista = 0, zapytanie = 0;
  for (auto _ : state) {
    const auto t0 = Zegar::now();
    auto pozycje = sales::czytajListe(*g.dm, g.stacja, 'X');
    sales::TLista l;
    l.ustaw(std::move(pozycje));
    lista += sekundy(t0);
    if (l.pozycje().size() != 20000) state.SkipWithError("rows");
    state.PauseTiming();
    const auto t1 = Zegar::now();
    g.samoZapytanie();
    zapytanie += sekundy(t1);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["client_api_ms"] = zapytanie / n * 1e3;
  state.counters["vs_client_api"] = lista / zapytanie;
  state.counters["vs_300ms"] = lista / n / kBudzetDotyku;
}
BENCHMARK(BM_ProductList20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The touch: the window is made, reads the group and shows its first page.
void BM_ProductListWindow20000(benchmark::State& state) {
  auto& g = grupa();
  auto k = g.kontekst();
  double razem = 0;
  for (auto _ : state) {
    const auto t0 = Zegar::now();
    sales::Tlista okno(k, nullptr);
    okno.lista_id_grupa = 'X';
    okno.wczytaj();
    okno.show();
    okno.siatka->viewport()->repaint();
    QApplication::processEvents();
    razem += sekundy(t0);
    if (okno.siatka->model()->rowCount() != 20000) state.SkipWithError("rows");
    state.PauseTiming();
    okno.hide();
    state.ResumeTiming();
  }
  state.counters["vs_300ms"] = razem / static_cast<double>(state.iterations()) / kBudzetDotyku;
}
BENCHMARK(BM_ProductListWindow20000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
