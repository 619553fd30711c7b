#pragma once

// What the protocol sessions of the virtual terminal share: reading a
// socket with a limit, a TCP connection with its input buffer, bytes and
// text, message numbers in hexadecimal.

#include <QByteArray>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vardum::simterminal {

using Zegar = std::chrono::steady_clock;

inline bool czytelne(int fd, int ms) {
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

inline std::string tekst(const QByteArray& b) {
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
inline QByteArray bajty(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string numer_hex(long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lX", n);
  return b;
}

inline long z_hex(const std::string& s) {
  if (s.empty()) return -1;
  char* kon = nullptr;
  const long v = std::strtol(s.c_str(), &kon, 16);
  return *kon == 0 ? v : -1;
}

}  // namespace vardum::simterminal
