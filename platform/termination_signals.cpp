/*
 * Uses a self-pipe: the signal handler writes the signal number as one byte into a non-blocking
 * pipe, and a QSocketNotifier on the read end turns each byte into the received signal on the
 * event loop's thread. The pipe ends are globals because the handler cannot reach the object, so
 * only one object at a time owns them.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vardum::platform {

namespace {

// The write end of the pipe the handler writes the signal's number to; the
// only thing done in signal context.
int g_zapis = -1;
int g_odczyt = -1;

void naSygnal(int sygnal) {
  // errno is saved and restored so the interrupted code never sees an error from this write.
  const int zachowany = errno;
  const unsigned char b = static_cast<unsigned char>(sygnal);
  if (g_zapis >= 0) [[maybe_unused]]
    const ssize_t n = ::write(g_zapis, &b, 1);
  errno = zachowany;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  int fd[2];
  // While another object holds the pipe, or when pipe2 fails, FNotifier stays null, and install
  // and the destructor then do nothing.
  if (g_zapis >= 0 || ::pipe2(fd, O_CLOEXEC | O_NONBLOCK) != 0) return;  // one at a time
  g_odczyt = fd[0];
  g_zapis = fd[1];
  FNotifier = new QSocketNotifier(g_odczyt, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TerminationSignals::odczytaj);
  ::sigaction(SIGTERM, nullptr, &FPoprzedniTerm);
  ::sigaction(SIGINT, nullptr, &FPoprzedniInt);
  install();
}

void TerminationSignals::install() {
  if (FNotifier == nullptr) return;
  struct sigaction sa {};
  sa.sa_handler = naSygnal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART resumes system calls the signal interrupted instead of making them fail with EINTR.
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (FNotifier == nullptr) return;
  ::sigaction(SIGTERM, &FPoprzedniTerm, nullptr);
  ::sigaction(SIGINT, &FPoprzedniInt, nullptr);
  delete FNotifier;
  ::close(g_zapis);
  ::close(g_odczyt);
  g_zapis = g_odczyt = -1;
}

void TerminationSignals::odczytaj() {
  unsigned char b = 0;
  while (::read(g_odczyt, &b, 1) == 1) emit received(b);
}

}  // namespace vardum::platform
