/*
 * Implements the UDP pipe on a non-blocking socket that polacz binds to a local address. celuj
 * only stores the destination host_ and port_, and wyslij resolves them on every send, so changing
 * the target needs no new socket. Each read goes through czytaj, which takes one datagram and, if
 * asked, the sender's dotted address. odbierz runs czytaj from the shared wait, and
 * odbierzBlokujaco runs it from a plain poll loop for threads without a window.
 */
#include "terminals/blad.h"
#include "terminals/gniazdo.h"
#include "terminals/transport.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace vardum::terminals {

using namespace gniazdo;

TTransportUdp::~TTransportUdp() { rozlacz(); }

void TTransportUdp::polacz(const TCel& cel) {
  rozlacz();
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw TBladTerminala(tekst_bledu(errno));
  const int tak = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
  // Without SO_BROADCAST, a sendto to a broadcast address is refused by the system.
  if (cel.rozgloszenie) ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &tak, sizeof tak);
  const sockaddr_in a = adres(cel.lokalnyIp, cel.lokalnyPort);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int err = errno;
    rozlacz();
    throw TBladTerminala(tekst_bledu(err));
  }
  // The target is stored only after bind succeeds, so a polacz that fails leaves host_ and port_
  // as they were.
  celuj(cel.host, cel.port);
}

// host_ and port_ are kept here, and the next polacz overwrites them.
void TTransportUdp::rozlacz() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TTransportUdp::celuj(const std::string& host, int port) {
  host_ = host;
  port_ = port;
}

// Asks the socket for its bound address, so a polacz with local port 0 reports the port the system
// picked. Returns 0 with no socket or when the query fails.
uint16_t TTransportUdp::lokalnyPort() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

void TTransportUdp::wyslij(const QByteArray& bajty) {
  if (fd_ < 0) throw TBladTerminala("Brak połączenia z terminalem.");
  const sockaddr_in a = adres(host_, static_cast<uint16_t>(port_));
  if (::sendto(fd_, bajty.constData(), bajty.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0)
    throw TBladTerminala(tekst_bledu(errno));
}

// A successful read always yields a value, even an empty one for a zero-length datagram. Only a
// would-block, an interruption or a refusal gives nothing.
std::optional<QByteArray> TTransportUdp::czytaj(std::string* nadawca) {
  char tmp[65536];
  sockaddr_in a{};
  socklen_t len = sizeof a;
  const ssize_t n = ::recvfrom(fd_, tmp, sizeof tmp, 0, reinterpret_cast<sockaddr*>(&a), &len);
  if (n >= 0) {
    if (nadawca != nullptr) {
      char txt[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &a.sin_addr, txt, sizeof txt);
      *nadawca = txt;
    }
    return QByteArray(tmp, n);
  }
  // A refusal reported for an earlier datagram is no answer.
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED)
    throw TBladTerminala(tekst_bledu(errno));
  return std::nullopt;
}

// Each step polls for up to one step's time and reads at most one datagram, and the wait ends on
// the first datagram. A wake-up whose read yields nothing, such as a reported refusal, leaves dg
// empty, and the wait goes on.
std::optional<QByteArray> TTransportUdp::odbierz(TZegar::time_point deadline) {
  if (fd_ < 0) return std::nullopt;
  std::optional<QByteArray> dg;
  gniazdo::czekaj(
      this, do_konca_ms(deadline),
      [this, &dg](int krok) {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ >= 0 && ::poll(&p, 1, krok) > 0) dg = czytaj(nullptr);
      },
      [&dg] { return dg.has_value(); });
  return dg;
}

// Loops because a wake-up may bring no datagram. Each poll gets only the time left until the
// deadline. Errors from czytaj other than would-block, interruption or refusal leave this method
// as exceptions.
std::optional<QByteArray> TTransportUdp::odbierzBlokujaco(TZegar::time_point deadline, std::string* nadawca) {
  if (fd_ < 0) return std::nullopt;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, do_konca_ms(deadline)) > 0)
      if (auto dg = czytaj(nadawca)) return dg;
    if (TZegar::now() >= deadline) return std::nullopt;
  }
}

// Reads and discards datagrams without blocking until the first failure, which is EAGAIN once the
// queue is empty.
void TTransportUdp::odrzuc() {
  if (fd_ < 0) return;
  char tmp[65536];
  while (::recv(fd_, tmp, sizeof tmp, MSG_DONTWAIT) >= 0) {
  }
}

// A plain pause: the socket is not read during it.
bool TTransportUdp::czekaj(int ms, const std::function<bool()>& gotowe) {
  return gniazdo::czekaj(this, ms, {}, gotowe);
}

}  // namespace vardum::terminals
