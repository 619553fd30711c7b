#pragma once

// The rules of the station settings window `Tust`, without a screen: what is
// loaded, what is checked before saving, what OK writes (in one write of the
// settings store), the fiscal printer values written when the company
// changes or the VAT letters are read, and the terminal protocol rule.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "settings/baza.h"
#include "settings/klucze.h"

namespace vardum::session {
class Dialogs;
}

namespace vardum::settings {

// The page of the window a control lies on.
enum class Strona { Podstawowe = 0, Dodatkowe = 1, Fiskalna = 2 };

// A refused save: the message, the page and the control to focus.
struct BladDanych {
  std::string komunikat;
  Strona strona = Strona::Podstawowe;
  std::string pole;  // control name
};

// What the window holds when OK is pressed.
struct DaneOkna {
  std::string opisKomputera;  // `komp_nazwa`
  Wartosci stacja;            // the station keys
  int firma = 1;              // company whose fiscal values are on screen (`firmadf`)
  Wartosci drukarka;          // its fiscal printer keys
};

// `sprawdz_dane` and the number checks: nullopt when the data may be saved.
std::optional<BladDanych> sprawdzDane(const DaneOkna& d);

// The terminal protocol rule: the port (and for "PeP" on "0.0.0.0" the
// address) a newly chosen protocol sets.
void zmienProtokol(const std::string& protokol, std::string& ip, std::string& port);
// `tp_dane` is shown only for "PeP".
inline bool daneTerminalaWidoczne(const std::string& protokol) { return protokol == "PeP"; }
// `dpgnp` is shown only for printer kind 3.
inline bool potwierdzenieWidoczne(const std::string& rodzaj) { return rodzaj == "3"; }

// Keys of the nine VAT letters read from the printer, in the order of the
// printer's classes 2 to 10; `StawkaNieZnana_` is emptied.
inline constexpr std::array<const char*, 9> kKluczeStawek = {
    "StawkaNieObjeta_", "StawkaZwolniona_", "StawkaZero_", "Stawka3_", "Stawka5_",
    "Stawka7_",         "Stawka8_",         "Stawka22_",   "Stawka23_"};

// The VAT letters of the company's fiscal printer (fiscal/station_printing.h).
bool odczytajStawkiDrukarki(int firma, std::array<std::string, 10>& litery);

class TUstawieniaStacji {
 public:
  // `odczytStawek` asks the company's fiscal printer for its ten letters
  // (index = VAT class - 1); false when it failed (it showed its message).
  using OdczytStawek = std::function<bool(int firma, std::array<std::string, 10>& litery)>;

  TUstawieniaStacji(platform::SettingsStore& store, IBazaUstawien& baza, session::Dialogs& dialogi,
                    std::string drukarkaDomyslna, OdczytStawek odczyt);

  // Reads the station keys, the description and the lists.
  void wczytaj();
  const Wartosci& stacja() const { return FStacja; }
  const std::string& opisKomputera() const { return FOpis; }
  const Listy& listy() const { return FListy; }
  // The company shown first (`DrukarkaZarejestrowanaDoFirmy`).
  int firmaStartowa() const;

  // The fiscal printer values of `firma` as stored now.
  const Wartosci& drukarka(int firma);
  // Writes what changed of the values on screen of `firma` at once (company
  // switch, VAT letters), in one write. False when the store refused (the
  // message was shown).
  bool zapiszDrukarke(int firma, const Wartosci& ekran);
  // "Odczytaj stawki": under the wait window, saves the values on screen,
  // reads the letters and puts the nine into `ekran` (and empties the
  // unknown rate's). False when saving or reading failed.
  bool odczytajStawki(int firma, Wartosci& ekran);

  // OK: checks (a refusal is shown and returns false), then writes the
  // changed station keys, the registered company and its fiscal values in
  // one write, then the description when it changed.
  bool zapisz(const DaneOkna& d);

 private:
  bool zapiszWartosci(const std::vector<platform::SettingsValue>& zapis);

  platform::SettingsStore& FStore;
  IBazaUstawien& FBaza;
  session::Dialogs& FDialogi;
  std::string FDrukarkaDomyslna;
  OdczytStawek FOdczyt;
  Wartosci FStacja;
  std::string FOpis;
  Listy FListy;
  std::map<int, Wartosci> FDrukarki;
};

}  // namespace vardum::settings
