// Polcard: length-prefixed US-ASCII messages over TCP.
#include "terminals/polcard.h"

#include "terminals/blad.h"
#include "terminals/ramki.h"
#include "util/formats.h"
#include "util/rounding.h"
#include "util/text_codec.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace vardum::terminals {
namespace {

// A field of decimal digits as a number, or `domyslna`.
int liczba(const std::string& pole, int domyslna) {
  // Accepts one to nine decimal digits only, so std::stoi always fits an int: "015" gives 15,
  // while "", "1a" or a ten-digit field give `domyslna`.
  if (pole.empty() || pole.size() > 9) return domyslna;
  for (const char c : pole)
    if (c < '0' || c > '9') return domyslna;
  return std::stoi(pole);
}

// Zero-padded to the width: cyfry(1234, 12) gives "000000001234"; a wider number is kept whole.
std::string cyfry(long long v, int szerokosc) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*lld", szerokosc, v);
  return b;
}

// The amount the cashier typed for an amount question, in the program's own
// number format whatever the machine's locale; nothing when it is not a number.
std::optional<long double> kwota_kasjera(const std::string& tekst) { return util::ParseNumber(tekst); }

// Read limit of the connection.
constexpr int kLimitOdczytuMs = 1000;
// The pause before asking again for transaction data the result lacked.
constexpr int kPrzerwaPrzedPonowieniemMs = 500;

}  // namespace

TSterownikPolcard::TSterownikPolcard(Tterm_plat& t, TTransportTerminala& transport)
    : TSterownikTerminala(t), FTransport(transport), FStrumien(transport) {}

void TSterownikPolcard::polacz() { FStrumien.polacz(T.Host, T.Port); }

void TSterownikPolcard::rozlacz() { FTransport.rozlacz(); }

void TSterownikPolcard::wyslij(const std::string& tekst) {
  FTransport.wyslij(polcard_ramka(util::fromUtf8Lossy(tekst, util::CodePage::UsAscii)));
}

std::string TSterownikPolcard::odbierz(int sekundy) {
  const auto deadline = TZegar::now() + std::chrono::seconds(sekundy);
  const bool jest = FStrumien.czekajNa(0, deadline);
  sprawdz_blad_klikniecia();
  // A failed wait with an empty stream throws as a closed connection; otherwise an empty string
  // comes back, which realizuj treats as a timeout.
  if (!jest) {
    if (!FStrumien.maDane()) throw TBladTerminala("Terminal zamknął połączenie.");
    return {};
  }
  const QByteArray dl = FStrumien.czytaj(2, kLimitOdczytuMs);
  // Bytes 0x00 0x0B announce an 11-character message.
  const int n = (static_cast<unsigned char>(dl[0]) << 8) | static_cast<unsigned char>(dl[1]);
  const QByteArray tekst = FStrumien.czytaj(n, kLimitOdczytuMs);
  return util::toUtf8(std::string_view(tekst.constData(), static_cast<std::size_t>(tekst.size())),
                      util::CodePage::UsAscii);
}

// Value type 01, length 001, value 0; nie sends the same with value 1.
void TSterownikPolcard::tak() { wyslij("|2821000|01|001|0|"); }

void TSterownikPolcard::nie() { wyslij("|2821000|01|001|1|"); }

void TSterownikPolcard::przeslij() {
  const int rodzaj = T.wprowadz != nullptr ? T.wprowadz->tag() : 0;
  std::string wartosc = T.wprowadz != nullptr ? T.wprowadz->text() : std::string();
  // Type 2 is an amount: text that is not a number sends nothing.
  if (rodzaj == 2) {
    const auto v = kwota_kasjera(wartosc);
    if (!v) return;
    wartosc = std::to_string(util::ToGroszeHalfEven(*v));
  }
  // A four-character value "1250" of type 2 gives "|2821000|02|004|1250|".
  wyslij("|2821000|" + cyfry(rodzaj, 2) + "|" + cyfry(static_cast<long long>(wartosc.size()), 3) + "|" +
         wartosc + "|");
}

bool TSterownikPolcard::realizuj(long double& a) {
  if (!kwota_bez_parowania(a)) return false;
  TDokumentPotwierdzenia dok;
  dok.root.ustawAtrybut("Protokol", "POLCARD");
  std::string kod, seria, dane_tr;
  bool znany = false;
  bool zatwierdzona = false;

  try {
    polacz();
    // Connection check first; any reply not starting with "|2840000|0|" ends the payment before
    // the amount is sent.
    wyslij("|2841011|0|");
    const std::string odp = odbierz(15);
    if (odp.rfind("|2840000|0|", 0) != 0) {
      rozlacz();
      pokaz_komunikat("Błąd transmisji!");
      return false;
    }
    if (a == kKwotaTest) {
      pokaz_komunikat("Połączenie poprawne.");
      rozlacz();
      return true;
    }
    wyslij("|2811011|00|" + cyfry(util::ToGroszeHalfEven(a), 12) + "|");
    // Seconds to wait for the next message; the terminal can raise it during the conversation.
    int w = 15;
    for (bool koniec = false; !koniec;) {
      std::string m = odbierz(w);
      // Silence after the result is known ends the loop and the result is recorded; before it the
      // payment fails.
      if (m.empty()) {
        if (znany) break;
        rozlacz();
        pokaz_komunikat("Upłynął czas oczekiwania!");
        return false;
      }
      // Each polcard_kod match strips the code from m and each polcard_pole call takes the next
      // field, so the call order below follows the message's field order.
      if (polcard_kod(m, "|2830010|")) {
        if (znany) break;
        rozlacz();
        pokaz_komunikat("Błąd POS!");
        return false;
      } else if (polcard_kod(m, "|2830110|")) {
        w = liczba(polcard_pole(m, 2), 15);
      } else if (polcard_kod(m, "|2820110|")) {
        ukryj_przyciski(true);
      } else if (polcard_kod(m, "|2820010|")) {
        ukryj_przyciski(true);
        // Prompt: three-digit length, status text of that length, a one-character field, the
        // question type, then a three-digit wait that only ever lengthens `w`.
        const int dl = liczba(polcard_pole(m, 3), 0);
        if (dl >= 1) {
          pokaz_status(polcard_pole(m, dl));
          const std::string flaga = polcard_pole(m, 1);
          if (flaga.size() == 1) {
            const std::string rodzaj = polcard_pole(m, 1);
            const int r = liczba(rodzaj, -1);
            if (rodzaj.size() == 1 && r >= 0) {
              if (T.wprowadz != nullptr) T.wprowadz->setTag(r);
              // Type 1 shows the yes/no buttons; types 2 to 4 show the input with maximum length 3
              // for type 3, 6 for type 4 and 0 for type 2.
              if (r == 1 && T.tak != nullptr && T.nie != nullptr) {
                T.tak->setVisible(true);
                T.nie->setVisible(true);
              } else if (r >= 2 && r <= 4 && T.przeslij != nullptr && T.wprowadz != nullptr) {
                T.wprowadz->setMaxLength(r == 3 ? 3 : r == 4 ? 6 : 0);
                T.wprowadz->setVisible(true);
                T.przeslij->setVisible(true);
              }
              const int s = liczba(polcard_pole(m, 3), w);
              if (s >= w) w = s;
            }
          }
        }
      } else if (polcard_kod(m, "|2810000|")) {
        // Result: three-digit part number, one-character series, four-character code, four-digit
        // data length; code "0000" means approved.
        const std::string czesc = polcard_pole(m, 3);
        seria = polcard_pole(m, 1);
        kod = polcard_pole(m, 4);
        znany = true;
        zatwierdzona = kod == "0000";
        dok.root.ustawAtrybut("Status", kod);
        const int dl = liczba(polcard_pole(m, 4), 0);
        // A result without data is asked for again after a short pause; part "000" marks the last
        // piece of data.
        if (dl != 0) {
          dane_tr += polcard_pole(m, dl);
          if (czesc == "000") koniec = true;
        } else {
          FTransport.przerwa(kPrzerwaPrzedPonowieniemMs);
          wyslij("|2811211|");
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
    // Once the result is known an exception no longer fails the payment: the result gathered so
    // far is recorded.
    if (!znany) {
      rozlacz();
      pokaz_komunikat(e.what());
      return false;
    }
  }

  rozlacz();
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
  // Code "1000" is shown as a refusal, any other unapproved outcome as a failure.
  if (!zatwierdzona) pokaz_komunikat(kod == "1000" ? "Płatność odrzucona!" : "Płatność nieudana!");
  return zatwierdzona;
}

}  // namespace vardum::terminals
