#pragma once

// The byte pipe between a terminal driver and its terminal. Drivers see only
// this interface: open the connection, write bytes, take what arrived before
// a deadline, and the blocking wait for anything else (pauses, discovery).
// TTransportTcp and TTransportUdp are the real pipes; tests use a scripted
// in-memory one.
//
// Every wait is the shared device wait (platform/device_wait.h) in 50 ms
// steps with user input let through: the window stays alive and the
// cashier's Yes, No, Send and Abort reach the driver while a payment runs.
// A wait ends early when the application is closing down.

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vardum::terminals {

using TZegar = std::chrono::steady_clock;

// Where a connection goes. TCP connects to host:port within the connect
// limit; UDP binds to the local address and port (empty, 0: chosen by the
// system) and sends its datagrams to host:port.
struct TCel {
  std::string host = "0.0.0.0";
  int port = 0;
  int limitPolaczeniaMs = 0;  // TCP; 0: the system's own limit
  std::string lokalnyIp;      // UDP
  uint16_t lokalnyPort = 0;   // UDP
  bool rozgloszenie = false;  // UDP: broadcasts allowed
};

class TTransportTerminala {
 public:
  virtual ~TTransportTerminala() = default;

  // Opens the connection; throws TBladTerminala with the error's text.
  virtual void polacz(const TCel& cel) = 0;
  virtual void rozlacz() = 0;
  virtual bool polaczony() const = 0;
  // UDP: later datagrams go to host:port.
  virtual void celuj(const std::string& host, int port) = 0;
  // Writes all bytes (TCP) or one datagram (UDP); throws TBladTerminala.
  virtual void wyslij(const QByteArray& bajty) = 0;
  // What arrived before the deadline: TCP the bytes received so far, UDP one
  // datagram. Nothing on time-out, on a closed connection, or when the
  // application closes down.
  virtual std::optional<QByteArray> odbierz(TZegar::time_point deadline) = 0;
  // Drops input already waiting.
  virtual void odrzuc() = 0;
  // The shared wait: at most `ms` for `gotowe`; returns gotowe() at the end.
  virtual bool czekaj(int ms, const std::function<bool()>& gotowe) = 0;
  // A pause the protocol prescribes, as a call of the wait.
  void przerwa(int ms) {
    czekaj(ms, [] { return false; });
  }
};

// TCP client.
class TTransportTcp : public TTransportTerminala {
 public:
  TTransportTcp() = default;
  ~TTransportTcp() override;
  TTransportTcp(const TTransportTcp&) = delete;
  TTransportTcp& operator=(const TTransportTcp&) = delete;

  void polacz(const TCel& cel) override;
  void rozlacz() override;
  bool polaczony() const override { return fd_ >= 0 && !zamkniete_; }
  void celuj(const std::string&, int) override {}
  void wyslij(const QByteArray& bajty) override;
  std::optional<QByteArray> odbierz(TZegar::time_point deadline) override;
  void odrzuc() override;
  bool czekaj(int ms, const std::function<bool()>& gotowe) override;

 private:
  bool czekajNaGniazdo(int ms, short zdarzenia, const std::function<bool()>& gotowe);
  // Moves whatever the socket holds into bufor_; false when the connection
  // has ended.
  bool pobierz();

  int fd_ = -1;
  bool zamkniete_ = false;
  QByteArray bufor_;
};

// UDP socket bound to one local address.
class TTransportUdp : public TTransportTerminala {
 public:
  TTransportUdp() = default;
  ~TTransportUdp() override;
  TTransportUdp(const TTransportUdp&) = delete;
  TTransportUdp& operator=(const TTransportUdp&) = delete;

  void polacz(const TCel& cel) override;
  void rozlacz() override;
  bool polaczony() const override { return fd_ >= 0; }
  void celuj(const std::string& host, int port) override;
  void wyslij(const QByteArray& bajty) override;
  std::optional<QByteArray> odbierz(TZegar::time_point deadline) override;
  void odrzuc() override;
  bool czekaj(int ms, const std::function<bool()>& gotowe) override;

  uint16_t lokalnyPort() const;
  // For worker threads (PEP discovery), which have no window to keep alive:
  // a plain blocking read of one datagram and its sender's address.
  std::optional<QByteArray> odbierzBlokujaco(TZegar::time_point deadline, std::string* nadawca);

 private:
  std::optional<QByteArray> czytaj(std::string* nadawca);

  int fd_ = -1;
  std::string host_;
  int port_ = 0;
};

}  // namespace vardum::terminals
