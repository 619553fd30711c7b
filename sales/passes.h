#pragma once

// Amount passes at the station: looking a pass up by its number or its RFID
// tag (the pass window `Tkarnety_form`), the rule of its settle button, and
// paying the selected rows of a bill with a pass (the bill's `karnet`
// button): pass discounts on the rows being paid, the pass pays what it
// can, a surcharge by card or in cash pays the rest, all on one receipt.
//
// The bill window's use:
//   TPlatnoscKarnetem p(rozliczenie, dialogi);
//   WynikPrzycisku w = p.karnet(rachunek, autoryzacja, oknoKarnetow, oknoDoplaty, nip);

#include "db/connection.h"
#include "db/passes.h"
#include "sales/dialogs.h"
#include "sales/settlement.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

inline constexpr int kCelKarnet = 567;

namespace komunikaty_karnetu {
inline constexpr const char* kBladRabatu = "Błąd zapisu rabatu pozycji!";
inline constexpr const char* kBladZapisu = "Błąd zapisu numer: ";  // + result
}  // namespace komunikaty_karnetu

// A pass as the pass window shows it.
struct DaneKarnetu {
  int id = 0;
  int numer = 0;
  std::string dla;
  QDate waznoscDo;
  long double kwota = 0;  // amount left
  bool aktywny = false;
};

// The pass with `ID` = `karnet_id` when that is above -1, else the one with
// `NUMER` = `numer` (digits only; anything else finds nothing).
std::optional<DaneKarnetu> znajdzKarnet(db::TDM1& dm, int karnet_id, const std::string& numer);
// The active, valid pass whose tag is `kod` (the reader's code without the
// log-in's "*"); nothing for an empty code.
std::optional<DaneKarnetu> karnetPoKodzie(db::TDM1& dm, const QString& kod);
// The settle button: a pass found, active, with more than 0.001 left, valid
// today or later, and the window opened with an amount due.
bool moznaRozliczyc(const std::optional<DaneKarnetu>& k, QDate dzis, bool zKwotaDoZaplaty);

// The pass chosen in the pass window for an amount due: nothing unless the
// operator settled with it.
struct WybranyKarnet {
  int id = 0;
  long double kwota = 0;  // amount left as shown
};
class OknoKarnetow {
 public:
  virtual ~OknoKarnetow() = default;
  virtual std::optional<WybranyKarnet> pokaz(long double doZaplaty) = 0;
};

// The surcharge dialog `TDoplata`: card ("Karta"), cash ("Gotówka"), or
// back (closed, timed out).
enum class WyborDoplaty { Karta, Gotowka, Wroc };
class OknoDoplaty {
 public:
  virtual ~OknoDoplaty() = default;
  virtual WyborDoplaty pokaz(long double doplata) = 0;
};

// The surcharge when a pass with `zostalo` left pays `suma`: what the pass
// does not cover, 0 when it covers all.
long double doplata(long double suma, long double zostalo);

class TPlatnoscKarnetem {
 public:
  TPlatnoscKarnetem(TRozliczenie& rozliczenie, db::TDM1& dm, const SalesView& stacja,
                    session::Dialogs& dialogi)
      : FRozl(rozliczenie), FDm(dm), FStacja(stacja), FDialogi(dialogi) {}

  WynikPrzycisku karnet(TRachunek& rachunek, Autoryzacja& autoryzacja, OknoKarnetow& okno,
                        OknoDoplaty& oknoDoplaty, const std::string& nip, db::Transaction* odczyt = nullptr);
  // The bill window's redraw: once the pass discounts are stored the view
  // shows them and their total before the surcharge is asked.
  void poRabatach(std::function<void()> pokazRachunek) { FPokazRachunek = std::move(pokazRachunek); }

 private:
  void pokaz(const std::string& tekst);
  bool przywroc(const std::vector<db::RabatWiersza>& rabaty);

  TRozliczenie& FRozl;
  db::TDM1& FDm;
  const SalesView& FStacja;
  session::Dialogs& FDialogi;
  std::function<void()> FPokazRachunek;
};

}  // namespace vardum::sales
