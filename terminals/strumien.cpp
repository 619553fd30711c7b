/*
 * Implements the connect and read steps of TStrumien over a borrowed transport: polacz opens a
 * connection with an empty buffer, czekajNa appends received pieces to FBufor until enough are
 * held, and czytaj uses czekajNa to take exactly n bytes off the front.
 */
#include "terminals/strumien.h"

#include "terminals/blad.h"

namespace vardum::terminals {

namespace {
// Connect limit of the TCP terminals and the pause after connecting.
constexpr int kLimitPolaczeniaMs = 2500;
constexpr int kPrzerwaPoPolaczeniuMs = 500;
}  // namespace

void TStrumien::polacz(const std::string& host, int port) {
  if (FTransport.polaczony()) return;
  wyczysc();
  TCel cel;
  cel.host = host;
  cel.port = port;
  cel.limitPolaczeniaMs = kLimitPolaczeniaMs;
  FTransport.polacz(cel);
  FTransport.przerwa(kPrzerwaPoPolaczeniuMs);
  if (!FTransport.polaczony()) throw TBladTerminala("Błąd połączenia.");
}

bool TStrumien::czekajNa(int prog, TZegar::time_point deadline) {
  // The loop runs while size <= prog, so czytaj passes n - 1 to wait for at least n bytes; for
  // example, n = 4 waits until 4 are buffered.
  while (FBufor.size() <= prog) {
    const auto kawalek = FTransport.odbierz(deadline);
    if (!kawalek) return false;
    FBufor.append(*kawalek);
  }
  return true;
}

QByteArray TStrumien::czytaj(int n, int limit_ms) {
  const auto deadline = TZegar::now() + std::chrono::milliseconds(limit_ms);
  if (FBufor.size() < n && !czekajNa(n - 1, deadline)) {
    // A failed wait on a closed transport means the terminal ended the connection; otherwise the
    // deadline passed.
    if (!FTransport.polaczony()) throw TBladTerminala("Terminal zamknął połączenie.");
    throw TBladTerminala("Przekroczony czas odczytu.");
  }
  QByteArray wynik = FBufor.left(n);
  FBufor.remove(0, n);
  return wynik;
}

}  // namespace vardum::terminals
