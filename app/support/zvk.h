#pragma once

// Client side of the maker's update service (ZVK). The service runs with
// root rights, keeps an updater program and writes the version it has ready
// for this installation into "Update/nwersja.inf" of the program folder. The
// station never downloads or runs an update itself: it tells the service
// that it runs and which version it is, where the update server is, and
// starts the updater when the operator asks.
//
// On this system the service's named objects are files of its run folder
// (root-owned, not writable by others; default /run/zvk/, overridable with
// VARDUM_ZVK_RUN_DIR for tests):
//   "ZVKsrv"                            locked while the service runs
//   "<service> UpdateUpdate"            locked while an update of this program runs
//   "<service> UpdateUpdateLock"        locked while updates are held back
//   "<service> Run"                     shared-locked by every running station
// and its command channel is the Unix-domain socket "zvk.sock" there
// (VARDUM_ZVK_SOCKET), one UTF-16LE message per connection.
// The machine-wide keys come from the machine settings (platform's
// MachineSettings): "Software\Kelvarro\ZVK" @ = updater path,
// "Software\Kelvarro\ZVK\<program>" @ = service name, Katalog = the folder
// the service manages.

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

#include "platform/lock_files.h"

namespace vardum::support {

struct TZVKStatus {
  QDateTime Sprawdzony;  // time of the info file, or of the last check
  bool Nowsza = false;   // a newer version is offered
  QString Wersja;        // the offered version
  bool Update = false;   // the update can be started now
};

// Where the service's run folder and socket are; `zTestu` when they come
// from the environment (the folder may then belong to the user).
struct MiejscaZVK {
  std::string folder;  // with a trailing "/"
  std::string gniazdo;
  bool zTestu = false;
};
MiejscaZVK miejscaZVK();

inline constexpr const char* kProgramZVK = "vardum.jxt";

class KlientZVK {
 public:
  explicit KlientZVK(std::string folderProgramu, MiejscaZVK miejsca = miejscaZVK());

  // Registration at start-up. True when an update of this program is in
  // progress: the updater has been asked to start and the program must end
  // (`zatrzymaj`: at once, without any window).
  bool zarejestruj(const QString& program, bool zatrzymaj);
  bool zarejestrowany() const { return FZarejestrowany; }

  // The update timer's check; true when the update can be started now.
  bool sprawdz(const QString& wersja);
  const TZVKStatus& status() const { return FStatus; }

  // Starts the updater ("<updater> UPDATE <program>"); false when it was not
  // started (not registered, service down, untrusted path, system refusal).
  bool uruchom();

  // The update server's address for the service.
  void serwer(const QString& adres);

  // First line of the service's own info file (for the support mail).
  QString wersjaSerwisu() const;

  // How a message reaches the service (fire and forget by default).
  std::function<void(const std::string& gniazdo, const std::string& bajty)> FWyslij;

 private:
  std::string obiekt(const char* koncowka) const;
  bool serwisDziala() const;
  void wyslij(const QString& tekst);

  std::string FFolderProgramu;
  MiejscaZVK FMiejsca;
  QString FProgram;
  QString FSerwis;
  QString FAktualizator;
  QString FPlikLokalny;
  QString FPlikSerwisu;
  QString FZgloszona;  // version last reported
  QString FSerwer;
  bool FSerwerCzeka = false;
  bool FZarejestrowany = false;
  bool FFolderPewny = false;
  TZVKStatus FStatus;
  platform::SharedLockFile FUruchomiony;
};

// The host part of the update server's address: `zBazy` when it is
// host[:port] of ASCII letters, digits, dots and hyphens (port 1-65535),
// else `domyslny`.
QString bezpiecznyHost(const QString& zBazy, const QString& domyslny);

}  // namespace vardum::support
