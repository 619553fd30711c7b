/*
 * Writes the PDF to a temporary file and runs pdftotext on it, taking the text from its standard
 * output.
 */
#include "tools/sim-kitchen/pdf_text.h"

#include <QProcess>
#include <QTemporaryFile>

namespace vardum::simkitchen {

std::optional<QString> tekstPdf(const QByteArray& pdf) {
  QTemporaryFile plik;
  // A failed open or a short write gives nullopt.
  if (!plik.open() || plik.write(pdf) != pdf.size()) return std::nullopt;
  // Flushed so that the external process reads every byte.
  plik.flush();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), plik.fileName(), QStringLiteral("-")});
  // A timeout after 60 s, a failed start, a crash or a nonzero exit code all give nullopt.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace vardum::simkitchen
