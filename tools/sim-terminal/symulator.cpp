#include "tools/sim-terminal/symulator.h"

#include "terminals/ramki.h"
#include "terminals/szyfr.h"
#include "util/dane_dodatkowe.h"
#include "util/text_codec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace vardum::simterminal {

using namespace vardum::terminals;
using Zegar = std::chrono::steady_clock;

namespace {

int gniazdo(int typ, uint16_t port, uint16_t& przydzielony) {
  const int fd = ::socket(AF_INET, typ | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  const int tak = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      (typ == SOCK_STREAM && ::listen(fd, 4) != 0)) {
    const std::string e = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("bind 127.0.0.1:" + std::to_string(port) + ": " + e);
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  przydzielony = ntohs(a.sin_port);
  return fd;
}

bool czytelne(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// Bytes of one TCP connection with a buffer.
struct Polaczenie {
  int fd;
  QByteArray buf;
  bool zamkniete = false;

  bool dobierz(int ms) {
    if (zamkniete || !czytelne(fd, ms)) return false;
    char tmp[4096];
    const ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) {
      zamkniete = true;
      return false;
    }
    buf.append(tmp, n);
    return true;
  }
  void pisz(const QByteArray& b) { ::send(fd, b.constData(), b.size(), MSG_NOSIGNAL); }
};

std::string tekst(const QByteArray& b) {
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
QByteArray bajty(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

std::string numer_hex(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lX", n);
  return b;
}

long z_hex(const std::string& s) {
  if (s.empty()) return -1;
  char* kon = nullptr;
  const long v = std::strtol(s.c_str(), &kon, 16);
  return *kon == 0 ? v : -1;
}

}  // namespace

std::string czytelnie(const QByteArray& b) {
  std::string w;
  for (const char c : b) {
    switch (c) {
      case STX:
        w += "<STX>";
        break;
      case ETX:
        w += "<ETX>";
        break;
      case ACK:
        w += "<ACK>";
        break;
      case NAK:
        w += "<NAK>";
        break;
      case ESC:
        w += "<ESC>";
        break;
      case FS:
        w += "<FS>";
        break;
      case US:
        w += "<US>";
        break;
      default:
        if (static_cast<unsigned char>(c) < 32) {
          char h[8];
          std::snprintf(h, sizeof h, "<%02X>", static_cast<unsigned char>(c));
          w += h;
        } else {
          w += c;
        }
    }
  }
  return w;
}

std::optional<Protokol> protokolZNazwy(const std::string& n) {
  if (n == "polcard") return Protokol::Polcard;
  if (n == "paytel") return Protokol::Paytel;
  if (n == "pekao") return Protokol::Pekao;
  if (n == "pep") return Protokol::Pep;
  return std::nullopt;
}

std::optional<Scenariusz> scenariuszZNazwy(const std::string& n) {
  if (n == "approve") return Scenariusz::Akceptacja;
  if (n == "other-amount") return Scenariusz::InnaKwota;
  if (n == "decline") return Scenariusz::Odmowa;
  if (n == "question") return Scenariusz::Pytanie;
  if (n == "amount") return Scenariusz::Kwota;
  if (n == "silent") return Scenariusz::Cisza;
  if (n == "drop") return Scenariusz::Zerwanie;
  if (n == "unpaired") return Scenariusz::Niesparowany;
  if (n == "busy") return Scenariusz::Zajety;
  if (n == "no-discovery") return Scenariusz::BrakOdpowiedzi;
  return std::nullopt;
}

Symulator::Symulator(Opcje opcje) : FOpcje(std::move(opcje)), FKlucz(FOpcje.klucz) {}

Symulator::~Symulator() { stop(); }

void Symulator::start() {
  if (FOpcje.protokol == Protokol::Pep) {
    FGniazdo = gniazdo(SOCK_DGRAM, FOpcje.port, FPort);
    FGniazdoWyszukiwania = gniazdo(SOCK_DGRAM, FOpcje.portWyszukiwania, FPortWyszukiwania);
    FWatek = std::thread([this] { petlaPep(); });
  } else {
    FGniazdo = gniazdo(SOCK_STREAM, FOpcje.port, FPort);
    FWatek = std::thread([this] { petlaTcp(); });
  }
}

void Symulator::stop() {
  FStop = true;
  if (FWatek.joinable()) FWatek.join();
  if (FGniazdo >= 0) ::close(FGniazdo);
  if (FGniazdoWyszukiwania >= 0) ::close(FGniazdoWyszukiwania);
  FGniazdo = FGniazdoWyszukiwania = -1;
}

void Symulator::zapisz(const std::string& linia) {
  {
    std::lock_guard<std::mutex> g(FLock);
    FDziennik.push_back(linia);
  }
  if (log) log(linia);
}

void Symulator::blad(const std::string& opis) {
  {
    std::lock_guard<std::mutex> g(FLock);
    FBledy.push_back(opis);
  }
  zapisz("BŁĄD: " + opis);
}

void Symulator::odebrano(const std::string& kod) {
  std::lock_guard<std::mutex> g(FLock);
  FOdebrane.push_back(kod);
}

std::vector<std::string> Symulator::dziennik() const {
  std::lock_guard<std::mutex> g(FLock);
  return FDziennik;
}
std::vector<std::string> Symulator::bledy() const {
  std::lock_guard<std::mutex> g(FLock);
  return FBledy;
}
std::vector<std::string> Symulator::odebrane() const {
  std::lock_guard<std::mutex> g(FLock);
  return FOdebrane;
}
QByteArray Symulator::klucz() const {
  std::lock_guard<std::mutex> g(FLock);
  return FKlucz;
}

void Symulator::petlaTcp() {
  while (!FStop) {
    if (!czytelne(FGniazdo, 100)) continue;
    const int fd = ::accept4(FGniazdo, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    zapisz("-- połączenie");
    if (FOpcje.protokol == Protokol::Polcard)
      sesjaPolcard(fd);
    else
      sesjaPaytel(fd);
    ::close(fd);
    zapisz("-- rozłączenie");
  }
}

// ------------------------------------------------------------------ Polcard

void Symulator::sesjaPolcard(int fd) {
  Polaczenie p{fd, {}};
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
  polcard_pole(r, 2);
  const std::string kwota_txt = polcard_pole(r, 12);
  if (kwota_txt.size() != 12) blad("kwota nie ma 12 cyfr");
  const long long kwota = kwota_txt.empty() ? 0 : std::stoll(kwota_txt);
  wyslij("|2830110|20|");
  switch (FOpcje.scenariusz) {
    case Scenariusz::Cisza:
      czytaj(60000);
      return;
    case Scenariusz::Zerwanie:
      return;
    case Scenariusz::Odmowa:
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
      if (!polcard_kod(o, "|2821000|02|")) blad("nieoczekiwana odpowiedź " + *odp);
      wynik("0000", kwota);
      break;
    }
    default:
      wynik("0000", kwota);
      break;
  }
  czytaj(1000);
}

// ------------------------------------------------------------- Paytel/Pekao

void Symulator::sesjaPaytel(int fd) {
  Polaczenie p{fd, {}};
  const bool pekao = FOpcje.protokol == Protokol::Pekao;
  if (FOpcje.scenariusz == Scenariusz::Niesparowany) {
    std::lock_guard<std::mutex> g(FLock);
    FKlucz.clear();
  }
  TKluczRsa rsa;
  QByteArray klucz = this->klucz();
  long transakcja = -1;

  // One frame (or bare byte) from the station; ACKs good frames, NAKs bad.
  auto czytaj = [&](int ms) -> std::optional<QByteArray> {
    const auto koniec = Zegar::now() + std::chrono::milliseconds(ms);
    while (!FStop && Zegar::now() < koniec) {
      const TWynikRamki r = tnij_ramke(p.buf);
      if (r.rodzaj == TWynikRamki::Znak) {
        p.buf.remove(0, r.zuzyte);
        return QByteArray(1, r.znak);
      }
      if (r.rodzaj == TWynikRamki::ZlaRamka) {
        p.buf.remove(0, r.zuzyte);
        blad("zła suma LRC");
        p.pisz(QByteArray(1, NAK));
        continue;
      }
      if (r.rodzaj == TWynikRamki::Ramka) {
        p.buf.remove(0, r.zuzyte);
        p.pisz(QByteArray(1, ACK));
        return r.wiadomosc;
      }
      if (r.rodzaj == TWynikRamki::BrakDanych) p.buf.clear();
      p.dobierz(50);
      if (p.zamkniete) return std::nullopt;
    }
    return std::nullopt;
  };
  // A message of the station, decrypted and checked.
  auto wiadomosc = [&](int ms) -> std::optional<std::vector<std::string>> {
    for (;;) {
      auto b = czytaj(ms);
      if (!b) return std::nullopt;
      if (b->size() == 1) continue;  // stray ACK/NAK
      std::string opis = "<- ";
      if (b->startsWith(ESC)) {
        const auto jawny = paytel_odszyfruj(klucz, *b);
        if (!jawny) {
          blad("wiadomość nie daje się odszyfrować");
          continue;
        }
        *b = *jawny;
        opis = "<- [AES] ";
      }
      const std::string t = util::toUtf8(tekst(*b), util::CodePage::Iso8859_2);
      zapisz(opis + czytelnie(bajty(t)));
      auto f = podziel(t, FS);
      if (f.size() < 3 || !f.back().empty()) blad("wiadomość nie kończy się FS");
      if (f.size() < 2) continue;
      const std::string& kod = f[1];
      odebrano(kod);
      const bool ma_byc_szyfrowana = kod == "S1" || kod == "D4" || kod == "A1" || kod == "K0";
      if (ma_byc_szyfrowana && !klucz.isEmpty() && opis == "<- ") blad(kod + " wysłana bez szyfrowania");
      const long nr = z_hex(f[0]);
      if (f[0].size() < 2 || f[0] != numer_hex(nr)) blad("zły zapis numeru " + f[0]);
      if (kod == "T1" || kod == "T3" || kod == "B1" || kod == "B3" || kod == "S1" || kod == "D4" ||
          kod == "A1") {
        std::lock_guard<std::mutex> g(FLock);
        if (FOstatniNumer >= 0 && nr != FOstatniNumer + 1)
          FBledy.push_back("numer " + f[0] + " po " + numer_hex(FOstatniNumer));
        if (nr <= FOstatniNumer) FBledy.push_back("numer się powtarza: " + f[0]);
        FOstatniNumer = std::max(FOstatniNumer, nr);
      }
      return f;
    }
  };
  auto wyslij = [&](const std::string& nr, const std::string& kod, const std::vector<std::string>& pola,
                    bool szyfruj) {
    std::string t = nr + FS + kod + FS;
    for (const auto& x : pola) t += x + FS;
    zapisz(std::string(szyfruj && !klucz.isEmpty() ? "-> [AES] " : "-> ") + czytelnie(bajty(t)));
    QByteArray b = bajty(util::fromUtf8Lossy(t, util::CodePage::Iso8859_2));
    if (szyfruj && !klucz.isEmpty()) b = paytel_zaszyfruj(klucz, b);
    const QByteArray ramka = ramka_stx(b);
    for (int proba = 0; proba < 3; ++proba) {
      p.pisz(ramka);
      const auto odp = czytaj(3000);
      if (odp && *odp == QByteArray(1, ACK)) return;
    }
    blad("brak ACK na " + kod);
  };
  auto s2 = [&](const std::string& nr, const std::string& wynik, long long kwota, const std::string& tekst_) {
    wyslij(nr, "S2", {wynik, "", "", "", "", std::to_string(kwota), "", "", tekst_}, true);
  };

  for (;;) {
    const auto f = wiadomosc(60000);
    if (!f) return;
    const std::string& nr = (*f)[0];
    const std::string& kod = (*f)[1];
    auto pole = [&](std::size_t i) { return i < f->size() ? (*f)[i] : std::string(); };
    if (kod == "T1") {
      wyslij(nr, "T2", {"170", "", "", FOpcje.idTerminala}, false);
    } else if (kod == "B1") {
      if (!klucz.isEmpty()) zapisz("-- parowanie na nowo");
      rsa = nowy_klucz_rsa(2048);
      transakcja = z_hex(nr);
      wyslij(nr, "B2", {"", "", "", FOpcje.idTerminala, "0", rsa.modul_hex, rsa.wykladnik_hex}, false);
    } else if (kod == "B3") {
      const auto k = rsa_oaep_deszyfruj(rsa.pem_prywatny, QByteArray::fromHex(bajty(pole(2))));
      bool dobry = k && k->size() == 16;
      if (!dobry) blad("klucz B3 nie daje się odszyfrować RSA-OAEP");
      if (dobry && kcv(*k).toHex().toUpper().toStdString() != pole(3)) {
        blad("zła wartość kontrolna klucza");
        dobry = false;
      }
      if (dobry)
        for (const char c : *k)
          if (static_cast<unsigned char>(c) == 255) blad("bajt klucza 255");
      if (dobry) {
        klucz = *k;
        std::lock_guard<std::mutex> g(FLock);
        FKlucz = klucz;
      }
      wyslij(nr, "B4", {dobry ? "0" : "7"}, false);
    } else if (kod == "D4" || kod == "A1") {
      if (pekao != (kod == "A1")) zapisz("-- test przez " + kod);
      wyslij(nr, kod == "A1" ? "A2" : "D5", {}, true);
    } else if (kod == "S1") {
      if (pole(8) != "PLN") blad("S1 bez waluty PLN");
      const long long kwota = std::atoll(pole(5).c_str());
      wyslij(nr, "I1", {"20"}, true);
      wyslij(nr, "I1", {"90"}, true);
      switch (FOpcje.scenariusz) {
        case Scenariusz::Cisza:
          wiadomosc(120000);
          return;
        case Scenariusz::Zerwanie:
          return;
        case Scenariusz::Odmowa:
          s2(nr, "5", 0, "Odmowa - brak środków");
          break;
        case Scenariusz::InnaKwota:
          s2(nr, "0", kwota / 2, "Akceptacja");
          break;
        case Scenariusz::Pytanie: {
          wyslij(nr, "K4", {"Podpis zgodny?"}, true);
          const auto odp = wiadomosc(60000);
          if (!odp) return;
          wyslij(nr, "K2", {}, true);
          wiadomosc(5000);  // K0 to K2
          if (odp->size() > 3 && (*odp)[1] == "K0" && (*odp)[3] == "1")
            s2(nr, "0", kwota, "Akceptacja");
          else
            s2(nr, "5", 0, "Podpis niezgodny");
          break;
        }
        default:
          s2(nr, "0", kwota, "Akceptacja");
          break;
      }
      (void)transakcja;
    } else if (kod == "K0" || kod == "D0" || kod == "D8" || kod == "T2" || kod == "T4" || kod == "T5") {
      // answers: nothing to do
    } else {
      blad("nieznany kod " + kod);
    }
  }
}

// ---------------------------------------------------------------------- PEP

void Symulator::petlaPep() {
  sockaddr_in stacja{};
  bool zna_stacje = false;
  auto wyslij_do = [&](const QByteArray& b) {
    if (zna_stacje)
      ::sendto(FGniazdo, b.constData(), b.size(), 0, reinterpret_cast<sockaddr*>(&stacja), sizeof stacja);
  };
  auto odbierz = [&](int ms) -> std::optional<QByteArray> {
    if (!czytelne(FGniazdo, ms)) return std::nullopt;
    char tmp[65536];
    socklen_t len = sizeof stacja;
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
      if (!(t.size() > 7 && t[7] == FS && (typ == "10" || typ == "80" || typ == "90")))
        wyslij_do(QByteArray(1, ACK));
      return t;
    }
    return std::nullopt;
  };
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
      if (n != 16) {
        blad("pakiet szukania ma " + std::to_string(n) + " bajtów");
        continue;
      }
      if (tekst(d.mid(8, 8)) != FOpcje.idTerminala)
        blad("inny identyfikator terminala: " + tekst(d.mid(8, 8)));
      if (d[0] == '.') {
        QByteArray odp(16, '\0');
        odp[0] = '.';
        ::sendto(FGniazdoWyszukiwania, odp.constData(), 16, 0, reinterpret_cast<sockaddr*>(&od), len);
        continue;
      }
      if (d[0] != '?' || static_cast<unsigned char>(d[7]) != 0x80) blad("zły pakiet szukania");
      const uint16_t port =
          static_cast<uint16_t>((static_cast<unsigned char>(d[5]) << 8) | static_cast<unsigned char>(d[6]));
      if (port != ntohs(od.sin_port)) blad("port w pakiecie szukania różny od portu nadawcy");
      if (FOpcje.scenariusz == Scenariusz::BrakOdpowiedzi) continue;
      QByteArray odp(16, '\0');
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
        pep_czytaj_elementy(f.size() > 2 ? f[2] : "", el);
      } catch (const std::exception& e) {
        blad(e.what());
      }
      const std::string df02 = el.contains("DF02") ? *el.value("DF02") : "";
      if (df02.rfind("21", 0) != 0 || df02.size() < 10) blad("zły DF02 " + df02);
      const long long kwota = df02.size() > 2 ? std::atoll(df02.substr(2).c_str()) : 0;
      const std::string df12 = el.contains("DF12") ? *el.value("DF12") : "";
      if (df12.size() != 2 * 26) blad("zły identyfikator transakcji DF12");
      wyslij(std::string("UP10152") + FS + "1" + FS, true);
      switch (FOpcje.scenariusz) {
        case Scenariusz::Cisza: {
          const auto anul = wiadomosc(30000);
          if (anul && anul->rfind("UP00190", 0) != 0) blad("oczekiwano UP00190");
          break;
        }
        case Scenariusz::Odmowa:
          wynik("1", 0);
          break;
        case Scenariusz::InnaKwota:
          wynik("0", kwota / 2);
          break;
        case Scenariusz::Pytanie: {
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
      zapisz("-- anulowanie");
    }
  }
}

}  // namespace vardum::simterminal
