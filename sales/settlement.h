#pragma once

// Settling a bill on a retail receipt: the selected rows of a table become a
// numbered receipt (`DET_NAG`, `DET_POZ`, `DET_POZ_POW`, `DET_NAG_PL`,
// `DET_NIP`, the "KP" cash document in `KASA`, the pass payment) in one
// transaction, then the receipt is printed on the fiscal printer and marked
// as fiscalised. The cash and card buttons of the bill window call the
// button operations below; the pass button calls zatwierdz_paragon itself.
//
// What the settlement needs of windows comes in through interfaces: the
// authorising log-in (sales/dialogs.h Autoryzacja), the card payment window
// (OknoPlatnosciKarta), the change window (OknoReszty), the common message
// and wait dialogs (session::Dialogs) and the fiscal printer (DrukFiskalny).
//
// The bill window's use:
//   TRozliczenie r(dm, stacja, czytajUstawieniaRozliczenia(stacja.firma), dialogi, druk);
//   r.ustawOknoKarty(&oknoKarty);
//   r.ustawOknoReszty(&oknoReszty);
//   WynikPrzycisku w = r.gotowka(rachunek, autoryzacja, nipLabel, &ibtran);
//   if (w.wyczyscNip) { nipLabel = ""; OstatniNIP = ""; }
//   if (w.zamknijRachunek) close();
// (the window ignores clicks of a disabled button and switches its buttons
// off while the call runs).

#include "db/connection.h"
#include "sales/dialogs.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "session/login.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vardum::sales {

class TRachunek;

// Messages of the settlement.
namespace komunikaty_paragonu {
inline constexpr const char* kBladTransakcji = "Błąd rejestracji Paragonu!";
inline constexpr const char* kBrakRejestru = "Błąd wyboru rejestru sprzedaży stanowiska !";
inline constexpr const char* kZlyRejestr = "Błąd wyboru rejestru sprzedaży [";  // + register + "]"
inline constexpr const char* kBrakPozycji = "Błąd odczytu pozycji paragonu !";
inline constexpr const char* kBladNaglowka = "Błąd zapisu nagłówka pargonu paragonu !";
inline constexpr const char* kBladTerminala = "Błąd komuinikacji z terminalem !";
inline constexpr const char* kNumerowanie = "Numerowanie paragonu";  // lock message prefix
inline constexpr const char* kBladNumeru = "Numerowanie paragonu nie powiodło się!";
inline constexpr const char* kBladPozycji = "Błąd dodawania pozycji ! [";
inline constexpr const char* kBladPowiazanej = "Błąd dodawania pozycji powiązanej ! [";
inline constexpr const char* kBladPowiazanych = "Błąd dodawania pozycji powiązanych ! [";
inline constexpr const char* kBladKasowania = "Błąd kasowania pozycji !";
inline constexpr const char* kBladNumeruKasy = "Błąd nadani numeru dokumentu kasowego !";
inline constexpr const char* kBladZatwierdzenia = "Błąd zatweerdzania paragonu !";
inline constexpr const char* kBladSumy = "Błąd sumy paragonu!";
// Ours: the steps the original never checked.
inline constexpr const char* kBladPlatnosci = "Błąd zapisu płatności paragonu !";
inline constexpr const char* kBladNip = "Błąd zapisu numeru NIP paragonu !";
inline constexpr const char* kBladKarnetu = "Błąd zapisu płatności karnetem !";
inline constexpr const char* kNumerowanieKasy = "Numerowanie KP/KW";  // lock message prefix
}  // namespace komunikaty_paragonu

// The registers receipts may not use.
bool rejestrZabroniony(const std::string& rejestr);

// Card and cash parts in whole grosze.
struct PodzialPlatnosci {
  std::int64_t karta = 0;
  std::int64_t gotowka = 0;
  bool operator==(const PodzialPlatnosci&) const = default;
};
// amount × 100 rounded to the nearest whole grosz, halves to even.
std::int64_t naGrosze(long double kwota);

// The card payment window (`Tplat_karta`): collects the card part of
// document (`typ`, `id`) on the terminal. The final split on OK, nothing when
// the cashier went back.
class OknoPlatnosciKarta {
 public:
  virtual ~OknoPlatnosciKarta() = default;
  virtual std::optional<PodzialPlatnosci> pokaz(const session::R_oper& op, char typ, int id,
                                                PodzialPlatnosci podzial) = 0;
};

// The change window (`Treszta`) for an amount due.
class OknoReszty {
 public:
  virtual ~OknoReszty() = default;
  virtual void pokaz(long double kwota) = 0;
};

// The fiscal printer as the settlement sees it.
class DrukFiskalny {
 public:
  virtual ~DrukFiskalny() = default;
  // `OtworzKasetkeStanowiska`: opens the drawer under the station's settings.
  virtual void otworzKasetke(int firma, long double kwota) = 0;
  // `FiskalizujDokument`(firma, "P", op, id): prints a stored receipt. The
  // printer shows its own messages. Database errors are thrown.
  virtual bool fiskalizuj(int firma, const QString& op, int id) = 0;
};
// The station's printer (fiscal/fiscal_printer.h).
class DrukFiskalnyStacji : public DrukFiskalny {
 public:
  void otworzKasetke(int firma, long double kwota) override;
  bool fiskalizuj(int firma, const QString& op, int id) override;
};

// Settings the settlement reads.
struct UstawieniaRozliczenia {
  std::string wymusPrefix;            // `EdycjaFaktury`/`WymusPrefix`, as stored
  std::string terminalIp;             // `Program`/`TerminalKartPlatniczychIP`
  bool fiskalizuj = true;             // `DrukarkaFiskalna`/`FiskalizujParagonyNaTymKomputerze_` + firm
  bool niePokazujOknaReszty = false;  // `vardum.jxt`/`NiePokazujOknaReszty`

  // A terminal is configured: the address is neither empty nor "0.0.0.0".
  bool terminal() const;
};
// From the station's settings store.
UstawieniaRozliczenia czytajUstawieniaRozliczenia(int firma);

// What to settle: the rows of table `stolik` of sale point `bar` matching
// `filtr` (the bill's row filter without prefix, sub-bill rule; empty: all
// rows), and the buyer's tax number as shown (`nipLabel`).
struct DaneParagonu {
  std::string bar;
  int stolik = 0;
  std::string filtr;
  std::string nip;
  // The bill's read transaction, committed (retaining) before the
  // settlement starts; may be null.
  db::Transaction* odczyt = nullptr;
};

// Outcome of zatwierdz_paragon.
struct WynikParagonu {
  // 0 completed or stopped with a message; 3 completed, but moving the
  // identification records of a component line failed; 4 the commit failed.
  int kod = 0;
  bool zakonczony = false;  // the receipt was committed
  int idNaglowka = 0;       // of the committed receipt
  int numer = 0;
  int idKasy = 0;  // the cash document, 0 when none
  bool zmianaPodzialu = false;
  long double karta = 0;  // the parts recorded
  long double gotowka = 0;
  bool zafiskalizowany = false;
  std::string komunikat;  // the message that stopped it (empty when completed)
};

// Outcome of a button (cash or card).
struct WynikPrzycisku {
  bool wykonano = false;  // passed the checks and the authorisation
  WynikParagonu paragon;
  bool wyczyscNip = false;       // the bill became empty: clear `nipLabel` and `OstatniNIP`
  bool zamknijRachunek = false;  // no row left: close the bill window
};

class TRozliczenie {
 public:
  TRozliczenie(db::TDM1& dm, const SalesView& stacja, UstawieniaRozliczenia ustawienia,
               session::Dialogs& dialogi, DrukFiskalny& druk);

  void ustawOknoKarty(OknoPlatnosciKarta* okno) { FOknoKarty = okno; }
  void ustawOknoReszty(OknoReszty* okno) { FOknoReszty = okno; }
  // The settlement time (station clock unless given).
  void ustawZegar(std::function<QDateTime()> zegar) { FZegar = std::move(zegar); }
  UstawieniaRozliczenia& ustawienia() { return FUst; }

  // The central settlement; amounts are money, `id_karnetu` −1 when no
  // pass pays. Messages are shown through the dialogs.
  WynikParagonu zatwierdz_paragon(const session::R_oper& op, const DaneParagonu& dane, int id_karnetu,
                                  long double kwota_karnet, long double karta, long double gotowka);

  // The cash and card buttons: zero-line check, amount due, the authorising
  // log-in that always asks who takes the money (purpose 568 / 565, right
  // 149), the settlement under the wait window for the operator who
  // authorised, the change window after a completed cash sale, refresh of
  // the bill.
  WynikPrzycisku gotowka(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                         db::Transaction* odczyt = nullptr);
  WynikPrzycisku karta(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                       db::Transaction* odczyt = nullptr);

 private:
  WynikPrzycisku przycisk(bool gotowkowy, TRachunek& rachunek, Autoryzacja& autoryzacja,
                          const std::string& nip, db::Transaction* odczyt);
  void pokaz(const std::string& tekst);
  void fiskalizacja(const session::R_oper& op, WynikParagonu& w);

  db::TDM1& FDm;
  const SalesView& FStacja;
  UstawieniaRozliczenia FUst;
  session::Dialogs& FDialogi;
  DrukFiskalny& FDruk;
  OknoPlatnosciKarta* FOknoKarty = nullptr;
  OknoReszty* FOknoReszty = nullptr;
  std::function<QDateTime()> FZegar;
};

// Right and purpose codes of the settlement buttons.
inline constexpr int kPrawoRozliczenia = 149;
inline constexpr int kCelGotowka = 568;
inline constexpr int kCelKarta = 565;

}  // namespace vardum::sales
