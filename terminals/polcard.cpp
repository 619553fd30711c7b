// Polcard: length-prefixed US-ASCII messages over TCP.
#include "terminals/blad.h"
#include "terminals/ramki.h"
#include "terminals/term_plat.h"
#include "util/formats.h"
#include "util/text_codec.h"

#include <QString>

#include <cstdio>

namespace vardum::terminals {
namespace {

// A field of decimal digits as a number, or `domyslna`.
int liczba(const std::string& pole, int domyslna) {
  if (pole.empty() || pole.size() > 9) return domyslna;
  for (const char c : pole)
    if (c < '0' || c > '9') return domyslna;
  return std::stoi(pole);
}

std::string cyfry(long long v, int szerokosc) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*lld", szerokosc, v);
  return b;
}

}  // namespace

void Tterm_plat::polcard_wyslij(const std::string& tekst) {
  IdTCPClient.Write(polcard_ramka(util::fromUtf8Lossy(tekst, util::CodePage::UsAscii)));
}

std::string Tterm_plat::polcard_odbierz(int sekundy) {
  const auto deadline = TZegar::now() + std::chrono::seconds(sekundy);
  const bool jest = IdTCPClient.WaitFor(0, deadline);
  sprawdz_blad_klikniecia();
  if (!jest) {
    if (!IdTCPClient.Connected() && IdTCPClient.Buffered() == 0)
      throw TBladTerminala("Terminal zamknął połączenie.");
    return {};
  }
  const QByteArray dl = IdTCPClient.Read(2);
  const int n = (static_cast<unsigned char>(dl[0]) << 8) | static_cast<unsigned char>(dl[1]);
  const QByteArray tekst = IdTCPClient.Read(n);
  return util::toUtf8(std::string_view(tekst.constData(), static_cast<std::size_t>(tekst.size())),
                      util::CodePage::UsAscii);
}

void Tterm_plat::polcard_odpowiedz(const std::string& kod_odpowiedzi) { polcard_wyslij(kod_odpowiedzi); }

void Tterm_plat::polcard_przeslij() {
  const int rodzaj = wprowadz != nullptr ? wprowadz->tag() : 0;
  std::string wartosc = wprowadz != nullptr ? wprowadz->text() : std::string();
  if (rodzaj == 2) {
    const std::optional<long double> v = util::ParseNumber(wartosc);  // the program's format
    if (!v) return;
    wartosc = std::to_string(grosze(*v));
  }
  polcard_wyslij("|2821000|" + cyfry(rodzaj, 2) + "|" + cyfry(static_cast<long long>(wartosc.size()), 3) +
                 "|" + wartosc + "|");
}

bool Tterm_plat::realizuj_platnosc_polcard(long double& a) {
  if (!kwota_bez_parowania(a)) return false;
  TDokumentPotwierdzenia dok;
  dok.root.ustawAtrybut("Protokol", "POLCARD");
  std::string kod, seria, dane_tr;
  bool znany = false;
  bool zatwierdzona = false;

  try {
    polacz_terminal();
    polcard_wyslij("|2841011|0|");
    const std::string odp = polcard_odbierz(15);
    if (odp.rfind("|2840000|0|", 0) != 0) {
      rozlacz_terminal();
      pokaz_komunikat("Błąd transmisji!");
      return false;
    }
    if (a == kKwotaTest) {
      pokaz_komunikat("Połączenie poprawne.");
      rozlacz_terminal();
      return true;
    }
    polcard_wyslij("|2811011|00|" + cyfry(grosze(a), 12) + "|");
    int w = 15;
    for (bool koniec = false; !koniec;) {
      std::string m = polcard_odbierz(w);
      if (m.empty()) {
        if (znany) break;
        rozlacz_terminal();
        pokaz_komunikat("Upłynął czas oczekiwania!");
        return false;
      }
      if (polcard_kod(m, "|2830010|")) {
        if (znany) break;
        rozlacz_terminal();
        pokaz_komunikat("Błąd POS!");
        return false;
      } else if (polcard_kod(m, "|2830110|")) {
        w = liczba(polcard_pole(m, 2), 15);
      } else if (polcard_kod(m, "|2820110|")) {
        ukryj_przyciski(true);
      } else if (polcard_kod(m, "|2820010|")) {
        ukryj_przyciski(true);
        const int dl = liczba(polcard_pole(m, 3), 0);
        if (dl >= 1) {
          pokaz_status(polcard_pole(m, dl));
          const std::string flaga = polcard_pole(m, 1);
          if (flaga.size() == 1) {
            const std::string rodzaj = polcard_pole(m, 1);
            const int r = liczba(rodzaj, -1);
            if (rodzaj.size() == 1 && r >= 0) {
              if (wprowadz != nullptr) wprowadz->setTag(r);
              if (r == 1 && tak != nullptr && nie != nullptr) {
                tak->setVisible(true);
                nie->setVisible(true);
              } else if (r >= 2 && r <= 4 && przeslij != nullptr && wprowadz != nullptr) {
                wprowadz->setMaxLength(r == 3 ? 3 : r == 4 ? 6 : 0);
                wprowadz->setVisible(true);
                przeslij->setVisible(true);
              }
              const int s = liczba(polcard_pole(m, 3), w);
              if (s >= w) w = s;
            }
          }
        }
      } else if (polcard_kod(m, "|2810000|")) {
        const std::string czesc = polcard_pole(m, 3);
        seria = polcard_pole(m, 1);
        kod = polcard_pole(m, 4);
        znany = true;
        zatwierdzona = kod == "0000";
        dok.root.ustawAtrybut("Status", kod);
        const int dl = liczba(polcard_pole(m, 4), 0);
        if (dl != 0) {
          dane_tr += polcard_pole(m, dl);
          if (czesc == "000") koniec = true;
        } else {
          czekaj_ms(500);
          polcard_wyslij("|2811211|");
        }
      } else if (znany && polcard_kod(m, "|2810200|")) {
        const std::string czesc = polcard_pole(m, 3);
        if (polcard_pole(m, 1) != seria) break;
        if (polcard_pole(m, 4) != kod) break;
        const int dl = liczba(polcard_pole(m, 4), 0);
        dane_tr += polcard_pole(m, dl);
        if (czesc == "000") koniec = true;
      }
    }
  } catch (const std::exception& e) {
    if (!znany) {
      rozlacz_terminal();
      pokaz_komunikat(e.what());
      return false;
    }
  }

  rozlacz_terminal();
  try {
    if (!dane_tr.empty())
      for (const auto& [tag, wartosc] : polcard_tlv(dane_tr)) {
        auto& e = dok.root.dodaj("dane");
        e.ustawAtrybut("TagID", tag);
        e.tekst = wartosc;
      }
  } catch (const std::exception&) {
    // the document is only a record; its faults never change the result
  }
  zapisz_potwierdzenie(zatwierdzona, &dok, a);
  if (!zatwierdzona) pokaz_komunikat(kod == "1000" ? "Płatność odrzucona!" : "Płatność nieudana!");
  return zatwierdzona;
}

}  // namespace vardum::terminals
