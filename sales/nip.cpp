#include "sales/nip.h"

#include "platform/settings_store.h"

namespace vardum::sales {

bool znakNipDozwolony(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::string filtrujNip(const std::string& tekst) {
  std::string w;
  for (char c : tekst)
    if (znakNipDozwolony(c) && w.size() < static_cast<std::size_t>(kNipMaksDlugosc)) w += c;
  return w;
}

bool nipPoprawny(const std::string& tekst) {
  std::string c;
  for (char z : tekst)
    if (z >= '0' && z <= '9') c += z;
  if (c.size() != 10) return false;
  static constexpr int kWagi[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
  int suma = 0;
  for (int i = 0; i < 9; ++i) suma += (c[i] - '0') * kWagi[i];
  int kontrolna = suma % 11;
  if (kontrolna == 10) kontrolna = 0;
  return c[9] - '0' == kontrolna;
}

bool nipDoZapisu(const std::string& tekst) { return tekst.empty() || nipPoprawny(tekst); }

std::string ostatniNip() { return platform::SettingsStore().readString("RachunekKlienta", "OstatniNIP", ""); }

void zapiszOstatniNip(const std::string& nip) {
  platform::SettingsStore().writeString("RachunekKlienta", "OstatniNIP", nip);
}

}  // namespace vardum::sales
