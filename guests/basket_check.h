#pragma once

// Whether a guest's basket may take more: blocked baskets and the basket's
// value limit (`KURACJUSZE.BLOKUJ_KOSZYK`, `LIMIT_KOSZYKA` and the value
// already in `KURACJUSZE_KOSZYK`, discounts taken off).

#include "db/transaction.h"

#include <string>

namespace vardum::guests {

inline constexpr const char* kNieOdnalezionoKuracjusza = "Nie odnaleziono kuracjusza !!";
inline constexpr const char* kKoszykZablokowanyDokument = "KOSZYK ZABLOKOWANY !";
inline constexpr const char* kLimitDokument = "Przekroczony limit kwoty towarów/usług w koszyku !";
inline constexpr const char* kKoszykZablokowany = "Koszyk zablokowany!";
inline constexpr const char* kLimit = "Przekroczony limit kwoty towarów/usług w koszyku!";

// What the guest's basket holds and may hold.
struct StanKoszyka {
  bool znaleziony = false;
  bool zablokowany = false;  // `BLOKUJ_KOSZYK` = "T"
  long double naKoszyku = 0;
  long double limit = 0;
  // What may still go on: limit − value on the basket, at least 0 (0 when
  // the guest is not found).
  long double pozostalo() const;
};
StanKoszyka czytajStanKoszyka(db::Transaction& tr, int idKuracjusza);

// The issue document's check (`SprawdzKoszykKuracjusza`): the message, empty
// when the guest may receive goods. A limit below 1 or not above the value
// already on the basket refuses.
std::string SprawdzKoszykKuracjusza(db::Transaction& tr, int idKuracjusza);

// The room charge's check of a bill of `kwota`: the message, empty when the
// bill fits into what the basket may still take.
std::string sprawdzKoszykPokoju(db::Transaction& tr, int idKuracjusza, long double kwota);

}  // namespace vardum::guests
