/*
 * Limits the tax-number edit to digits and dashes, validates the number on save, and keeps the
 * last number under RachunekKlienta/OstatniNIP.
 */
#include "sales/nip.h"

#include "platform/settings_store.h"
#include "util/nip.h"

namespace vardum::sales {

bool znakNipDozwolony(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::string filtrujNip(const std::string& tekst) {
  std::string w;
  for (char c : tekst)
    if (znakNipDozwolony(c) && w.size() < static_cast<std::size_t>(kNipMaksDlugosc)) w += c;
  return w;
}

bool nipPoprawny(const std::string& tekst) { return util::NipDigitsValid(tekst); }

bool nipDoZapisu(const std::string& tekst) { return tekst.empty() || nipPoprawny(tekst); }

std::string ostatniNip() { return platform::SettingsStore().readString("RachunekKlienta", "OstatniNIP", ""); }

void zapiszOstatniNip(const std::string& nip) {
  platform::SettingsStore().writeString("RachunekKlienta", "OstatniNIP", nip);
}

}  // namespace vardum::sales
