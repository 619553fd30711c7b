/*
 * Turns bytes from a serial RFID reader into card codes. Incoming data go to CardBlockCollector,
 * which cuts blocks at ETX or at kMaxBlock bytes, and each block is decoded and emitted as
 * cardRead. Bytes left over without ETX start the quiet timer; when it fires, they are delivered
 * as a block of their own.
 */
#include "platform/card_reader.h"

#include <QSerialPort>

#include "platform/serial_port_name.h"

namespace vardum::platform {
namespace {
constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;
}  // namespace

QString decodeCardBlock(const QByteArray& block) {
  QByteArray b = block;
  // The frame is removed only when both STX and ETX are present. For example, STX "1234\r" ETX
  // becomes "1234\r", which then trims to "1234".
  if (b.size() >= 2 && b.front() == kSTX && b.back() == kETX) b = b.mid(1, b.size() - 2);
  // The last byte is not checked, so a trailing terminator of any value keeps a block textual. Any
  // other unprintable byte turns the whole block into hex: bytes 01 FF give "01FF".
  for (qsizetype i = 0; i + 1 < b.size(); ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (!(c == '\t' || c == '\n' || c == '\r' || (c >= 32 && c <= 127))) {
      return QString::fromLatin1(b.toHex().toUpper());
    }
  }
  // Trimmed as text: every control character and blank at either end goes.
  qsizetype from = 0, to = b.size();
  while (from < to && static_cast<unsigned char>(b[from]) <= ' ') ++from;
  while (to > from && static_cast<unsigned char>(b[to - 1]) <= ' ') --to;
  return QString::fromLatin1(b.mid(from, to - from));
}

std::optional<QByteArray> CardBlockCollector::add(const QByteArray& data) {
  FBuffer += data;
  return take();
}

std::optional<QByteArray> CardBlockCollector::take() {
  const qsizetype etx = FBuffer.indexOf(kETX);
  qsizetype end = -1;
  // An ETX within the first kMaxBlock bytes ends the block, ETX included. Otherwise a buffer of
  // 256 bytes or more is cut at 256, so 300 bytes without ETX yield 256 now and keep 44.
  if (etx >= 0 && etx < kMaxBlock) {
    end = etx + 1;
  } else if (FBuffer.size() >= kMaxBlock) {
    end = kMaxBlock;
  }
  if (end < 0) return std::nullopt;
  QByteArray block = FBuffer.left(end);
  FBuffer.remove(0, end);
  return block;
}

std::optional<QByteArray> CardBlockCollector::finish() {
  if (FBuffer.isEmpty()) return std::nullopt;
  QByteArray block;
  block.swap(FBuffer);
  return block;
}

CardReader::CardReader(QObject* parent) : QObject(parent) {
  FQuiet.setSingleShot(true);
  FQuiet.setInterval(kQuietGapMs);
  connect(&FQuiet, &QTimer::timeout, this, [this] {
    if (auto b = FCollector.finish()) deliver(*b);
  });
}

CardReader::~CardReader() { close(); }

bool CardReader::open(const QString& port, int baud) {
  close();
  const QString path = serialPortPath(port);
  if (path.isEmpty()) return false;
  auto* p = new QSerialPort(path, this);
  p->setBaudRate(baud > 0 ? baud : 9600);
  p->setDataBits(QSerialPort::Data8);
  p->setParity(QSerialPort::NoParity);
  p->setStopBits(QSerialPort::OneStop);
  p->setFlowControl(QSerialPort::NoFlowControl);
  if (!p->open(QIODevice::ReadOnly)) {
    delete p;
    return false;
  }
  FPort = p;
  connect(FPort, &QSerialPort::readyRead, this, [this] {
    if (FPort) received(FPort->readAll());
  });
  return true;
}

void CardReader::close() {
  FQuiet.stop();
  // Pending bytes are dropped, not delivered.
  FCollector.finish();
  if (!FPort) return;
  QSerialPort* p = FPort;
  FPort = nullptr;
  p->close();
  // The port goes through deleteLater, not delete, because close can run inside this port's
  // readyRead handler through a receiver of cardRead.
  p->deleteLater();
}

bool CardReader::isOpen() const { return FPort && FPort->isOpen(); }

void CardReader::received(const QByteArray& data) {
  FQuiet.stop();
  auto block = FCollector.add(data);
  while (block) {
    deliver(*block);
    if (!FPort) return;  // closed by a receiver of the card
    // Adding nothing takes the next complete block already in the buffer, so a read holding
    // several cards delivers each of them.
    block = FCollector.add({});
  }
  if (!FCollector.empty()) FQuiet.start();
}

void CardReader::deliver(const QByteArray& block) { emit cardRead(decodeCardBlock(block)); }

}  // namespace vardum::platform
