/*
 * Reads a guest's basket row once into StanKoszyka, and two checks read it differently. The issue
 * document's check refuses an unknown guest, a blocked basket or a limit that is used up. The room
 * charge's check compares a bill with what is left.
 */
#include "guests/basket_check.h"

#include "db/query.h"
#include "guests/sql_texts.h"
#include "util/rounding.h"

#include <algorithm>

namespace vardum::guests {

long double StanKoszyka::pozostalo() const {
  if (!znaleziony) return 0;
  // Clamped at zero: a limit of 100 with 120 on the basket leaves 0, not −20.
  return std::max<long double>(0, limit - naKoszyku);
}

StanKoszyka czytajStanKoszyka(db::Transaction& tr, int idKuracjusza) {
  db::Query q(tr, tekstySql::kKoszykKuracjusza);
  q.setParam("ID", idKuracjusza);
  q.open();
  StanKoszyka s;
  // No row leaves every field at its default, with znaleziony false.
  if (q.isEmpty()) return s;
  s.znaleziony = true;
  s.zablokowany = q.field("BLOKUJ_KOSZYK").toString() == "T";
  s.naKoszyku = q.field("NA_KOSZYKU").toNumber(0);
  s.limit = q.field("LIMIT").toNumber(0);
  return s;
}

std::string SprawdzKoszykKuracjusza(db::Transaction& tr, int idKuracjusza) {
  const StanKoszyka s = czytajStanKoszyka(tr, idKuracjusza);
  if (!s.znaleziony) return kNieOdnalezionoKuracjusza;
  if (s.zablokowany) return kKoszykZablokowanyDokument;
  // A limit of 100 with 100 already on the basket refuses, and so does a limit of 0.5 with an
  // empty basket.
  if (!(s.limit > s.naKoszyku) || s.limit < 1) return kLimitDokument;
  return {};
}

std::string sprawdzKoszykPokoju(db::Transaction& tr, int idKuracjusza, long double kwota) {
  const StanKoszyka s = czytajStanKoszyka(tr, idKuracjusza);
  // There is no check for an unknown guest here: pozostalo then gives 0, so any bill that rounds
  // above 0.00 is refused.
  if (s.zablokowany) return kKoszykZablokowany;
  // Both sides in whole grosze: a bill equal to what is left fits.
  if (util::R2(kwota) > util::R2(s.pozostalo()) + 0.001L) return kLimit;
  return {};
}

}  // namespace vardum::guests
