/*
 * Plain checks behind the sale dialogs' OK buttons: appending a quick reason to the memo,
 * validating the quantity dialog's texts, and bounding a row split by the row's quantity.
 */
#include "sales/dialogs.h"

#include "util/formats.h"

#include <QString>

#include <cmath>

namespace vardum::sales {

std::string dopiszPrzyczyne(const std::string& memo, const std::string& przyczyna) {
  // The caption goes directly after the memo, and its trailing blank separates it from the next
  // caption; the 100-character cut counts UTF-16 units and applies after appending, so a caption
  // near the limit is truncated.
  return QString::fromStdString(memo + przyczyna + " ").left(100).toStdString();
}

std::optional<std::string> sprawdzZmiane(const DaneZmiany& d) {
  const auto staraIlosc = util::ParseNumber(d.staraIlosc);
  if (!staraIlosc) return std::string("Błąd starej ilości!");
  const auto nowaIlosc = util::ParseNumber(d.nowaIlosc);
  if (!nowaIlosc) return std::string("Podano błędną nową ilość!");
  if (*nowaIlosc < 0.0001L) return std::string("Nowa ilość musi być większa od zera!");
  if (!util::ParseNumber(d.staraCena)) return std::string("Błąd starej ceny!");
  const auto nowaCena = util::ParseNumber(d.nowaCena);
  if (!nowaCena) return std::string("Podano błędną nową cenę!");
  if (*nowaCena < 0.0001L) return std::string("Nowa cena musi być większa od zera!");
  return std::nullopt;
}

// Example: 3.7 truncates to 3, and 3 − 1 gives 2.
int maxCzesci(long double towar_ile) { return static_cast<int>(std::trunc(towar_ile)) - 1; }

std::optional<std::string> sprawdzPodzial(long double towar_ile, int podziel_ile) {
  // podziel_ile is an int, so this comparison rejects zero and every negative value.
  if (podziel_ile < 0.0001L) return std::string("Ilość musi być większa od 0!");
  if (podziel_ile > towar_ile)
    return "Ilość musi być mniejsza od " + std::to_string(static_cast<long long>(std::trunc(towar_ile))) +
           "!";
  return std::nullopt;
}

}  // namespace vardum::sales
