#pragma once

// Shared pieces of the driver tests (all protocols): the reference receipts, a driver wired
// to the virtual printer in-process with the frames of its protocol, the
// fault cases of a receipt, and a transport that plays back scripted
// answers.

#include "fiscal/fiscal_printer.h"
#include "fiscal/framing.h"
#include "tests/fiscal/sim_transport.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace vardum::fiscal::test {

using R = TPozycjaRodzaj;

inline const QString kDlugaNazwa =
    QStringLiteral("Zupa grzybowa z łazankami i śmietaną domowa, duża porcja z pieczywem");

inline TPozycjaParagonu linia(int nr, const QString& nazwa, int cena, long double ilosc, int wartosc,
                              const QString& vat, const QString& opis, R rodzaj = R::Pozycja) {
  TPozycjaParagonu p;
  p.nr = nr;
  p.nazwa = nazwa;
  p.cena = cena;
  p.ilosc = ilosc;
  p.wartosc = wartosc;
  p.jm = QStringLiteral("szt.");
  p.Vat = vat;
  p.VatOpis = opis;
  p.rodzaj = rodzaj;
  return p;
}

inline TPozycjaParagonu kaucja(int nr, const QString& numer, int cena, int ilosc, R rodzaj) {
  return linia(nr, numer, cena, ilosc, cena * ilosc, QStringLiteral("P"), QString(), rodzaj);
}

// Goods in two letters, a long name, a decimal quantity, a deposit taken and
// one returned, a long tax number, cash and card.
struct Paragon {
  std::vector<TPozycjaParagonu> pozycje{
      linia(1, QStringLiteral("Kawa"), 850, 2, 1700, QStringLiteral("A"), QStringLiteral("23")),
      linia(2, kDlugaNazwa, 1999, 0.5L, 1000, QStringLiteral("B"), QStringLiteral("8")),
      kaucja(1, QStringLiteral("3"), 50, 2, R::KaucjaPobranie),
      kaucja(2, QStringLiteral("4"), 30, 1, R::KaucjaZwrot),
  };
  TNaglowekParagonu n = [] {
    TNaglowekParagonu h;
    h.nr = QStringLiteral("DT-15-A");
    h.nip = QStringLiteral("PL1234567890123456");
    h.gotowka = 2070;
    h.karta = 700;
    h.total = 2700;
    h.kaucje_pobranie = 100;
    h.kaucje_zwrot = 30;
    return h;
  }();
};

// One goods line in letter C with a quantity of three decimals, paid by
// every form.
struct ParagonWszystkiePlatnosci {
  std::vector<TPozycjaParagonu> pozycje{
      linia(1, QStringLiteral("Masaż"), 10000, 1.125L, 11250, QStringLiteral("C"), QStringLiteral("5"))};
  TNaglowekParagonu n = [] {
    TNaglowekParagonu h;
    h.nr = QStringLiteral("DT-7");
    h.gotowka = 1000;
    h.karta = 2000;
    h.karnet = 3000;
    h.przelew = 4000;
    h.pl_inna = 1250;
    h.total = 11250;
    return h;
  }();
};

// Returned deposits only: cash paid out.
struct ParagonZwrotKaucji {
  std::vector<TPozycjaParagonu> pozycje{kaucja(1, QStringLiteral("4"), 30, 2, R::KaucjaZwrot)};
  TNaglowekParagonu n = [] {
    TNaglowekParagonu h;
    h.nr = QStringLiteral("KA-3");
    h.gotowka = -60;
    h.kaucje_zwrot = 60;
    return h;
  }();
};

inline QByteArray cp(const QString& s) { return doUrzadzenia(s); }

// A driver whose transport feeds the virtual printer in-process. Messages
// shown by the driver are collected.
template <class Driver>
struct Stanowisko {
  std::unique_ptr<sim::SimProtokol> sim;
  SimTransport* t = nullptr;
  Driver d;
  std::vector<QString> komunikaty;

  explicit Stanowisko(std::unique_ptr<sim::SimProtokol> s) : sim(std::move(s)) {
    auto tr = std::make_unique<SimTransport>(*sim);
    t = tr.get();
    d.UstawTransmisje(std::move(tr));
    d.op = QStringLiteral("JK");
    UstawSrodowisko({[this](const QString& m) { komunikaty.push_back(m); }, nullptr, nullptr, 0});
  }
  ~Stanowisko() { UstawSrodowisko({}); }
  QString pierwszy() const { return komunikaty.empty() ? QString() : komunikaty.front(); }
  // Payloads the printer accepted, from the `od`-th on.
  std::vector<QByteArray> payloady(std::size_t od = 0) const {
    return {sim->payloady.begin() + static_cast<long>(od), sim->payloady.end()};
  }
};

// The frames of the protocol of checksum `crc` on a transport (Thermal for
// appendThermalCrc, else STX/ETX) and its time-out (0 keeps the transport's).
inline void ustawRamki(TTransmisja& t, QByteArray (*crc)(const QByteArray&), std::uint32_t timeout = 50) {
  const bool thermal = crc == &framing::appendThermalCrc;
  t.setStartStr(thermal ? framing::thermalStart() : framing::posnetStart());
  t.setStopStr(thermal ? framing::thermalStop() : framing::posnetStop());
  t.setFuncCRC(crc);
  if (timeout > 0) t.setTimeOut(timeout);
}

// A fault injected into a receipt: the message the driver must show and
// whether it must then cancel the receipt.
struct UsterkaParagonu {
  sim::Usterka u;
  const char* komunikat;
  bool anulowanie;
};

// Plays back scripted answers, one per write, whatever was written.
class SkryptTransport : public TTransmisja {
 public:
  std::deque<QByteArray> odpowiedzi;
  std::vector<QByteArray> zapisy;

  bool _wyslij(const QByteArray& buf) override {
    zapisy.push_back(buf);
    rx_.clear();
    if (!odpowiedzi.empty()) {
      rx_ = odpowiedzi.front();
      odpowiedzi.pop_front();
    }
    return true;
  }
  using TTransmisja::_odczytaj;
  int _odczytaj(std::uint8_t& zn, std::uint32_t) override {
    if (rx_.isEmpty()) return 0;
    zn = static_cast<std::uint8_t>(rx_.front());
    rx_.remove(0, 1);
    return 1;
  }
  bool poloczony() override { return true; }

 protected:
  void waitForDevice(int) override {}

 private:
  QByteArray rx_;
};

}  // namespace vardum::fiscal::test
