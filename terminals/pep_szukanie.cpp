#include "terminals/pep_szukanie.h"

#include "terminals/ramki.h"
#include "terminals/transport.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vardum::terminals {
namespace {

// The record shared by the discovery workers and the waiting caller. Every
// field is read and written under `lock` once the workers run; the last
// holder (shared_ptr) frees it, so a late worker never touches freed memory.
struct TpolaczPEP {
  std::mutex lock;
  bool SyncEvent = false;
  int RefCount = 1;
  std::string dane;
  std::string Host;
  uint16_t port = 0;
  uint16_t port_wyszukiwania = 0;
  std::string blad;
  std::string BoundIP;
  uint16_t BoundPort = 0;
};

void polacz(std::shared_ptr<TpolaczPEP> rek, std::string ip) {
  std::string host, dane;
  uint16_t port_wyszukiwania;
  {
    std::lock_guard<std::mutex> g(rek->lock);
    ++rek->RefCount;
    host = rek->Host;
    dane = rek->dane;
    port_wyszukiwania = rek->port_wyszukiwania;
  }
  std::string blad;
  bool odpowiedz16 = false;
  bool sukces = false;
  uint16_t port_lokalny = 0;
  std::string nadawca;
  try {
    TTransportUdp g;
    TCel cel;
    cel.host = host;
    cel.port = port_wyszukiwania;
    cel.lokalnyIp = ip;
    cel.rozgloszenie = true;
    g.polacz(cel);
    port_lokalny = g.lokalnyPort();
    g.odrzuc();
    const QByteArray pakiet = pep_pakiet_szukania(ip.empty() ? "0.0.0.0" : ip, port_lokalny, dane);
    for (int proba = 0; proba < 3; ++proba) {
      g.wyslij(pakiet);
      const auto dg =
          g.odbierzBlokujaco(TZegar::now() + std::chrono::milliseconds(kCzasOdpowiedziPepMs), &nadawca);
      if (!dg) {
        blad = "Connect timeout.";
        continue;
      }
      const QByteArray& odp = *dg;
      if (odp.size() != 16) {
        blad = "Błędna odpowiedź.";
        break;
      }
      odpowiedz16 = true;
      if (odp[0] == ':') {
        sukces = true;
        blad.clear();
      } else {
        blad = "Terminal zajęty.";
      }
      break;
    }
  } catch (const std::exception& e) {
    blad = std::string("Socket Error: ") + e.what();
  }
  std::lock_guard<std::mutex> g(rek->lock);
  if (sukces) {
    rek->Host = nadawca;
    rek->BoundIP = ip.empty() ? "0.0.0.0" : ip;
    rek->BoundPort = port_lokalny;
    rek->blad.clear();
  }
  --rek->RefCount;
  if (!sukces &&
      (odpowiedz16 || (!blad.empty() && (rek->blad.empty() || rek->blad.rfind("Socket Error", 0) == 0))))
    rek->blad = blad;
  if (odpowiedz16 || rek->RefCount == 1) rek->SyncEvent = true;
}

std::vector<std::string> adresy_lokalne(const std::string& host) {
  // A terminal on this machine (the virtual terminal, tests, the demo) is
  // reached through the loopback address only: nothing goes to a real network.
  if (QHostAddress(QString::fromStdString(host)).isLoopback()) return {"127.0.0.1"};
  std::vector<std::string> wynik;
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) wynik.push_back(a.toString().toStdString());
  if (wynik.empty()) wynik.push_back("");
  return wynik;
}

}  // namespace

TWynikSzukaniaPep pep_szukaj(const std::string& dane, const std::string& host, uint16_t port,
                             uint16_t port_wyszukiwania,
                             const std::function<bool(int, const std::function<bool()>&)>& czekaj) {
  auto rek = std::make_shared<TpolaczPEP>();
  rek->dane = dane;
  rek->Host = host;
  rek->port = port;
  rek->port_wyszukiwania = port_wyszukiwania;
  for (const std::string& ip : adresy_lokalne(host)) std::thread(polacz, rek, ip).detach();
  // Every worker ends within three answer waits; the wait keeps the window
  // alive and never outlasts the workers.
  const bool koniec = czekaj(3 * kCzasOdpowiedziPepMs + 2000, [&rek] {
    std::lock_guard<std::mutex> g(rek->lock);
    return rek->SyncEvent;
  });
  TWynikSzukaniaPep w;
  std::lock_guard<std::mutex> g(rek->lock);
  if (!koniec && rek->blad.empty()) rek->blad = "Connect timeout.";
  w.BoundIP = rek->BoundIP;
  w.BoundPort = rek->BoundPort;
  w.host = rek->Host;
  w.blad = rek->blad;
  --rek->RefCount;
  return w;
}

}  // namespace vardum::terminals
