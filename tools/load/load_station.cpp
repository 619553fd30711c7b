/*
 * Drives one unattended station. The constructor fixes the sales view and settlement settings,
 * opens the station's own connection and reads the operator's name. cycle then locks a table, adds
 * the items through the basket entry and settles the bill in cash, each step through
 * retryOnConflict. ToolDialogs collects the operations' messages so that a failed step can report
 * the last one. ToolAuthorisation answers every authorisation with the configured operator. The
 * unnamed helpers supply stubs for option choice and printing, and the random pause used between
 * retries and lock refusals.
 */
#include "tools/load/load_station.h"

#include "tools/load/load_retry.h"

#include "db/locks.h"
#include "sales/bill.h"
#include "sales/tables.h"

#include <chrono>
#include <random>
#include <thread>

namespace vardum::load {

namespace {

// A service that needs no option window: "Espresso" of the demo resort.
constexpr int kUsluga = 1;
// Goods with stock and a bottle deposit: the demo resort's beer.
constexpr int kTowar = 5;

// Services with option groups never come up: nothing is chosen.
class NoOptions : public db::OpcjePowiazanych {
 public:
  std::optional<std::vector<int>> wybierz(int, char, const std::string&) override { return std::nullopt; }
};

// Nothing is printed: the tool's stations have no fiscal printer.
class NoPrinter : public sales::DrukFiskalny {
 public:
  void otworzKasetke(int, long double) override {}
  bool fiskalizuj(int, const QString&, int) override { return false; }
};

std::minstd_rand& los() {
  // Each thread gets its own generator, seeded once from random_device.
  static thread_local std::minstd_rand l(std::random_device{}());
  return l;
}

// Sleeps 1 to maxMs milliseconds: with maxMs 20, the remainder 0–19 plus 1. maxMs must be
// positive, since it is used as a divisor.
void krotkaPrzerwa(int maxMs) { std::this_thread::sleep_for(std::chrono::milliseconds(1 + los()() % maxMs)); }

}  // namespace

// Each question is recorded and answered no, whatever the default.
bool ToolDialogs::pytanie(bool, const QString& tekst, bool) {
  teksty.push_back(tekst.toStdString());
  return false;
}

ToolAuthorisation::ToolAuthorisation(session::OperatorStore& operators, const session::R_oper& op)
    : FOperators(operators), FOp(op) {}

// The asking operator is ignored; the same check as autoryzujZawsze decides.
std::optional<session::R_oper> ToolAuthorisation::autoryzuj(const session::R_oper&, int prawo, int cel) {
  return autoryzujZawsze(prawo, cel);
}

// FOp refers to LoadStation's FOp, so the id and name set in the constructor are the ones checked;
// cel is not used.
std::optional<session::R_oper> ToolAuthorisation::autoryzujZawsze(int prawo, int) {
  if (!FOp.zalogowany() || !FOperators.maPrawo(FOp.id, {prawo})) return std::nullopt;
  return FOp;
}

// Only requires that FOp is logged in; no right is checked.
std::optional<session::R_oper> ToolAuthorisation::zalogujDoOperacji(int) {
  if (!FOp.zalogowany()) return std::nullopt;
  return FOp;
}

// Any negative numer gives the same service with price −1. Examples: numer 7 gives kUsluga "U" at
// 1.07; numer 8 gives kTowar "M" at 1.08.
LoadItem itemOf(int numer) {
  if (numer < 0) return {kUsluga, "U", -1};
  // Goods and services by turns; 1.00 zł + numer grosze.
  return {numer % 2 == 0 ? kTowar : kUsluga, numer % 2 == 0 ? "M" : "U", 1.0 + numer / 100.0};
}

LoadStation::LoadStation(const db::ConnectionParams& params, const std::string& stationId, int stationNumber,
                         int operatorId)
    : FOperatorzy(FDm), FAutoryzacja(FOperatorzy, FOp) {
  FStacja.firma = 1;
  FStacja.magazynTowarow = 1;
  FStacja.magazynUslug = 2;
  FStacja.numerStanowiska = stationNumber;
  FStacja.bar = "BAR1";
  FStacja.idStacji = stationId;
  FStacja.wymusPrefix = "PA";
  FUst.wymusPrefix = "PA";
  FUst.fiskalizuj = false;
  FUst.niePokazujOknaReszty = true;
  FDm.setStationId(stationId);
  FOp.id = operatorId;
  FPrzedPowtorzeniem = [](int) { krotkaPrzerwa(20); };
  // On a failed open the operator's name stays unread; connected() is then false and ready
  // refuses.
  if (!FDm.open(params)) return;
  db::Value nazwisko;
  if (FDm.oneValue("select NAZWISKO from OPERATORZY where ID = :ID", "ID", {db::Value(operatorId)}, nazwisko))
    FOp.nazwisko = QString::fromStdString(nazwisko.toString()).trimmed();
}

bool LoadStation::ready(std::string& why) {
  if (!connected()) {
    why = "no connection to the database";
    return false;
  }
  if (!FAutoryzacja.autoryzujZawsze(sales::kPrawoRozliczenia, sales::kCelGotowka)) {
    why = "operator " + std::to_string(FOp.id) + " is missing or lacks the settling right";
    return false;
  }
  return true;
}

CycleResult LoadStation::cycle(int stolik, const std::vector<int>& numery, int maxRetries) {
  CycleResult r;
  // Messages left from the previous cycle are cleared, so a failure reports only this cycle's
  // text.
  FDialogi.teksty.clear();
  // Runs one step with retries and adds its retries to the result. On failure it records the
  // step's name and message; callers return at the first false.
  const auto krok = [&](std::string nazwa, const std::function<Attempt()>& proba) {
    const StepResult s = retryOnConflict(maxRetries, proba, FPrzedPowtorzeniem);
    r.conflictRetries += s.retries;
    if (!s.ok) {
      r.step = std::move(nazwa);
      r.message = s.message;
    }
    return s.ok;
  };

  // The table's lock as the windows take it: no waiting; a refused waiter
  // comes back a moment later.
  std::unique_ptr<db::TUnikat> blokada;
  // blokada owns the lock object until cycle returns, on every path. This attempt itself only
  // returns success: it can fail only through a thrown database error, which retryOnConflict
  // judges.
  const bool zablokowany = krok("locking table " + std::to_string(stolik), [&]() -> Attempt {
    while (!(blokada =
                 sales::zablokujStolik(FDm, FStacja, FOp, stolik, "Sprzedaż na stolik", FDialogiBlokady))) {
      ++r.lockRefusals;
      FDialogiBlokady.teksty.clear();
      // Waits 1–5 ms before asking for the lock again. The refusal texts go to FDialogiBlokady, so
      // they never become a step's message.
      krotkaPrzerwa(5);
    }
    return {true, {}};
  });
  if (!zablokowany) return r;

  NoOptions opcje;
  // One basket entry, made after the lock is held, serves every item of the bill.
  sales::TWpisKoszyka wpis(FDm, FStacja, FOp, FDialogi, nullptr, opcje);
  for (const int numer : numery) {
    const LoadItem item = itemOf(numer);
    if (!krok("adding item " + std::to_string(numer), [&]() -> Attempt {
          const sales::Wynik w =
              wpis.dodaj_do_rachunku(stolik, item.idProduktu, item.typ, 1, item.cena, false, "");
          return {w.ok, w.komunikat};
        }))
      return r;
    // leftItems counts the items added so far. If the third of three adds fails, 2 stay on the
    // bill.
    ++r.leftItems;
  }

  NoPrinter druk;
  sales::TRozliczenie rozliczenie(FDm, FStacja, FUst, FDialogi, druk);
  if (!krok("settling table " + std::to_string(stolik), [&]() -> Attempt {
        // Cleared on each try, so a retried settlement reports only its own last message.
        FDialogi.teksty.clear();
        // A fresh TRachunek is made and filled for the table on each try.
        sales::TRachunek rachunek(FDm, FStacja);
        rachunek.pokaz(stolik);
        const sales::WynikPrzycisku w = rozliczenie.gotowka(rachunek, FAutoryzacja, "");
        if (w.wykonano && w.paragon.zakonczony) return {true, {}};
        // Success needs both an executed button and a completed receipt. Otherwise the last
        // message shown is used; an empty one is replaced by retryOnConflict's own text.
        return {false, FDialogi.teksty.empty() ? std::string() : FDialogi.teksty.back()};
      }))
    return r;
  r.ok = true;
  r.settledItems = r.leftItems;
  r.leftItems = 0;
  return r;
}

}  // namespace vardum::load
