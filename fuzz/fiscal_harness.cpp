/*
 * Feeds a fiscal printer driver device answers taken from a fuzz input. uruchomDrukarke reads an
 * operation byte and a mode byte, silences driver messages once per process, then builds a
 * FuzzTransport over the same FuzzInput and gives it to the driver before running one entry of a
 * fixed operation list. With mode bit 0 clear, the transport queues the whole remaining input at
 * construction and every command reads from that one stream. With it set, each send discards
 * leftover bytes and queues the next chunk wrapped in the protocol's frame.
 */
#include "fuzz/fiscal_harness.h"

#include "fiscal/framing.h"

#include <deque>
#include <vector>

namespace vardum::fuzz {
namespace {

using namespace fiscal;

class FuzzTransport : public TTransmisja {
 public:
  FuzzTransport(FuzzInput& wejscie, bool ramkowane, const RamkaProtokolu& ramka)
      : wejscie_(wejscie), ramkowane_(ramkowane), ramka_(ramka) {
    // Raw mode: the input is queued once, so a later command's answer is whatever bytes earlier
    // commands left unread.
    if (!ramkowane_)
      for (char c : wejscie_.rest()) rx_.push_back(static_cast<std::uint8_t>(c));
  }

  bool _wyslij(const QByteArray&) override {
    // In raw mode a send fails once the stream is used up, which is how the driver learns the
    // conversation is over.
    if (!ramkowane_) return !rx_.empty();
    // Dropping unread bytes makes each chunk answer exactly one command.
    rx_.clear();
    const auto odp = wejscie_.chunk();
    // No chunk left: the send fails instead of queuing an empty answer.
    if (!odp) return false;
    // buildFrame wraps the payload in start, stop and a checksum from ramka_.crc, so the driver's
    // checksum check passes and the fuzzer reaches the answer checks behind it.
    const QByteArray bajty = framing::buildFrame(ramka_.start, *odp, ramka_.crc, ramka_.stop);
    for (char c : bajty) rx_.push_back(static_cast<std::uint8_t>(c));
    return true;
  }
  using TTransmisja::_odczytaj;
  // Never 0: an answer that ran out is a closed connection, so no read
  // waits for its time limit.
  int _odczytaj(std::uint8_t& zn, std::uint32_t) override {
    if (rx_.empty()) return -1;
    zn = rx_.front();
    rx_.pop_front();
    return 1;
  }
  // Stays connected while queued bytes or unread input remain; in framed mode that includes chunks
  // not yet requested.
  bool poloczony() override { return !rx_.empty() || !wejscie_.empty(); }

 protected:
  // The answers are already in memory, so there is nothing to wait for.
  void waitForDevice(int) override {}

 private:
  FuzzInput& wejscie_;
  bool ramkowane_;
  RamkaProtokolu ramka_;
  std::deque<std::uint8_t> rx_;
};

// Every line gets the unit "szt.", and the caller sets the rest, including the line number.
TPozycjaParagonu linia(int nr, const QString& nazwa, int cena, long double ilosc, int wartosc,
                       const QString& vat, const QString& opis,
                       TPozycjaRodzaj rodzaj = TPozycjaRodzaj::Pozycja) {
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

// Goods in two rates, a settled advance, deposits taken and returned, a tax
// number and every payment form.
void drukujParagon(TDrukarkaFiskalna& d) {
  // Goods total 1700 + 1000 = 2700, less the 500 advance, giving the header total of 2200. The
  // second line's 1999 × 0.5 = 999.5 is given as 1000, so the driver meets an already rounded
  // value.
  const std::vector<TPozycjaParagonu> pozycje{
      linia(1, QStringLiteral("Kawa"), 850, 2, 1700, QStringLiteral("A"), QStringLiteral("23")),
      linia(2, QStringLiteral("Zupa grzybowa z łazankami i śmietaną"), 1999, 0.5L, 1000, QStringLiteral("B"),
            QStringLiteral("8")),
      linia(-1, QStringLiteral("Zaliczka"), 500, 1, 500, QStringLiteral("A"), QStringLiteral("23"),
            TPozycjaRodzaj::Zaliczka),
      linia(1, QStringLiteral("3"), 50, 2, 100, QStringLiteral("P"), QString(),
            TPozycjaRodzaj::KaucjaPobranie),
      linia(2, QStringLiteral("4"), 30, 1, 30, QStringLiteral("P"), QString(), TPozycjaRodzaj::KaucjaZwrot),
  };
  // The payments add up to 1000 + 570 + 300 + 200 + 200 = 2270, which is the total of 2200 plus
  // deposits taken (100) less deposits returned (30).
  TNaglowekParagonu n;
  n.nr = QStringLiteral("DT-15-A");
  n.nip = QStringLiteral("PL1234567890");
  n.gotowka = 1000;
  n.karta = 570;
  n.karnet = 300;
  n.przelew = 200;
  n.pl_inna = 200;
  n.total = 2200;
  n.kaucje_pobranie = 100;
  n.kaucje_zwrot = 30;
  d.DrukujParagon(pozycje, n);
}

void potwierdzenie(TDrukarkaFiskalna& d) {
  TPotwierdzenieWiersz w;
  w.nazwa = QStringLiteral("Masaż");
  w.cena = 12.5L;
  w.ilosc = 1;
  w.jm = QStringLiteral("szt.");
  w.zaznaczony = QStringLiteral("T");
  d.Potwierdzenie({w}, QStringLiteral("Jan Kowalski"), QStringLiteral("Anna Nowak"), QStringLiteral("12"),
                  QStringLiteral("Bar"));
}

// Built on the first call and never changed afterwards. seeds.cpp writes an entry's index as the
// seed's first byte, so reordering or inserting entries makes stored corpora run other operations.
const std::vector<std::function<void(TDrukarkaFiskalna&)>>& operacje() {
  static const std::vector<std::function<void(TDrukarkaFiskalna&)>> lista{
      [](TDrukarkaFiskalna& d) { d.SprawdzStatus(); },
      [](TDrukarkaFiskalna& d) { d.Wersja(); },
      [](TDrukarkaFiskalna& d) {
        TdrukarkaStawkiVAT stawki;
        d.OdczytStawekVat(stawki);
      },
      drukujParagon,
      [](TDrukarkaFiskalna& d) { d.RaportDobowy(QDate(2026, 3, 14)); },
      [](TDrukarkaFiskalna& d) { d.SynchronizujCzas(QDateTime(QDate(2026, 3, 14), QTime(10, 5, 7))); },
      [](TDrukarkaFiskalna& d) { d.OtworzKasetke(); },
      [](TDrukarkaFiskalna& d) { d.RaportZmianowy(QLatin1Char('T'), QStringLiteral("Jan Kowalski")); },
      [](TDrukarkaFiskalna& d) { d.RaportOkresowy(QDate(2026, 3, 1), QDate(2026, 3, 14), QLatin1Char('N')); },
      [](TDrukarkaFiskalna& d) { d.RaportMiesieczny(QDate(2026, 3, 1), QLatin1Char('T')); },
      potwierdzenie,
      [](TDrukarkaFiskalna& d) {
        d.PotwierdzeniePosilki(QStringLiteral("JK"), QStringLiteral("Obiad"), QStringLiteral("Lekka"),
                               QStringLiteral("2026-03-14"), QStringLiteral("13:00"),
                               QStringLiteral("123456"));
      },
  };
  return lista;
}

}  // namespace

std::size_t liczbaOperacji() { return operacje().size(); }

void wykonajOperacje(TDrukarkaFiskalna& drukarka, std::size_t numer) {
  // Any byte is a valid choice. With twelve entries, 13 % 12 = 1 selects Wersja.
  operacje()[numer % operacje().size()](drukarka);
}

void uruchomDrukarke(std::unique_ptr<TDrukarkaFiskalna> drukarka, const RamkaProtokolu& ramka,
                     const std::uint8_t* data, std::size_t size,
                     const std::function<void(TDrukarkaFiskalna&, std::uint8_t tryb)>& ustaw) {
  // This comes first, because the device waits pump the Qt event queue.
  ensureQtApplication();
  // The static initializer runs only once per process, installing an environment whose message
  // callback discards everything.
  static const bool cicho = [] {
    TSrodowiskoDrukarki s;
    s.komunikat = [](const QString&) {};
    UstawSrodowisko(s);
    return true;
  }();
  (void)cicho;
  if (!drukarka) return;
  FuzzInput wejscie(data, size);
  // byte() gives 0 on a used-up input, so an empty input runs operation 0 in raw mode.
  const std::uint8_t operacja = wejscie.byte();
  const std::uint8_t tryb = wejscie.byte();
  drukarka->op = QStringLiteral("JK");
  // The hook receives the whole mode byte, so a target can use bits other than bit 0 for its own
  // settings.
  if (ustaw) ustaw(*drukarka, tryb);
  auto tran = std::make_unique<FuzzTransport>(wejscie, (tryb & 1) != 0, ramka);
  // The transport gets the same start, stop and checksum settings that framed mode uses to build
  // answers.
  tran->setStartStr(ramka.start);
  tran->setStopStr(ramka.stop);
  tran->setFuncCRC(ramka.crc);
  drukarka->UstawTransmisje(std::move(tran));
  wykonajOperacje(*drukarka, operacja);
}

}  // namespace vardum::fuzz
