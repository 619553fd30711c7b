#pragma once

// The buyer's tax number dialog `Tnip_ed` without its screen: what the edit
// accepts, the check made on save, and the last number kept for the next bill.

#include <string>

namespace vardum::sales {

inline constexpr int kNipMaksDlugosc = 15;
inline constexpr const char* kNipNiepoprawny = "NIP niepoprawny";

// Digits and "-" only.
bool znakNipDozwolony(char c);
// `tekst` with the characters the edit refuses dropped, cut to 15 characters.
std::string filtrujNip(const std::string& tekst);
// The tax number check: exactly 10 digits (everything else ignored), the
// first nine weighed 6, 5, 7, 2, 3, 4, 5, 6, 7; the sum modulo 11 (10
// counting as 0) must equal the tenth.
bool nipPoprawny(const std::string& tekst);
// Save: an empty text is accepted (no tax number), else the check.
bool nipDoZapisu(const std::string& tekst);

// `RachunekKlienta`/`OstatniNIP`.
std::string ostatniNip();
void zapiszOstatniNip(const std::string& nip);

}  // namespace vardum::sales
