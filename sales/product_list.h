#pragma once

// The logic behind the product list `Tlista`, the related goods window
// `Tus_powiazane` and the option window `Tus_pow_opcj`.

#include "db/connection.h"
#include "sales/basket_entry.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

// The list query (parameters GRUPA, MID, SID).
extern const char* const kZapytanieListy;
// How many rows it gives (same parameters); read first so that the rows
// fill a list made large enough.
extern const char* const kLiczbaPozycjiListy;

struct PozycjaListy {
  int id = 0;
  std::string co;  // "T" goods, "P" service with related goods, "U" service
  std::string nazwa;
  std::string grupa;
  long double cena = 0;
  long double ilosc = 0;  // stock
  std::string jm;
  long double maxRabat = 0;
  std::string kreskowy;
  long double iloscDomSprz = 0;
};
std::vector<PozycjaListy> czytajListe(db::TDM1& dm, const SalesView& s, char grupa);

// Row colour by kind and stock: "olive", "gray", "black", "navy".
std::string kolorPozycji(const PozycjaListy& p);
std::string komorkaCeny(const PozycjaListy& p);
std::string komorkaStanu(const PozycjaListy& p, long double wybrano);

struct DoWyslania {
  int id = 0;
  std::string typ;  // "M" or "U"
  double ilosc = 0;
  int wiersz = -1;  // the list row it comes from
};

// Outcome of a send: the products are added one by one, each in its own
// transaction, so those before a failure stay in the basket.
struct WynikWysylki {
  Wynik wynik;
  std::size_t dodane = 0;  // products added, from the front of the list
  bool przerwana = false;  // the add of product `dodane` failed or was cancelled
};

inline constexpr const char* kNieDodano = "Nie dodano pozycji: ";

class TLista {
 public:
  void ustaw(std::vector<PozycjaListy> pozycje);
  const std::vector<PozycjaListy>& pozycje() const { return FPozycje; }
  const std::vector<double>& ilosci() const { return FIlosci; }
  int biezacy() const { return FBiezacy; }
  void ustawBiezacy(int idx);
  // `Label1` text (the typed quantity of the current row).
  const std::string& label1() const { return FLabel1; }
  // Keypad: a digit or the decimal separator; backspace.
  void klawisz(char c);
  void cofnij();
  // Scanner: "$U" + id finds the service (kind "U", then "P"); else the
  // barcode. Moves the current row; false when nothing matched.
  bool znajdz(const std::string& kod);
  // The products a send adds.
  std::vector<DoWyslania> doWyslania() const;
  // After a send that stopped: the rows already added lose their chosen
  // quantity (a second send must not add them again), the others keep it.
  // The message naming the product that failed when the send held several
  // (its own message has been shown by the basket entry); nothing when the
  // add was cancelled or the send never started.
  std::optional<std::string> poPrzerwanejWysylce(const std::vector<DoWyslania>& produkty,
                                                 const WynikWysylki& w);

 private:
  void ustawIlosc();
  std::vector<PozycjaListy> FPozycje;
  std::vector<double> FIlosci;
  int FBiezacy = -1;
  std::string FLabel1;
};

// Adds every product to table `stolik` (stops at the first failure).
WynikWysylki wyslij(TWpisKoszyka& wpis, int stolik, const std::vector<DoWyslania>& produkty);
// `do_paragonu` / `wystaw`: under the lock of the station's direct sale
// ("Sprzedaż na paragon" when refused).
WynikWysylki wyslijNaParagon(db::TDM1& dm, const SalesView& s, const session::R_oper& op,
                             session::Dialogs& dialogi, TWpisKoszyka& wpis,
                             const std::vector<DoWyslania>& produkty);

// Related goods of a service (`Tus_powiazane`).
struct PowiazanyTowar {
  int id = 0;  // USLUGI_POWIAZANE.ID
  int idMagazynu = 0;
  long double ilosc = 0;
  bool wylaczona = false;
  std::string opcjeGrupa;
  std::string nazwa, jm, magazynNazwa;
  long double stan = 0;
};
std::vector<PowiazanyTowar> czytajPowiazane(db::TDM1& dm, int id_uslugi);
// The journal text of a switch.
std::string tekstDziennikaPowiazanych(bool wylaczono, int id_uslugi, int id_towaru, const std::string& usluga,
                                      const std::string& towar);
// Switches one related good off or on after the authorising log-in (120,
// purpose 571) and writes the journal; true (`byly_zmiany`) when switched.
bool przelaczPowiazany(db::TDM1& dm, const SalesView& s, const session::R_oper& op, Autoryzacja& autoryzacja,
                       int id_uslugi, const std::string& nazwaUslugi, const PowiazanyTowar& towar);

// The option window `Tus_pow_opcj`.
struct OpcjaPowiazana {
  int id = 0;
  long double ilosc = 0;
  int kolejnosc = 0;
  int idMagazynu = 0;
  std::string nazwa, jm, magazynNazwa;
  long double stan = 0;
};
std::vector<OpcjaPowiazana> czytajOpcje(db::TDM1& dm, int id_uslugi, char grupa);
std::string naglowekOpcji(char grupa);
inline constexpr const char* kWybierzJeden = "Musisz wybrać conajmniej jeden element!";
// OK of the option window: the message when it must stay open.
std::optional<std::string> sprawdzWyborOpcji(char grupa, const std::vector<int>& lista_id);

}  // namespace vardum::sales
