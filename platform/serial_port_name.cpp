/*
 * Maps a Windows-style COMn name to the built-in serial device and passes any other name through
 * trimmed.
 */
#include "platform/serial_port_name.h"

#include <QRegularExpression>

namespace vardum::platform {

QString serialPortPath(const QString& port) {
  static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QString name = port.trimmed();
  const auto match = com.match(name);
  if (match.hasMatch()) {
    const int n = match.captured(1).toInt();
    // "com3" becomes /dev/ttyS2; "COM0" stays as written, because n must be at least 1.
    if (n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
  }
  return name;
}

}  // namespace vardum::platform
