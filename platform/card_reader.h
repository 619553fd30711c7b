#pragma once

// The RFID card reader on a serial port. It delivers each card as a plain
// code: the block the reader sends, with STX … ETX framing removed, taken as
// trimmed text when every byte but the last is printable (tab, line feed,
// carriage return, 32 to 127), otherwise as two upper-case hexadecimal
// digits per byte. Callers add what their look-up needs (the operator log-in
// puts "*" in front).
//
// A block ends at ETX or when the reader falls quiet for a moment. The port
// stays open until close() or destruction: a failed look-up of one card does
// not stop the next one from being read.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QSerialPort;

namespace vardum::platform {

// A reader block as a plain card code (empty when the block holds nothing).
QString decodeCardBlock(const QByteArray& block);

// Collects reader bytes into blocks. Bounded: a block that grows past
// kMaxBlock bytes without ETX is cut there and delivered.
class CardBlockCollector {
 public:
  static constexpr qsizetype kMaxBlock = 256;

  // Adds received bytes; returns the first block they complete.
  std::optional<QByteArray> add(const QByteArray& data);
  // Ends the pending block (the reader fell quiet); nothing when none is
  // pending.
  std::optional<QByteArray> finish();
  bool empty() const { return FBuffer.isEmpty(); }

 private:
  std::optional<QByteArray> take();
  QByteArray FBuffer;
};

class CardReader : public QObject {
  Q_OBJECT
 public:
  // How long the reader must stay quiet to end a block sent without ETX.
  static constexpr int kQuietGapMs = 150;

  explicit CardReader(QObject* parent = nullptr);
  ~CardReader() override;

  // Opens the port (a "COMn" name or a device path) at `baud` (9600 when
  // not above 0), read-only, 8 data bits, no parity, 1 stop bit. A blank
  // name opens nothing. Returns whether the port is open.
  bool open(const QString& port, int baud);
  void close();
  bool isOpen() const;

 signals:
  // A block from the reader as a card code. It may be empty (a block of
  // blanks): each caller decides what an empty code means.
  void cardRead(const QString& code);

 private:
  void received(const QByteArray& data);
  void deliver(const QByteArray& block);

  QSerialPort* FPort = nullptr;
  CardBlockCollector FCollector;
  QTimer FQuiet;
};

}  // namespace vardum::platform
