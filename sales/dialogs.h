#pragma once

// What the sales logic asks of windows in the middle of an operation: the
// authorising log-in, the reason of a change, the quantity dialog, the split
// dialog, the choice of a table. The windows (sales/ui) implement these; the
// rules of their OK buttons are plain functions here.

#include "session/login.h"

#include <array>
#include <optional>
#include <string>

namespace vardum::sales {

// Rights and purpose codes of the bill.
inline constexpr int kPrawoRedukcji = 205;     // reduce or remove goods
inline constexpr int kPrawoPowiazanych = 120;  // switch related goods of a service
inline constexpr int kCelEdycji = 564;         // row edit
inline constexpr int kCelUsuniecia = 569;      // row deletion
inline constexpr int kCelPowiazanych = 571;    // related goods

// The authorising log-in of the bill's operations, in its two forms. The
// application implements them with session::autoryzuj, session::autoryzujZawsze and
// session::zalogujDoOperacji.
class Autoryzacja {
 public:
  virtual ~Autoryzacja() = default;
  // Quiet check of the logged-in operator, else the log-in window with the
  // purpose code and a check with the refusal message (row edit, deletion,
  // related goods). The operator who passed, or nothing.
  virtual std::optional<session::R_oper> autoryzuj(const session::R_oper& zalogowany, int prawo, int cel) = 0;
  // Always the log-in window with the purpose code, then the check with the
  // refusal message (settling, pass, room, issue document): the operator
  // who authorised, or nothing when cancelled or refused.
  virtual std::optional<session::R_oper> autoryzujZawsze(int prawo, int cel) = 0;
  // Always the log-in window, no rights check (goods-issue note).
  virtual std::optional<session::R_oper> zalogujDoOperacji(int cel) = 0;
};

// The reason dialog `Tprzycz_zmiany`: the typed reason on OK, nothing on cancel.
class PrzyczynaZmiany {
 public:
  virtual ~PrzyczynaZmiany() = default;
  virtual std::optional<std::string> pytaj() = 0;
};
// Defaults of `TextPrzyczyna1` … `TextPrzyczyna4` (section "vardum.jxt").
inline const std::array<std::string, 4> kDomyslnePrzyczyny = {"Pomyłka kelnera", "Zgoda przełożonego",
                                                              "Rezygnacja klienta", "Reklamacja"};
// A quick-reason panel touched: the memo text with the caption and a blank
// appended (the memo keeps at most 100 characters).
std::string dopiszPrzyczyne(const std::string& memo, const std::string& przyczyna);

// The quantity dialog `Tilosc_zmiana` (caption "Zmiana").
struct DaneZmiany {
  std::string nazwa;
  std::string staraIlosc, nowaIlosc;
  std::string staraCena, nowaCena;
  std::string opis;           // "Uwagi na kuchnię:"
  bool cenaWidoczna = false;  // price controls shown (`MODYFIKACJA_CENY` = "T")
  bool focus_na_opis = false;
};
class IloscZmiana {
 public:
  virtual ~IloscZmiana() = default;
  // Shows the dialog with `d`; on OK (after sprawdzZmiane passed) writes the
  // entered texts back and answers true; cancel answers false.
  virtual bool pokaz(DaneZmiany& d) = 0;
};
// The OK checks of the quantity dialog, in order; the message of the first
// that fails, or nothing.
std::optional<std::string> sprawdzZmiane(const DaneZmiany& d);

// The split dialog `Tpodz_poz`.
enum class TrybPodzialu { Anuluj, Wydziel, Podziel };
struct WyborPodzialu {
  TrybPodzialu tryb = TrybPodzialu::Anuluj;
  int podziel_ile = 1;
};
class PodzialPozycji {
 public:
  virtual ~PodzialPozycji() = default;
  virtual WyborPodzialu pokaz(const std::string& nazwa, long double towar_ile) = 0;
};
// `max_ilosc`: the quantity truncated, minus 1.
int maxCzesci(long double towar_ile);
// The checks of `wydziel` and `podziel`: the message, or nothing.
std::optional<std::string> sprawdzPodzial(long double towar_ile, int podziel_ile);

// The table selection in choose mode (moving rows): the chosen table, or
// nothing on cancel.
class WyborStolika {
 public:
  virtual ~WyborStolika() = default;
  virtual std::optional<int> wybierz() = 0;
};

}  // namespace vardum::sales
