/*
 * Finds the text items of a laid-out page, returning pointers into the page's element list in
 * placement order; they stay valid only while that list is unchanged.
 */
#include "reports/page_model.h"

namespace vardum::reports {

std::vector<const TekstNaStronie*> Strona::teksty() const {
  std::vector<const TekstNaStronie*> wynik;
  for (const Element& e : elementy)
    if (const auto* t = std::get_if<TekstNaStronie>(&e)) wynik.push_back(t);
  return wynik;
}

const TekstNaStronie* Strona::tekst(const QString& t) const {
  for (const TekstNaStronie* x : teksty())
    if (x->tekst == t) return x;
  return nullptr;
}

}  // namespace vardum::reports
