#pragma once

// A table's whole basket (or the rows a filter picks) moved in one
// transaction to a new goods-issue note or to a guest's room basket. The
// rows' deposits and goods identification records follow them; nothing is
// half-written and no lock is left behind on a failure.

#include "db/connection.h"
#include "db/station_context.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vardum::platform {
class SettingsStore;
}

namespace vardum::db {

// ---- issue note ------------------------------------------------------------

// The parts of the authorised operator (`R_oper`) the issue note uses.
struct OperatorWz {
  int id = 0;
  std::string fk_prefix;  // the operator's series prefix
};

// Moves the rows of table `stolik` of sale point `bar` to a new goods-issue
// note of firm `firma` and returns its id, or -1 when nothing was done (closed
// connection, no series, the numbering lock "WZ_NR_" + series held by another
// station, any database error). The series is `REJESTR` of the station's
// goods warehouse, else the first 2 characters of `WymusPrefix`, else the
// operator's prefix. `opis` is the note's description. `wh`, when not blank,
// is a row condition on `JXT_KOSZYK` built by the program (for example
// "ID in (3,5)"); never pass text typed by a user. After the commit
// BUF_WZ runs for the note.
int przerzuc_stolik_na_wz(TDM1& dm, const StationContext& stacja, int firma, const std::string& bar,
                          int stolik, const OperatorWz& op, const std::string& opis, const std::string& wh);

// Totals of an issue note, summed row by row with money rounding: price c,
// VAT rate v (of its text: "zw", "np" and other non-numbers count 0),
// discount d in percent, quantity q (1 when unreadable); c' = c - d% of c,
// gross g = c' * q, tax t = g * v / (v + 100).
struct SumyWz {
  long double brutto = 0;
  long double vat = 0;
  void dodaj(const Value& cena, const Value& vat_opis, const Value& rabat, const Value& ilosc);
  long double netto() const;
};

// ---- guest's room basket --------------------------------------------------

// One line of a non-fiscal confirmation.
struct PozycjaPotwierdzenia {
  std::string nazwa;
  long double cena = 0;
  long double ilosc = 0;
  std::string jm;
};

// What a non-fiscal confirmation of goods prints (`DrukujPotwierdzenie`).
struct Potwierdzenie {
  int firma = 0;
  std::vector<PozycjaPotwierdzenia> pozycje;
  std::string oper;       // operator's name
  std::string kuracjusz;  // guest's name (may be empty)
  std::string pokoj;      // room number or a note
  std::string bar;        // sale point
};

// The fiscal printer's non-fiscal confirmation, provided by the fiscal
// library. True when it was printed.
class DrukarkaPotwierdzen {
 public:
  virtual ~DrukarkaPotwierdzen() = default;
  virtual bool DrukujPotwierdzenie(const Potwierdzenie& p) = 0;
};

// The common question dialog as the database layer needs it: two buttons
// (yes/no) or one; Enter answers yes when `domyslny_tak`. True for yes.
class Pytania {
 public:
  virtual ~Pytania() = default;
  virtual bool pytanie(bool dwa_przyciski, const std::string& tekst, bool domyslny_tak) = 0;
};

// Arguments of the room transfer, by name (callers list them in different
// orders).
struct PrzeniesienieNaPokoj {
  std::string bar;    // sale point
  int stolik = 0;     // table
  int pokoj = 0;      // the guest's id (`KURACJUSZE.ID`)
  std::string op1;    // the operator's name
  std::string seria;  // register written into the guest's basket rows
  std::string wh;     // row condition built by the program, as for the issue note; empty: every row
  // The number of rows the caller listed (on a signed printout): when the
  // table holds another number of matching rows now, nothing is moved.
  std::optional<std::size_t> wierszy;
};

// Where the confirmation printout and its questions go. The printout is made
// only when the station's fiscal printer 1 is of kind 3 and
// `DrukujPotwierdznieGdyNaPokoj_1` is set (section `DrukarkaFiskalna` of
// `ustawienia`, the station's settings when null); without a printer it then
// counts as failed; without `pytania` every question takes its Enter answer.
struct UslugiPokoju {
  DrukarkaPotwierdzen* drukarka = nullptr;
  Pytania* pytania = nullptr;
  const platform::SettingsStore* ustawienia = nullptr;
};

inline constexpr const char* kPytanieKopiaPotwierdzenia = "Wydrukować kopię potwierdzenia?";

// How a room transfer ended. Only Blad is a fault the operator must hear
// of; after Rezygnacja (the operator answered "no" once the confirmation was
// printed) there is nothing to say.
enum class WynikNaPokoj { Przeniesiono, Rezygnacja, Blad };

// Moves the rows to the basket of guest `a.pokoj`. Przeniesiono when the
// rows were moved and committed; Rezygnacja when the transfer was declined
// after the printout (one journal line records that); Blad when nothing was
// moved for any other reason: closed connection, the confirmation could not
// be printed, the rows differ from `a.wierszy`, a database error (rolled
// back).
WynikNaPokoj przerzuc_stolik_na_pokoj(TDM1& dm, const StationContext& stacja, const PrzeniesienieNaPokoj& a,
                                      const UslugiPokoju& uslugi);

// ---- pool basket -----------------------------------------------------------

// Moves the rows of table `stolik` of sale point `bar` matching `wh` (as for
// the room transfer; empty: every row) to the basket of pool entry
// `id_basen` (`BASEN_KOSZYK`, components in `BASEN_KOSZYK_POW`) on `tr`,
// which the caller commits. Deposits and identification records follow the
// rows ("S" to "B", "T" to "C"); the moved rows leave the table. Returns the
// number of rows moved. Errors reach the caller, who rolls back.
int przerzuc_wiersze_na_basen(Transaction& tr, const std::string& bar, int stolik, const std::string& wh,
                              int id_basen);

// Whether the station prints a confirmation before a room transfer.
bool potwierdzenieNaPokojWlaczone(const platform::SettingsStore& ustawienia);

}  // namespace vardum::db
