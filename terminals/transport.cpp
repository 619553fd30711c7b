/*
 * Non-blocking POSIX sockets wait in short polls and pump the Qt event queue between them, so the
 * interface keeps working while a terminal dialogue blocks the caller. TPolaczenieTcp connects
 * within a deadline, writes all bytes, and keeps received bytes in buf_ for WaitFor and Read.
 * TGniazdoUdp binds, sends datagrams and receives one per call along with its sender. Pumping
 * waits also end when the application is closing down, and socket errors are thrown as
 * TBladTerminala carrying the system's error text.
 */
#include "terminals/transport.h"

#include "terminals/blad.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace vardum::terminals {
namespace {

constexpr int kKrok = 50;  // ms between polls

std::string tekst_bledu(int err) { return std::string("Błąd gniazda: ") + std::strerror(err); }

// A dotted IPv4 address is used directly, any other name is resolved through getaddrinfo to its
// first IPv4 result, and an empty host means any local address.
sockaddr_in adres(const std::string& host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (host.empty()) {
    a.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr)
      throw TBladTerminala("Nieznany adres: " + host);
    a.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
  }
  return a;
}

int do_konca_ms(TZegar::time_point deadline) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TZegar::now()).count();
  // The result is clamped at zero so that a passed deadline gives an immediate poll instead of a
  // negative, endless timeout.
  return ms < 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

bool pompuj_zdarzenia() {
  // False once the application is closing down, which tells each pumping wait here to give up;
  // without an application object no events are processed.
  if (QCoreApplication::closingDown()) return false;
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  return !QCoreApplication::closingDown();
}

void czekaj_ms(int ms) {
  const auto deadline = TZegar::now() + std::chrono::milliseconds(ms);
  while (TZegar::now() < deadline) {
    const int reszta = do_konca_ms(deadline);
    ::poll(nullptr, 0, reszta < kKrok ? reszta : kKrok);
    if (!pompuj_zdarzenia()) return;
  }
}

// ---------------------------------------------------------------- TCP

TPolaczenieTcp::~TPolaczenieTcp() { Disconnect(); }

void TPolaczenieTcp::Connect() {
  Disconnect();
  const sockaddr_in a = adres(Host, static_cast<uint16_t>(Port));
  // Non-blocking mode makes connect return at once with EINPROGRESS, so the wait below can pump
  // events.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw TBladTerminala(tekst_bledu(errno));
  closed_ = false;
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (errno != EINPROGRESS) {
      const int err = errno;
      Disconnect();
      throw TBladTerminala(tekst_bledu(err));
    }
    const auto deadline =
        TZegar::now() + std::chrono::milliseconds(ConnectTimeout > 0 ? ConnectTimeout : 75000);
    for (;;) {
      pollfd p{fd_, POLLOUT, 0};
      // Writability means the attempt finished, successfully or not; SO_ERROR below tells which.
      const int r = ::poll(&p, 1, kKrok);
      if (r > 0) break;
      if (TZegar::now() >= deadline || !pompuj_zdarzenia()) {
        Disconnect();
        throw TBladTerminala("Błąd połączenia.");
      }
    }
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      Disconnect();
      throw TBladTerminala(tekst_bledu(err));
    }
  }
}

void TPolaczenieTcp::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  closed_ = false;
}

void TPolaczenieTcp::Write(const QByteArray& bytes) {
  if (fd_ < 0 || closed_) throw TBladTerminala("Brak połączenia z terminalem.");
  qsizetype wyslane = 0;
  const auto deadline = TZegar::now() + std::chrono::milliseconds(5000);
  while (wyslane < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.constData() + wyslane, bytes.size() - wyslane, MSG_NOSIGNAL);
    if (n > 0) {
      wyslane += n;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, kKrok);
      // The 5000 ms limit covers the whole message, and no events are pumped during this wait.
      if (TZegar::now() >= deadline) throw TBladTerminala("Przekroczony czas zapisu.");
      continue;
    }
    const int err = errno;
    // Any other send error marks the connection closed, so later waits and reads report a closed
    // terminal.
    closed_ = true;
    throw TBladTerminala(tekst_bledu(err));
  }
}

// Drains the socket until it would block. Returns true when it stopped with the connection still
// open, and false on end of stream or an error, both of which set closed_.
bool TPolaczenieTcp::pobierz() {
  char tmp[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, tmp, sizeof tmp, 0);
    if (n > 0) {
      buf_.append(tmp, n);
      continue;
    }
    if (n == 0) {
      closed_ = true;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    closed_ = true;
    return false;
  }
}

bool TPolaczenieTcp::WaitFor(int prog, TZegar::time_point deadline) {
  for (;;) {
    // Buffered bytes are served even after the peer has closed, so a last reply sent just before
    // the close can still be read.
    if (buf_.size() > prog) return true;
    if (fd_ < 0 || closed_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, kKrok) > 0) {
      pobierz();
      if (buf_.size() > prog) return true;
    }
    if (TZegar::now() >= deadline) return false;
    if (!pompuj_zdarzenia()) return false;
  }
}

QByteArray TPolaczenieTcp::Read(int n) {
  const auto deadline = TZegar::now() + std::chrono::milliseconds(ReadTimeout);
  // Waits until more than n - 1 bytes, that is at least n, are buffered; for example, Read(3) with
  // 1 byte buffered waits for 2 more.
  if (buf_.size() < n && !WaitFor(n - 1, deadline)) {
    if (fd_ < 0 || closed_) throw TBladTerminala("Terminal zamknął połączenie.");
    throw TBladTerminala("Przekroczony czas odczytu.");
  }
  QByteArray wynik = buf_.left(n);
  buf_.remove(0, n);
  return wynik;
}

// ---------------------------------------------------------------- UDP

TGniazdoUdp::~TGniazdoUdp() { Close(); }

void TGniazdoUdp::Bind(const std::string& ip, uint16_t port, bool broadcast) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw TBladTerminala(tekst_bledu(errno));
  const int tak = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &tak, sizeof tak);
  if (broadcast) ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &tak, sizeof tak);
  const sockaddr_in a = adres(ip, port);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int err = errno;
    Close();
    throw TBladTerminala(tekst_bledu(err));
  }
}

void TGniazdoUdp::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint16_t TGniazdoUdp::LocalPort() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  // Returns 0 when no socket is open or its address cannot be read; after Bind with port 0, it
  // reports the port the system chose.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

void TGniazdoUdp::SendTo(const std::string& host, uint16_t port, const QByteArray& data) {
  if (fd_ < 0) throw TBladTerminala("Brak połączenia z terminalem.");
  const sockaddr_in a = adres(host, port);
  if (::sendto(fd_, data.constData(), data.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) < 0)
    throw TBladTerminala(tekst_bledu(errno));
}

bool TGniazdoUdp::ReceiveFrom(QByteArray& data, std::string* peer, TZegar::time_point deadline, bool pump) {
  if (fd_ < 0) return false;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // With pump, the wait polls in kKrok steps and processes events between them; without it, one
    // poll blocks for the whole remaining time.
    const int limit = pump ? kKrok : do_konca_ms(deadline);
    if (::poll(&p, 1, limit) > 0) {
      char tmp[65536];
      sockaddr_in a{};
      socklen_t len = sizeof a;
      const ssize_t n = ::recvfrom(fd_, tmp, sizeof tmp, 0, reinterpret_cast<sockaddr*>(&a), &len);
      if (n >= 0) {
        data = QByteArray(tmp, n);
        if (peer != nullptr) {
          char txt[INET_ADDRSTRLEN] = {};
          ::inet_ntop(AF_INET, &a.sin_addr, txt, sizeof txt);
          *peer = txt;
        }
        return true;
      }
      // Would-block, interrupt and ECONNREFUSED are all treated as no data; other errors throw.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNREFUSED)
        throw TBladTerminala(tekst_bledu(errno));
    }
    if (TZegar::now() >= deadline) return false;
    if (pump && !pompuj_zdarzenia()) return false;
  }
}

void TGniazdoUdp::Discard() {
  if (fd_ < 0) return;
  char tmp[65536];
  // Reads and drops queued datagrams without waiting until none remain, so a following receive
  // sees only newer ones.
  while (::recv(fd_, tmp, sizeof tmp, MSG_DONTWAIT) >= 0) {
  }
}

}  // namespace vardum::terminals
