#pragma once

// A pseudo-terminal pair standing in for a serial device: the code under
// test opens `path` (the slave side) as its serial port; the test plays the
// device on the master side.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace vardum::testing {

struct PtyPair {
  int master = -1;
  int slave = -1;
  QString path;

  PtyPair() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    termios tio{};
    ::tcgetattr(master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master, TCSANOW, &tio);
    path = QString::fromLocal8Bit(name);
  }
  ~PtyPair() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // What the code under test wrote: waits up to `ms` for the first bytes,
  // then collects until the line stays quiet for 50 ms.
  QByteArray read(int ms) {
    QByteArray out;
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0) {
      char buf[256];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, n);
      ms = 50;
    }
    return out;
  }
  // The device sends `d`.
  void write(const QByteArray& d) { ASSERT_EQ(::write(master, d.constData(), d.size()), d.size()); }
};

}  // namespace vardum::testing
