#pragma once

// Changing the payment form of an issued receipt between cash and card
// (`Tplat_zm`): the amounts the cashier swaps, and the booking of the change
// as a cash document ("KW" when cash becomes card, "KP" when card becomes
// cash) with the receipt's payment rows rewritten, all in one transaction
// under the register's cash-document numbering lock ("KASA_" + series).
//
// The receipt is read again once the lock is held: when its cash or card
// amount differs from what the caller saw (another station changed it, or
// the caller's list is stale), when it was posted or invoiced meanwhile, or
// when it carries a payment of another kind that the rewrite would drop, the
// change is refused and nothing is written. So one receipt never gets two
// cash documents for one change.

#include "db/connection.h"

#include <string>

namespace vardum::terminals {

inline constexpr const char* kBrakZmian = "Nie wprowadzono żadnych zmian!";
inline constexpr const char* kCzyZmienicForme = "Czy na pewno chcesz zmienić formę płatności?";
inline constexpr const char* kKwotaMusiBycWieksza = "Kwota płatności musi być większa od zera!";
inline constexpr const char* kNumerowanieKPKW = "Numerowanie KP/KW";
inline constexpr const char* kBladNumerowaniaKPKW = "Błąd numerowania KP/KW";
inline constexpr const char* kWieleFormPlatnosci =
    "Istnieje więcej niż jedna forma płatności. Nie można zmienić!";
inline constexpr const char* kNieMoznaZmienicFormy =
    "Nie można zmienić formy płatności gdy\r\nparagon jest rozksięgowany, anulowany lub wystawiono do niego "
    "fakturę!";
inline constexpr const char* kPlatnoscZmienionaWczesniej =
    "Płatność paragonu zmieniła się od odczytania listy. Odśwież listę i spróbuj ponownie!";
inline constexpr const char* kBladZmianyFormy = "Nie udało się zmienić formy płatności!";
inline constexpr const char* kBladZapisuZmiany = "Nie udało się zapisać zmiany formy płatności!";
inline constexpr const char* kTylkoCalaKwota =
    "Można zamienić tylko całą płatność gotówką na kartę albo całą płatność kartą na gotówkę!";

inline constexpr int kWaitZmianaFormy = 7;  // wait window message during the booking
inline constexpr int kSekundyBlokadyKasy = 10;

struct KwotyPlatnosci {
  long double karta = 0;
  long double gotowka = 0;
};

enum class KierunekZmiany { Zadna, GotowkaNaKarte, KartaNaGotowke };

// Only two changes are booked: all the cash to card, and all the card to
// cash (amounts below 0.001 count as zero; the amount moved must be the one
// paid before).
KierunekZmiany kierunekZmiany(const KwotyPlatnosci& przed, const KwotyPlatnosci& po);

// The amounts of the window: set by the caller, the "before" values copied
// when it shows, swapped by the cashier.
class TKwotyZmiany {
 public:
  long double platnosc_karta = 0;
  long double platnosc_gotowka = 0;
  long double platnosc_karta_przed = 0;
  long double platnosc_gotowka_przed = 0;

  // On show: the entry amounts become the "before" ones.
  void zapamietaj();
  // The swap picture: the smaller side takes the larger one's amount.
  void zamien();
  // The form in use on entry is the card (its marker is lit).
  bool kartaNaWejsciu() const { return platnosc_karta_przed > 0; }
  bool bezZmian() const;
  bool obieZerowe() const;
  KwotyPlatnosci przed() const { return {platnosc_karta_przed, platnosc_gotowka_przed}; }
  KwotyPlatnosci po() const { return {platnosc_karta, platnosc_gotowka}; }
};

struct WynikZmiany {
  bool zaksiegowano = false;
  // For the operator; empty when a change that is no booked change was
  // simply not done.
  std::string komunikat;
  int idKasy = 0;   // the new cash document
  int nrKasy = 0;   // its number
  std::string typ;  // "KP" or "KW"
};

// Books the change of receipt `id_paragonu` from `przed` (what the caller
// read) to `po`; `id_operatora` signs the cash document. After the commit
// the back-office buffers of the cash document and the receipt are
// refreshed. A lost connection is thrown; other errors roll back and answer
// with their message.
WynikZmiany zmienFormePlatnosci(db::TDM1& dm, int id_paragonu, const KwotyPlatnosci& przed,
                                const KwotyPlatnosci& po, int id_operatora);

}  // namespace vardum::terminals
