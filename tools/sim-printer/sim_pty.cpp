#include "tools/sim-printer/sim_pty.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace vardum::fiscal::sim {

SimDrukarkaPty::SimDrukarkaPty(std::unique_ptr<SimProtokol> protokol, QObject* parent)
    : QObject(parent), protokol_(std::move(protokol)) {}

SimDrukarkaPty::~SimDrukarkaPty() {
  delete czytnik_;
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool SimDrukarkaPty::otworz() {
  if (master_ >= 0) return true;
  char nazwa[256] = {};
  if (::openpty(&master_, &slave_, nazwa, nullptr, nullptr) != 0) {
    master_ = slave_ = -1;
    return false;
  }
  // Raw bytes both ways until the station sets its own line parameters.
  termios t{};
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  sciezka_ = QString::fromLocal8Bit(nazwa);
  czytnik_ = new QSocketNotifier(master_, QSocketNotifier::Read);
  connect(czytnik_, &QSocketNotifier::activated, this, &SimDrukarkaPty::dane);
  return true;
}

void SimDrukarkaPty::dane() {
  char buf[512];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // EAGAIN: all read; EIO: no station has the port open
    }
    QByteArray odp = protokol_->przyjmij(QByteArray(buf, static_cast<qsizetype>(n)));
    protokol_->rozlacz = false;  // nothing to close on a serial line
    const char* p = odp.constData();
    qsizetype zostalo = odp.size();
    int proby = 1000;  // a full line for a second: the answer is lost, as on a wire
    while (zostalo > 0) {
      const ssize_t w = ::write(master_, p, static_cast<std::size_t>(zostalo));
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN && --proby > 0) {
          ::usleep(1000);
          continue;
        }
        return;
      }
      p += w;
      zostalo -= w;
    }
  }
}

}  // namespace vardum::fiscal::sim
