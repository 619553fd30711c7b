/*
 * Serves a virtual terminal on the loopback address and keeps its shared records. start binds the
 * sockets: two UDP sockets for PEP, otherwise one listening TCP socket. It then starts one worker
 * thread that runs the matching loop. stop sets the atomic flag, joins that thread and only then
 * closes the sockets. The log, fault list, received codes and key sit behind one mutex, and the
 * readers return copies, so the test thread can read them while the worker keeps appending.
 */
#include "tools/sim-terminal/symulator.h"

#include "tools/sim-terminal/sim_wspolne.h"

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
    // errno is copied before close, because close may overwrite it.
    const std::string e = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("bind 127.0.0.1:" + std::to_string(port) + ": " + e);
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  przydzielony = ntohs(a.sin_port);
  return fd;
}

}  // namespace

// Named control bytes become tags. Other bytes below 32 become two-digit hex, so 0x0D prints as
// "<0D>". Bytes of 32 and above, including UTF-8 continuation bytes, are copied unchanged.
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

// Matching is exact and case-sensitive; any other text yields nullopt.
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

// If a bind fails, gniazdo throws before any thread starts; a socket that was already opened stays
// in its field until stop (also run by the destructor) closes it.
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

// Setting FStop before the join lets the loop notice it within one 100 ms poll. The sockets are
// closed only after the join, so the worker never polls a descriptor that is already closed. A
// second call finds nothing joinable and both descriptors at -1.
void Symulator::stop() {
  FStop = true;
  if (FWatek.joinable()) FWatek.join();
  if (FGniazdo >= 0) ::close(FGniazdo);
  if (FGniazdoWyszukiwania >= 0) ::close(FGniazdoWyszukiwania);
  FGniazdo = FGniazdoWyszukiwania = -1;
}

// The line is stored under the lock, but the log callback runs outside it on the worker thread, so
// a callback may call dziennik() without deadlock.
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

// Connections are served one after another; a second client waits in the listen backlog until the
// current session returns. A failed accept is skipped.
void Symulator::petlaTcp() {
  while (!FStop) {
    if (!czytelne(FGniazdo, 100)) continue;
    const int fd = ::accept4(FGniazdo, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    zapisz("-- połączenie");
    // Every protocol other than Polcard, Pekao included, goes to sesjaPaytel; PEP never reaches
    // this loop because start runs petlaPep for it.
    if (FOpcje.protokol == Protokol::Polcard)
      sesjaPolcard(fd);
    else
      sesjaPaytel(fd);
    ::close(fd);
    zapisz("-- rozłączenie");
  }
}

}  // namespace vardum::simterminal
