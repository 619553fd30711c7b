#pragma once

// The layout file "vardum.jxtSK.ini" of the data folder, the one the station
// reads: the names of the 49 table buttons (`STOLIK`n/`nazwa`) and the
// captions and group letters of the 49 category buttons (`KATEGORIA`n/`Nazwa`
// and `jxt`). Every default is empty, as the station reads it. Saving writes
// only the values that changed, all in one replacement of the file.

#include <array>
#include <string>
#include <vector>

namespace vardum::settings {

inline constexpr int kPol = 49;

struct Uklad {
  std::array<std::string, kPol> stoliki;  // table names
  std::array<std::string, kPol> nazwy;    // category captions
  std::array<std::string, kPol> litery;   // category group letters (`jxt`, as stored)
  bool operator==(const Uklad&) const = default;
};

// The path of the layout file in the data folder (with trailing separator).
std::string plikUkladu(const std::string& folderDanych);

// Reads the file; a missing file gives empty values.
Uklad wczytajUklad(const std::string& plik);
// Writes the values of `nowy` that differ from `stary` into the file as it
// is on disk now (other sections and comments stay). Nothing changed: the
// file is not touched. False when the file cannot be written (it then stays
// as it was).
bool zapiszUklad(const std::string& plik, const Uklad& stary, const Uklad& nowy);

// The message shown when the file cannot be written.
std::string bladZapisuUkladu(const std::string& plik);

// The group letters the category editor offers: an empty entry, "1" to "7",
// the lower-case and then the upper-case letters of the keyboard's rows.
const std::vector<std::string>& literyGrup();

// Tables whose name was not empty in `stary` and is empty (after trimming)
// in `nowy`: their open items must be checked before the names are saved.
std::vector<int> wyczyszczoneStoliki(const Uklad& stary, const Uklad& nowy);

}  // namespace vardum::settings
