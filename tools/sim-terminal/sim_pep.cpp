// The virtual terminal's PEP discovery and dialogue.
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

// Runs all of the UDP side on one thread until stop. Every 100 ms it polls the discovery socket
// and the dialogue socket. A discovery packet is handled first; otherwise one dialogue message is
// read and dispatched by its first field.
void Symulator::petlaPep() {
  sockaddr_in stacja{};
  bool zna_stacje = false;
  // Replies go to whoever `odbierz` last heard from; before the first datagram nothing is sent.
  auto wyslij_do = [&](const QByteArray& b) {
    if (zna_stacje)
      ::sendto(FGniazdo, b.constData(), b.size(), 0, reinterpret_cast<sockaddr*>(&stacja), sizeof stacja);
  };
  auto odbierz = [&](int ms) -> std::optional<QByteArray> {
    if (!czytelne(FGniazdo, ms)) return std::nullopt;
    char tmp[65536];
    socklen_t len = sizeof stacja;
    // `recvfrom` rewrites `stacja` on every datagram, so the reply address follows the latest
    // sender.
    const ssize_t n = ::recvfrom(FGniazdo, tmp, sizeof tmp, 0, reinterpret_cast<sockaddr*>(&stacja), &len);
    if (n < 0) return std::nullopt;
    zna_stacje = true;
    return QByteArray(tmp, n);
  };
  // One message of the station (frames checked, acknowledged).
  auto wiadomosc = [&](int ms) -> std::optional<std::string> {
    const auto koniec = Zegar::now() + std::chrono::milliseconds(ms);
    while (!FStop && Zegar::now() < koniec) {
      const auto d = odbierz(50);
      if (!d) continue;
      const TWynikRamki r = tnij_ramke(*d);
      if (r.rodzaj == TWynikRamki::Znak) continue;
      if (r.rodzaj != TWynikRamki::Ramka) {
        blad("zła ramka " + czytelnie(*d));
        wyslij_do(QByteArray(1, NAK));
        continue;
      }
      const std::string t = tekst(r.wiadomosc);
      zapisz("<- " + czytelnie(r.wiadomosc));
      odebrano(t.substr(0, 7));
      const std::string typ = t.size() >= 7 ? t.substr(5, 2) : "";
      // Messages of type 10, 80 or 90 with FS right after the seven-character header get no ACK;
      // all others do. For example "UP00190<FS>" is not acknowledged, while "UP00101<FS>…" (type
      // "01") is.
      if (!(t.size() > 7 && t[7] == FS && (typ == "10" || typ == "80" || typ == "90")))
        wyslij_do(QByteArray(1, ACK));
      return t;
    }
    return std::nullopt;
  };
  // With `czekaj_ack` it tries up to three times, 2 s each, for a datagram that is exactly ACK;
  // without it, it sends once.
  auto wyslij = [&](const std::string& t, bool czekaj_ack) {
    zapisz("-> " + czytelnie(bajty(t)));
    for (int proba = 0; proba < 3; ++proba) {
      wyslij_do(ramka_stx(bajty(t)));
      if (!czekaj_ack) return;
      const auto d = odbierz(2000);
      if (d && *d == QByteArray(1, ACK)) return;
    }
    blad("brak ACK na " + t.substr(0, 7));
  };
  // An outcome takes three messages: status 3, then UP10151 with the result code and the elements
  // DF02 (amount), 8A and 9F1C (terminal id), then status 9. The amount's digits are padded to an
  // even length: 1234 stays, 123 becomes 0123.
  auto wynik = [&](const std::string& kod, long long kwota) {
    wyslij(std::string("UP10152") + FS + "3" + FS, true);
    std::string k = std::to_string(kwota);
    if (k.size() % 2 != 0) k = "0" + k;
    wyslij(std::string("UP10151") + FS + kod + FS + pep_element("DF02", k) + pep_element("8A", "3030") +
               pep_element("9F1C", pep_hex(FOpcje.idTerminala)),
           true);
    wyslij(std::string("UP10152") + FS + "9" + FS, true);
  };

  while (!FStop) {
    pollfd p[2] = {{FGniazdoWyszukiwania, POLLIN, 0}, {FGniazdo, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;
    if (p[0].revents & POLLIN) {
      char tmp[1024];
      sockaddr_in od{};
      socklen_t len = sizeof od;
      const ssize_t n =
          ::recvfrom(FGniazdoWyszukiwania, tmp, sizeof tmp, 0, reinterpret_cast<sockaddr*>(&od), &len);
      if (n < 0) continue;
      const QByteArray d(tmp, n);
      zapisz("<- [szukanie] " + czytelnie(d));
      // Discovery packets are exactly 16 bytes: byte 0 is the kind, bytes 5–6 a big-endian port,
      // byte 7 a marker, and bytes 8–15 the terminal id.
      if (n != 16) {
        blad("pakiet szukania ma " + std::to_string(n) + " bajtów");
        continue;
      }
      if (tekst(d.mid(8, 8)) != FOpcje.idTerminala)
        blad("inny identyfikator terminala: " + tekst(d.mid(8, 8)));
      // A '.' packet gets a 16-byte '.' reply in every scenario, after only the length and id
      // checks.
      if (d[0] == '.') {
        QByteArray odp(16, '\0');
        odp[0] = '.';
        ::sendto(FGniazdoWyszukiwania, odp.constData(), 16, 0, reinterpret_cast<sockaddr*>(&od), len);
        continue;
      }
      if (d[0] != '?' || static_cast<unsigned char>(d[7]) != 0x80) blad("zły pakiet szukania");
      const uint16_t port =
          static_cast<uint16_t>((static_cast<unsigned char>(d[5]) << 8) | static_cast<unsigned char>(d[6]));
      // A port mismatch is logged, but the packet is still answered.
      if (port != ntohs(od.sin_port)) blad("port w pakiecie szukania różny od portu nadawcy");
      if (FOpcje.scenariusz == Scenariusz::BrakOdpowiedzi) continue;
      QByteArray odp(16, '\0');
      // '!' in the busy scenario, ':' otherwise; the scenario checked just above sends no reply at
      // all.
      odp[0] = FOpcje.scenariusz == Scenariusz::Zajety ? '!' : ':';
      zapisz("-> [szukanie] " + czytelnie(odp.left(1)));
      ::sendto(FGniazdoWyszukiwania, odp.constData(), 16, 0, reinterpret_cast<sockaddr*>(&od), len);
      continue;
    }
    const auto t = wiadomosc(100);
    if (!t) continue;
    const auto f = podziel(*t, FS);
    if (f[0] == "UP00199") {
      wyslij(std::string("UP00199") + FS + "0" + FS, true);
    } else if (f[0] == "UP00101") {
      util::Tdane_dodatkowe_s<> el;
      try {
        // Elements come from field 2. A parse exception is logged, and the checks below run on
        // `el` as it stands.
        pep_czytaj_elementy(f.size() > 2 ? f[2] : "", el);
      } catch (const std::exception& e) {
        blad(e.what());
      }
      const std::string df02 = el.contains("DF02") ? *el.value("DF02") : "";
      // DF02 must start with "21" and have at least 10 characters. The amount is the digits after
      // "21": "2100001500" gives 1500.
      if (df02.rfind("21", 0) != 0 || df02.size() < 10) blad("zły DF02 " + df02);
      const long long kwota = df02.size() > 2 ? std::atoll(df02.substr(2).c_str()) : 0;
      const std::string df12 = el.contains("DF12") ? *el.value("DF12") : "";
      if (df12.size() != 2 * 26) blad("zły identyfikator transakcji DF12");
      if (FOpcje.scenariusz == Scenariusz::Cisza) {
        // Silent from the acknowledged sale request on. No progress message
        // first: progress tells the station that the customer is at the
        // terminal, and the station then rightly waits 135 s instead of its
        // 15-s answer time before it cancels.
        const auto anul = wiadomosc(30000);
        if (!anul || anul->rfind("UP00190", 0) != 0) blad("oczekiwano UP00190");
        continue;
      }
      // Status 1 reports that the sale has started, before any outcome or question.
      wyslij(std::string("UP10152") + FS + "1" + FS, true);
      switch (FOpcje.scenariusz) {
        case Scenariusz::Odmowa:
          wynik("1", 0);
          break;
        case Scenariusz::InnaKwota:
          wynik("0", kwota / 2);
          break;
        case Scenariusz::Pytanie: {
          // The question is sent without waiting for an ACK. A reply of UP00190 ends with result
          // 2; otherwise DF5D equal to "02" means yes and the full amount.
          wyslij(std::string("UP10170") + FS + FS + pep_element("DF5A", "00") + pep_element("DF5B", "01") +
                     pep_element("DF5C", "30"),
                 false);
          const auto odp = wiadomosc(60000);
          if (!odp) break;
          util::Tdane_dodatkowe_s<> o;
          const auto fo = podziel(*odp, FS);
          if (fo[0] == "UP00190") {
            wynik("2", 0);
            break;
          }
          pep_czytaj_elementy(fo.size() > 2 ? fo[2] : "", o);
          const bool tak = o.contains("DF5D") && *o.value("DF5D") == "02";
          wyslij(std::string("UP10171") + FS + FS, true);
          wynik(tak ? "0" : "1", tak ? kwota : 0);
          break;
        }
        default: {
          // Abort pressed in the meantime ends with "inna przyczyna".
          const auto anul = wiadomosc(300);
          if (anul && anul->rfind("UP00190", 0) == 0)
            wynik("2", 0);
          else
            wynik("0", kwota);
          break;
        }
      }
    } else if (f[0] == "UP00190") {
      // A cancellation outside a sale is only logged.
      zapisz("-- anulowanie");
    }
  }
}

}  // namespace vardum::simterminal
