/*
 * Implements the station's settings by passing each read and write, unchanged, to a
 * platform::SettingsStore built for that one call. No state is kept between calls, so each read
 * returns whatever the store holds at that moment, including values written by another object.
 */
#include "platform/settings_store.h"
#include "terminals/ustawienia.h"

namespace vardum::terminals {

std::string TUstawieniaStacji::czytajTekst(const std::string& sekcja, const std::string& klucz,
                                           const std::string& domyslna) {
  return platform::SettingsStore().readString(sekcja, klucz, domyslna);
}

int TUstawieniaStacji::czytajLiczbe(const std::string& sekcja, const std::string& klucz, int domyslna) {
  return platform::SettingsStore().readInteger(sekcja, klucz, domyslna);
}

void TUstawieniaStacji::zapiszTekst(const std::string& sekcja, const std::string& klucz,
                                    const std::string& wartosc) {
  platform::SettingsStore().writeString(sekcja, klucz, wartosc);
}

void TUstawieniaStacji::zapiszLiczbe(const std::string& sekcja, const std::string& klucz, int wartosc) {
  platform::SettingsStore().writeInteger(sekcja, klucz, wartosc);
}

}  // namespace vardum::terminals
