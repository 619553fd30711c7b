#pragma once

// One station of the load tool: its own attachment, and the cycle a waiter
// does at a shared table, through the station's own operations: take the
// table's lock ("JXTsp_" + sale point, no waiting, as the table and bill
// windows take it; refused: try again), add items (the basket entry), open
// the bill and settle it in cash with the cash button's operation (the
// authorising operator must hold the settling right), release the lock.
// An add or a settlement that meets a conflict with another station's
// transaction is tried again (see load_retry.h).

#include "db/connection.h"
#include "sales/basket_entry.h"
#include "sales/settlement.h"
#include "session/dialogs.h"
#include "session/login_db.h"

#include <functional>
#include <string>
#include <vector>

namespace vardum::load {

// Messages of the station's operations: any message means the operation
// failed (a successful add or settlement shows nothing). Questions are
// answered "no".
class ToolDialogs : public session::Dialogs {
 public:
  bool pytanie(bool dwa_przyciski, const QString& tekst, bool domyslny_tak) override;
  void czekaj(int) override {}
  void czekaj_off() override {}
  std::vector<std::string> teksty;
};

// The authorising log-in of an unattended station: the configured operator,
// after the same rights check the log-in window makes; refused: nothing.
class ToolAuthorisation : public sales::Autoryzacja {
 public:
  ToolAuthorisation(session::OperatorStore& operators, const session::R_oper& op);
  std::optional<session::R_oper> autoryzuj(const session::R_oper&, int prawo, int cel) override;
  std::optional<session::R_oper> autoryzujZawsze(int prawo, int cel) override;
  std::optional<session::R_oper> zalogujDoOperacji(int cel) override;

 private:
  session::OperatorStore& FOperators;
  const session::R_oper& FOp;
};

// Item `numer` of the run: the goods or service sold and its unit price,
// which is unique per item (1.00 zł + numer grosze) so that the check finds
// every item among the receipt lines.
struct LoadItem {
  int idProduktu = 0;
  const char* typ = "U";
  double cena = 0;
};
LoadItem itemOf(int numer);

struct CycleResult {
  bool ok = false;
  int lockRefusals = 0;     // times the table was held by another station
  int conflictRetries = 0;  // steps tried again after a conflict
  int settledItems = 0;     // items settled by this cycle (all or none)
  int leftItems = 0;        // items left on the table's bill by a failed cycle
  std::string step;         // the step that stopped it ("adding item 7", …)
  std::string message;      // its message
};

class LoadStation {
 public:
  // `stationId` is written as `KOMPUTER` on everything the station makes.
  LoadStation(const db::ConnectionParams& params, const std::string& stationId, int stationNumber,
              int operatorId);
  bool connected() const { return FDm.connected(); }
  // The operator could be read and holds the settling right.
  bool ready(std::string& why);

  // One bill at table `stolik`: `numery` items (see itemOf; −1: the
  // catalogue price of a service) added and settled in cash. A step is
  // tried again at most `maxRetries` times after a conflict.
  CycleResult cycle(int stolik, const std::vector<int>& numery, int maxRetries = 5);
  // Runs before each retry (given its number); by default a short random
  // pause, so that the stations in conflict do not meet again at once.
  void setBeforeRetry(std::function<void(int)> f) { FPrzedPowtorzeniem = std::move(f); }
  db::TDM1& dm() { return FDm; }

 private:
  db::TDM1 FDm;
  sales::SalesView FStacja;
  session::R_oper FOp;
  ToolDialogs FDialogi;
  ToolDialogs FDialogiBlokady;
  session::BazaOperatorow FOperatorzy;
  ToolAuthorisation FAutoryzacja;
  sales::UstawieniaRozliczenia FUst;
  std::function<void(int)> FPrzedPowtorzeniem;
};

}  // namespace vardum::load
