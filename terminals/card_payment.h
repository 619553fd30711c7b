#pragma once

// The card payment window `Tplat_karta` without its screen: the split of a
// document's total into a card part and a cash part in whole grosze, the
// amount already paid on the terminal for the document, the terminal
// payments and the moves to cash, and when the window is complete.

#include "db/connection.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vardum::terminals {

inline constexpr const char* kKwotaZero = "Kwota musi być większa od 0,00zł!";

// Approved payments of document (`rodzaj`, `id_pow`) in KARTA_POTW_ZAPL, in
// grosze. Database errors reach the caller.
std::int64_t zaplaconoDokumentu(db::TDM1& dm, char rodzaj, int id_pow);

enum class TWynikOkna { Brak, OK, Anuluj };

class TPlatnoscKarta {
 public:
  // The caller's part of the contract.
  std::int64_t platnosc_karta = 0;
  std::int64_t platnosc_gotowka = 0;
  int id_platnosci = 0;
  char typ_platnosci = 'P';

  // On show: the total and the amount already paid.
  void start(std::int64_t zaplacono);

  std::int64_t platnosc_dozaplaty() const { return FDoZaplaty; }
  std::int64_t platnosc_zaplacono() const { return FZaplacono; }
  // The amount in `kwota` (the next payment or move), money.
  long double kwota() const { return FKwota; }
  void ustawKwote(long double k) { FKwota = k; }
  bool kompletna() const { return platnosc_karta <= FZaplacono; }
  TWynikOkna wynik() const { return FWynik; }

  // `odswiez`: card part = total − cash part; `kwota` = what remains to pay
  // by card; OK when the card part is covered.
  void odswiez();

  // "Realizuj" with the amount in `kwota`, at most the card part still
  // unpaid: nothing but `komunikat` (the refusal text) below 0.005; else
  // `platnosc` runs the terminal payment (true: approved, the amount
  // approved written back) and the approved amount counts as paid. Returns
  // true when a payment was approved.
  bool realizuj(const std::function<bool(long double&)>& platnosc, std::string* komunikat);

  // "Zamień na gotówkę": moves `kwota` (at most the card part still unpaid)
  // to cash.
  void zamienNaGotowke();
  // "Pomiń płatność": OK with the current split. "Wróć": cancel.
  void pomin() { FWynik = TWynikOkna::OK; }
  void wroc() { FWynik = TWynikOkna::Anuluj; }
  // Closing for any reason: OK whenever the card part is covered.
  TWynikOkna zamknij();

 private:
  std::int64_t FDoZaplaty = 0;
  std::int64_t FZaplacono = 0;
  long double FKwota = 0;
  TWynikOkna FWynik = TWynikOkna::Brak;
};

}  // namespace vardum::terminals
