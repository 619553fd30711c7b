/*
 * Keeps a card/cash split of a document's total in grosze. start fixes the total as card part plus
 * cash part. odswiez rebuilds the card part from that total and sets `kwota` to the card amount
 * still unpaid. realizuj raises the paid amount and zamienNaGotowke raises the cash part, and each
 * then calls odswiez again.
 */
#include "terminals/card_payment.h"

#include "terminals/sql_texts.h"
#include "util/rounding.h"

#include <algorithm>

namespace vardum::terminals {

std::int64_t zaplaconoDokumentu(db::TDM1& dm, char rodzaj, int id_pow) {
  auto q = dm.newQuery(db::TxKind::ReadOnly, tekstySql::kZaplaconoKarta);
  q.setParam("RODZAJ", std::string(1, rodzaj));
  q.setParam("ID_POW", id_pow);
  q.open();
  // No row gives 0; otherwise the sum is rounded to grosze half-even.
  return q.isEmpty() ? 0 : util::ToGroszeHalfEven(q.field(std::size_t{0}).toNumber());
}

void TPlatnoscKarta::start(std::int64_t zaplacono) {
  // The total is fixed here, so any later increase of the cash part is taken out of the card part.
  FDoZaplaty = platnosc_karta + platnosc_gotowka;
  FZaplacono = zaplacono;
  FWynik = TWynikOkna::Brak;
  odswiez();
}

void TPlatnoscKarta::odswiez() {
  platnosc_karta = FDoZaplaty - platnosc_gotowka;
  // For example, a total of 10000, a cash part of 2000 and 3000 already paid give a card part of
  // 8000 and `kwota` 50.00.
  FKwota = static_cast<long double>(platnosc_karta - FZaplacono) / 100.0L;
  if (kompletna()) FWynik = TWynikOkna::OK;
}

bool TPlatnoscKarta::realizuj(const std::function<bool(long double&)>& platnosc, std::string* komunikat) {
  if (FKwota < 0.005L) {
    if (komunikat) *komunikat = kKwotaZero;
    return false;
  }
  // The terminal charges at most the card part still unpaid: the receipt
  // records no more than that by card.
  long double kwota = std::min(FKwota, static_cast<long double>(platnosc_karta - FZaplacono) / 100.0L);
  if (kwota < 0.005L) {
    if (komunikat) *komunikat = kKwotaZero;
    return false;
  }
  if (!platnosc(kwota)) return false;
  // The amount counted is the one `platnosc` wrote back, which may differ from the amount
  // requested.
  FZaplacono += util::ToGroszeHalfEven(kwota);
  odswiez();
  return true;
}

void TPlatnoscKarta::zamienNaGotowke() {
  // Only the card part not paid yet can move to cash.
  const std::int64_t m = std::clamp<std::int64_t>(util::ToGroszeHalfEven(FKwota), 0,
                                                  std::max<std::int64_t>(0, platnosc_karta - FZaplacono));
  platnosc_gotowka += m;
  odswiez();
}

TWynikOkna TPlatnoscKarta::zamknij() {
  if (kompletna()) FWynik = TWynikOkna::OK;
  return FWynik;
}

}  // namespace vardum::terminals
