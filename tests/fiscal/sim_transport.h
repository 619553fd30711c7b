#pragma once

// In-process transport for driver tests: every write goes to the virtual
// printer's protocol logic and its answer is played back byte by byte. Each
// raw write is recorded, so tests compare the exact frames.

#include "fiscal/transport.h"
#include "tools/sim-printer/sim_printer.h"

#include <deque>
#include <memory>
#include <vector>

namespace vardum::fiscal::test {

class SimTransport : public TTransmisja {
 public:
  explicit SimTransport(sim::SimProtokol& sim) : sim_(sim) {}

  bool _wyslij(const QByteArray& buf) override {
    if (!polaczony) return false;
    zapisy.push_back(buf);
    rx_.clear();  // stale input is dropped before each send
    const QByteArray odp = sim_.przyjmij(buf);
    for (char c : odp) rx_.push_back(static_cast<std::uint8_t>(c));
    if (sim_.rozlacz) polaczony = false;
    return true;
  }
  using TTransmisja::_odczytaj;
  int _odczytaj(std::uint8_t& zn, std::uint32_t) override {
    if (rx_.empty()) return polaczony ? 0 : -1;
    zn = rx_.front();
    rx_.pop_front();
    return 1;
  }
  bool poloczony() override { return polaczony; }

  // Payloads of the framed writes (start, checksum and stop removed).
  std::vector<QByteArray> zapisy;
  bool polaczony = true;

 protected:
  void waitForDevice(int) override {}

 private:
  sim::SimProtokol& sim_;
  std::deque<std::uint8_t> rx_;
};

}  // namespace vardum::fiscal::test
