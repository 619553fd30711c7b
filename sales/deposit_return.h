#pragma once

// Deposits at the station: the counts of a bill row's deposit (`Tkaucje_ed`)
// and the return of packages without a sale (`Tkaucje_zw`): a numbered
// return document with its deposit lines and the "KW" cash-out document that
// pays the money out of the till, written in one transaction under the
// "KAUCJE_ZWR" numbering lock, then confirmed on the fiscal printer.

#include "db/connection.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

namespace komunikaty_kaucji {
inline constexpr const char* kBladZapisu = "Błąd zapisywania kaucji!";
inline constexpr const char* kBladEdycji = "Błąd edycji kaucji!";
inline constexpr const char* kBrakDefinicji =
    "Nie zdefiniowano kaucji dla magazynu towarów wybranego w ustawieniach JXT!";
inline constexpr const char* kBrakIlosci = "Nie podano ilości dla żadnego rodzaju opakowania!";
inline constexpr const char* kBrakKontaPlatnosci = "Brak konta dla wybranej formy płatności!";
inline constexpr const char* kBrakKontaKasy = "Brak konta kasy!";
inline constexpr const char* kBladPozycji = "Błąd zapisu pozycji kaucji!";
inline constexpr const char* kDodawanie = "Dodawanie zwrotu kaucji";  // lock message prefix
inline constexpr const char* kBladKasy = "Błąd tworzenia dokumentu kasowego!";
inline constexpr const char* kBladNumeruKasy = "Błąd nadania numeru dokumentu kasowego!";
inline constexpr const char* kBladDruku = "Błąd drukowania potwierdzenia zwrotu!";
// Ours: a failure the original left unchecked.
inline constexpr const char* kBladZwrotu = "Błąd zapisu zwrotu kaucji!";
}  // namespace komunikaty_kaucji

inline constexpr int kCelZwrotuKaucji = 792;

// ---- deposit of a bill row ------------------------------------------------

// The counts of `Tkaucje_ed`: issued, returned, the highest issued count
// (⌈quantity⌉ × multiplier) and the row's kind ("N", "Z", "O"; 'X' none).
struct KaucjaWiersza {
  int ile_wydanie = 0;
  int ile_zwrot = 0;
  int ile_towaru = 0;
  char rodzaj = 'X';
};
KaucjaWiersza kaucjaWiersza(long double ilosc, long double mnoznik, long double wyd, long double zwrot,
                            const std::string& rodzaj);
// The issued keys are shown only for kind "O".
bool klawiszeWydaniaWidoczne(const KaucjaWiersza& l);
// Issued minus/plus (`krok` -1 or +1): not for kinds "N" and "Z"; the count
// stays between 0 and `ile_towaru`. True when it changed.
bool zmienWydanie(KaucjaWiersza& l, int krok);
// Returned minus/plus: the count stays at 0 or above.
bool zmienZwrot(KaucjaWiersza& l, int krok);
// OK with a change: the counts of record `id_kaucji` are written in a
// transaction of their own; "Błąd zapisywania kaucji!" after a rollback.
bool zapiszKaucje(db::TDM1& dm, session::Dialogs& dialogi, int id_kaucji, const KaucjaWiersza& l);

// ---- deposit return -------------------------------------------------------

// A deposit definition in use for the station's goods warehouse.
struct DefinicjaKaucji {
  int id = 0;
  std::string rodzaj;
  std::string nazwa;  // `RODZAJ_NAZWA`
  long double cena = 0;
  std::string k_przyjecie_zwrot;
  std::string k_sprzedaz;
  std::string k_rozliczenia_kaucji;  // of the warehouse
};
// Ordered by name.
std::vector<DefinicjaKaucji> definicjeKaucji(db::TDM1& dm, int magazynTowarow);

// A returned kind and its count (a window slot).
struct ZwrotKaucji {
  DefinicjaKaucji def;
  int ilosc = 0;
};
// Σ counts and Σ count × price.
int razemIlosc(const std::vector<ZwrotKaucji>& z);
long double sumaKaucji(const std::vector<ZwrotKaucji>& z);

// The fiscal printer's confirmation of a return (`FiskalizujDokument`
// with kind "N"): true when printed.
using DrukZwrotu = std::function<bool(int firma, const QString& op, int id)>;
DrukZwrotu drukZwrotuStacji();

struct UstawieniaZwrotu {
  std::string wymusPrefix;  // `EdycjaFaktury`/`WymusPrefix`
  bool fiskalizuj = true;   // `FiskalizujParagonyNaTymKomputerze_` + firm
};
UstawieniaZwrotu czytajUstawieniaZwrotu(int firma);

// Outcome of a return.
struct WynikZwrotu {
  bool zapisany = false;  // the document was committed: close the window with OK
  int idDokumentu = 0;
  std::string numer;  // `NR_CALY`
  int idKasy = 0;
  bool wydrukowany = false;
};

class TZwrotKaucji {
 public:
  TZwrotKaucji(db::TDM1& dm, const SalesView& stacja, UstawieniaZwrotu ust, session::Dialogs& dialogi,
               DrukZwrotu druk)
      : FDm(dm), FStacja(stacja), FUst(std::move(ust)), FDialogi(dialogi), FDruk(std::move(druk)) {}
  // OK of the return window: checks, authorising log-in (792), the
  // document, its lines, number and cash-out, the buffers, the printout.
  WynikZwrotu zatwierdz(const std::vector<ZwrotKaucji>& zwroty, Autoryzacja& autoryzacja);

 private:
  void pokaz(const std::string& tekst);

  db::TDM1& FDm;
  const SalesView& FStacja;
  UstawieniaZwrotu FUst;
  session::Dialogs& FDialogi;
  DrukZwrotu FDruk;
};

}  // namespace vardum::sales
