/*
 * Checks the settings window's data, applies the terminal protocol rule, and keeps
 * TUstawieniaStacji's copies of the station keys, the description, the lists and each company's
 * fiscal printer values. wczytaj loads the station keys and empties the printer cache. drukarka
 * reads a company's values from the store on first use. Each save hands zapiszWartosci the list
 * that zmiany builds from the key set, the cached values and the values on screen. The caches take
 * the new values only after the store accepted the write, so the next comparison is made against
 * what was stored.
 */
#include "settings/ustawienia.h"

#include "fiscal/station_printing.h"
#include "platform/ini_file.h"
#include "session/dialogs.h"
#include "util/text.h"

namespace vardum::settings {
namespace {

// A missing key reads as an empty string, which then fails both the non-empty checks and the
// number checks.
std::string wartosc(const Wartosci& w, const char* klucz) {
  const auto i = w.find(klucz);
  return i == w.end() ? std::string() : i->second;
}

// Text that parseInteger does not accept gives nullopt, which wZakresie treats as out of range.
std::optional<long long> liczba(const Wartosci& w, const char* klucz) {
  return platform::parseInteger(wartosc(w, klucz));
}

bool wZakresie(const std::optional<long long>& v, long long od, long long DO) {
  // Both bounds are inclusive and nullopt always fails. For a port range of 0..65535, "65535"
  // passes while "65536" and "" fail.
  return v && *v >= od && *v <= DO;
}

}  // namespace

// The checks run in a fixed order and the first failure is returned. For example, an empty
// computer name is reported even when a port is also wrong.
std::optional<BladDanych> sprawdzDane(const DaneOkna& d) {
  using S = Strona;
  const auto& s = d.stacja;
  if (util::Trim(d.opisKomputera).empty())
    return BladDanych{"Podaj nazwę komputera !", S::Podstawowe, "komp_nazwa"};
  if (util::Trim(wartosc(s, "Bar")).empty()) return BladDanych{"Podaj nazwę Baru !", S::Podstawowe, "bar"};
  if (!wZakresie(liczba(s, "MagazynUslug"), 1, INT32_MAX))
    return BladDanych{"Wybierz magazyn usług !", S::Podstawowe, "uslugi"};
  if (!wZakresie(liczba(s, "MagazynTowarow"), 1, INT32_MAX))
    return BladDanych{"Wybierz magazyn towarów !", S::Podstawowe, "towary"};
  // Numbers are checked before anything is written: the station reads a
  // number that is not one as its default, which would hide the mistake.
  if (!wZakresie(liczba(s, "NumerStanowiska"), 0, INT32_MAX))
    return BladDanych{"Numer komputera w barze musi być liczbą nie mniejszą niż 0 !", S::Podstawowe, "nkwb"};
  if (!wZakresie(liczba(s, "IloscDzwonkowKuchnia"), 0, 100))
    return BladDanych{"Ilość dzwonków w kuchni musi być liczbą od 0 do 100 !", S::Podstawowe, "dzwoniki"};
  if (!wZakresie(liczba(s, "RoomsService"), 0, 1000))
    return BladDanych{"Room service musi być liczbą od 0 do 1000 !", S::Podstawowe, "rs"};
  if (!wZakresie(liczba(s, "DrukarkaRozliczenieKopii"), 1, 100))
    return BladDanych{"Liczba kopii rozliczenia musi być liczbą od 1 do 100 !", S::Podstawowe,
                      "drukarka_rozl_kopii"};
  if (!wZakresie(liczba(s, "TerminalKartPlatniczychPORT"), 0, 65535))
    return BladDanych{"Port terminala kart płatniczych musi być liczbą od 0 do 65535 !", S::Dodatkowe,
                      "tp_port"};
  // The fiscal printer's network port is checked only when its port kind is "ETHERNET"; for any
  // other kind, whatever text is there is accepted.
  if (wartosc(d.drukarka, "PortDrukarkiFiskalnej_") == "ETHERNET" &&
      !wZakresie(liczba(d.drukarka, "PortDrukarkiFiskalnejEthPort_"), 0, 65535))
    return BladDanych{"Port drukarki fiskalnej musi być liczbą od 0 do 65535 !", S::Fiskalna, "dfEthPort"};
  return std::nullopt;
}

bool odczytajStawkiDrukarki(int firma, std::array<std::string, 10>& litery) {
  fiscal::TdrukarkaStawkiVAT stawki;
  // When the read fails, the function returns before `litery` is touched.
  if (!fiscal::OdczytajStawkiVat(firma, stawki)) return false;
  for (std::size_t i = 0; i < litery.size(); ++i) litery[i] = stawki[i].toStdString();
  return true;
}

void zmienProtokol(const std::string& protokol, std::string& ip, std::string& port) {
  // An empty protocol sets port "0". Any protocol not listed here, "PEKAO" included, leaves both
  // the address and the port as they were.
  if (protokol.empty()) {
    port = "0";
  } else if (protokol == "POLCARD") {
    port = "8282";
  } else if (protokol == "PAYTEL") {
    port = "5002";
  } else if (protokol == "PeP") {
    port = "5010";
    if (util::Trim(ip) == "0.0.0.0") ip = "255.255.255.255";
  }
  // "PEKAO" keeps the port.
}

TUstawieniaStacji::TUstawieniaStacji(platform::SettingsStore& store, IBazaUstawien& baza,
                                     session::Dialogs& dialogi, std::string drukarkaDomyslna,
                                     OdczytStawek odczyt)
    : FStore(store),
      FBaza(baza),
      FDialogi(dialogi),
      FDrukarkaDomyslna(std::move(drukarkaDomyslna)),
      FOdczyt(std::move(odczyt)) {}

void TUstawieniaStacji::wczytaj() {
  FStacja = wczytajStacje(FStore, FDrukarkaDomyslna);
  FOpis = FBaza.opisKomputera();
  FListy = FBaza.listy();
  FDrukarki.clear();
}

int TUstawieniaStacji::firmaStartowa() const {
  // A missing or non-numeric value makes company 1 the starting company.
  return static_cast<int>(
      platform::parseInteger(wartosc(FStacja, "DrukarkaZarejestrowanaDoFirmy")).value_or(1));
}

const Wartosci& TUstawieniaStacji::drukarka(int firma) {
  auto i = FDrukarki.find(firma);
  // The store is read once per company; later calls use the cache until wczytaj clears it.
  if (i == FDrukarki.end()) i = FDrukarki.emplace(firma, wczytajDrukarke(FStore, firma)).first;
  return i->second;
}

bool TUstawieniaStacji::zapiszWartosci(const std::vector<platform::SettingsValue>& zapis) {
  try {
    FStore.writeValues(zapis);
    return true;
  } catch (const platform::SettingsError& e) {
    // A store error is shown as a message and becomes false, so callers only need to check the
    // result.
    FDialogi.komunikat(QString::fromUtf8(e.what()));
    return false;
  }
}

bool TUstawieniaStacji::zapiszDrukarke(int firma, const Wartosci& ekran) {
  if (!zapiszWartosci(zmiany(kluczeDrukarki(), drukarka(firma), ekran, firma))) return false;
  // Screen values are merged into the cache, and keys missing from `ekran` keep their stored
  // values.
  for (const auto& [k, v] : ekran) FDrukarki[firma][k] = v;
  return true;
}

bool TUstawieniaStacji::odczytajStawki(int firma, Wartosci& ekran) {
  session::Czekanie czekanie(FDialogi, 9);
  // The screen values are written before the printer is asked; if that write fails, the printer is
  // never read.
  if (!zapiszDrukarke(firma, ekran)) return false;
  std::array<std::string, 10> litery;
  // An empty reader counts as a failed read.
  if (!FOdczyt || !FOdczyt(firma, litery)) return false;
  // `litery[0]` is skipped: key i takes letter i+1, so "StawkaNieObjeta_" gets `litery[1]` (class
  // 2) and "Stawka23_" gets `litery[9]` (class 10), each one trimmed.
  for (std::size_t i = 0; i < kKluczeStawek.size(); ++i) ekran[kKluczeStawek[i]] = util::Trim(litery[i + 1]);
  // The letters that were read are stored only in `ekran`, not in the store.
  ekran["StawkaNieZnana_"] = "";
  return true;
}

bool TUstawieniaStacji::zapisz(const DaneOkna& d) {
  // On a refusal the message is shown and nothing at all is written.
  if (const auto blad = sprawdzDane(d)) {
    FDialogi.komunikat(QString::fromStdString(blad->komunikat));
    return false;
  }
  Wartosci stacja = d.stacja;
  // The company on screen becomes the registered company, so it is compared and written together
  // with the station keys.
  stacja["DrukarkaZarejestrowanaDoFirmy"] = std::to_string(d.firma);
  auto zapis = zmiany(kluczeStacji(), FStacja, stacja);
  const auto druk = zmiany(kluczeDrukarki(), drukarka(d.firma), d.drukarka, d.firma);
  zapis.insert(zapis.end(), druk.begin(), druk.end());
  // The station list and the printer list go to the store in a single writeValues call.
  if (!zapiszWartosci(zapis)) return false;
  for (const auto& [k, v] : stacja) FStacja[k] = v;
  for (const auto& [k, v] : d.drukarka) FDrukarki[d.firma][k] = v;
  // The description is trimmed and passed to the database only when it differs from the one
  // loaded. This happens after the store write, so a refused store write leaves the description
  // unchanged.
  const std::string opis = util::Trim(d.opisKomputera);
  if (opis != FOpis) {
    FBaza.nadajOpisKomputera(opis);
    FOpis = opis;
  }
  return true;
}

}  // namespace vardum::settings
