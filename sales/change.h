#pragma once

// The change window `Treszta` without its screen: the amount due, the cash
// handed over, the change, the suggested amounts the customer may hand over
// and the three quick keys read from "reszta.cfg". It stores nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vardum::sales {

inline constexpr const char* kPlikReszty = "reszta.cfg";
inline constexpr int kTimeOutReszty = 120;

// Denominations in grosze, index 0 to 12.
inline constexpr std::array<std::int64_t, 13> kNominaly = {1,   2,   5,    10,   20,   50,   100,
                                                           200, 500, 1000, 2000, 5000, 10000};

// Suggested amounts (in grosze) for an amount due of `x` grosze, in the
// order the window lists them: the best amount first, then the others in
// the order they were found. Nothing for an amount due below 0.01.
std::vector<std::int64_t> podpowiedziReszty(std::int64_t x);

struct SzybkiKlawisz {
  long double kwota = 0;
  std::string napis;  // "+50", "+100,00", "-10,00"
};
// The quick keys from "reszta.cfg" in `katalog` (defaults without the file).
std::array<SzybkiKlawisz, 3> czytajSzybkieKlawisze(const std::string& katalog);
// The same from the file's lines.
std::array<SzybkiKlawisz, 3> szybkieKlawisze(const std::vector<std::string>& linie);

// The keypad's decimal separator is refused when the cash text holds one.
bool separatorDozwolony(const std::string& tekst);

class TReszta {
 public:
  // `reszta_gotowki`: filled for `kwota`.
  explicit TReszta(long double kwota);

  long double pamiec() const { return FPamiec; }
  long double zo_zaplaty() const { return FDoZaplaty; }
  long double gotowka() const { return FGotowka; }
  long double reszta() const { return FGotowka - FDoZaplaty; }
  // Change text with 2 decimals (negative while the cash is short).
  std::string resztaTekst() const;
  // Suggestions as shown, with 2 decimals.
  const std::vector<std::string>& podpowiedz() const { return FPodpowiedzi; }

  // The amount due changed (suggestions refilled when it is at least 0.01
  // in magnitude; the cash then takes the first one).
  void ustawDoZaplaty(long double kwota);
  void ustawGotowke(long double kwota) { FGotowka = kwota; }
  // A suggestion touched becomes the cash (0 when it cannot be read).
  void wybierzPodpowiedz(int indeks);
  // A quick key adds its amount to the amount due.
  void dodaj(long double kwota) { ustawDoZaplaty(FDoZaplaty + kwota); }
  // "Do zapłaty:" restores the amount due.
  void przywroc() { ustawDoZaplaty(FPamiec); }

 private:
  void wypelnij();

  long double FPamiec = 0;
  long double FDoZaplaty = 0;
  long double FGotowka = 0;
  std::vector<std::string> FPodpowiedzi;
};

}  // namespace vardum::sales
