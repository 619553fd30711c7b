/*
 * TCP transport on QTcpSocket. Polacz connects within five seconds. Each send first discards
 * whatever has been received, writes, then waits until the data has left. Reads hand out one byte
 * at a time, waiting through the shared wait, and waitForDevice picks what to block on from the
 * socket state.
 */
#include "fiscal/transport.h"

#include <QTcpSocket>

namespace vardum::fiscal {

TTransmisjaTCP::TTransmisjaTCP() = default;

TTransmisjaTCP::~TTransmisjaTCP() {
  if (IdTCPClient1) IdTCPClient1->abort();
}

bool TTransmisjaTCP::Polacz(const QString& host, int port) {
  // The port range is checked before any socket is created. A connection that does not reach the
  // connected state is aborted, so poloczony stays false.
  if (port <= 0 || port > 65535) return false;
  IdTCPClient1 = std::make_unique<QTcpSocket>();
  IdTCPClient1->connectToHost(host, static_cast<quint16>(port));
  // The wait ends early on success, or when a failed attempt falls back to unconnected.
  czekaj(kConnectTimeoutMs, [this] {
    const auto state = IdTCPClient1->state();
    return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
  });
  if (IdTCPClient1->state() != QAbstractSocket::ConnectedState) {
    IdTCPClient1->abort();
    return false;
  }
  return true;
}

// Lookup and connecting wait for the connection. A connected socket waits for pending output
// first, then for input. Other states return at once, so a wait step only pumps events.
void TTransmisjaTCP::waitForDevice(int ms) {
  if (!IdTCPClient1) return;
  switch (IdTCPClient1->state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
      IdTCPClient1->waitForConnected(ms);
      break;
    case QAbstractSocket::ConnectedState:
      if (IdTCPClient1->bytesToWrite() > 0) {
        IdTCPClient1->waitForBytesWritten(ms);
      } else {
        IdTCPClient1->waitForReadyRead(ms);
      }
      break;
    default:
      break;
  }
}

bool TTransmisjaTCP::poloczony() {
  return IdTCPClient1 && IdTCPClient1->state() == QAbstractSocket::ConnectedState;
}

bool TTransmisjaTCP::_wyslij(const QByteArray& buf) {
  if (!poloczony() || !moznaRozpoczac()) return false;
  // A late answer to an earlier command must never pass for the answer to
  // this one: everything received so far is dropped.
  IdTCPClient1->readAll();
  while (IdTCPClient1->waitForReadyRead(0)) IdTCPClient1->readAll();
  if (!poloczony()) return false;
  if (IdTCPClient1->write(buf) != buf.size()) return false;
  // The send wait reuses the five-second connect limit.
  czekaj(kConnectTimeoutMs, [this] { return !poloczony() || IdTCPClient1->bytesToWrite() == 0; });
  return poloczony() && IdTCPClient1->bytesToWrite() == 0;
}

// Bytes already buffered are served even after a disconnect. The result is 0 on timeout while
// connected, and -1 with no socket, a closed connection or a failed getChar.
int TTransmisjaTCP::_odczytaj(std::uint8_t& zn, std::uint32_t ATimeout) {
  if (!IdTCPClient1) return -1;
  if (IdTCPClient1->bytesAvailable() == 0) {
    if (!poloczony()) return -1;
    czekaj(ATimeout, [this] { return IdTCPClient1->bytesAvailable() > 0 || !poloczony(); });
    if (IdTCPClient1->bytesAvailable() == 0) return poloczony() ? 0 : -1;
  }
  char c = 0;
  if (!IdTCPClient1->getChar(&c)) return -1;
  zn = static_cast<std::uint8_t>(c);
  return 1;
}

}  // namespace vardum::fiscal
