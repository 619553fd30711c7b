/*
 * Computes what the change window shows: cash amounts to suggest for an amount due, the three
 * quick-key amounts and labels from a config file, and the TReszta state. TReszta keeps the amount
 * as first given, the current amount due and the cash. A change of the amount due of at least 0.01
 * in magnitude refills the suggestions through podpowiedziReszty and makes the first suggestion
 * the cash.
 */
#include "sales/change.h"

#include "util/formats.h"
#include "util/rounding.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vardum::sales {

// Walks note combinations depth first, largest denomination first, never going back to a larger
// note, from index i0 up. Each combination grows until its sum reaches x. A sum above x becomes a
// candidate, and an exact sum is not listed. Each amount keeps its smallest note count. The best
// candidate has the fewest notes, then the smaller amount; other candidates stay only within three
// notes of it.
std::vector<std::int64_t> podpowiedziReszty(std::int64_t x) {
  // An amount due below 0.01 (also a negative one) has nothing to suggest.
  if (x < 1) return {};
  // t = x / 20, at most 10 (all in grosze: compare d × 20 with x).
  int i0 = 12;
  for (int i = 0; i <= 12; ++i) {
    // Example: x = 1730 gives i0 = 6, because 100 × 20 = 2000 ≥ 1730 but 50 × 20 = 1000 is not.
    // From 20000 due upwards, i0 is 9.
    const bool nieMniej = x >= 20000 ? kNominaly[i] >= 1000 : kNominaly[i] * 20 >= x;
    if (nieMniej) {
      i0 = i;
      break;
    }
  }
  struct Kandydat {
    std::int64_t kwota;
    std::size_t banknoty;
  };
  std::vector<Kandydat> lista;
  std::vector<int> stos;
  std::int64_t s = 0;
  int j = 12;
  std::size_t najlepszaLiczba = SIZE_MAX;
  std::int64_t najlepszaKwota = 0;
  while (j >= i0) {
    if (s < x) {
      stos.push_back(j);
      s += kNominaly[j];
      continue;
    }
    if (s > x) {
      const std::size_t n = stos.size();
      auto it = std::find_if(lista.begin(), lista.end(), [&](const Kandydat& k) { return k.kwota == s; });
      if (it == lista.end())
        lista.push_back({s, n});
      else
        it->banknoty = std::min(it->banknoty, n);
      // For x = 1730, 10000, 5000 and 2000 each overshoot with one note, and the ties go to the
      // smaller amount, so 2000 ends best. 1000 + 1000 later reaches 2000 with two notes and
      // leaves its count at 1.
      if (n < najlepszaLiczba || (n == najlepszaLiczba && s < najlepszaKwota)) {
        najlepszaKwota = s;
        najlepszaLiczba = n;
      }
    }
    // Take the last note back (s ≥ x > 0: the stack holds it).
    s -= kNominaly[j];
    j = stos.back() - 1;
    stos.pop_back();
    // The next denomination would fall below i0, so the note under the top is taken back too and
    // the search moves on at that level.
    if (j < i0 && !stos.empty()) {
      s -= kNominaly[stos.back()];
      j = stos.back() - 1;
      stos.pop_back();
    }
  }
  std::vector<std::int64_t> wynik;
  if (lista.empty()) return wynik;
  wynik.push_back(najlepszaKwota);
  for (const Kandydat& k : lista)
    if (k.kwota != najlepszaKwota && k.banknoty <= najlepszaLiczba + 3) wynik.push_back(k.kwota);
  return wynik;
}

std::array<SzybkiKlawisz, 3> szybkieKlawisze(const std::vector<std::string>& linie) {
  static constexpr long double kDomyslne[3] = {50, 100, 150};
  std::array<SzybkiKlawisz, 3> k;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto liczba = i < linie.size() ? util::ParseNumber(linie[i]) : std::nullopt;
    k[i].kwota = liczba ? *liczba : kDomyslne[i];
    const std::string tekst = util::FormatNumber(k[i].kwota, 2);
    k[i].napis = k[i].kwota > 0.009L ? "+" + tekst : tekst;
  }
  return k;
}

std::array<SzybkiKlawisz, 3> czytajSzybkieKlawisze(const std::string& katalog) {
  QFile plik(QString::fromStdString(katalog) + QStringLiteral("/") + QString::fromLatin1(kPlikReszty));
  if (!plik.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Without the file the labels become whole numbers instead of the two-decimal text.
    auto k = szybkieKlawisze({});
    k[0].napis = "+50";
    k[1].napis = "+100";
    k[2].napis = "+150";
    return k;
  }
  std::vector<std::string> linie;
  QTextStream in(&plik);
  while (linie.size() < 3 && !in.atEnd()) linie.push_back(in.readLine().trimmed().toStdString());
  return szybkieKlawisze(linie);
}

bool separatorDozwolony(const std::string& tekst) { return tekst.find(',') == std::string::npos; }

TReszta::TReszta(long double kwota) {
  FPamiec = util::R2(kwota);
  FDoZaplaty = kwota;
  wypelnij();
}

std::string TReszta::resztaTekst() const { return util::FormatNumber(reszta(), 2); }

void TReszta::ustawDoZaplaty(long double kwota) {
  FDoZaplaty = kwota;
  if (std::fabs(static_cast<double>(kwota)) >= 0.01) wypelnij();
}

void TReszta::wypelnij() {
  FPodpowiedzi.clear();
  for (std::int64_t g : podpowiedziReszty(util::ToGrosze(FDoZaplaty)))
    FPodpowiedzi.push_back(util::FormatNumber(static_cast<long double>(g) / 100.0L, 2));
  // The cash resets to 0 first, so an amount due with no suggestions (zero or negative grosze)
  // leaves no earlier cash behind.
  FGotowka = 0;
  if (!FPodpowiedzi.empty()) wybierzPodpowiedz(0);
}

void TReszta::wybierzPodpowiedz(int indeks) {
  if (indeks < 0 || indeks >= static_cast<int>(FPodpowiedzi.size())) return;
  // Out-of-range indexes change nothing.
  FGotowka = util::ParseNumber(FPodpowiedzi[indeks]).value_or(0);
}

}  // namespace vardum::sales
