#pragma once

// The station as a process of its own, for the tests that start it: the
// executable copied into a temporary program folder (its connection file
// goes beside it) and an environment with private settings, data and
// runtime folders on the offscreen platform, without database credentials.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace vardum::testing {

class FolderStacji {
 public:
  FolderStacji() : program(tmp.path() + "/bin") {
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", tmp.path());
    env.insert("VARDUM_CONFIG_DIR", tmp.path() + "/config");
    env.insert("VARDUM_DATA_DIR", tmp.path() + "/data/");
    env.remove("VARDUM_DB_USER");
    env.remove("VARDUM_DB_PASSWORD");
  }

  // Copies the station into the program folder; false on failure.
  bool przygotuj() {
    if (!tmp.isValid() || !QDir().mkpath(program)) return false;
    const QString exe = program + "/vardum-jxt";
    return QFile::copy(VARDUM_BIN_DIR "/vardum-jxt", exe) &&
           QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // A connection file naming database `baza` (no credentials).
  bool polaczZ(const QString& baza) {
    QFile ini(program + "/vardum.jxt.ini");
    if (!ini.open(QIODevice::WriteOnly)) return false;
    return ini.write(("[Polaczenie]\nSerwerBaza=" + baza + "\n").toUtf8()) > 0;
  }

  QString sciezka(const QString& nazwa) const { return tmp.path() + "/" + nazwa; }

  QTemporaryDir tmp;
  const QString program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

// A started station, killed when the test leaves it running.
class ProcesStacji {
 public:
  explicit ProcesStacji(const FolderStacji& f) {
    p.setProcessEnvironment(f.env);
    p.setProgram(f.program + "/vardum-jxt");
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardError);
  }
  ~ProcesStacji() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(10000);
    }
  }
  QProcess p;
};

}  // namespace vardum::testing
