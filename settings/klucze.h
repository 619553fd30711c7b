#pragma once

// The station settings the settings window edits, as one table per place:
// the station's own keys (fixed sections) and the fiscal printer keys of one
// company (section "DrukarkaFiskalna", key + "_" + company id). Loading and
// saving both walk these tables. Each key's default is the default of the
// code that reads the key, so that an untouched value means the same to the
// window and to the station, and a value that did not change is not written.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace vardum::settings {

enum class Rodzaj { Tekst, Liczba, Flaga };

struct Klucz {
  const char* sekcja;
  const char* nazwa;
  Rodzaj rodzaj;
  const char* domyslna;  // as text: integers decimal, flags "1"/"0"
};

// Values by key name (names are unique across the sections of a table), as
// text: integers decimal, flags "1" or "0".
using Wartosci = std::map<std::string, std::string>;

// `DrukarkaRozliczenie` defaults to the system's default printer; its entry
// here has an empty default that wczytajStacje replaces.
std::span<const Klucz> kluczeStacji();
std::span<const Klucz> kluczeDrukarki();

// The store key of a fiscal printer value of company `firma`.
std::string kluczDrukarki(const Klucz& k, int firma);

// Reads the station keys; `drukarkaDomyslna` is the default of `DrukarkaRozliczenie`.
Wartosci wczytajStacje(const platform::SettingsStore& s, const std::string& drukarkaDomyslna);
// Reads the fiscal printer keys of `firma`.
Wartosci wczytajDrukarke(const platform::SettingsStore& s, int firma);

// The writes that turn `stare` into `nowe` (only the changed values; a
// value missing from `nowe` is left alone). `firma` names the company of
// the fiscal printer table; 0 for the station table.
std::vector<platform::SettingsValue> zmiany(std::span<const Klucz> klucze, const Wartosci& stare,
                                            const Wartosci& nowe, int firma = 0);

// Flag text ("1"/"0") and back.
inline std::string flaga(bool b) { return b ? "1" : "0"; }
inline bool flaga(const std::string& s) { return s == "1"; }

}  // namespace vardum::settings
