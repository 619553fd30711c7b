/*
 * Implements the TCP pipe on a non-blocking socket. Connecting, writing and reading all wait
 * through czekajNaGniazdo, which gives gniazdo::czekaj a step that polls the socket for one step's
 * time and, on a read wait, drains it into bufor_. Received bytes pile up in bufor_ until odbierz
 * hands over the whole buffer and leaves it empty. zamkniete_ marks a connection that the peer
 * ended or that a send failed on, and polaczony, wyslij and odbierz then treat it as gone. polacz
 * starts with rozlacz, so a new connection never inherits the old descriptor, flag or bytes.
 */
#include "terminals/blad.h"
#include "terminals/gniazdo.h"
#include "terminals/transport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace vardum::terminals {

using namespace gniazdo;

namespace {
// Longest stall of a write.
constexpr int kLimitZapisuMs = 5000;
}  // namespace

// The class cannot be copied, so this object alone closes fd_.
TTransportTcp::~TTransportTcp() { rozlacz(); }

// gniazdo::czekaj calls the step with a step length krok, and the step blocks in poll for at most
// that long. Only a POLLIN wait reads from the socket. A POLLOUT wait only returns early once the
// socket is writable, and the caller's gotowe then sees it.
bool TTransportTcp::czekajNaGniazdo(int ms, short zdarzenia, const std::function<bool()>& gotowe) {
  return gniazdo::czekaj(
      this, ms,
      [this, zdarzenia](int krok) {
        // With no socket there is nothing to poll, so the step returns at once and the wait goes
        // on until gotowe or the time limit.
        if (fd_ < 0) return;
        pollfd p{fd_, zdarzenia, 0};
        if (::poll(&p, 1, krok) > 0 && (zdarzenia & POLLIN) != 0) pobierz();
      },
      gotowe);
}

// A plain pause with no socket step: only the caller's condition and the time limit end it.
bool TTransportTcp::czekaj(int ms, const std::function<bool()>& gotowe) {
  return gniazdo::czekaj(this, ms, {}, gotowe);
}

void TTransportTcp::polacz(const TCel& cel) {
  rozlacz();
  const sockaddr_in a = adres(cel.host, static_cast<uint16_t>(cel.port));
  // Because the socket is non-blocking, connect returns at once with EINPROGRESS, and the wait
  // below keeps the window responsive instead of blocking inside connect.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw TBladTerminala(tekst_bledu(errno));
  zamkniete_ = false;
  // An immediate success needs no wait.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return;
  // errno is saved before rozlacz, because close may overwrite it.
  if (errno != EINPROGRESS) {
    const int err = errno;
    rozlacz();
    throw TBladTerminala(tekst_bledu(err));
  }
  auto zapisywalne = [this] {
    pollfd p{fd_, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0;
  };
  // A limit of zero or less falls back to 75000 ms. A non-blocking connect becomes writable when
  // it ends, whether it succeeded or failed, so a refused connection also passes this wait and is
  // caught through SO_ERROR below.
  if (!czekajNaGniazdo(cel.limitPolaczeniaMs > 0 ? cel.limitPolaczeniaMs : 75000, POLLOUT, zapisywalne)) {
    rozlacz();
    throw TBladTerminala("Błąd połączenia.");
  }
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
  if (err != 0) {
    rozlacz();
    throw TBladTerminala(tekst_bledu(err));
  }
}

void TTransportTcp::rozlacz() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  zamkniete_ = false;
  bufor_.clear();
}

void TTransportTcp::odrzuc() { bufor_.clear(); }

// One deadline covers the whole write, not each piece: a message sent in several pieces across
// several stalls fails once 5000 ms have passed in total.
void TTransportTcp::wyslij(const QByteArray& bajty) {
  if (fd_ < 0 || zamkniete_) throw TBladTerminala("Brak połączenia z terminalem.");
  qsizetype wyslane = 0;
  const auto deadline = TZegar::now() + std::chrono::milliseconds(kLimitZapisuMs);
  while (wyslane < bajty.size()) {
    // MSG_NOSIGNAL turns a write to a peer-closed socket into an EPIPE error instead of a SIGPIPE
    // that would end the process.
    const ssize_t n = ::send(fd_, bajty.constData() + wyslane, bajty.size() - wyslane, MSG_NOSIGNAL);
    if (n > 0) {
      wyslane += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto zapisywalne = [this] {
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, 0) > 0;
      };
      if (!czekajNaGniazdo(do_konca_ms(deadline), POLLOUT, zapisywalne))
        throw TBladTerminala("Przekroczony czas zapisu.");
      continue;
    }
    const int err = errno;
    // After any other error, later calls to wyslij throw the no-connection error and polaczony
    // reports false, without touching the socket again.
    zamkniete_ = true;
    throw TBladTerminala(tekst_bledu(err));
  }
}

// Reads 4096-byte chunks until the socket would block, so one call takes in everything the kernel
// holds. For example, 10000 waiting bytes arrive as 4096, 4096 and 1808.
bool TTransportTcp::pobierz() {
  char tmp[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
    if (n > 0) {
      bufor_.append(tmp, n);
      continue;
    }
    // A zero-length read means the peer shut the connection down.
    if (n == 0) {
      zamkniete_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    zamkniete_ = true;
    return false;
  }
}

// Waits only when nothing is buffered. Bytes received before a peer close are still returned once,
// and only the call after that returns nothing.
std::optional<QByteArray> TTransportTcp::odbierz(TZegar::time_point deadline) {
  if (bufor_.isEmpty() && fd_ >= 0 && !zamkniete_)
    czekajNaGniazdo(do_konca_ms(deadline), POLLIN, [this] { return !bufor_.isEmpty() || zamkniete_; });
  if (bufor_.isEmpty()) return std::nullopt;
  QByteArray wynik;
  // The swap hands over the buffer without a copy and leaves bufor_ empty for the next message.
  wynik.swap(bufor_);
  return wynik;
}

}  // namespace vardum::terminals
