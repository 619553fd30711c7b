#include "platform/sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace vardum::platform {

bool DzwiekStacji::graj(const std::string& plik) {
  const QString sciezka = QString::fromStdString(FFolder + plik);
  if (!QFileInfo(sciezka).isFile()) return false;
  // Detached: the player ends on its own and nobody waits for it.
  QProcess p;
  p.setProgram(QString::fromStdString(FOdtwarzacz));
  p.setArguments({QStringLiteral("-q"), QStringLiteral("--"), sciezka});
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  return p.startDetached();
}

}  // namespace vardum::platform
