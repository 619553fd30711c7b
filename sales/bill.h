#pragma once

// The logic behind the bill window `Trachunek_szcz`: the rows of one table,
// marks (`haczyki`), courses (`knk_lista`), sub-bills, totals, the cell
// texts of the grid, the buttons' visibility rules and the kitchen order.
// The window shows what this computes and refreshes after every action.

#include "db/connection.h"
#include "reports/ticket_print.h"
#include "sales/basket.h"
#include "sales/sales_view.h"
#include "session/dialogs.h"
#include "util/wydruk.h"

#include <optional>
#include <string>
#include <vector>

namespace vardum::sales {

inline constexpr const char* kKarnetAktywny =
    "select 'T' from KARNET_KWOTOWY K where K.AKTYWNY = 'T' and K.WAZNOSC_DO >= current_date and "
    "K.KWOTA_DO_WYKORZYSTANIA>0.00 rows 1";
inline constexpr const char* kBiezacyParagon = "BIEŻĄCY PARAGON";

// Title of grid column 0: the header picture and the hidden mark count
// "<!--[@ZAZN:n]-->".
std::string tytulZaznaczenia(int obrazek, int liczba);
// The count read back from the title (0 without the tag or when it is no number).
int liczbaZTytulu(const std::string& tytul);

// Cell texts and pictures of the grid columns.
std::string komorkaZaznaczenia(bool zaznaczony);
std::string komorkaNazwy(const WierszKoszyka& w, bool szeroki_ekran);
std::string komorkaKaucji(const WierszKoszyka& w);
int obrazekUwag(const WierszKoszyka& w);
int obrazekKolejnosci(int kurs);
std::string komorkaIlosci(const WierszKoszyka& w);
int obrazekPodzialu(const WierszKoszyka& w);  // -1: none
std::string komorkaRabatu(const WierszKoszyka& w);
std::string komorkaWartosci(const WierszKoszyka& w);
int obrazekPodrachunku(const WierszKoszyka& w);
// "0.##"
std::string formatKrotki(long double v);

// Visibility of the buttons that depend on settings (read when shown).
struct UstawieniaRachunku {
  bool edycjaPozycji = true;     // `EdycjaPozycji`
  bool usunieciePozycji = true;  // `UsunieciePozycji`
  bool przenoszenieNaBasen = false;
  bool listaParagonowWidoczna = true;  // the main window's receipt list (openers from the tables)
};
struct WidocznoscPrzyciskow {
  bool edytuj_pozycje = true, usun_pozycje = true, rs = false, basen = false, wz = true, karnet = false;
  bool gotowka = true, karta = true, pokoj = true, dw = true;
};
WidocznoscPrzyciskow widocznosc(const UstawieniaRachunku& u, const SalesView& s, bool karnetAktywny);
// Some amount pass can still pay.
bool karnetAktywny(db::TDM1& dm);

// Kitchen and course tickets as the bill hands them to the ticket printout.
enum class RodzajBonu { Nowe, Wybrane, Wszystkie };
struct BonZamowienia {
  RodzajBonu rodzaj = RodzajBonu::Nowe;
  int stolik = 0;
  std::string filtr;  // marked-row filter ("K.") for Wybrane
  int kolejnosc = 0;  // course (course ticket)
  int nr_nowe = 0;
  std::string uwagi;
  bool pomijajSkladowe = false;  // "pomijaj składowe posiłków"
  std::string opisStolika;       // `Label4`
  int marginesMm = 0;            // "Margines": left page margin
  std::string tytul;
  std::string drukarka;
  int kopie = 1;
  bool dodatkowaKopia = false;
  std::string bar;  // the station's sale point
};
class DrukBonow {
 public:
  virtual ~DrukBonow() = default;
  // Names of the printers installed on the station.
  virtual std::vector<std::string> zainstalowane() = 0;
  // The table's order on each of `drukarki`: numbered when the printer has
  // rows never sent, printed, and its rows marked printed only when that
  // printer accepted the job.
  virtual reports::WynikZamowienia zamowienie(const BonZamowienia& bon,
                                              const std::vector<std::string>& drukarki) = 0;
  // One ticket that marks nothing: the extra copy or a course release.
  virtual reports::WynikBonu drukuj(const BonZamowienia& bon) = 0;
};
// The issue document dialog in kitchen-order mode: modal result 1 new rows,
// 6 marked rows, 12 all rows, anything else nothing.
struct WyborZamowienia {
  int wynik = 0;
  std::string uwagi;
  bool pomijajSkladowe = false;
  bool kopia = false;  // "drukuj kopię na drukarce:"
  std::string drukarkaKopii;
};
class OknoZamowienia {
 public:
  virtual ~OknoZamowienia() = default;
  virtual WyborZamowienia pokaz(bool saNoweDoDruku, bool saZaznaczone) = 0;
};

class TRachunek {
 public:
  TRachunek(db::TDM1& dm, const SalesView& stacja);

  // Shows table `stolik`: empties the marks and courses, reads the rows.
  void pokaz(int stolik);
  // Re-reads the rows (the current row stays on its id when it is still
  // there) and reloads `knk_lista` from `KOLEJNOSC`.
  void odswiez();
  // Closing: writes `knk_lista` back (errors swallowed).
  void zamknij();

  int stolik() const { return FStolik; }
  const std::vector<WierszKoszyka>& wiersze() const { return FWiersze; }
  bool pusty() const { return FWiersze.empty(); }
  int biezacy() const { return FBiezacy; }
  void ustawBiezacy(int idx);
  bool przejdzDoId(int id);
  const WierszKoszyka* biezacyWiersz() const;

  Haczyki& haczyki() { return FHaczyki; }
  ListaKolejnosci& knk_lista() { return FKnk; }
  bool zaznaczony(int idx) const;
  int zaznaczone() const { return liczbaZaznaczonych(FWiersze, FHaczyki); }
  // Indexes of marked rows, in view order.
  std::vector<int> indeksyZaznaczonych() const;

  // Bill total over all rows or the selected rows; stores the deposit part.
  long double suma_rachunku(bool wszystkie);
  long double kaucje_suma() const { return FKaucjeSuma; }
  std::string filtr_pozycji(const std::string& prefix, bool tylkoZaznaczone) const;
  bool sprawdz_pozycje_zerowe() const { return pozycjeNiezerowe(FWiersze); }

  struct Sumy {
    std::string label2;
    std::string label6;
    bool label6Widoczny = false;
  };
  Sumy odswiez_sumy();

  // Grid actions.
  void przelaczZaznaczenie(int idx);  // column 0, double click
  void odwrocWszystkie();             // header of column 0
  int nastepnaKolejnosc(int idx);     // column 4: old mod 5 + 1, kept until closing
  int kolejnosc(int idx);             // course of the row in `knk_lista`
  bool nastepnyPodrachunek(int idx);  // column 9, stored at once
  bool podrachunekJeden(int idx);     // right click on column 9

  bool rabatujWidoczny() const;
  bool kaucjaWidoczna() const;  // `kaucja_pozycji`: the current row has a deposit definition
  int szerokoscKolumnyKaucji() const;
  std::string tytulKolumny0() const;

  // Kitchen order (`zm_kucnia`); messages through `dialogi`.
  // A `margines` that is not a number refuses with its message before
  // anything is asked or drawn.
  Wynik zamowienie(OknoZamowienia& okno, DrukBonow& druk, session::Dialogs& dialogi,
                   const std::string& opisStolika, const util::MarginesWydruku& margines);
  // Course ticket (header of column 4); the printers that did not print
  // are named through `dialogi`.
  Wynik bonKolejnosci(DrukBonow& druk, session::Dialogs& dialogi, const std::string& opisStolika);

  db::TDM1& dm() { return FDm; }
  const SalesView& stacja() const { return FStacja; }

 private:
  std::vector<std::string> drukarkiWierszy(const std::vector<int>& indeksy, DrukBonow& druk) const;

  db::TDM1& FDm;
  const SalesView& FStacja;
  int FStolik = 0;
  std::vector<WierszKoszyka> FWiersze;
  int FBiezacy = -1;
  Haczyki FHaczyki;
  ListaKolejnosci FKnk;
  long double FKaucjeSuma = 0;
};

}  // namespace vardum::sales
