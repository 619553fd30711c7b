/*
 * Gathers each TCP connection's bytes until the client disconnects and treats them as one job. The
 * job is split into PDF documents, runs of bell pulses and other bytes, and described as text. Its
 * raw bytes are saved when a folder is set, and it is emitted through odebrano. Jobs are numbered
 * from 1 in order of completion and kept in FZlecenia.
 */
#include "tools/sim-kitchen/symulator.h"

#include "tools/sim-kitchen/pdf_text.h"

#include <QFile>
#include <QTcpSocket>

#include <memory>

namespace vardum::simkitchen {
namespace {

const QByteArray kPdf("%PDF-");
const QByteArray kKoniecPdf("%%EOF");

// End of the PDF that starts at `od`: after the first "%%EOF" (and its line
// end) that is followed by the end of the data, another PDF or a bell pulse.
qsizetype koniecPdf(const QByteArray& d, qsizetype od) {
  // For "%PDF-…%%EOF\r\n%PDF-…" the end falls after the CR LF. An "%%EOF" followed by other data
  // is skipped and the search goes on. Without any qualifying "%%EOF" the PDF runs to the end of
  // the data.
  qsizetype i = od;
  while ((i = d.indexOf(kKoniecPdf, i)) >= 0) {
    qsizetype k = i + kKoniecPdf.size();
    while (k < d.size() && (d[k] == '\r' || d[k] == '\n')) ++k;
    if (k == d.size() || d.sliced(k).startsWith(kPdf) || d.sliced(k).startsWith(kDzwonek)) return k;
    i = k;
  }
  return d.size();
}

}  // namespace

// Adjacent bell pulses merge into one part with their count, and adjacent other bytes merge into
// one part. Each PDF part starts with "%PDF-".
std::vector<Czesc> podziel(const QByteArray& d) {
  std::vector<Czesc> w;
  qsizetype i = 0;
  auto inne = [&](char c) {
    if (w.empty() || w.back().rodzaj != Czesc::Rodzaj::Inne) w.push_back({Czesc::Rodzaj::Inne, {}, 0});
    w.back().dane.append(c);
  };
  while (i < d.size()) {
    // fromRawData views d without copying, which holds because d outlives each iteration.
    const QByteArray reszta = QByteArray::fromRawData(d.constData() + i, d.size() - i);
    if (reszta.startsWith(kPdf)) {
      const qsizetype k = koniecPdf(d, i);
      w.push_back({Czesc::Rodzaj::Pdf, d.mid(i, k - i), 0});
      // k is always past i, because the PDF is at least the five bytes of "%PDF-", so the loop
      // advances.
      i = k;
    } else if (reszta.startsWith(kDzwonek)) {
      if (w.empty() || w.back().rodzaj != Czesc::Rodzaj::Dzwonek)
        w.push_back({Czesc::Rodzaj::Dzwonek, {}, 0});
      w.back().dane.append(kDzwonek);
      ++w.back().dzwonki;
      i += kDzwonek.size();
    } else {
      inne(d[i++]);
    }
  }
  return w;
}

// Each part gives one line: the PDF's trimmed text, or a placeholder with its byte count when
// tekstPdf fails.
QString opisz(const std::vector<Czesc>& czesci) {
  QString t;
  for (const Czesc& c : czesci) {
    switch (c.rodzaj) {
      case Czesc::Rodzaj::Pdf: {
        const auto tekst = tekstPdf(c.dane);
        t += tekst ? tekst->trimmed() : QStringLiteral("[PDF bez tekstu: %1 B]").arg(c.dane.size());
        break;
      }
      case Czesc::Rodzaj::Dzwonek:
        t += QStringLiteral("DZWONEK ×%1").arg(c.dzwonki);
        break;
      case Czesc::Rodzaj::Inne:
        // Latin-1 maps every byte to one character, so no byte is dropped.
        t += QString::fromLatin1(c.dane).trimmed();
        break;
    }
    t += '\n';
  }
  return t;
}

SymulatorKuchni::SymulatorKuchni(QString folder, QObject* rodzic)
    : QObject(rodzic), FFolder(std::move(folder)) {
  connect(&FSerwer, &QTcpServer::newConnection, this, &SymulatorKuchni::polaczenie);
}

bool SymulatorKuchni::slucha(quint16 port) { return FSerwer.listen(QHostAddress::LocalHost, port); }

// The shared buffer is owned by both lambdas. The readyRead connection uses the socket as its
// context, so it ends with the socket.
void SymulatorKuchni::polaczenie() {
  while (QTcpSocket* s = FSerwer.nextPendingConnection()) {
    auto dane = std::make_shared<QByteArray>();
    connect(s, &QTcpSocket::readyRead, s, [s, dane] { dane->append(s->readAll()); });
    connect(s, &QTcpSocket::disconnected, this, [this, s, dane] {
      // Bytes still unread are taken first; deleteLater only defers deletion, so s is still usable
      // here.
      dane->append(s->readAll());
      s->deleteLater();
      zakonczone(*dane);
    });
  }
}

void SymulatorKuchni::zakonczone(const QByteArray& dane) {
  if (dane.isEmpty()) return;  // a connection test of the scheduler
  Zlecenie z;
  // Numbers count stored jobs plus one; empty connections return earlier and take no number.
  z.nr = static_cast<int>(FZlecenia.size()) + 1;
  z.dane = dane;
  z.czesci = podziel(dane);
  z.opis = opisz(z.czesci);
  if (!FFolder.isEmpty()) {
    // The raw bytes are saved as job-0001.bin, job-0002.bin and so on.
    QFile f(QDir(FFolder).filePath(QStringLiteral("job-%1.bin").arg(z.nr, 4, 10, QChar('0'))));
    if (f.open(QIODevice::WriteOnly)) f.write(dane);
  }
  FZlecenia.push_back(z);
  // Receivers get a reference to the job as stored in FZlecenia.
  emit odebrano(FZlecenia.back());
}

}  // namespace vardum::simkitchen
