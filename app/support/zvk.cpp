/*
 * Talks to the update service through files and a socket in its run folder. miejscaZVK picks the
 * folder and socket from the environment or the defaults. KlientZVK::zarejestruj reads the updater
 * path and service name from the machine settings and checks the run folder's ownership. It then
 * takes the shared running lock, and starts the updater when an update is already running. After
 * that, the timer's sprawdz reports the version and any waiting server address and reads the
 * offered version from the local info file.
 */
#include "app/support/zvk.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>

#include "app/support/wersje.h"
#include "platform/settings_store.h"
#include "platform/trusted_program.h"
#include "platform/unix_message.h"

namespace vardum::support {
namespace {

constexpr int kCzasWiadomosciMs = 2000;

std::string zeSlashem(std::string s) {
  // Folders are joined to names by plain concatenation, so a missing trailing slash is added; an
  // empty text stays empty.
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

QString kanoniczny(const QString& folder) {
  const QString c = QFileInfo(folder).canonicalFilePath();
  // canonicalFilePath resolves links and is empty for a missing path, so two spellings of one
  // folder compare equal in zarejestruj.
  return c.isEmpty() ? QString() : c + QLatin1Char('/');
}

QString klucz(const platform::MachineSettings& m, const std::string& sciezka, const std::string& nazwa) {
  return QString::fromStdString(m.readString(sciezka, nazwa).value_or(std::string()));
}

// Lines of a text file as the service writes them; a final line break does
// not start another line. False when the file could not be read.
bool wczytajLinie(const QString& plik, QStringList& linie) {
  QFile f(plik);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QString tekst = QString::fromUtf8(f.readAll());
  tekst.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  linie = tekst.split(QLatin1Char('\n'));
  // Without this, "1.2\n" would give two lines, and sprawdz would refuse the update because it
  // needs exactly one line.
  if (!linie.isEmpty() && linie.last().isEmpty()) linie.removeLast();
  return true;
}

void log(const std::string& tekst) {
  std::fprintf(stderr, "vardum.jxt: update service: %s\n", tekst.c_str());
}

}  // namespace

MiejscaZVK miejscaZVK() {
  MiejscaZVK m;
  const QByteArray folder = qgetenv("VARDUM_ZVK_RUN_DIR");
  const QByteArray gniazdo = qgetenv("VARDUM_ZVK_SOCKET");
  // Either variable alone marks a test setup, in which the current user is accepted as an owner.
  m.zTestu = !folder.isEmpty() || !gniazdo.isEmpty();
  m.folder = zeSlashem(folder.isEmpty() ? std::string("/run/zvk/") : folder.toStdString());
  m.gniazdo = gniazdo.isEmpty() ? m.folder + "zvk.sock" : gniazdo.toStdString();
  return m;
}

QString bezpiecznyHost(const QString& zBazy, const QString& domyslny) {
  // \A and \z anchor the whole text, so nothing can trail the port. "host:0" passes the pattern
  // but fails the range check and returns domyslny.
  static const QRegularExpression wzor(QStringLiteral("\\A[A-Za-z0-9.-]+(?::([0-9]{1,5}))?\\z"));
  const QRegularExpressionMatch m = wzor.match(zBazy);
  if (!m.hasMatch()) return domyslny;
  if (m.hasCaptured(1)) {
    const int port = m.captured(1).toInt();
    if (port < 1 || port > 65535) return domyslny;
  }
  return zBazy;
}

KlientZVK::KlientZVK(std::string folderProgramu, MiejscaZVK miejsca)
    : FFolderProgramu(zeSlashem(std::move(folderProgramu))), FMiejsca(std::move(miejsca)) {
  FWyslij = [](const std::string& gniazdo, const std::string& bajty) {
    platform::postUnixMessage(gniazdo, bajty, kCzasWiadomosciMs);
  };
}

std::string KlientZVK::obiekt(const char* koncowka) const {
  return FMiejsca.folder + FSerwis.toStdString() + koncowka;
}

bool KlientZVK::serwisDziala() const { return platform::lockFileHeld(FMiejsca.folder + "ZVKsrv"); }

void KlientZVK::wyslij(const QString& tekst) {
  // The service reads UTF-16 little-endian text without a terminator.
  std::string bajty;
  for (const QChar c : tekst) {
    // Low byte first: 'A' (0x0041) becomes 0x41 0x00.
    bajty.push_back(static_cast<char>(c.unicode() & 0xFF));
    bajty.push_back(static_cast<char>(c.unicode() >> 8));
  }
  if (FWyslij) FWyslij(FMiejsca.gniazdo, bajty);
}

bool KlientZVK::zarejestruj(const QString& program, bool zatrzymaj) {
  FProgram = program;
  FPlikLokalny = QString::fromStdString(FFolderProgramu) + QStringLiteral("Update/nwersja.inf");
  const platform::MachineSettings maszyna;
  const std::string kluczZVK = "Software\\Kelvarro\\ZVK";
  if (maszyna.readString(kluczZVK, "")) {
    FAktualizator = klucz(maszyna, kluczZVK, "");
    FPlikSerwisu = QFileInfo(FAktualizator).path() + QStringLiteral("/nwersja.inf");
  }
  const std::string kluczProgramu = kluczZVK + "\\" + program.toStdString();
  if (maszyna.readString(kluczProgramu, "")) FSerwis = klucz(maszyna, kluczProgramu, "");
  const QString katalog = klucz(maszyna, kluczProgramu, "Katalog");
  const QString folder = kanoniczny(QString::fromStdString(FFolderProgramu));
  // Registration needs the settings' Katalog and this program folder to resolve to the same
  // canonical path; a missing folder on either side fails it.
  FZarejestrowany = !katalog.isEmpty() && !folder.isEmpty() && kanoniczny(katalog) == folder;
  // A service name is a file name of the run folder, nothing more.
  if (FSerwis.contains(QLatin1Char('/')) || FSerwis == QStringLiteral(".") ||
      FSerwis == QStringLiteral("..")) {
    FSerwis.clear();
  }
  if (!FZarejestrowany || FSerwis.isEmpty()) return false;

  const uid_t takze = FMiejsca.zTestu ? ::getuid() : 0;
  FFolderPewny = platform::ownedSafely(FMiejsca.folder, takze, false);
  if (!FFolderPewny) {
    FZarejestrowany = false;
    log("run folder " + FMiejsca.folder + " is missing, not owned by root or writable by others");
    return false;
  }
  // The running mark first: from here on the service does not start an
  // update of this program under us; an update already running is seen next.
  FUruchomiony.acquire(obiekt(" Run"));
  // The running lock is released before the updater starts, so this station does not block the
  // update it asked for; true tells the caller to end.
  if (platform::lockFileHeld(obiekt(" UpdateUpdate"))) {
    FUruchomiony.release();
    uruchom();
    (void)zatrzymaj;  // either way the caller ends without a window
    return true;
  }
  return false;
}

bool KlientZVK::sprawdz(const QString& wersja) {
  if (!FZarejestrowany) return false;
  const bool dziala = FFolderPewny && serwisDziala();
  // FZgloszona is set only after a send, so each version goes out once, and a version seen while
  // the service is down goes out on a later check.
  if (!FProgram.isEmpty() && !wersja.isEmpty() && wersja != FZgloszona && dziala) {
    wyslij(QStringLiteral("WERSJA ") + FProgram + QLatin1Char(' ') + wersja);
    FZgloszona = wersja;
  }
  // An address that arrived while the service was down is retried on each check.
  if (FSerwerCzeka) serwer(FSerwer);

  const QFileInfo info(FPlikLokalny);
  FStatus.Sprawdzony =
      info.exists() && info.lastModified().isValid() ? info.lastModified() : QDateTime::currentDateTime();
  QStringList linie;
  // The file is read up to 50 times, 100 ms apart, about five seconds in all, while it exists but
  // cannot be opened. A missing file ends the loop at once with no lines.
  for (int proba = 0; proba < 50 && QFileInfo::exists(FPlikLokalny); ++proba) {
    if (wczytajLinie(FPlikLokalny, linie)) break;
    QThread::msleep(100);
  }
  FStatus.Wersja = linie.isEmpty() ? QString() : linie.first().trimmed();
  // Offered only when newer than the version running now.
  FStatus.Nowsza = !FStatus.Wersja.isEmpty() && porownajWersje(wersja, FStatus.Wersja) < 0;
  // An offer can be started only from a single-line file, and only while the service's hold-back
  // lock is free.
  FStatus.Update =
      FStatus.Nowsza && linie.size() == 1 && !platform::lockFileHeld(obiekt(" UpdateUpdateLock"));
  return FStatus.Update;
}

bool KlientZVK::uruchom() {
  if (!FZarejestrowany || FSerwis.isEmpty() || !FFolderPewny || !serwisDziala()) return false;
  const std::string sciezka = FAktualizator.toStdString();
  // The updater path is checked every time it is about to be started.
  const std::string powod = platform::untrustedProgramReason(sciezka, FMiejsca.zTestu ? ::getuid() : 0);
  if (!powod.empty()) {
    log("updater refused: " + powod);
    return false;
  }
  return platform::startDetached(sciezka, {"UPDATE", FProgram.toStdString()});
}

void KlientZVK::serwer(const QString& adres) {
  if (!FZarejestrowany || FProgram.isEmpty()) return;
  // The same address is sent only once, unless it is still waiting for the service. An empty
  // address clears the wait and sends nothing.
  if (!FSerwerCzeka && adres == FSerwer) return;
  FSerwer = adres;
  const bool dziala = FFolderPewny && serwisDziala();
  FSerwerCzeka = !adres.isEmpty() && !dziala;
  if (!FSerwerCzeka && !adres.isEmpty() && dziala) {
    wyslij(QStringLiteral("SERWER ") + FProgram + QLatin1Char(' ') + adres);
  }
}

QString KlientZVK::wersjaSerwisu() const {
  QStringList linie;
  if (FPlikSerwisu.isEmpty() || !wczytajLinie(FPlikSerwisu, linie) || linie.isEmpty()) return {};
  return linie.first().trimmed();
}

}  // namespace vardum::support
