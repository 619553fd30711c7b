#pragma once

// In-memory terminal for driver tests: a script answers each write of the
// driver with the chunks the terminal would send; reads take the chunks in
// order and find nothing (a time-out, at once) when the script has nothing
// more. Writes, connections and the pauses the driver asks for are recorded,
// so tests compare exact frames without waiting.

#include "terminals/blad.h"
#include "terminals/transport.h"

#include <deque>
#include <functional>
#include <vector>

namespace vardum::terminals::testing {

class TTransportSkryptowy : public TTransportTerminala {
 public:
  // Answers to one write: the chunks to queue.
  std::function<std::vector<QByteArray>(const QByteArray& zapis)> skrypt;
  // Refuse to connect with this error (empty: connect).
  std::string bladPolaczenia;
  // Close the connection once the queued chunks are read.
  bool zamknijPoOdpowiedzi = false;

  std::vector<QByteArray> zapisy;
  std::vector<TCel> polaczenia;
  std::vector<int> przerwy;  // ms of every wait that had nothing to wait for
  int limity = 0;            // reads that found nothing

  void dodaj(const QByteArray& kawalek) { kolejka_.push_back(kawalek); }

  void polacz(const TCel& cel) override {
    polaczenia.push_back(cel);
    if (!bladPolaczenia.empty()) throw TBladTerminala(bladPolaczenia);
    otwarty_ = true;
  }
  void rozlacz() override { otwarty_ = false; }
  bool polaczony() const override { return otwarty_; }
  void celuj(const std::string&, int) override {}
  void wyslij(const QByteArray& bajty) override {
    if (!otwarty_) throw TBladTerminala("Brak połączenia z terminalem.");
    zapisy.push_back(bajty);
    if (skrypt)
      for (const QByteArray& k : skrypt(bajty)) kolejka_.push_back(k);
  }
  std::optional<QByteArray> odbierz(TZegar::time_point) override {
    if (kolejka_.empty()) {
      ++limity;
      if (zamknijPoOdpowiedzi) otwarty_ = false;
      return std::nullopt;
    }
    QByteArray k = kolejka_.front();
    kolejka_.pop_front();
    return k;
  }
  void odrzuc() override { kolejka_.clear(); }
  bool czekaj(int ms, const std::function<bool()>& gotowe) override {
    if (gotowe()) return true;
    przerwy.push_back(ms);
    return gotowe();
  }

 private:
  bool otwarty_ = false;
  std::deque<QByteArray> kolejka_;
};

}  // namespace vardum::terminals::testing
