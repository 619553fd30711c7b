#pragma once

// The serial side of the virtual printer: a pseudo-terminal pair. The
// station opens the slave path (for example /dev/pts/7) as its serial port
// (PortDrukarkiFiskalnej_N); the printer reads and answers on the master.
// A serial line cannot be closed by the printer: the "close" fault is
// silence here.

#include "tools/sim-printer/sim_printer.h"

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace vardum::fiscal::sim {

class SimDrukarkaPty : public QObject {
  Q_OBJECT
 public:
  explicit SimDrukarkaPty(std::unique_ptr<SimProtokol> protokol, QObject* parent = nullptr);
  ~SimDrukarkaPty() override;

  // Makes the pair (raw, 8 data bits). False when the system has none left.
  bool otworz();
  // The slave device path the station opens; empty before otworz().
  const QString& sciezka() const { return sciezka_; }
  SimProtokol& protokol() { return *protokol_; }

 private:
  void dane();

  std::unique_ptr<SimProtokol> protokol_;
  int master_ = -1;
  // Held open so that the master keeps working while no station has the
  // port open (between two conversations).
  int slave_ = -1;
  QString sciezka_;
  QSocketNotifier* czytnik_ = nullptr;
};

}  // namespace vardum::fiscal::sim
