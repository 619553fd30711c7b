/*
 * Reads and writes the layout file through platform::IniFile, one numbered section per button, and
 * lists the tables that a new layout would clear. wczytajUklad fills all three arrays from a
 * single load. zapiszUklad compares the old and new layouts value by value, writes only the keys
 * that differ into the file as loaded, then saves once, so keys and sections this code does not
 * know stay in the file.
 */
#include "settings/uklad.h"

#include "platform/ini_file.h"
#include "session/station_settings.h"
#include "util/text.h"

namespace vardum::settings {
namespace {

// Section numbers start at 1: array index 0 is "STOLIK1" and index 48 is "STOLIK49".
std::string stolik(int n) { return "STOLIK" + std::to_string(n); }
std::string kategoria(int n) { return "KATEGORIA" + std::to_string(n); }

// Writes the value when it changed; true when it did.
bool zmien(platform::IniFile& ini, const std::string& sekcja, const char* klucz, const std::string& stara,
           const std::string& nowa) {
  // An unchanged value is skipped, so its key is never rewritten.
  if (stara == nowa) return false;
  ini.writeString(sekcja, klucz, nowa);
  return true;
}

}  // namespace

std::string plikUkladu(const std::string& folderDanych) { return folderDanych + session::kCategoryFileName; }

Uklad wczytajUklad(const std::string& plik) {
  const auto ini = platform::IniFile::load(plik);
  Uklad u;
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    u.stoliki[i] = ini.readString(stolik(n), "nazwa", "");
    u.nazwy[i] = ini.readString(kategoria(n), "Nazwa", "");
    u.litery[i] = ini.readString(kategoria(n), "jxt", "");
  }
  return u;
}

bool zapiszUklad(const std::string& plik, const Uklad& stary, const Uklad& nowy) {
  // Equal layouts return before the file is even loaded.
  if (stary == nowy) return true;
  auto ini = platform::IniFile::load(plik);
  bool zmieniony = false;
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    zmieniony |= zmien(ini, stolik(n), "nazwa", stary.stoliki[i], nowy.stoliki[i]);
    zmieniony |= zmien(ini, kategoria(n), "Nazwa", stary.nazwy[i], nowy.nazwy[i]);
    zmieniony |= zmien(ini, kategoria(n), "jxt", stary.litery[i], nowy.litery[i]);
  }
  // The file is saved only when at least one key was written.
  return !zmieniony || ini.save(plik);
}

std::string bladZapisuUkladu(const std::string& plik) { return "Nie można zapisać pliku " + plik + " !"; }

const std::vector<std::string>& literyGrup() {
  static const std::vector<std::string> litery = [] {
    std::vector<std::string> l{""};
    for (char c : std::string("1234567qwertyuasdfghjzxcvbnmQWERTYASDFGHJZXCVBNM")) l.emplace_back(1, c);
    return l;
  }();
  return litery;
}

std::vector<int> wyczyszczoneStoliki(const Uklad& stary, const Uklad& nowy) {
  std::vector<int> wynik;
  for (int n = 1; n <= kPol; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    // Both names are trimmed, so a name made only of spaces counts as empty. For example "A1"
    // changed to "  " reports that table, while a table already blank in the old layout is never
    // reported.
    if (!util::Trim(stary.stoliki[i]).empty() && util::Trim(nowy.stoliki[i]).empty()) wynik.push_back(n);
  }
  return wynik;
}

}  // namespace vardum::settings
