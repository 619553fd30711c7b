// The virtual terminal's Polcard session.
#include "terminals/ramki.h"
#include "terminals/szyfr.h"
#include "tools/sim-terminal/sim_wspolne.h"
#include "tools/sim-terminal/symulator.h"
#include "util/dane_dodatkowe.h"
#include "util/text_codec.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <optional>

namespace vardum::simterminal {

using namespace vardum::terminals;

// Serves one connection: the opening exchange, one sale, a progress message, an outcome that
// depends on the scenario, then a short final read.
void Symulator::sesjaPolcard(int fd) {
  Polaczenie p{fd, {}};
  // A frame is a two-byte big-endian length followed by that many bytes, so 0x00 0x0B plus 11
  // bytes gives one message. Incomplete frames stay in `p.buf` until more data arrives. Only the
  // first nine characters go to `odebrano`.
  auto czytaj = [&](int ms) -> std::optional<std::string> {
    const auto koniec = Zegar::now() + std::chrono::milliseconds(ms);
    while (!FStop && Zegar::now() < koniec) {
      if (p.buf.size() >= 2) {
        const int n = (static_cast<unsigned char>(p.buf[0]) << 8) | static_cast<unsigned char>(p.buf[1]);
        if (p.buf.size() >= 2 + n) {
          const std::string t = tekst(p.buf.mid(2, n));
          p.buf.remove(0, 2 + n);
          zapisz("<- " + t);
          for (const char c : t)
            if (static_cast<unsigned char>(c) > 127) blad("znak spoza US-ASCII");
          odebrano(t.substr(0, 9));
          return t;
        }
      }
      p.dobierz(50);
      if (p.zamkniete) return std::nullopt;
    }
    return std::nullopt;
  };
  auto wyslij = [&](const std::string& t) {
    zapisz("-> " + t);
    p.pisz(polcard_ramka(t));
  };
  // The amount is written as 12 zero-padded digits after 9F0206, so 1500 becomes 000000001500. The
  // data's length is prefixed as four digits, and |2830010| follows the result.
  auto wynik = [&](const std::string& kod, long long kwota) {
    char k[16];
    std::snprintf(k, sizeof k, "%012lld", kwota);
    const std::string dane =
        std::string("9F0206") + k + "1A080006" + pep_hex("A1B2C3") + "1A200008" + pep_hex("TERM0001");
    char dl[8];
    std::snprintf(dl, sizeof dl, "%04zu", dane.size());
    wyslij("|2810000|000|1|" + kod + "|" + dl + "|" + dane + "|");
    wyslij("|2830010|");
  };

  const auto otwarcie = czytaj(20000);
  if (!otwarcie) return;
  if (*otwarcie != "|2841011|0|") blad("oczekiwano |2841011|0|, jest " + *otwarcie);
  wyslij("|2840000|0|");
  const auto sprzedaz = czytaj(5000);
  if (!sprzedaz) return;
  std::string r = *sprzedaz;
  if (!polcard_kod(r, "|2811011|")) {
    blad("oczekiwano sprzedaży, jest " + *sprzedaz);
    return;
  }
  // Field 2 is read and discarded before field 12 is taken as the amount. An amount that is not 12
  // characters long is reported, and an empty one counts as 0.
  polcard_pole(r, 2);
  const std::string kwota_txt = polcard_pole(r, 12);
  if (kwota_txt.size() != 12) blad("kwota nie ma 12 cyfr");
  const long long kwota = kwota_txt.empty() ? 0 : std::stoll(kwota_txt);
  // The progress message always comes before any scenario branch.
  wyslij("|2830110|20|");
  switch (FOpcje.scenariusz) {
    case Scenariusz::Cisza:
      czytaj(60000);
      return;
    case Scenariusz::Zerwanie:
      return;
    case Scenariusz::Odmowa:
      // A decline still carries the requested amount, with code 1000.
      wynik("1000", kwota);
      break;
    case Scenariusz::InnaKwota:
      wynik("0000", kwota / 2);
      break;
    case Scenariusz::Pytanie: {
      wyslij("|2820010|018|Podpis klienta OK?|0|1|030|");
      const auto odp = czytaj(30000);
      if (!odp) return;
      wyslij("|2820110|");
      // Only these two exact answers produce an outcome; any other answer is logged, and no result
      // is sent.
      if (*odp == "|2821000|01|001|0|")
        wynik("0000", kwota);
      else if (*odp == "|2821000|01|001|1|")
        wynik("1000", kwota);
      else
        blad("nieoczekiwana odpowiedź " + *odp);
      break;
    }
    case Scenariusz::Kwota: {
      wyslij("|2820010|012|Podaj kwote:|0|2|030|");
      const auto odp = czytaj(30000);
      if (!odp) return;
      wyslij("|2820110|");
      std::string o = *odp;
      // The amount the station entered is checked only for its code; the result always carries the
      // original amount.
      if (!polcard_kod(o, "|2821000|02|")) blad("nieoczekiwana odpowiedź " + *odp);
      wynik("0000", kwota);
      break;
    }
    default:
      wynik("0000", kwota);
      break;
  }
  // Gives the station one more second, so that its last message is logged before the session
  // returns.
  czytaj(1000);
}

}  // namespace vardum::simterminal
