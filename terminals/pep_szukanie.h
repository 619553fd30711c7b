#pragma once

// PEP discovery: a broadcast from every local IPv4 address at once, one
// worker thread per address; the first worker that the terminal accepts
// wins. The caller waits in the shared device wait it passes in.

#include <cstdint>
#include <functional>
#include <string>

namespace vardum::terminals {

// Longest wait of one worker for the terminal's answer.
constexpr int kCzasOdpowiedziPepMs = 5500;

struct TWynikSzukaniaPep {
  std::string host;        // the address the terminal answered from
  std::string BoundIP;     // local address and port of the winning worker;
  uint16_t BoundPort = 0;  // BoundIP empty when no worker won
  std::string blad;        // the error to report then
};

// `czekaj(ms, gotowe)` is the caller's blocking wait.
TWynikSzukaniaPep pep_szukaj(const std::string& dane, const std::string& host, uint16_t port,
                             uint16_t port_wyszukiwania,
                             const std::function<bool(int, const std::function<bool()>&)>& czekaj);

}  // namespace vardum::terminals
