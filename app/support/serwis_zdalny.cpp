/*
 * Starts the administrator's remote-desktop tool under a fresh random access code.
 * konfiguracjaSerwisu reads the program, arguments and repeater from the machine settings and
 * refuses a program that untrustedProgramReason rejects. kodDostepu draws the code from getrandom.
 * SerwisZdalny::uruchom ends the process it started before, fills the code and repeater into the
 * arguments, and keeps the new QProcess until the next call or its own destruction.
 */
#include "app/support/serwis_zdalny.h"

#include <sys/random.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "platform/settings_store.h"
#include "platform/trusted_program.h"

namespace vardum::support {
namespace {

constexpr const char* kKlucz = "Software\\Kelvarro\\SerwisZdalny";

bool losowe(std::uint32_t& wynik) {
  std::size_t mam = 0;
  auto* bajty = reinterpret_cast<unsigned char*>(&wynik);
  // getrandom may return fewer bytes than asked, so filling goes on from the offset reached; an
  // error or zero return gives false, never a partly random value.
  while (mam < sizeof wynik) {
    const ssize_t n = ::getrandom(bajty + mam, sizeof wynik - mam, 0);
    if (n <= 0) return false;
    mam += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<KonfiguracjaSerwisu> konfiguracjaSerwisu(QString* powod) {
  const platform::MachineSettings m;
  KonfiguracjaSerwisu k;
  k.program = QString::fromStdString(m.readString(kKlucz, "Program").value_or(""));
  k.argumenty = QString::fromStdString(m.readString(kKlucz, "Argumenty").value_or(""))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  k.repeater = QString::fromStdString(m.readString(kKlucz, "Repeater").value_or("")).trimmed();
  if (k.program.isEmpty() || k.repeater.isEmpty()) {
    if (powod) *powod = QStringLiteral("remote support is not set up (machine settings, SerwisZdalny)");
    return std::nullopt;
  }
  // A test's machine settings name a tool of the user running the test.
  const uid_t takze = qEnvironmentVariableIsSet("VARDUM_MACHINE_SETTINGS") ? ::getuid() : 0;
  const std::string niepewny = platform::untrustedProgramReason(k.program.toStdString(), takze);
  if (!niepewny.empty()) {
    if (powod) *powod = QStringLiteral("remote support tool refused: ") + QString::fromStdString(niepewny);
    return std::nullopt;
  }
  return k;
}

QString kodDostepu() {
  // Uniform over the 900 000 000 codes: draws above the last whole multiple
  // are drawn again.
  constexpr std::uint32_t zakres = 900000000u;
  // UINT32_MAX % 900000000 is 694967295, so granica is 3600000000, four whole ranges, and x %
  // zakres is uniform over 0..899999999.
  constexpr std::uint32_t granica = UINT32_MAX - (UINT32_MAX % zakres);
  std::uint32_t x = 0;
  do {
    if (!losowe(x)) return {};
  } while (x >= granica);
  // Adding 100000000 keeps nine digits: 0 gives 100000000, and 899999999 gives 999999999.
  return QString::number(100000000u + x % zakres);
}

QString tekstKodu(const QString& kod) {
  return QString::fromUtf8("Kod dostępu: ") + kod.mid(0, 3) + QLatin1Char(' ') + kod.mid(3, 3) +
         QLatin1Char(' ') + kod.mid(6, 3);
}

SerwisZdalny::~SerwisZdalny() { zakonczPoprzedni(); }

void SerwisZdalny::zakonczPoprzedni() {
  if (!FProces) return;
  if (FProces->state() != QProcess::NotRunning) {
    FProces->terminate();
    if (!FProces->waitForFinished(3000)) {
      FProces->kill();
      FProces->waitForFinished(3000);
    }
  }
  FProces.reset();
}

QString SerwisZdalny::uruchom() {
  const QString blad = QString::fromUtf8(kBladSerwisu);
  const QString kod = kodDostepu();
  // The earlier tool is ended before the settings are checked, so it is gone even when this start
  // fails.
  zakonczPoprzedni();
  QString powod;
  const std::optional<KonfiguracjaSerwisu> k = konfiguracjaSerwisu(&powod);
  if (!k || kod.isEmpty()) {
    std::fprintf(stderr, "vardum.jxt: %s\n",
                 (k ? QStringLiteral("no random access code") : powod).toLocal8Bit().constData());
    return blad;
  }
  QStringList argumenty;
  for (QString a : k->argumenty)
    argumenty << a.replace(QStringLiteral("%KOD%"), kod).replace(QStringLiteral("%REPEATER%"), k->repeater);
  FProces = std::make_unique<QProcess>();
  FProces->setProcessChannelMode(QProcess::ForwardedChannels);
  FProces->start(k->program, argumenty);
  if (!FProces->waitForStarted(FCzekaj)) {
    FProces.reset();
    return blad;
  }
  // A tool that has already exited within FCzekaj milliseconds counts as a failure; only a tool
  // still running gets its code shown.
  if (FProces->waitForFinished(FCzekaj) || FProces->state() == QProcess::NotRunning) return blad;
  return tekstKodu(kod);
}

}  // namespace vardum::support
