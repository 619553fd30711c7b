#pragma once

// The virtual kitchen printer: listens on 127.0.0.1 as a raw socket printer
// (one connection per job), keeps every job and describes it: the text of
// each PDF document and "DZWONEK ×n" for each run of n bell pulses
// (ESC "p" 0 255 255).

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTcpServer>

#include <vector>

namespace vardum::simkitchen {

inline const QByteArray kDzwonek("\x1bp\x00\xff\xff", 5);

struct Czesc {
  enum class Rodzaj { Pdf, Dzwonek, Inne };
  Rodzaj rodzaj = Rodzaj::Inne;
  QByteArray dane;
  int dzwonki = 0;  // bell pulses in a row
};

// The documents of one job's bytes: PDF documents (from "%PDF-" to the
// "%%EOF" that ends the data or precedes the next document), runs of bell
// pulses, and other bytes.
std::vector<Czesc> podziel(const QByteArray& dane);

// Console text of a job: the pages' text and "DZWONEK ×n" lines.
QString opisz(const std::vector<Czesc>& czesci);

struct Zlecenie {
  int nr = 0;
  QByteArray dane;
  std::vector<Czesc> czesci;
  QString opis;
};

class SymulatorKuchni : public QObject {
  Q_OBJECT
 public:
  // Jobs are stored as job-NNNN.bin in `folder` (not stored when empty).
  explicit SymulatorKuchni(QString folder = {}, QObject* rodzic = nullptr);
  // Listens on 127.0.0.1:port (0: a free port); false when it cannot.
  bool slucha(quint16 port = 0);
  quint16 port() const { return FSerwer.serverPort(); }
  const std::vector<Zlecenie>& zlecenia() const { return FZlecenia; }

 signals:
  void odebrano(const vardum::simkitchen::Zlecenie& z);

 private:
  void polaczenie();
  void zakonczone(const QByteArray& dane);

  QTcpServer FSerwer;
  QString FFolder;
  std::vector<Zlecenie> FZlecenia;
};

}  // namespace vardum::simkitchen
