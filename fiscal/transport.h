#pragma once

// The framed byte transport between a driver and a device. A driver sees
// three things: send a payload (the transport adds the start string, the
// optional checksum and the stop string), read an answer up to a stop
// sequence, read single bytes. Two transports exist: TTransmisjaTCP and
// TTransmisjaCOM.
//
// Every call is synchronous for its caller. While a call waits for the
// device it keeps the window alive: Qt events (painting, socket traffic,
// timers) are pumped, user input is held back, and the process-wide flag
// deviceConversationInProgress() is raised for anyone who asks (no window
// consults it today); a transport refuses to start a conversation while
// another one is waiting.
//
// Text goes to devices in Windows-1250, converted with the project's table
// (util/text_codec.h); characters the code page lacks become "?".

#include "fiscal/framing.h"
#include "platform/device_wait.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;
class QSerialPort;

namespace vardum::fiscal {

// True while any device conversation waits (see above).
using platform::deviceConversationInProgress;

// Text <-> device bytes in Windows-1250.
QByteArray doUrzadzenia(const QString& text);
QString zUrzadzenia(const QByteArray& bytes);

class TTransmisja {
 public:
  TTransmisja();
  virtual ~TTransmisja();
  TTransmisja(const TTransmisja&) = delete;
  TTransmisja& operator=(const TTransmisja&) = delete;

  // Writes raw bytes, no framing.
  virtual bool _wyslij(const QByteArray& buf) = 0;
  // Reads one raw byte: 1 a byte was read, 0 nothing came within
  // ATimeout ms, negative the connection is closed or failed.
  virtual int _odczytaj(std::uint8_t& zn, std::uint32_t ATimeout) = 0;
  // Reads one raw byte within TimeOutZnak.
  int _odczytaj(std::uint8_t& zn);
  // The connection is open.
  virtual bool poloczony() = 0;

  // Sends one framed payload (no checksum when bezCRC).
  bool wyslij(const QByteArray& buf, bool bezCRC = false);
  // The same for a text, sent in Windows-1250.
  bool wyslij(const QString& s, bool bezCRC = false);
  // Reads up to the stop sequence within TimeOut ms from the start
  // of the read. odp keeps every byte received, the stop sequence included;
  // after a failure it holds the partial answer.
  bool odczytaj(QByteArray& odp, const QByteArray& Stop);
  // The same, the answer read as Windows-1250 text.
  bool odczytaj(QString& odp, const QString& Stop);
  // The two reads above up to StopStr.
  bool odczytaj(QByteArray& odp);
  bool odczytaj(QString& odp);

  const QByteArray& StartStr() const { return FStartStr; }
  void setStartStr(const QByteArray& s) { FStartStr = s; }
  const QByteArray& StopStr() const { return FStopStr; }
  void setStopStr(const QByteArray& s) { FStopStr = s; }
  const TFuncCRC& FuncCRC() const { return FFuncCRC; }
  void setFuncCRC(TFuncCRC f) { FFuncCRC = std::move(f); }
  std::uint32_t TimeOut() const { return FTimeOut; }
  void setTimeOut(std::uint32_t ms) { FTimeOut = ms; }
  std::uint32_t TimeOutZnak() const { return FTimeOutZnak; }
  void setTimeOutZnak(std::uint32_t ms) { FTimeOutZnak = ms; }

 protected:
  // The one blocking wait (platform/device_wait.h), user input held back:
  // waits at most `ms` for `ready` to become true, calling waitForDevice in
  // short steps and pumping events between them. Returns ready() at the end.
  bool czekaj(std::uint32_t ms, const std::function<bool()>& ready);
  // Blocks at most `ms` (a few milliseconds) for device activity.
  virtual void waitForDevice(int ms) = 0;
  // True when a conversation may start now (no other transport is waiting).
  static bool moznaRozpoczac();

 private:
  QByteArray FStartStr;
  QByteArray FStopStr;
  TFuncCRC FFuncCRC;
  std::uint32_t FTimeOut = 10000;
  std::uint32_t FTimeOutZnak = 500;
};

class TTransmisjaTCP : public TTransmisja {
 public:
  // Longest wait for a TCP connection to be made.
  static constexpr int kConnectTimeoutMs = 5000;

  TTransmisjaTCP();
  ~TTransmisjaTCP() override;

  bool Polacz(const QString& host, int port);

  bool _wyslij(const QByteArray& buf) override;
  using TTransmisja::_odczytaj;
  int _odczytaj(std::uint8_t& zn, std::uint32_t ATimeout) override;
  bool poloczony() override;

 protected:
  void waitForDevice(int ms) override;

 private:
  std::unique_ptr<QTcpSocket> IdTCPClient1;
};

class TTransmisjaCOM : public TTransmisja {
 public:
  // Flag bits of the flow-control word the drivers hand over.
  static constexpr int kFlowXonXoffOut = 0x100;
  static constexpr int kFlowCtsOut = 0x0004;
  // Send wait: steps of 25 ms, at most 20 of them.
  static constexpr int kSendWaitStepMs = 25;
  static constexpr int kSendWaitSteps = 20;

  TTransmisjaCOM();
  ~TTransmisjaCOM() override;

  // port: "COM1" … map to /dev/ttyS0 … (platform/serial_port_name.h); a
  // device path is taken as it is.
  // Parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space.
  bool Polacz(const QString& port, int szybkosc, int FlowCtrl, std::uint8_t Parity);

  bool _wyslij(const QByteArray& buf) override;
  using TTransmisja::_odczytaj;
  int _odczytaj(std::uint8_t& zn, std::uint32_t ATimeout) override;
  bool poloczony() override;

 protected:
  void waitForDevice(int ms) override;

 private:
  bool ctsGotowy() const;
  void odbierz();

  std::unique_ptr<QSerialPort> SerialPortNG1;
  QByteArray RxBuf;
  bool ctsPacing_ = false;
};

}  // namespace vardum::fiscal
