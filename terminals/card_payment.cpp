#include "terminals/card_payment.h"

#include "util/rounding.h"

#include <algorithm>

namespace vardum::terminals {

std::int64_t zaplaconoDokumentu(db::TDM1& dm, char rodzaj, int id_pow) {
  auto q =
      dm.newQuery(db::TxKind::ReadOnly,
                  "select coalesce(sum(KWOTA), 0) from KARTA_POTW_ZAPL where RODZAJ = :RODZAJ and ID_POW = "
                  ":ID_POW and STATUS = 'T'");
  q.setParam("RODZAJ", std::string(1, rodzaj));
  q.setParam("ID_POW", id_pow);
  q.open();
  return q.isEmpty() ? 0 : util::ToGroszeHalfEven(q.field(std::size_t{0}).toNumber());
}

void TPlatnoscKarta::start(std::int64_t zaplacono) {
  FDoZaplaty = platnosc_karta + platnosc_gotowka;
  FZaplacono = zaplacono;
  FWynik = TWynikOkna::Brak;
  odswiez();
}

void TPlatnoscKarta::odswiez() {
  platnosc_karta = FDoZaplaty - platnosc_gotowka;
  FKwota = static_cast<long double>(platnosc_karta - FZaplacono) / 100.0L;
  if (kompletna()) FWynik = TWynikOkna::OK;
}

bool TPlatnoscKarta::realizuj(const std::function<bool(long double&)>& platnosc, std::string* komunikat) {
  if (FKwota < 0.005L) {
    if (komunikat) *komunikat = kKwotaZero;
    return false;
  }
  long double kwota = FKwota;
  if (!platnosc(kwota)) return false;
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
