/*
 * Provides a virtual card reader built on a pseudo-terminal pair. `otworz` makes the pair in raw
 * mode and records the slave's path. `przyloz` writes STX, the trimmed code and ETX to the master.
 * The destructor closes both ends. Nothing is sent until `otworz` has succeeded.
 */
#include "tools/sim-reader/sim_reader.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vardum::tools::sim {

QByteArray blokKarty(const QByteArray& code) {
  QByteArray b;
  b.reserve(code.size() + 2);
  b.append('\x02').append(code).append('\x03');
  return b;
}

SimCzytnik::~SimCzytnik() {
  if (FMaster >= 0) ::close(FMaster);
  if (FSlave >= 0) ::close(FSlave);
}

bool SimCzytnik::otworz() {
  if (FMaster >= 0) return true;
  char nazwa[256] = {};
  // On failure both descriptors go back to -1, so a later call tries again and the destructor
  // closes nothing.
  if (::openpty(&FMaster, &FSlave, nazwa, nullptr, nullptr) != 0) {
    FMaster = FSlave = -1;
    return false;
  }
  termios t{};
  if (::tcgetattr(FSlave, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(FSlave, TCSANOW, &t);
  }
  ::fcntl(FMaster, F_SETFD, FD_CLOEXEC);
  ::fcntl(FSlave, F_SETFD, FD_CLOEXEC);
  FSciezka = QString::fromLocal8Bit(nazwa);
  return true;
}

bool SimCzytnik::przyloz(const QByteArray& code) {
  const QByteArray kod = code.trimmed();
  if (FMaster < 0 || kod.isEmpty()) return false;
  const QByteArray blok = blokKarty(kod);
  qsizetype wyslano = 0;
  // Repeats after partial writes and retries on EINTR. Any other error gives false, possibly after
  // part of the block was written.
  while (wyslano < blok.size()) {
    const ssize_t n =
        ::write(FMaster, blok.constData() + wyslano, static_cast<std::size_t>(blok.size() - wyslano));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    wyslano += n;
  }
  return true;
}

}  // namespace vardum::tools::sim
