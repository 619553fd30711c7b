#pragma once

// Sockets of the terminal conversations. Every wait polls its socket in
// 50 ms steps and pumps the Qt event queue between the steps, so the host
// window stays responsive and the cashier's clicks reach the driver. A wait
// ends early when the application is closing down.

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <string>

namespace vardum::terminals {

using TZegar = std::chrono::steady_clock;

// One step of the shared wait: pumps the event queue (when there is one).
// Returns false when the application is closing down.
bool pompuj_zdarzenia();

// Waits up to `ms` milliseconds, pumping events.
void czekaj_ms(int ms);

// TCP client with its own input buffer.
class TPolaczenieTcp {
 public:
  TPolaczenieTcp() = default;
  ~TPolaczenieTcp();
  TPolaczenieTcp(const TPolaczenieTcp&) = delete;
  TPolaczenieTcp& operator=(const TPolaczenieTcp&) = delete;

  std::string Host = "0.0.0.0";
  int Port = 0;
  int ConnectTimeout = 0;  // ms; 0 means the system's own limit
  int ReadTimeout = 1000;  // ms, for reads inside a message

  // Throws TBladTerminala with the socket error's text.
  void Connect();
  bool Connected() const { return fd_ >= 0 && !closed_; }
  void Disconnect();
  void ClearInput() { buf_.clear(); }

  // Writes all bytes; throws TBladTerminala on failure.
  void Write(const QByteArray& bytes);

  // Waits until the buffer holds more than `prog` bytes (true), or until the
  // deadline, the end of the connection or the application's closing (false).
  bool WaitFor(int prog, TZegar::time_point deadline);
  int Buffered() const { return static_cast<int>(buf_.size()); }
  const QByteArray& Buffer() const { return buf_; }
  // Reads exactly n bytes within ReadTimeout; throws TBladTerminala.
  QByteArray Read(int n);
  // Removes the first n buffered bytes.
  void Drop(int n) { buf_.remove(0, n); }

 private:
  // Moves whatever the socket holds into the buffer; false when the
  // connection has ended.
  bool pobierz();

  int fd_ = -1;
  bool closed_ = false;
  QByteArray buf_;
};

// UDP socket bound to one local address.
class TGniazdoUdp {
 public:
  TGniazdoUdp() = default;
  ~TGniazdoUdp();
  TGniazdoUdp(const TGniazdoUdp&) = delete;
  TGniazdoUdp& operator=(const TGniazdoUdp&) = delete;

  // Binds to ip (empty: any address) and port (0: chosen by the system).
  // Throws TBladTerminala.
  void Bind(const std::string& ip, uint16_t port, bool broadcast);
  bool Active() const { return fd_ >= 0; }
  void Close();
  uint16_t LocalPort() const;

  void SendTo(const std::string& host, uint16_t port, const QByteArray& data);
  // One datagram before the deadline; with `pump` the wait pumps events in
  // 50 ms steps. Returns false on time-out or closing down.
  bool ReceiveFrom(QByteArray& data, std::string* peer, TZegar::time_point deadline, bool pump);
  // Drops every datagram already waiting.
  void Discard();

 private:
  int fd_ = -1;
};

}  // namespace vardum::terminals
