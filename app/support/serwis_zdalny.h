#pragma once

// Remote support: a remote-desktop tool installed on the machine connects
// out to the maker's repeater under a nine-digit access code that the
// operator reads out to the technician. Only a tool the administrator set up
// is started (machine settings, section "Software\Kelvarro\SerwisZdalny":
// Program = absolute path, Argumenty = blank-separated arguments in which
// %KOD% and %REPEATER% are replaced, Repeater = host:port). For Debian's
// x11vnc, e.g.:
//   Program=/usr/bin/x11vnc
//   Argumenty=-connect repeater=ID:%KOD%+%REPEATER% -once -nopw -q
//   Repeater=wsparcie.vardum.pl:5500

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vardum::support {

struct KonfiguracjaSerwisu {
  QString program;
  QStringList argumenty;  // with %KOD% and %REPEATER% still in them
  QString repeater;
};

// The administrator's settings when complete and the tool may be started
// (installed, owned by root, not writable by others); otherwise none and
// the reason.
std::optional<KonfiguracjaSerwisu> konfiguracjaSerwisu(QString* powod = nullptr);

// A code between 100000000 and 999999999 from the system's random source.
QString kodDostepu();
// "Kod dostępu: 123 456 789".
QString tekstKodu(const QString& kod);

inline constexpr const char* kBladSerwisu = "Błąd !!!";

class SerwisZdalny {
 public:
  explicit SerwisZdalny(int czekajMs = 5000) : FCzekaj(czekajMs) {}
  ~SerwisZdalny();
  SerwisZdalny(const SerwisZdalny&) = delete;
  SerwisZdalny& operator=(const SerwisZdalny&) = delete;

  // Ends the tool started before (only that one), starts it again with a new
  // code and waits up to the time given; the text to show: the code when the
  // tool still runs then, else "Błąd !!!".
  QString uruchom();

 private:
  void zakonczPoprzedni();

  int FCzekaj;
  std::unique_ptr<QProcess> FProces;
};

}  // namespace vardum::support
