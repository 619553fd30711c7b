/*
 * Stands in for the update service inside a temporary folder. The constructor lays out the run,
 * zvk and program/Update folders, an updater script and the machine settings. It then starts a
 * Unix socket served by a background thread and exports the environment variables that lead the
 * code under test there. The thread records each message under FMutex, and wiadomosci() copies
 * them out. The destructor stops the thread before it closes held lock files and clears the
 * variables.
 */
#include "fake_zvk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QThread>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"

namespace vardum::support::test {

FakeZvk::FakeZvk() {
  QDir(FDir.path()).mkpath("run");
  QDir(FDir.path()).mkpath("zvk");
  QDir(FDir.path()).mkpath("program/Update");
  ::chmod(FDir.path().toLocal8Bit(), 0755);
  QFile s(aktualizator());
  s.open(QIODevice::WriteOnly);
  // The script writes to a temporary file and renames it, so argumentyAktualizatora never reads a
  // half-written updater.log.
  s.write(("#!/bin/sh\necho \"$@\" > " + FDir.path() + "/updater.tmp && mv " + FDir.path() + "/updater.tmp " +
           FDir.path() + "/updater.log\n")
              .toLocal8Bit());
  s.close();
  ::chmod(aktualizator().toLocal8Bit(), 0755);
  ustawUstawienia(folderProgramu());

  FSerwer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const QByteArray gniazdo = (folderRun() + "zvk.sock").toLocal8Bit();
  std::strncpy(a.sun_path, gniazdo.constData(), sizeof a.sun_path - 1);
  ::bind(FSerwer, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(FSerwer, 8);
  FWatek = std::thread([this] { sluchaj(); });

  qputenv("VARDUM_ZVK_RUN_DIR", folderRun().toLocal8Bit());
  qputenv("VARDUM_ZVK_SOCKET", gniazdo);
  qputenv("VARDUM_MACHINE_SETTINGS", (FDir.path() + "/machine.ini").toLocal8Bit());
}

// Shutting down the listening socket makes the blocked accept fail, which ends sluchaj; without it
// join would hang.
FakeZvk::~FakeZvk() {
  ::shutdown(FSerwer, SHUT_RDWR);
  ::close(FSerwer);
  FWatek.join();
  for (auto& [n, fd] : FTrzymane) ::close(fd);
  qunsetenv("VARDUM_ZVK_RUN_DIR");
  qunsetenv("VARDUM_ZVK_SOCKET");
  qunsetenv("VARDUM_MACHINE_SETTINGS");
}

void FakeZvk::ustawUstawienia(const QString& zarzadzany) {
  const QString ini = "[Software\\Kelvarro\\ZVK]\n@=" + aktualizator() +
                      "\n[Software\\Kelvarro\\ZVK\\vardum.jxt]\n" + "@=vardum_svc\nKatalog=" + zarzadzany +
                      "\n";
  platform::writeFileAtomically((FDir.path() + "/machine.ini").toStdString(), ini.toStdString());
}

void FakeZvk::sluchaj() {
  while (true) {
    const int k = ::accept(FSerwer, nullptr, nullptr);
    if (k < 0) return;
    std::string bajty;
    char bufor[256];
    ssize_t n;
    while ((n = ::read(k, bufor, sizeof bufor)) > 0) bajty.append(bufor, static_cast<std::size_t>(n));
    {
      std::lock_guard<std::mutex> l(FMutex);
      // The bytes are read as UTF-16, two per character; the division drops an odd trailing byte.
      FWiadomosci << QString::fromUtf16(reinterpret_cast<const char16_t*>(bajty.data()),
                                        static_cast<qsizetype>(bajty.size() / 2));
    }
    ::write(k, "OK\0\0", 4);
    ::close(k);
  }
}

void FakeZvk::trzymaj(const std::string& nazwa) {
  const int fd = ::open((folderRun().toStdString() + nazwa).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  FTrzymane[nazwa] = fd;
}

void FakeZvk::pusc(const std::string& nazwa) {
  ::close(FTrzymane[nazwa]);
  FTrzymane.erase(nazwa);
}

// flock locks belong to each open file, so this fresh descriptor fails to lock whenever any other
// descriptor holds the file, even one opened by trzymaj in this process. A missing file counts as
// not busy.
bool FakeZvk::zajety(const std::string& nazwa) const {
  const int fd = ::open((folderRun().toStdString() + nazwa).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool zajety = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return zajety;
}

void FakeZvk::plikWersji(const QByteArray& tresc) {
  platform::writeFileAtomically((folderProgramu() + "Update/nwersja.inf").toStdString(), tresc.toStdString());
}

QStringList FakeZvk::wiadomosci() {
  std::lock_guard<std::mutex> l(FMutex);
  return FWiadomosci;
}

QString FakeZvk::argumentyAktualizatora() {
  QFile f(FDir.path() + "/updater.log");
  // Polls every 10 ms, at most 1000 times (10 s). If the log never appears, the open fails and an
  // empty string is returned.
  for (int i = 0; i < 1000 && !f.exists(); ++i) QThread::msleep(10);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(f.readAll()).trimmed();
}

}  // namespace vardum::support::test
