// PEP: discovery over UDP from every local address at once, then framed,
// acknowledged datagrams carrying BER-style items in hexadecimal text.
#include "terminals/pep.h"

#include "terminals/blad.h"
#include "terminals/pep_szukanie.h"
#include "terminals/ramki.h"
#include "util/dane_dodatkowe.h"
#include "util/rounding.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace vardum::terminals {
namespace {

constexpr const char* kProducent = "vardum.pl";
constexpr const char* kWersjaProgramu = "3.0.140";
// Longest wait for any answer to the release packet.
constexpr int kCzasZwolnieniaMs = 5000;

// Digits only, no sign; at most 18 so std::stoll cannot overflow.
std::optional<long long> dziesietna(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  for (const char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(s);
}

// Texts for the result code in field 1 of UP10151; any other code is shown as "błąd: " plus the
// code.
const std::map<int, const char*>& teksty_wyniku() {
  static const std::map<int, const char*> t{
      {0, "transakcja zakończona poprawnie - akceptacja"},
      {1, "odrzucona przez host autoryzacyjny"},
      {2, "transakcja odrzucona – inna przyczyna"},
      {3, "odrzucona przez host autoryzacyjny"},
      {4, "transakcja odrzucona – dane karty przekazano do innej aplikacji (flota)"},
      {5, "transakcja odrzucona z powodu braku pobrania raportu zamknięcia dnia"},
      {6, "odrzucona przez host autoryzacyjny z powodu błędnego PINu"},
      {8, "transakcja odrzucona – brak zgody na autoryzację częściową"},
      {20, "próba unieważnienia transakcji już unieważnionej"},
      {30, "kasjer niezalogowany"},
      {80, "niedozwolone unieważnienie transakcji offline"},
      {81, "próba unieważnienia transakcji, która jest unieważnieniem"},
      {82, "brak unieważnianej transakcji"},
      {83, "niezgodna kwota unieważnienia"},
      {94, "niedozwolony typ transakcji"},
      {95, "brak nr unieważnianej transakcji w komunikacie"},
      {96, "nieprawidłowa kwota transakcji"},
      {97, "nieprawidłowy typ transakcji"},
      {98, "nieprawidłowy format tagów danych komunikatu"},
      {99, "nieprawidłowy format komunikatu"},
  };
  return t;
}

// Codes 12 to 19 name the attempt by their last digit: 13 gives "(3)". Unlisted codes give an
// empty text, which leaves the status unchanged.
std::string tekst_postepu(int kod) {
  switch (kod) {
    case 0:
      return "Analiza pakietu, wybór aplikacji do uruchomienia.";
    case 1:
      return "Uruchomienie aplikacji płatniczej i oczekiwanie na odczyt karty.";
    case 2:
      return "Autoryzacja posiadacza karty (wprowadzanie PIN, sprawdzanie podpisu użytkownika, dowodu "
             "tożsamości itd.).";
    case 3:
      return "Drukowanie odcinka.";
    case 4:
      return "Głosowa autoryzacja transakcji.";
    case 5:
      return "Oczekiwanie na usunięcie karty procesorowej z czytnika.";
    case 6:
      return "Oczekiwanie na wprowadzenie dodatkowych danych przez klienta.";
    case 11:
      return "Łączenie z hostem i autoryzacja transakcji.";
    default:
      break;
  }
  if (kod >= 12 && kod <= 19)
    return "Łączenie z hostem i autoryzacja transakcji (" + std::to_string(kod % 10) + ").";
  return {};
}

// The message type is the two characters at offsets 5 and 6: "UP00190" gives "90"; shorter texts
// give an empty type.
std::string typ_kodu(const std::string& t) { return t.size() >= 7 ? t.substr(5, 2) : std::string(); }

}  // namespace

TSterownikPep::TSterownikPep(Tterm_plat& t, TTransportTerminala& transport)
    : TSterownikTerminala(t), FTransport(transport) {}

void TSterownikPep::polacz() {
  // T.dane is the eight-character terminal id used by discovery and by the release packet.
  if (T.dane.size() != 8) throw TBladTerminala("Nieprawidłowy identyfikator terminana.");
  FTransport.rozlacz();
  // Discovery waits through FTransport.czekaj. An empty BoundIP means no terminal answered, and
  // its error text, if any, is shown.
  const TWynikSzukaniaPep w = pep_szukaj(
      T.dane, T.Host, static_cast<uint16_t>(T.Port), T.PortWyszukiwania,
      [this](int ms, const std::function<bool()>& gotowe) { return FTransport.czekaj(ms, gotowe); });
  if (w.BoundIP.empty()) throw TBladTerminala(w.blad.empty() ? "Błąd połączenia." : w.blad);
  TCel cel;
  cel.host = w.host;
  cel.port = T.Port;
  // The session is bound to the local address and port that found the terminal.
  cel.lokalnyIp = w.BoundIP;
  cel.lokalnyPort = w.BoundPort;
  cel.rozgloszenie = true;
  FTransport.polacz(cel);
}

// Not connected means nothing to release. The release goes to the discovery port and waits up to 5
// s for any datagram, whatever it holds, then closes.
void TSterownikPep::zwolnij() {
  if (!FTransport.polaczony()) return;
  FTransport.odrzuc();
  FTransport.celuj(T.Host, T.PortWyszukiwania);
  FTransport.wyslij(pep_pakiet_zwolnienia(T.dane));
  FTransport.odbierz(TZegar::now() + std::chrono::milliseconds(kCzasZwolnieniaMs));
  FTransport.rozlacz();
}

void TSterownikPep::rozlacz() {
  try {
    // A failed release still closes the transport, so rozlacz never throws from here.
    zwolnij();
  } catch (const std::exception&) {
    FTransport.rozlacz();  // the release is a courtesy; the payment's outcome stands
  }
}

void TSterownikPep::przerwij() {
  // Sent only on a live connection; wyslij sends it once without waiting for ACK.
  if (FTransport.polaczony()) wyslij(std::string("UP00190") + FS + FS);
}

void TSterownikPep::wyslij(const std::string& tekst) {
  const QByteArray ramka = ramka_stx(QByteArray(tekst.data(), static_cast<qsizetype>(tekst.size())));
  const std::string typ = typ_kodu(tekst);
  // Types 10, 80 and 90, with FS right after the code, are sent once without waiting for ACK.
  // Every other type, such as "01" in UP00101, gets three tries of 5 s each.
  const bool bez_potwierdzenia =
      tekst.size() > 7 && tekst[7] == FS && (typ == "10" || typ == "80" || typ == "90");
  for (int proba = 0; proba < 3; ++proba) {
    FTransport.wyslij(ramka);
    if (bez_potwierdzenia) return;
    const std::string odp = odbierz(5);
    if (odp.size() == 1 && odp[0] == ACK) return;
  }
  throw TBladTerminala("Błąd wysyłania.");
}

std::string TSterownikPep::odbierz(int sekundy) {
  const auto deadline = TZegar::now() + std::chrono::seconds(sekundy);
  // Up to three datagrams share one deadline. Empty ones are skipped, and damaged frames are NAKed
  // so the terminal resends.
  for (int proba = 0; proba < 3; ++proba) {
    const auto dg = FTransport.odbierz(deadline);
    if (!dg) return {};
    const TWynikRamki r = tnij_ramke(*dg);
    if (r.rodzaj == TWynikRamki::BrakDanych) continue;
    if (r.rodzaj == TWynikRamki::Znak) return std::string(1, r.znak);
    if (r.rodzaj != TWynikRamki::Ramka) {
      FTransport.wyslij(QByteArray(1, NAK));
      continue;
    }
    const std::string tekst(r.wiadomosc.constData(), static_cast<std::size_t>(r.wiadomosc.size()));
    const std::string typ = typ_kodu(tekst);
    // Types 57 and 70 are not acknowledged here; every other frame gets ACK before its text is
    // returned.
    if (typ != "57" && typ != "70") FTransport.wyslij(QByteArray(1, ACK));
    return tekst;
  }
  return {};
}

bool TSterownikPep::realizuj(long double& a) {
  if (!kwota_bez_parowania(a)) return false;
  const bool testuj = a == kKwotaTest;
  TDokumentPotwierdzenia dok;
  std::string kod_wyniku, tekst;
  bool znany = false;
  bool zatwierdzona = false;
  // First wait of 15 s, raised to 135 by the first progress report and cut to 3 once the result is
  // in.
  FCzas = 15;
  // Items from every message gather here, so later messages can refer to earlier tags such as
  // DF02.
  util::Tdane_dodatkowe_s<> elementy;

  // Appends each item in arrival order to the confirmation. Whenever DF02 has been seen, its
  // decimal value over 100 replaces a.
  auto dodaj_tlv = [&](const std::vector<std::pair<std::string, std::string>>& kolejno) {
    for (const auto& [tag, wartosc] : kolejno) {
      auto& e = dok.root.dodaj("TLV");
      e.ustawAtrybut("Tag", tag);
      e.tekst = wartosc;
    }
    if (elementy.contains("DF02"))
      if (const auto k = dziesietna(*elementy.value("DF02"))) a = static_cast<long double>(*k) / 100.0L;
  };

  try {
    polacz();
    if (testuj) {
      wyslij(std::string("UP00199") + FS + FS + pep_element("DF08", "00000000"));
    } else {
      char kwota[32];
      // Eight zero-padded digits in grosze: 12.34 gives "00001234", sent after "21" in DF02.
      std::snprintf(kwota, sizeof kwota, "%08lld", util::ToGroszeHalfEven(a));
      const std::string id = pep_id_transakcji(nowy_guid(), T.typ_plat, T.id_plat);
      wyslij(std::string("UP00101") + FS + FS + pep_element("DF01", "0001") +
             pep_element("DF02", std::string("21") + kwota) + pep_element("DF0B", "04") +
             pep_element("DF11", pep_hex(std::string(kProducent) + ";JXT;" + kWersjaProgramu)) +
             pep_element("DF12", pep_hex("0;" + id)));
      // The sale can be cancelled until progress passes stage 1.
      if (T.przerwij != nullptr) T.przerwij->setVisible(true);
    }
    for (bool koniec = false; !koniec;) {
      std::string m = odbierz(FCzas);
      sprawdz_blad_klikniecia();
      if (m.empty()) {
        // Silence after the result ends the wait normally.
        if (znany) break;
        // Silence before the result sends a cancel and gives 3 s for a reply; the timeout text
        // stays unless the result replaces it.
        tekst = "Upłynął czas oczekiwania!";
        wyslij(std::string("UP00190") + FS + FS);
        FCzas = 3;
        m = odbierz(FCzas);
        sprawdz_blad_klikniecia();
        if (m.empty()) {
          FTransport.rozlacz();
          rozlacz();
          pokaz_komunikat("Upłynął czas oczekiwania!");
          return false;
        }
      }
      const std::vector<std::string> f = podziel(m, FS);
      const std::string& kod = f[0];
      auto pole = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
      if (kod == "UP00199") {
        if (testuj) {
          rozlacz();
          pokaz_komunikat("Połączenie poprawne.");
          return true;
        }
      } else if (kod == "UP10151") {
        kod_wyniku = pole(1);
        znany = true;
        const auto c = dziesietna(kod_wyniku);
        zatwierdzona = c == 0;
        const auto it = c ? teksty_wyniku().find(static_cast<int>(*c)) : teksty_wyniku().end();
        // For code 2 a text already set, such as the timeout, is kept instead of the generic one.
        if (it == teksty_wyniku().end())
          tekst = "błąd: " + kod_wyniku;
        else if (*c != 2 || tekst.empty())
          tekst = it->second;
        pokaz_status(tekst);
        dok.root.ustawAtrybut("Status", kod_wyniku);
        std::vector<std::pair<std::string, std::string>> kolejno;
        pep_czytaj_elementy(pole(2), elementy, &kolejno);
        dodaj_tlv(kolejno);
        // After the result only a short wait remains for the closing messages.
        FCzas = 3;
      } else if (kod == "UP10152") {
        // Only the first progress report lengthens the wait; after a result FCzas is 3 and stays
        // so.
        if (FCzas == 15) FCzas = 135;
        const int c = static_cast<int>(dziesietna(pole(1)).value_or(-1));
        if (T.przerwij != nullptr && T.przerwij->isVisible() && c > 1) T.przerwij->setVisible(false);
        // Stage 9 is final and ends the loop; the result text, if any, stays on screen.
        if (c == 9) {
          pokaz_status(tekst.empty() ? "Ostateczne zakończenie przetwarzania transakcji." : tekst);
          koniec = true;
        } else {
          // Stage 0 is skipped when the status already shows something; otherwise the stage text
          // follows the result text.
          const std::string p = (c == 0 && T.status != nullptr && !T.status->caption().empty())
                                    ? std::string()
                                    : tekst_postepu(c);
          if (!p.empty()) pokaz_status(tekst.empty() ? p : tekst + ", " + p);
        }
      } else if (kod == "UP10154") {
        std::vector<std::pair<std::string, std::string>> kolejno;
        pep_czytaj_elementy(pole(2), elementy, &kolejno);
        dodaj_tlv(kolejno);
      } else if (kod == "UP10170") {
        ukryj_przyciski(true);
        pep_czytaj_elementy(pole(2), elementy);
        const std::string rodzaj = elementy.contains("DF5A") ? *elementy.value("DF5A") : std::string();
        const std::string df5b = elementy.contains("DF5B") ? *elementy.value("DF5B") : std::string();
        // The kind is compared as a number: a one-byte value travels as "00".
        const auto rodzaj_nr = dziesietna(rodzaj);
        if (rodzaj_nr == 0) {
          pokaz_status("zrealizować płatność w walucie obcej?");
          // Copies rodzaj and df5b so the handlers work after this message is gone. "01" answers
          // no and "02" yes, each echoing DF5A and DF5B, and either answer restores the 135 s
          // wait.
          auto odpowiedz = [this, rodzaj, df5b](const char* d) {
            wyslij(std::string("UP00171") + FS + FS + pep_element("DF5A", rodzaj) +
                   pep_element("DF5B", df5b) + pep_element("DF5D", d));
            ukryj_przyciski(true);
            FCzas = 135;
          };
          T.nieOnClick = [odpowiedz] { odpowiedz("01"); };
          T.takOnClick = [odpowiedz] { odpowiedz("02"); };
          if (T.nie != nullptr) T.nie->setVisible(true);
          if (T.tak != nullptr) T.tak->setVisible(true);
        } else if (rodzaj_nr == 1) {
          pokaz_status("oferta transakcji częściowej autoryzacji");
        } else {
          pokaz_status("dialog " + rodzaj);
        }
        // DF5C gives seconds for the dialog, capped at 3600 plus 15 spare: "60" gives 75 s.
        if (elementy.contains("DF5C"))
          if (const auto s = dziesietna(*elementy.value("DF5C")))
            FCzas = static_cast<int>(std::min(*s, 3600LL)) + 15;
      } else if (kod == "UP10171") {
        ukryj_przyciski(true);
        // The dialog is over, so the buttons go and the long processing wait returns.
        FCzas = 135;
      }
    }
  } catch (const std::exception& e) {
    // After a result is known, an exception still finishes with that result.
    if (!znany) {
      nieoczekiwany_blad(e);
      return false;
    }
  }
  return zakoncz_platnosc(zatwierdzona, dok, "PEP", a, tekst);
}

}  // namespace vardum::terminals
