// PEP: discovery over UDP from every local address at once, then framed,
// acknowledged datagrams carrying BER-style items in hexadecimal text.
#include "terminals/blad.h"
#include "terminals/ramki.h"
#include "terminals/term_plat.h"
#include "util/dane_dodatkowe.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QtGlobal>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vardum::terminals {
namespace {

constexpr const char* kProducent = "vardum.pl";
constexpr const char* kWersjaProgramu = "3.0.140";
constexpr int kCzasOdpowiedziMs = 5500;

// The record shared by the discovery workers and the waiting caller. Every
// field is read and written under `lock` once the workers run; the last
// holder (shared_ptr) frees it, so a late worker never touches freed memory.
struct TpolaczPEP {
  std::mutex lock;
  bool SyncEvent = false;
  int RefCount = 1;
  std::string dane;
  std::string Host;
  uint16_t port = 0;
  uint16_t port_wyszukiwania = kPortWyszukiwaniaPep;
  std::string blad;
  std::string BoundIP;
  uint16_t BoundPort = 0;
};

void polacz(std::shared_ptr<TpolaczPEP> rek, std::string ip) {
  std::string host, dane;
  uint16_t port_wyszukiwania;
  {
    std::lock_guard<std::mutex> g(rek->lock);
    ++rek->RefCount;
    host = rek->Host;
    dane = rek->dane;
    port_wyszukiwania = rek->port_wyszukiwania;
  }
  std::string blad;
  bool odpowiedz16 = false;
  bool sukces = false;
  uint16_t port_lokalny = 0;
  std::string nadawca;
  try {
    TGniazdoUdp g;
    g.Bind(ip, 0, true);
    port_lokalny = g.LocalPort();
    g.Discard();
    const QByteArray pakiet = pep_pakiet_szukania(ip.empty() ? "0.0.0.0" : ip, port_lokalny, dane);
    for (int proba = 0; proba < 3; ++proba) {
      g.SendTo(host, port_wyszukiwania, pakiet);
      QByteArray odp;
      if (!g.ReceiveFrom(odp, &nadawca, TZegar::now() + std::chrono::milliseconds(kCzasOdpowiedziMs),
                         false)) {
        blad = "Connect timeout.";
        continue;
      }
      if (odp.size() != 16) {
        blad = "Błędna odpowiedź.";
        break;
      }
      odpowiedz16 = true;
      if (odp[0] == ':') {
        sukces = true;
        blad.clear();
      } else {
        blad = "Terminal zajęty.";
      }
      break;
    }
  } catch (const std::exception& e) {
    blad = std::string("Socket Error: ") + e.what();
  }
  std::lock_guard<std::mutex> g(rek->lock);
  if (sukces) {
    rek->Host = nadawca;
    rek->BoundIP = ip.empty() ? "0.0.0.0" : ip;
    rek->BoundPort = port_lokalny;
    rek->blad.clear();
  }
  --rek->RefCount;
  if (!sukces &&
      (odpowiedz16 || (!blad.empty() && (rek->blad.empty() || rek->blad.rfind("Socket Error", 0) == 0))))
    rek->blad = blad;
  if (odpowiedz16 || rek->RefCount == 1) rek->SyncEvent = true;
}

std::vector<std::string> adresy_lokalne(const std::string& host) {
  // A terminal on this machine (the virtual terminal, tests, the demo) is
  // reached through the loopback address only: nothing goes to a real network.
  if (QHostAddress(QString::fromStdString(host)).isLoopback()) return {"127.0.0.1"};
  std::vector<std::string> wynik;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) wynik.push_back(a.toString().toStdString());
  if (wynik.empty()) wynik.push_back("");
  return wynik;
}

std::optional<long long> dziesietna(const std::string& s) {
  if (s.empty() || s.size() > 18) return std::nullopt;
  for (const char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(s);
}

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

std::string typ_kodu(const std::string& t) { return t.size() >= 7 ? t.substr(5, 2) : std::string(); }

}  // namespace

void Tterm_plat::pep_polacz() {
  if (dane.size() != 8) throw TBladTerminala("Nieprawidłowy identyfikator terminana.");
  IdUDPClient.Close();
  auto rek = std::make_shared<TpolaczPEP>();
  rek->dane = dane;
  rek->Host = Host;
  rek->port = static_cast<uint16_t>(Port);
  rek->port_wyszukiwania = PortWyszukiwania;
  for (const std::string& ip : adresy_lokalne(Host)) std::thread(polacz, rek, ip).detach();
  // Every worker ends within three answer waits; the wait keeps the window
  // alive and never outlasts the workers.
  const auto deadline = TZegar::now() + std::chrono::milliseconds(3 * kCzasOdpowiedziMs + 2000);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(rek->lock);
      if (rek->SyncEvent) break;
    }
    if (TZegar::now() >= deadline) {
      std::lock_guard<std::mutex> g(rek->lock);
      if (rek->blad.empty()) rek->blad = "Connect timeout.";
      break;
    }
    czekaj_ms(50);
  }
  std::string bound_ip, host, blad;
  uint16_t bound_port;
  {
    std::lock_guard<std::mutex> g(rek->lock);
    bound_ip = rek->BoundIP;
    bound_port = rek->BoundPort;
    host = rek->Host;
    blad = rek->blad;
    --rek->RefCount;
  }
  if (bound_ip.empty()) throw TBladTerminala(blad.empty() ? "Błąd połączenia." : blad);
  FHostPep = host;
  IdUDPClient.Bind(bound_ip, bound_port, true);
}

void Tterm_plat::pep_rozlacz() {
  if (!IdUDPClient.Active()) return;
  IdUDPClient.Discard();
  IdUDPClient.SendTo(Host, PortWyszukiwania, pep_pakiet_zwolnienia(dane));
  QByteArray odp;
  IdUDPClient.ReceiveFrom(odp, nullptr, TZegar::now() + std::chrono::milliseconds(5000), true);
  IdUDPClient.Close();
}

void Tterm_plat::pep_wyslij(const std::string& tekst) {
  const QByteArray ramka = ramka_stx(QByteArray(tekst.data(), static_cast<qsizetype>(tekst.size())));
  const std::string typ = typ_kodu(tekst);
  const bool bez_potwierdzenia =
      tekst.size() > 7 && tekst[7] == FS && (typ == "10" || typ == "80" || typ == "90");
  for (int proba = 0; proba < 3; ++proba) {
    IdUDPClient.SendTo(FHostPep, static_cast<uint16_t>(Port), ramka);
    if (bez_potwierdzenia) return;
    const std::string odp = pep_odbierz(5);
    if (odp.size() == 1 && odp[0] == ACK) return;
  }
  throw TBladTerminala("Błąd wysyłania.");
}

std::string Tterm_plat::pep_odbierz(int sekundy) {
  const auto deadline = TZegar::now() + std::chrono::seconds(sekundy);
  for (int proba = 0; proba < 3; ++proba) {
    QByteArray dg;
    if (!IdUDPClient.ReceiveFrom(dg, nullptr, deadline, true)) return {};
    const TWynikRamki r = tnij_ramke(dg);
    if (r.rodzaj == TWynikRamki::BrakDanych) continue;
    if (r.rodzaj == TWynikRamki::Znak) return std::string(1, r.znak);
    if (r.rodzaj != TWynikRamki::Ramka) {
      IdUDPClient.SendTo(FHostPep, static_cast<uint16_t>(Port), QByteArray(1, NAK));
      continue;
    }
    const std::string tekst(r.wiadomosc.constData(), static_cast<std::size_t>(r.wiadomosc.size()));
    const std::string typ = typ_kodu(tekst);
    if (typ != "57" && typ != "70")
      IdUDPClient.SendTo(FHostPep, static_cast<uint16_t>(Port), QByteArray(1, ACK));
    return tekst;
  }
  return {};
}

bool Tterm_plat::realizuj_platnosc_pep(long double& a) {
  if (!kwota_bez_parowania(a)) return false;
  const bool testuj = a == kKwotaTest;
  TDokumentPotwierdzenia dok;
  std::string kod_wyniku, tekst;
  bool znany = false;
  bool zatwierdzona = false;
  FCzasPep = 15;
  util::Tdane_dodatkowe_s<> elementy;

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
    polacz_terminal();
    if (testuj) {
      pep_wyslij(std::string("UP00199") + FS + FS + pep_element("DF08", "00000000"));
    } else {
      char kwota[32];
      std::snprintf(kwota, sizeof kwota, "%08lld", grosze(a));
      const std::string id = pep_id_transakcji(nowy_guid(), typ_plat, id_plat);
      pep_wyslij(std::string("UP00101") + FS + FS + pep_element("DF01", "0001") +
                 pep_element("DF02", std::string("21") + kwota) + pep_element("DF0B", "04") +
                 pep_element("DF11", pep_hex(std::string(kProducent) + ";JXT;" + kWersjaProgramu)) +
                 pep_element("DF12", pep_hex("0;" + id)));
      if (przerwij != nullptr) przerwij->setVisible(true);
    }
    for (bool koniec = false; !koniec;) {
      std::string m = pep_odbierz(FCzasPep);
      sprawdz_blad_klikniecia();
      if (m.empty()) {
        if (znany) break;
        tekst = "Upłynął czas oczekiwania!";
        pep_wyslij(std::string("UP00190") + FS + FS);
        FCzasPep = 3;
        m = pep_odbierz(FCzasPep);
        sprawdz_blad_klikniecia();
        if (m.empty()) {
          IdUDPClient.Close();
          rozlacz_terminal();
          pokaz_komunikat("Upłynął czas oczekiwania!");
          return false;
        }
      }
      const std::vector<std::string> f = podziel(m, FS);
      const std::string& kod = f[0];
      auto pole = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
      if (kod == "UP00199") {
        if (testuj) {
          rozlacz_terminal();
          pokaz_komunikat("Połączenie poprawne.");
          return true;
        }
      } else if (kod == "UP10151") {
        kod_wyniku = pole(1);
        znany = true;
        const auto c = dziesietna(kod_wyniku);
        zatwierdzona = c == 0;
        const auto it = c ? teksty_wyniku().find(static_cast<int>(*c)) : teksty_wyniku().end();
        if (it == teksty_wyniku().end())
          tekst = "błąd: " + kod_wyniku;
        else if (*c != 2 || tekst.empty())
          tekst = it->second;
        pokaz_status(tekst);
        dok.root.ustawAtrybut("Status", kod_wyniku);
        std::vector<std::pair<std::string, std::string>> kolejno;
        pep_czytaj_elementy(pole(2), elementy, &kolejno);
        dodaj_tlv(kolejno);
        FCzasPep = 3;
      } else if (kod == "UP10152") {
        if (FCzasPep == 15) FCzasPep = 135;
        const int c = static_cast<int>(dziesietna(pole(1)).value_or(-1));
        if (przerwij != nullptr && przerwij->isVisible() && c > 1) przerwij->setVisible(false);
        if (c == 9) {
          pokaz_status(tekst.empty() ? "Ostateczne zakończenie przetwarzania transakcji." : tekst);
          koniec = true;
        } else {
          const std::string p =
              (c == 0 && status != nullptr && !status->caption().empty()) ? std::string() : tekst_postepu(c);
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
          auto odpowiedz = [this, rodzaj, df5b](const char* d) {
            pep_wyslij(std::string("UP00171") + FS + FS + pep_element("DF5A", rodzaj) +
                       pep_element("DF5B", df5b) + pep_element("DF5D", d));
            ukryj_przyciski(true);
            FCzasPep = 135;
          };
          nieOnClick = [odpowiedz] { odpowiedz("01"); };
          takOnClick = [odpowiedz] { odpowiedz("02"); };
          if (nie != nullptr) nie->setVisible(true);
          if (tak != nullptr) tak->setVisible(true);
        } else if (rodzaj_nr == 1) {
          pokaz_status("oferta transakcji częściowej autoryzacji");
        } else {
          pokaz_status("dialog " + rodzaj);
        }
        if (elementy.contains("DF5C"))
          if (const auto s = dziesietna(*elementy.value("DF5C")))
            FCzasPep = static_cast<int>(std::min(*s, 3600LL)) + 15;
      } else if (kod == "UP10171") {
        ukryj_przyciski(true);
        FCzasPep = 135;
      }
    }
  } catch (const std::exception& e) {
    if (!znany) {
      nieoczekiwany_blad(e);
      return false;
    }
  }
  return zakoncz_platnosc(zatwierdzona, dok, "PEP", a, tekst);
}

}  // namespace vardum::terminals
