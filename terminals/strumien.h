#pragma once

// Buffered reading of a byte stream (the TCP protocols): wait until more
// than a number of bytes is buffered, read exactly n bytes, look at and drop
// what is buffered.

#include "terminals/transport.h"

#include <QByteArray>

#include <string>

namespace vardum::terminals {

class TStrumien {
 public:
  explicit TStrumien(TTransportTerminala& transport) : FTransport(transport) {}

  // Connects to host:port (an open connection is reused) with a fresh
  // buffer, then waits the pause a terminal needs after a connection;
  // throws TBladTerminala "Błąd połączenia." when no connection is made.
  void polacz(const std::string& host, int port);

  // True once more than `prog` bytes are buffered; false at the deadline,
  // the end of the connection or the application's closing down.
  bool czekajNa(int prog, TZegar::time_point deadline);
  // Exactly n bytes within `limit_ms`; throws TBladTerminala.
  QByteArray czytaj(int n, int limit_ms);
  const QByteArray& bufor() const { return FBufor; }
  int ile() const { return static_cast<int>(FBufor.size()); }
  void usun(int n) { FBufor.remove(0, n); }
  void wyczysc() { FBufor.clear(); }
  // The connection is open or bytes are still buffered.
  bool maDane() const { return FTransport.polaczony() || !FBufor.isEmpty(); }

 private:
  TTransportTerminala& FTransport;
  QByteArray FBufor;
};

}  // namespace vardum::terminals
