#pragma once

// The virtual RFID card reader: a pseudo-terminal pair whose slave path the
// station opens as its reader port. Holding a card to the reader sends one
// block, STX + code + ETX, as the resort's readers do.

#include <QByteArray>
#include <QString>

namespace vardum::tools::sim {

// The block a reader sends for `code` (STX, the code's bytes, ETX).
QByteArray blokKarty(const QByteArray& code);

class SimCzytnik {
 public:
  SimCzytnik() = default;
  ~SimCzytnik();
  SimCzytnik(const SimCzytnik&) = delete;
  SimCzytnik& operator=(const SimCzytnik&) = delete;

  // Makes the pair (raw bytes). False when the system has none left.
  bool otworz();
  // The station's end (for example /dev/pts/7); empty before otworz().
  const QString& sciezka() const { return FSciezka; }
  // Sends the block of a card; a blank code sends nothing. True when the
  // whole block was written.
  bool przyloz(const QByteArray& code);

 private:
  int FMaster = -1;
  // Held open so that the master keeps working while the station has not
  // opened the port yet or has closed it between two windows.
  int FSlave = -1;
  QString FSciezka;
};

}  // namespace vardum::tools::sim
