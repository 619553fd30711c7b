#pragma once

// A stand-in for the update service: a run folder with its lock files, the
// command socket (records every message, answers "OK") and an updater
// script that writes its arguments to a file. The machine settings name the
// updater, the service name "vardum_svc" and the managed folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vardum::support::test {

class FakeZvk {
 public:
  FakeZvk();
  ~FakeZvk();

  // Program folder of the station under test; `zarzadzany` is the folder the
  // service manages (the same one unless told otherwise).
  QString folderProgramu() const { return FDir.path() + "/program/"; }
  void ustawUstawienia(const QString& zarzadzany);

  // Exclusive lock on a file of the run folder, as the service holds it.
  void trzymaj(const std::string& nazwa);
  void pusc(const std::string& nazwa);
  // True when a station holds a shared lock on the file.
  bool zajety(const std::string& nazwa) const;

  void plikWersji(const QByteArray& tresc);
  QStringList wiadomosci();
  // The updater's arguments once it ran (waits for it, at most 10 s).
  QString argumentyAktualizatora();

  QString folderRun() const { return FDir.path() + "/run/"; }
  QString aktualizator() const { return FDir.path() + "/zvk/updater"; }

 private:
  void sluchaj();

  QTemporaryDir FDir;
  int FSerwer = -1;
  std::thread FWatek;
  std::mutex FMutex;
  QStringList FWiadomosci;
  std::map<std::string, int> FTrzymane;
};

}  // namespace vardum::support::test
