#pragma once

// Goods leaving a table without a receipt (the bill's `wz` and `dw`
// buttons). `wz`: the rows become a goods-issue note (a stock document),
// optionally confirmed on the fiscal printer. `dw`: the selected rows are
// printed as an issue document for signature (a report printer or a
// non-fiscal confirmation on the fiscal printer), what was issued is
// appended to "dw.log", and the rows may then go to a guest's basket.

#include "db/connection.h"
#include "db/table_transfer.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "util/wydruk.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

class TRachunek;

inline constexpr int kCelWz = 570;
inline constexpr const char* kOperacjaNieudana = "Operacja nie powiodła się.";
inline constexpr const char* kPytaniePrzeniesienia = "Przenieść dane na koszyk !";

// ---- issue note -------------------------------------------------------------

// What `Twz_` hands back on OK: the description and the confirmation box.
struct WyborWz {
  std::string opis;
  bool potw = false;
};
class OknoWz {
 public:
  virtual ~OknoWz() = default;
  virtual std::optional<WyborWz> pokaz() = 0;
};
// `DrukujPotwierdzenieWZ`(firm, note id, operator's name).
using DrukPotwierdzeniaWz = std::function<bool(int firma, int id_wz, const QString& oper)>;

struct WynikWz {
  bool wykonano = false;  // the note was attempted (dialog OK and log-in passed)
  int idWz = -1;
  bool zamknijRachunek = false;  // the note was made: close the bill window
};

// The `wz` button: `Twz_`, the log-in for the note (570, no rights check),
// the marked rows (every row of the table when none is marked) moved to a
// new note under the wait window, its confirmation when asked for. A
// failed note is reported and leaves the bill open.
WynikWz wystawWz(db::TDM1& dm, const SalesView& stacja, TRachunek& rachunek, Autoryzacja& autoryzacja,
                 OknoWz& okno, session::Dialogs& dialogi, const DrukPotwierdzeniaWz& druk);

// ---- issue document -----------------------------------------------------------

// What `Tdok_wyd` (issue-document mode) hands back on OK.
struct WyborDw {
  bool drukFisk = false;  // `DrukFisk` (else `DrukStand`)
  std::string drukarka;
  bool podglad = false;
  int kopi = 1;
  std::string opis;  // `Edit1`
  int model = 0;     // 0 "A4 ", 1 "PosiFlex"
  bool pomSkladowe = false;
  int id_kuracjusza = -1;
};
class OknoDw {
 public:
  virtual ~OknoDw() = default;
  virtual std::optional<WyborDw> pokaz() = 0;
};

// The two printouts of an issue document.
class DrukDw {
 public:
  virtual ~DrukDw() = default;
  // The report printout (`Tstolik_wyd`, or `Tstolik_wyd_posiflex` for
  // model 1 with its page margin).
  // `wiersze`: the basket rows the printout lists (read once, before it).
  virtual void standardowy(const util::TWydruk& w, int model, const std::vector<int>& wiersze) = 0;
  // `DrukujPotwierdzenie` on the fiscal printer.
  virtual bool fiskalny(const db::Potwierdzenie& p) = 0;
};

// Moving the printed rows (`wiersze`, the ids the printout listed) to the
// guest chosen in the dialog: the authorising log-in (563, right 149), the
// guest lock and the room transfer. True when the rows were moved (the bill
// window then closes).
class PrzeniesienieDoGoscia {
 public:
  virtual ~PrzeniesienieDoGoscia() = default;
  virtual bool przenies(TRachunek& rachunek, Autoryzacja& autoryzacja, int id_kuracjusza,
                        const std::vector<int>& wiersze) = 0;
};

// One summed line of the issue document log.
struct PozycjaDw {
  std::string nazwa;
  long double ilosc = 0;
  long double cena = 0;
  std::string jm;
};
// The log entry: the time ("dd/MM/yyyy HH:mm:ss") and operator, one line
// per row (quantity, tab, unit, tab, " x ", price, tab, name; numbers with
// at most four decimals and no trailing zeros), an empty line;
// Windows-1250 bytes, lines ending in CR LF.
std::string wpisDziennikaDw(const QDateTime& kiedy, const QString& oper,
                            const std::vector<PozycjaDw>& pozycje);
// Appends the entry to "dw.log" in `folder`. False when it cannot be written.
bool dopiszDziennikDw(const std::string& folder, const std::string& wpis);

struct WynikDw {
  bool wykonano = false;  // printed (the dialog was confirmed)
  bool zamknijRachunek = false;
};

struct UslugiDw {
  OknoDw* okno = nullptr;
  DrukDw* druk = nullptr;
  PrzeniesienieDoGoscia* przeniesienie = nullptr;
  std::string folderDanych;   // where "dw.log" grows
  std::string podpisWydruku;  // the standard printout footer
  db::Connection* polaczenie = nullptr;
};

// The `dw` button.
WynikDw dokumentWydania(db::TDM1& dm, const SalesView& stacja, TRachunek& rachunek,
                        const session::R_oper& zalogowany, Autoryzacja& autoryzacja,
                        session::Dialogs& dialogi, const UslugiDw& uslugi);

}  // namespace vardum::sales
