// Settling a bill of 20 rows in cash on an embedded demo database; the
// receipt goes to the virtual Posnet printer on 127.0.0.1, which runs on a
// thread of its own (on the benchmark's thread its every answer would wait
// for the next step of the device wait). Argument 0 measures the database
// part alone, 1 the whole settlement with printing; the printer exchange is
// the difference of the two. Beside the database part, the same writes on
// the bare client API (`BM_SettleReceipt20ClientApi`): one transaction for
// the receipt, one for both lock rows, the lock clean-up and the two
// back-office procedures in transactions of their own, as the settlement
// has them.
#include "bench/client_api.h"
#include "db/script_runner.h"
#include "db/sql_texts.h"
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

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using namespace vardum;

// Fixture shared by both benchmarks: a demo database on a temporary config folder, the station's
// data module, and the simulated printer on its own thread. The destructor body runs before any
// member is destroyed. The printer is therefore deleted and its thread stopped while the QThread
// member still exists; destroying a QThread that is still running is an error in Qt.
struct SettleBench {
  // The constructor sets VARDUM_CONFIG_DIR to this folder before the test database is made and the
  // printer settings are written. It is declared first, so it is removed last.
  QTemporaryDir konfiguracja;
  std::unique_ptr<vardum::testing::TestDatabase> database;
  std::unique_ptr<db::TDM1> dm;
  QThread watekDrukarki;
  // A bare QObject that is moved onto watekDrukarki, so that invokeMethod with a lambda runs that
  // lambda on the printer thread's event loop.
  QObject wWatkuDrukarki;
  fiscal::sim::SimDrukarka* drukarka = nullptr;  // lives on watekDrukarki
  // Written on the printer thread from drukarka->port() after nasluchuj(0). It is read only after
  // the blocking call in the constructor has returned.
  quint16 portDrukarki = 0;
  sales::SalesView stacja;

  ~SettleBench() {
    // BlockingQueuedConnection makes this thread wait until the printer has been deleted on the
    // thread it lives on, so quit() below cannot stop that loop before the deletion has run.
    QMetaObject::invokeMethod(
        &wWatkuDrukarki, [this] { delete drukarka; }, Qt::BlockingQueuedConnection);
    watekDrukarki.quit();
    watekDrukarki.wait();
  }

  SettleBench() {
    // A QCoreApplication is made only when none exists yet. argc and argv are static because Qt
    // requires them to stay valid for the application's whole life.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char nazwa[] = "vardum-jxt-bench";
      static char* argv[] = {nazwa, nullptr};
      new QCoreApplication(argc, argv);
    }
    setenv("VARDUM_CONFIG_DIR", konfiguracja.path().toUtf8().constData(), 1);
    database = std::make_unique<vardum::testing::TestDatabase>();
    dm = database->openStation();
    // Loads the demo script into the fresh database through the station's connection.
    db::runScriptFile(dm->connection(),
                      std::string(VARDUM_SOURCE_DIR) + "/db/schema/demo/010_demo_resort.sql");
    // The thread is started before the blocking invocation below, and the caller is not the
    // printer thread; without both, a BlockingQueuedConnection would wait forever.
    watekDrukarki.start();
    wWatkuDrukarki.moveToThread(&watekDrukarki);
    QMetaObject::invokeMethod(
        &wWatkuDrukarki,
        [this] {
          // The printer object is created on the printer thread, so its work runs there and not on
          // the benchmark thread.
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
    // The fiscal environment gets a message callback that drops every text, plus lock and document
    // stores that work on the same data module dm.
    fiscal::UstawSrodowisko({[](const QString&) {}, std::make_shared<fiscal::TBlokadyDrukarekDb>(*dm),
                             std::make_shared<fiscal::TZrodloDokumentowDb>(*dm), 9});
    // These station fields match the rows napelnij writes: company 1 and bar BAR1.
    stacja.firma = 1;
    stacja.bar = "BAR1";
    stacja.numerStanowiska = 1;
  }

  // 20 rows on table 5: 159.00 due.
  void napelnij() {
    // Each insert goes through oneValue without a transaction, so it takes its own write
    // transaction (the text does not start with "select ") and commits it. v is not used
    // afterwards.
    db::Value v;
    // Even i gets 8.90 and odd i gets 7.00, each with quantity 1. That gives 10 × 8.90 + 10 × 7.00
    // = 89.00 + 70.00 = 159.00, the amount both settlements pay.
    for (int i = 0; i < 20; ++i)
      dm->oneValue(
          "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NAZWA, "
          "ID_MAG, TYP, "
          "MODYFIKACJA_CENY) values ('BAR1', 5, 1, 'szt.', :CENA, '23', 0, :NAZWA, 5, 'M', 'N')",
          "CENA;NAZWA", {db::Value(i % 2 ? 7.0L : 8.9L), db::Value("Pozycja " + std::to_string(i + 1))}, v);
  }
};

// Built on the first call from either benchmark and shared after that, so the database and the
// printer thread are set up once per process.
SettleBench& bench() {
  static SettleBench b;
  return b;
}

using Zegar = std::chrono::steady_clock;
// Seconds elapsed since od on the steady clock, as a double.
double sekundy(Zegar::time_point od) { return std::chrono::duration<double>(Zegar::now() - od).count(); }

// The settlement's statements, prepared once on the bench's attachment.
struct RozliczenieKlienta {
  isc_db_handle* baza;
  std::optional<bench::KlientTx> przygotowanie;
  bench::KlientSt wiersze, naglowek, platnosc, usunPlatnosc, innePlatnosci, blokada, numer, nadajNumer,
      pozycja, kaucje, identyfikacja, skladniki, usunWiersze, kasa, numerKasy, nadajNumerKasy, czysc, bufDet,
      bufKasa;

  explicit RozliczenieKlienta(db::TDM1& dm)
      : baza(dm.connection().handle()),
        przygotowanie(std::in_place, baza),
        wiersze(baza, *przygotowanie, db::tekstySql::kWierszeParagonu),
        naglowek(baza, *przygotowanie, db::tekstySql::kNaglowekParagonu),
        platnosc(baza, *przygotowanie, db::tekstySql::kZapiszPlatnosc),
        usunPlatnosc(baza, *przygotowanie, db::tekstySql::kUsunPlatnosc),
        innePlatnosci(baza, *przygotowanie, db::tekstySql::kInnePlatnosciParagonu),
        blokada(baza, *przygotowanie, db::tekstySql::kZalozBlokade),
        numer(baza, *przygotowanie, db::tekstySql::kNumerParagonu),
        nadajNumer(baza, *przygotowanie, db::tekstySql::kNadajNumerParagonu),
        pozycja(baza, *przygotowanie, db::tekstySql::kPozycjaParagonu),
        kaucje(baza, *przygotowanie, db::tekstySql::kPrzepnijKaucje),
        identyfikacja(baza, *przygotowanie, db::tekstySql::kPrzepnijIdentyfikacje),
        skladniki(baza, *przygotowanie, db::tekstySql::kSkladnikiParagonu),
        usunWiersze(baza, *przygotowanie, db::tekstySql::kUsunWierszeParagonu),
        kasa(baza, *przygotowanie, db::tekstySql::kKasaParagonu),
        numerKasy(baza, *przygotowanie, db::tekstySql::kNumerKasy),
        nadajNumerKasy(baza, *przygotowanie, db::tekstySql::kNadajNumerKasy),
        czysc(baza, *przygotowanie, db::tekstySql::kCzyscBlokady),
        bufDet(baza, *przygotowanie, db::tekstySql::procedura("BUF_DET", true)),
        bufKasa(baza, *przygotowanie, db::tekstySql::procedura("BUF_KASA", false)) {
    // Ends the preparation transaction; each later run passes its own KlientTx to wykonaj.
    przygotowanie->commit();
  }

  // Settles the 20 rows of table 5 in cash (159.00).
  void rozlicz() {
    constexpr std::string_view kBar = "BAR1", kSeria = "PA", kStacja = "00-11-22-33-44-55";
    const QDate dzis = QDate::currentDate();
    // tr carries the receipt's writes, from reading the rows up to numbering the cash document,
    // and is committed only after all of them.
    bench::KlientTx tr(baza);
    // The rows.
    wiersze.ustawTekst("BAR", kBar);
    wiersze.ustawInt("STOLIK", 5);
    wiersze.wykonaj(tr);
    // All basket rows are read into rows before the next statement runs. The line loop later
    // copies columns from these saved rows using wiersze's column indexes.
    std::vector<bench::KlientSt::Wiersz> rows;
    while (wiersze.fetch()) rows.push_back(wiersze.wiersz());
    const int cId = wiersze.indeks("ID"), cCena = wiersze.indeks("CENA");
    // The header.
    naglowek.ustawInt("FIRMA", 1);
    // 159.00 at 23 %: 159.00 / 1.23 = 129.268…, rounded to 129.27 net, which leaves 29.73 VAT.
    naglowek.ustawLiczbe("NETTO", 129.27);
    naglowek.ustawLiczbe("VAT", 29.73);
    naglowek.ustawInt("MIESIAC", dzis.month());
    naglowek.ustawInt("ROK", dzis.year());
    naglowek.ustawTekst("KOMPUTER", kStacja);
    naglowek.ustawTekst("SERIA", kSeria);
    naglowek.ustawInt("ID_ZATWIERDZIL", 9);
    naglowek.wykonaj(tr);
    // The header's ID is the first output column of the insert. It links the payments, the number,
    // the lines and the cash document.
    const std::int64_t idNag = naglowek.kolumnaInt(0);
    // Payments: cash, no card, no pass, nothing else.
    platnosc.ustawInt("ID_NAG", idNag);
    // One cash payment of the whole 159.00 is written; the loop below then runs the payment delete
    // for kinds K and R.
    platnosc.ustawTekst("RODZAJ", "G");
    platnosc.ustawLiczbe("KWOTA", 159.00);
    platnosc.wykonaj(tr);
    for (std::string_view rodzaj : {"K", "R"}) {
      usunPlatnosc.ustawTekst("RODZAJ", rodzaj);
      usunPlatnosc.ustawInt("ID_NAG", idNag);
      usunPlatnosc.wykonaj(tr);
    }
    innePlatnosci.ustawInt("ID_NAG", idNag);
    innePlatnosci.wykonaj(tr);
    // Both lock rows in one transaction of their own.
    bench::KlientTx blokady(baza);
    for (std::string_view unikat : {"PR_NR_PA", "KASA_PA"}) {
      blokada.ustawTekst("UNIKAT", unikat);
      blokada.ustawInt("ID_DOK", 0);
      blokada.ustawTekst("MAC", kStacja);
      blokada.ustawInt("OPERATOR", 9);
      blokada.wykonaj(blokady);
    }
    // The number.
    numer.ustawInt("FIRMA", 1);
    numer.ustawTekst("SERIA", kSeria);
    numer.ustawInt("ROK", dzis.year());
    numer.ustawInt("MIESIAC", dzis.month());
    numer.wykonaj(tr);
    // Only the first column of the first row is used as the number; the loop below reads the
    // cursor to its end.
    numer.fetch();
    const std::int64_t nr = numer.kolumnaInt(0);
    while (numer.fetch()) {
    }
    nadajNumer.ustawInt("NR", nr);
    nadajNumer.ustawInt("ID", idNag);
    nadajNumer.wykonaj(tr);
    // The lines.
    for (const auto& w : rows) {
      pozycja.ustawInt("ID_NAG", idNag);
      // Each line copies these columns by name from its saved basket row. The row's CENA goes to
      // CENA_SPRZ_NETTO, VAT_SPRZ is fixed at 23, and the row's TYP also fills TYP_OPLATY.
      for (const char* kol : {"NAZWA", "NUMER", "RABAT", "J_M", "ILOSC", "PKWIU", "KONTO_KSIEGOWE",
                              "KONTO_VATU", "ID_MAG", "TYP", "CENA_ZAK_WARZONA", "K_MAGAZYNOWE",
                              "K_ROZLICZENIA_ZAKUPU", "ID_GRUPOWANIA", "VAT_SPRZ_OPIS"})
        pozycja.ustawZ(kol, wiersze, w, wiersze.indeks(kol));
      pozycja.ustawZ("CENA_SPRZ_NETTO", wiersze, w, cCena);
      pozycja.ustawInt("VAT_SPRZ", 23);
      pozycja.ustawZ("TYP_OPLATY", wiersze, w, wiersze.indeks("TYP"));
      pozycja.wykonaj(tr);
      const std::int64_t idPoz = pozycja.kolumnaInt(0);
      // Both statements retarget from the basket row (type "S" with its ID) to the new receipt
      // line (type "D" with idPoz).
      for (bench::KlientSt* przepnij : {&kaucje, &identyfikacja}) {
        przepnij->ustawTekst("TYP_NEW", "D");
        przepnij->ustawInt("ID_NEW", idPoz);
        przepnij->ustawTekst("TYP_OLD", "S");
        przepnij->ustawZ("ID_OLD", wiersze, w, cId);
        przepnij->wykonaj(tr);
      }
      // The row's components are read to the end and discarded.
      skladniki.ustawZ("ID_JXT_KOSZYK", wiersze, w, cId);
      skladniki.wykonaj(tr);
      while (skladniki.fetch()) {
      }
    }
    usunWiersze.ustawTekst("BAR", kBar);
    usunWiersze.ustawInt("STOLIK", 5);
    usunWiersze.wykonaj(tr);
    // The cash document.
    kasa.ustawInt("FIRMA", 1);
    kasa.ustawCzas("DATA", std::time(nullptr));
    kasa.ustawInt("ROK", dzis.year());
    kasa.ustawLiczbe("KWOTA", 159.00);
    // For example, number 12 in month 3 gives "Paragon detaliczny nr 12/PA/3/" followed by the
    // year. std::to_string leaves the month unpadded.
    kasa.ustawTekst("OPIS", "Paragon detaliczny nr " + std::to_string(nr) + "/PA/" +
                                std::to_string(dzis.month()) + "/" + std::to_string(dzis.year()));
    kasa.ustawTekst("KOMPUTER", kStacja);
    kasa.ustawInt("ID_TRANZAKCJI", idNag);
    kasa.ustawTekst("SERIA", kSeria);
    kasa.ustawInt("ID_PODPISAL", 9);
    kasa.wykonaj(tr);
    const std::int64_t idKasy = kasa.kolumnaInt(0);
    numerKasy.ustawTekst("TYP", "KP");
    numerKasy.ustawTekst("SERIA", kSeria);
    numerKasy.ustawInt("ROK", dzis.year());
    numerKasy.ustawInt("FIRMA", 1);
    numerKasy.wykonaj(tr);
    // As with the receipt number, only the first column of the first row is used, and the rest is
    // drained.
    numerKasy.fetch();
    const std::int64_t nrKasy = numerKasy.kolumnaInt(0);
    while (numerKasy.fetch()) {
    }
    nadajNumerKasy.ustawInt("NR", nrKasy);
    nadajNumerKasy.ustawInt("ID", idKasy);
    nadajNumerKasy.wykonaj(tr);
    tr.commit();
    // The locks go, and their clean-up.
    blokady.rollback();
    {
      // czysc runs in a transaction of its own, after the locks' transaction has ended.
      bench::KlientTx t(baza);
      czysc.wykonaj(t);
      t.commit();
    }
    // The back office's procedures, each in a transaction of its own.
    {
      bench::KlientTx t(baza);
      // BUF_DET gets the receipt header's ID with multiplier 1; BUF_KASA below gets the cash
      // document's ID.
      bufDet.ustawInt("ID", idNag);
      bufDet.ustawInt("MNOZNIK", 1);
      bufDet.wykonaj(t);
      t.commit();
    }
    {
      bench::KlientTx t(baza);
      bufKasa.ustawInt("ID", idKasy);
      bufKasa.wykonaj(t);
      t.commit();
    }
  }
};

void BM_SettleReceipt20(benchmark::State& state) {
  auto& b = bench();
  session::ScriptedDialogs dialogi{true};
  sales::DrukFiskalnyStacji druk;
  sales::UstawieniaRozliczenia ust;
  ust.wymusPrefix = "PA";
  // Argument 0 settles without the printer; argument 1 settles with fiscal printing.
  ust.fiskalizuj = state.range(0) != 0;
  ust.niePokazujOknaReszty = true;
  session::R_oper op;
  op.nazwisko = QStringLiteral("Kowalska Anna");
  op.id = 9;
  sales::DaneParagonu dane;
  dane.bar = "BAR1";
  dane.stolik = 5;
  // Without the printer, each settlement is followed by the same writes on
  // the client API (outside the timing), so that `vs_client_api` compares
  // the two under the same load of the machine.
  std::optional<RozliczenieKlienta> klient;
  // The client-API statements are prepared only when the printer is off. Whether klient holds a
  // value then decides whether the loop makes the second run.
  if (!ust.fiskalizuj) klient.emplace(*b.dm);
  double stacja = 0, naKliencie = 0;
  for (auto _ : state) {
    // Filling the basket and building the settlement stay outside the measured time. Only
    // zatwierdz_paragon is timed, both by the benchmark and by t0 for the ratio.
    state.PauseTiming();
    b.napelnij();
    sales::TRozliczenie r(*b.dm, b.stacja, ust, dialogi, druk);
    state.ResumeTiming();
    const auto t0 = Zegar::now();
    // The paid amount 159.00 equals the sum that napelnij writes.
    const auto w = r.zatwierdz_paragon(op, dane, -1, 0, 0, 159.00L);
    stacja += sekundy(t0);
    // A run fails when the settlement did not finish, or when printing was asked for and the
    // receipt was not fiscalised. The last dialog text becomes the error, or a generic one when
    // there is none, and break leaves the loop at once.
    if (!w.zakonczony || (ust.fiskalizuj && !w.zafiskalizowany)) {
      const QStringList teksty = dialogi.teksty();
      const std::string powod = teksty.isEmpty() ? "settlement failed" : teksty.last().toStdString();
      state.SkipWithError(powod.c_str());
      break;
    }
    if (klient) {
      state.PauseTiming();
      // A fresh bill of the same 20 rows is filled for the client-API run. That run is timed only
      // by t1, inside the pause.
      b.napelnij();
      const auto t1 = Zegar::now();
      klient->rozlicz();
      naKliencie += sekundy(t1);
      state.ResumeTiming();
    }
  }
  // Guarded against dividing by zero. Example: 100 iterations with 0.25 s on the client give
  // client_api_ms 2.5; with 0.50 s in the settlement, vs_client_api is 2.0.
  if (klient && naKliencie > 0) {
    state.counters["client_api_ms"] = naKliencie / static_cast<double>(state.iterations()) * 1e3;
    state.counters["vs_client_api"] = stacja / naKliencie;
  }
}
// Runs with druk 0 and druk 1, three repetitions each, and reports only the aggregates.
BENCHMARK(BM_SettleReceipt20)
    ->ArgName("druk")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The floor alone.
void BM_SettleReceipt20ClientApi(benchmark::State& state) {
  auto& b = bench();
  // Prepared once outside the loop, so each iteration times only rozlicz; the fill runs while
  // timing is paused.
  RozliczenieKlienta klient(*b.dm);
  for (auto _ : state) {
    state.PauseTiming();
    b.napelnij();
    state.ResumeTiming();
    klient.rozlicz();
  }
}
BENCHMARK(BM_SettleReceipt20ClientApi)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
