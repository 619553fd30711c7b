#pragma once

// A private print scheduler for one test suite (scripts/cups-private.sh):
// its own folder, a local socket named in CUPS_SERVER, raw socket queues;
// and the usual set-up on it: two virtual kitchen printers (link
// sim_kitchen).

#include "tools/sim-kitchen/symulator.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vardum::testing {

class PrywatnyCups {
 public:
  PrywatnyCups() : PrywatnyCups(QString()) {}
  // `folder`: the scheduler's folder (made if missing); empty: a temporary one.
  explicit PrywatnyCups(const QString& folder) : FFolder(folder.isEmpty() ? FDir.path() : folder) {
    FDir.setAutoRemove(true);
    QDir().mkpath(FFolder);
    ok = uruchom({"start", FFolder});
    if (ok) qputenv("CUPS_SERVER", QDir(FFolder).filePath("cups.sock").toLocal8Bit());
  }
  ~PrywatnyCups() {
    uruchom({"stop", FFolder});
    qunsetenv("CUPS_SERVER");
  }
  // A raw queue sending to 127.0.0.1:port (start the listener first).
  bool kolejka(const QString& nazwa, quint16 port, const QString& opis = {}, bool domyslna = false) {
    QStringList a{"queue", FFolder, nazwa, QString("socket://127.0.0.1:%1").arg(port),
                  opis.isEmpty() ? nazwa : opis};
    if (domyslna) a << "default";
    return uruchom(a);
  }
  bool ok = false;
  QString blad;

 private:
  bool uruchom(const QStringList& argumenty) {
    QProcess p;
    p.start("bash", QStringList{QString(VARDUM_SOURCE_DIR) + "/scripts/cups-private.sh"} + argumenty);
    const bool koniec = p.waitForFinished(60000);
    if (!koniec || p.exitCode() != 0) {
      blad = QString::fromLocal8Bit(p.readAllStandardError());
      return false;
    }
    return true;
  }
  QTemporaryDir FDir{"/tmp/vardum-cups-XXXXXX"};
  QString FFolder;
};

// Queue "KUCHNIA" (description "Kuchnia główna") and queue "BAR" (the
// default), each with its virtual printer, listening before its queue is
// made (the socket backend waits long for a listener that is not up yet).
// Check `ok` (or `blad`) before use.
struct DrukarkiKuchni {
  DrukarkiKuchni() {
    if (!cups.ok) {
      blad = cups.blad.toStdString();
      return;
    }
    if (!kuchnia.slucha() || !bar.slucha()) {
      blad = "the virtual printers cannot listen";
      return;
    }
    ok = cups.kolejka("KUCHNIA", kuchnia.port(), QStringLiteral("Kuchnia główna")) &&
         cups.kolejka("BAR", bar.port(), "BAR", true);
    if (!ok) blad = cups.blad.toStdString();
  }
  PrywatnyCups cups;
  simkitchen::SymulatorKuchni kuchnia;
  simkitchen::SymulatorKuchni bar;
  bool ok = false;
  std::string blad;
};

}  // namespace vardum::testing
