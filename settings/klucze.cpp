/*
 * Holds the two key tables the settings window edits: station keys and fiscal printer keys per
 * company. It reads them into text values and works out which writes a set of changes needs.
 * czytaj reads each key by its kind and turns the result back into text, so loaded and edited
 * values compare as strings. zmiany walks a table in order and emits a write only for a value that
 * differs from the loaded one. The printer table is read and written under company-specific keys
 * from kluczDrukarki.
 */
#include "settings/klucze.h"

#include <array>

#include "fiscal/fiscal_printer.h"
#include "sales/dialogs.h"

namespace vardum::settings {
namespace {

constexpr const char* kStacja = "vardum.jxt";
constexpr const char* kProgram = "Program";

// Defaults follow the readers: session/station_config.cpp (section
// `vardum.jxt`, `Program` card reader, `EdycjaFaktury`), sales/dialogs.h
// (change reasons), terminals/term_plat.cpp (terminal), sales/settlement.cpp
// and fiscal/fiscal_printer.cpp (fiscal printer).
// Built on first use: the change reasons' defaults come from the sales code.
const std::array<Klucz, 31>& tabelaStacji() {
  // The size 31 must match the number of entries. Too many is a compile error; too few leaves
  // trailing value-initialized entries with null section and name pointers.
  static const std::array<Klucz, 31> kStacji = {
      Klucz{kStacja, "MagazynUslug", Rodzaj::Liczba, "0"},
      Klucz{kStacja, "MagazynTowarow", Rodzaj::Liczba, "0"},
      Klucz{kStacja, "Firma", Rodzaj::Liczba, "1"},
      Klucz{kStacja, "Bar", Rodzaj::Tekst, ""},
      Klucz{kStacja, "NumerStanowiska", Rodzaj::Liczba, "0"},
      Klucz{kStacja, "IloscDzwonkowKuchnia", Rodzaj::Liczba, "0"},
      Klucz{kStacja, "RoomsService", Rodzaj::Liczba, "0"},
      Klucz{"EdycjaFaktury", "WymusPrefix", Rodzaj::Tekst, ""},
      Klucz{kStacja, "DrukarkaRozliczenie", Rodzaj::Tekst, ""},
      Klucz{kStacja, "DrukarkaRozliczenieKopii", Rodzaj::Liczba, "1"},
      Klucz{kStacja, "DrukarkaRozliczeniePodglad", Rodzaj::Flaga, "1"},
      Klucz{kStacja, "Margines", Rodzaj::Tekst, "0"},
      Klucz{kStacja, "BlokowanieWystawianiaParagonow", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "BlokowanieStacjiKlienckiej", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "PokazujKelnerowPrzyStolikach", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "PrzenoszenieNaBasen", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "NiePokazujOknaReszty", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "SprawdzanieRozliczeniaStolikow", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "DrukarkaZarejestrowanaDoFirmy", Rodzaj::Liczba, "1"},
      Klucz{kStacja, "TextPrzyczyna1", Rodzaj::Tekst, sales::kDomyslnePrzyczyny[0].c_str()},
      Klucz{kStacja, "TextPrzyczyna2", Rodzaj::Tekst, sales::kDomyslnePrzyczyny[1].c_str()},
      Klucz{kStacja, "TextPrzyczyna3", Rodzaj::Tekst, sales::kDomyslnePrzyczyny[2].c_str()},
      Klucz{kStacja, "TextPrzyczyna4", Rodzaj::Tekst, sales::kDomyslnePrzyczyny[3].c_str()},
      Klucz{kProgram, "PortSzeregowyCzytnikaRFID", Rodzaj::Tekst, ""},
      Klucz{kProgram, "PredkoscPortuCzytnikaRFID", Rodzaj::Liczba, "9600"},
      Klucz{"Sprzedaz", "PotwierdzajKoszykCzytnikiem", Rodzaj::Flaga, "0"},
      Klucz{kStacja, "TabletWydruk", Rodzaj::Flaga, "0"},
      Klucz{kProgram, "TerminalKartPlatniczychIP", Rodzaj::Tekst, "0.0.0.0"},
      Klucz{kProgram, "TerminalKartPlatniczychPORT", Rodzaj::Liczba, "0"},
      Klucz{kProgram, "TerminalKartPlatniczychProtokol", Rodzaj::Tekst, ""},
      Klucz{kProgram, "TerminalKartPlatniczychDane", Rodzaj::Tekst, ""},
  };
  return kStacji;
}

// The printer key names end in "_". fiscal::KluczFirmy turns name and company into the store key.
constexpr const char* kDruk = fiscal::kSekcjaDrukarki;
constexpr std::array kDrukarki = {
    Klucz{kDruk, "FiskalizujParagonyNaTymKomputerze_", Rodzaj::Flaga, "1"},
    Klucz{kDruk, "OtwierajKasetkeNaTymKomputerze_", Rodzaj::Flaga, "0"},
    Klucz{kDruk, "DrukujPotwierdznieGdyNaPokoj_", Rodzaj::Flaga, "0"},
    Klucz{kDruk, "RodzajDrukarki_", Rodzaj::Liczba, "0"},
    Klucz{kDruk, "PortDrukarkiFiskalnej_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "PortDrukarkiFiskalnejSzybkosc_", Rodzaj::Tekst, "9600"},
    Klucz{kDruk, "PortDrukarkiFiskalnejEthIP_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "PortDrukarkiFiskalnejEthPort_", Rodzaj::Liczba, "-1"},
    Klucz{kDruk, "StawkaNieObjeta_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "StawkaZwolniona_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "StawkaZero_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka3_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka5_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka7_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka8_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka22_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "Stawka23_", Rodzaj::Tekst, ""},
    Klucz{kDruk, "StawkaNieZnana_", Rodzaj::Tekst, ""},
};

// `klucz` is passed apart from k.nazwa so printer keys can be read under their company key.
// Numeric defaults go through std::stoi, so a non-decimal default throws std::invalid_argument.
// Example: "9600" is read as an integer and comes back as "9600". For flags, the default "1"
// becomes true and the result comes back as "1" or "0".
std::string czytaj(const platform::SettingsStore& s, const Klucz& k, const std::string& klucz,
                   const std::string& domyslna) {
  switch (k.rodzaj) {
    case Rodzaj::Liczba:
      return std::to_string(s.readInteger(k.sekcja, klucz, std::stoi(domyslna)));
    case Rodzaj::Flaga:
      return flaga(s.readBool(k.sekcja, klucz, flaga(domyslna)));
    case Rodzaj::Tekst:
      break;
  }
  return s.readString(k.sekcja, klucz, domyslna);
}

}  // namespace

// Both spans point at static storage, so they stay valid for the whole program.
std::span<const Klucz> kluczeStacji() { return tabelaStacji(); }
std::span<const Klucz> kluczeDrukarki() { return kDrukarki; }

std::string kluczDrukarki(const Klucz& k, int firma) { return fiscal::KluczFirmy(k.nazwa, firma); }

Wartosci wczytajStacje(const platform::SettingsStore& s, const std::string& drukarkaDomyslna) {
  Wartosci w;
  for (const Klucz& k : tabelaStacji()) {
    // Only DrukarkaRozliczenie swaps its empty table default for the caller's printer name.
    const std::string def = std::string(k.nazwa) == "DrukarkaRozliczenie" ? drukarkaDomyslna : k.domyslna;
    w[k.nazwa] = czytaj(s, k, k.nazwa, def);
  }
  return w;
}

Wartosci wczytajDrukarke(const platform::SettingsStore& s, int firma) {
  Wartosci w;
  // Every value is stored under its plain table name, though it was read from the company's key.
  for (const Klucz& k : kDrukarki) w[k.nazwa] = czytaj(s, k, kluczDrukarki(k, firma), k.domyslna);
  return w;
}

// Order follows the table. Example: stare {"Bar": "B1"} and nowe {"Bar": "B2"} give one write. A
// key that is in nowe but not in stare is always written.
std::vector<platform::SettingsValue> zmiany(std::span<const Klucz> klucze, const Wartosci& stare,
                                            const Wartosci& nowe, int firma) {
  std::vector<platform::SettingsValue> zapis;
  for (const Klucz& k : klucze) {
    const auto n = nowe.find(k.nazwa);
    if (n == nowe.end()) continue;
    const auto s = stare.find(k.nazwa);
    if (s != stare.end() && s->second == n->second) continue;
    // firma > 0 selects the company key; 0 writes the plain name, as for the station table.
    zapis.push_back({k.sekcja, firma > 0 ? kluczDrukarki(k, firma) : std::string(k.nazwa), n->second});
  }
  return zapis;
}

}  // namespace vardum::settings
