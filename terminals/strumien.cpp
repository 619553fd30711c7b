#include "terminals/strumien.h"

#include "terminals/blad.h"

namespace vardum::terminals {

bool TStrumien::czekajNa(int prog, TZegar::time_point deadline) {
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
    if (!FTransport.polaczony()) throw TBladTerminala("Terminal zamknął połączenie.");
    throw TBladTerminala("Przekroczony czas odczytu.");
  }
  QByteArray wynik = FBufor.left(n);
  FBufor.remove(0, n);
  return wynik;
}

}  // namespace vardum::terminals
