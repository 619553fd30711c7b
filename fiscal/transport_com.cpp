/*
 * Serial transport on QSerialPort. Polacz opens the port at 8 data bits and one stop bit with the
 * chosen parity, then adds output-only XON/XOFF through termios and optional CTS pacing. Received
 * data collects in RxBuf and is handed out one byte at a time. Each send first drops pending
 * input, then waits for CTS when pacing, writes, and waits for the output to drain.
 */
#include "fiscal/transport.h"

#include "platform/serial_port_name.h"

#include <QSerialPort>

#include <sys/ioctl.h>
#include <termios.h>

namespace vardum::fiscal {
namespace {

// Parity codes outside 1 to 4 mean no parity.
QSerialPort::Parity parityOf(std::uint8_t code) {
  switch (code) {
    case 1:
      return QSerialPort::OddParity;
    case 2:
      return QSerialPort::EvenParity;
    case 3:
      return QSerialPort::MarkParity;
    case 4:
      return QSerialPort::SpaceParity;
    default:
      return QSerialPort::NoParity;
  }
}

}  // namespace

TTransmisjaCOM::TTransmisjaCOM() = default;

TTransmisjaCOM::~TTransmisjaCOM() {
  if (SerialPortNG1 && SerialPortNG1->isOpen()) SerialPortNG1->close();
}

// RxBuf is cleared and a new port object replaces any earlier one. The name is cut to 255
// characters before mapping. A rejected baud rate or a failed open returns false.
bool TTransmisjaCOM::Polacz(const QString& port, int szybkosc, int FlowCtrl, std::uint8_t Parity) {
  RxBuf.clear();
  SerialPortNG1 = std::make_unique<QSerialPort>();
  SerialPortNG1->setPortName(platform::serialPortPath(port.left(255)));
  if (!SerialPortNG1->setBaudRate(szybkosc)) return false;
  SerialPortNG1->setDataBits(QSerialPort::Data8);
  SerialPortNG1->setStopBits(QSerialPort::OneStop);
  SerialPortNG1->setParity(parityOf(Parity));
  SerialPortNG1->setFlowControl(QSerialPort::NoFlowControl);
  if (!SerialPortNG1->open(QIODevice::ReadWrite)) return false;

  // Output-only flow control has no Qt setting: XON/XOFF of output goes to
  // termios, CTS pacing is done by this transport before each write.
  const int fd = SerialPortNG1->handle();
  termios tio{};
  if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) {
    // All software flow bits are cleared first, so input-side XON/XOFF is never on and output
    // XON/XOFF follows the flag alone.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (FlowCtrl & kFlowXonXoffOut) {
      tio.c_iflag |= IXON;
      tio.c_cc[VSTART] = 0x11;
      tio.c_cc[VSTOP] = 0x13;
    }
    ::tcsetattr(fd, TCSANOW, &tio);
  }
  // CTS pacing is a plain flag checked before each write.
  ctsPacing_ = (FlowCtrl & kFlowCtsOut) != 0;

  // A port without modem lines (a pseudo-terminal) cannot switch them;
  // that is no reason to fail.
  SerialPortNG1->setRequestToSend(false);
  SerialPortNG1->setDataTerminalReady(false);
  SerialPortNG1->clearError();
  return SerialPortNG1->isOpen();
}

bool TTransmisjaCOM::poloczony() { return SerialPortNG1 && SerialPortNG1->isOpen(); }

// True when pacing is off, when there is no port, or when the modem lines cannot be read;
// otherwise it returns the CTS line state.
bool TTransmisjaCOM::ctsGotowy() const {
  if (!ctsPacing_ || !SerialPortNG1) return true;
  int bits = 0;
  if (::ioctl(SerialPortNG1->handle(), TIOCMGET, &bits) != 0) return true;  // no modem lines
  return (bits & TIOCM_CTS) != 0;
}

// Appends everything the port has. A resource error closes the port, so later calls see it
// disconnected.
void TTransmisjaCOM::odbierz() {
  if (!poloczony()) return;
  RxBuf += SerialPortNG1->readAll();
  if (SerialPortNG1->error() == QSerialPort::ResourceError) SerialPortNG1->close();
}

// Pending output is waited for before input.
void TTransmisjaCOM::waitForDevice(int ms) {
  if (!poloczony()) return;
  if (SerialPortNG1->bytesToWrite() > 0) {
    SerialPortNG1->waitForBytesWritten(ms);
  } else {
    SerialPortNG1->waitForReadyRead(ms);
  }
}

// Both the internal buffer and the port's input are emptied, so bytes left from earlier are never
// read as this answer. The CTS wait and the drain wait each last at most 25 * 20 = 500 ms. Success
// needs the whole buffer accepted and fully written while the port stays open.
bool TTransmisjaCOM::_wyslij(const QByteArray& buf) {
  if (!poloczony() || !moznaRozpoczac()) return false;
  RxBuf.clear();
  SerialPortNG1->readAll();
  SerialPortNG1->clear(QSerialPort::Input);
  const int waitMs = kSendWaitStepMs * kSendWaitSteps;
  if (ctsPacing_ && !czekaj(waitMs, [this] { return ctsGotowy(); })) return false;
  if (SerialPortNG1->write(buf) != buf.size()) return false;
  czekaj(waitMs, [this] { return !poloczony() || SerialPortNG1->bytesToWrite() == 0; });
  return poloczony() && SerialPortNG1->bytesToWrite() == 0;
}

// Serves buffered bytes first and then polls the port directly before waiting. It returns 1 for a
// byte, 0 on timeout with the port open, and -1 once the port is closed.
int TTransmisjaCOM::_odczytaj(std::uint8_t& zn, std::uint32_t ATimeout) {
  if (!poloczony()) return -1;
  if (RxBuf.isEmpty()) {
    odbierz();
    if (RxBuf.isEmpty()) {
      czekaj(ATimeout, [this] {
        odbierz();
        return !RxBuf.isEmpty() || !poloczony();
      });
    }
  }
  if (RxBuf.isEmpty()) return poloczony() ? 0 : -1;
  zn = static_cast<std::uint8_t>(RxBuf.front());
  RxBuf.remove(0, 1);
  return 1;
}

}  // namespace vardum::fiscal
