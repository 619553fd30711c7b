#pragma once

// Station values the sales windows need, filled by the main window from its
// own station state (firm, warehouses, station number, sale point, station
// identifier, forced series, the 49 group letters, room service, waiters at
// tables) and handed in by reference.

#include "db/station_context.h"
#include "session/login.h"

#include <array>
#include <string>

namespace vardum::sales {

struct SalesView {
  int firma = 1;
  int magazynTowarow = 0;            // goods warehouse
  int magazynUslug = 0;              // services warehouse
  int numerStanowiska = 0;           // `NumerStanowiska`
  std::string bar;                   // `Bar`
  std::string idStacji;              // station identifier (written as `KOMPUTER`)
  std::string wymusPrefix;           // `EdycjaFaktury`/`WymusPrefix`, as stored
  std::array<char, 49> litery{};     // group letter of category button 1 … 49; 0 when absent
  long double roomsService = 0;      // `RoomsService` percentage
  bool pokazujKelnerow = false;      // `PokazujKelnerowPrzyStolikach`
  bool przenoszenieNaBasen = false;  // `PrzenoszenieNaBasen`

  // Sale-point identifier: `Bar` trimmed, its first 4 characters.
  std::string idSprzedazy() const;
  // The station's own direct-sale table.
  int stolikParagonu() const { return -numerStanowiska; }
  // The shared database operations' view of the station with `op` logged in.
  db::StationContext kontekst(const session::R_oper& op) const;
};

// Outcome of an operation. `komunikat` is the Polish message that was shown
// to the operator (empty when none was shown).
struct Wynik {
  bool ok = false;
  std::string komunikat;

  static Wynik sukces(std::string k = {}) { return Wynik{true, std::move(k)}; }
  static Wynik blad(std::string k) { return Wynik{false, std::move(k)}; }
};

}  // namespace vardum::sales
