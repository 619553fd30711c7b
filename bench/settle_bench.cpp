// Settling a bill of 20 rows in cash on an embedded demo database; the
// receipt goes to the virtual Posnet printer on 127.0.0.1, which runs on a
// thread of its own (on the benchmark's thread its every answer would wait
// for the next step of the device wait). Argument 0 measures the database
// part alone, 1 the whole settlement with printing; the printer exchange is
// the difference of the two.
#include "db/script_runner.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "platform/settings_store.h"
#include "sales/settlement.h"
#include "session/dialogs.h"
#include "tests/support/test_database.h"
#include "tools/sim-printer/sim_printer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace {

using namespace vardum;

struct SettleBench {
  QTemporaryDir konfiguracja;
  std::unique_ptr<vardum::testing::TestDatabase> database;
  std::unique_ptr<db::TDM1> dm;
  QThread watekDrukarki;
  QObject wWatkuDrukarki;
  fiscal::sim::SimDrukarka* drukarka = nullptr;  // lives on watekDrukarki
  quint16 portDrukarki = 0;
  sales::SalesView stacja;

  ~SettleBench() {
    QMetaObject::invokeMethod(
        &wWatkuDrukarki, [this] { delete drukarka; }, Qt::BlockingQueuedConnection);
    watekDrukarki.quit();
    watekDrukarki.wait();
  }

  SettleBench() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char nazwa[] = "vardum-jxt-bench";
      static char* argv[] = {nazwa, nullptr};
      new QCoreApplication(argc, argv);
    }
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    database = std::make_unique<vardum::testing::TestDatabase>();
    dm = database->openStation();
    db::runScriptFile(dm->connection(),
                      std::string(VARDUM_SOURCE_DIR) + "/db/schema/demo/010_demo_resort.sql");
    watekDrukarki.start();
    wWatkuDrukarki.moveToThread(&watekDrukarki);
    QMetaObject::invokeMethod(
        &wWatkuDrukarki,
        [this] {
          drukarka = new fiscal::sim::SimDrukarka(fiscal::sim::utworzProtokol(QStringLiteral("posnet")));
          drukarka->nasluchuj(0);
          portDrukarki = drukarka->port();
        },
        Qt::BlockingQueuedConnection);
    platform::SettingsStore s;
    s.writeInteger(fiscal::kSekcjaDrukarki, "RodzajDrukarki_1", 3);
    s.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "ETHERNET");
    s.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthIP_1", "127.0.0.1");
    s.writeInteger(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", portDrukarki);
    s.writeString(fiscal::kSekcjaDrukarki, "Stawka23_1", "A");
    s.writeString(fiscal::kSekcjaDrukarki, "Stawka8_1", "B");
    fiscal::UstawSrodowisko({[](const QString&) {}, std::make_shared<fiscal::TBlokadyDrukarekDb>(*dm),
                             std::make_shared<fiscal::TZrodloDokumentowDb>(*dm), 9});
    stacja.firma = 1;
    stacja.bar = "BAR1";
    stacja.numerStanowiska = 1;
  }

  // 20 rows on table 5: 159.00 due.
  void napelnij() {
    db::Value v;
    for (int i = 0; i < 20; ++i)
      dm->oneValue(
          "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NAZWA, "
          "ID_MAG, TYP, "
          "MODYFIKACJA_CENY) values ('BAR1', 5, 1, 'szt.', :CENA, '23', 0, :NAZWA, 5, 'M', 'N')",
          "CENA;NAZWA", {db::Value(i % 2 ? 7.0L : 8.9L), db::Value("Pozycja " + std::to_string(i + 1))}, v);
  }
};

SettleBench& bench() {
  static SettleBench b;
  return b;
}

void BM_SettleReceipt20(benchmark::State& state) {
  auto& b = bench();
  session::ScriptedDialogs dialogi{true};
  sales::DrukFiskalnyStacji druk;
  sales::UstawieniaRozliczenia ust;
  ust.wymusPrefix = "PA";
  ust.fiskalizuj = state.range(0) != 0;
  ust.niePokazujOknaReszty = true;
  session::R_oper op;
  op.nazwisko = QStringLiteral("Kowalska Anna");
  op.id = 9;
  sales::DaneParagonu dane;
  dane.bar = "BAR1";
  dane.stolik = 5;
  for (auto _ : state) {
    state.PauseTiming();
    b.napelnij();
    sales::TRozliczenie r(*b.dm, b.stacja, ust, dialogi, druk);
    state.ResumeTiming();
    const auto w = r.zatwierdz_paragon(op, dane, -1, 0, 0, 159.00L);
    if (!w.zakonczony || (ust.fiskalizuj && !w.zafiskalizowany)) {
      const QStringList teksty = dialogi.teksty();
      const std::string powod = teksty.isEmpty() ? "settlement failed" : teksty.last().toStdString();
      state.SkipWithError(powod.c_str());
      break;
    }
  }
}
BENCHMARK(BM_SettleReceipt20)->ArgName("druk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
