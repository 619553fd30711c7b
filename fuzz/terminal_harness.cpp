/*
 * Runs a payment terminal driver against a fake transport whose incoming messages come from the
 * fuzz input. uruchomTerminal takes the first two bytes as the operation and the receive mode,
 * then fills in-memory settings with the protocol's name, a loopback address, a port and the
 * protocol's data, and lets the protocol's hook adjust them. It builds Tterm_plat with an
 * in-memory confirmation store and attaches FuzzTerminal. FuzzTerminal then shares the same
 * FuzzInput and hands out its remaining chunks, one per read. The two leading bytes are therefore
 * taken before any message.
 */
#include "fuzz/terminal_harness.h"

#include "terminals/blad.h"
#include "terminals/potwierdzenie.h"
#include "terminals/ustawienia.h"

#include <deque>

namespace vardum::fuzz {
namespace {

using namespace terminals;

// Stands in for the socket: sends go nowhere, and reads come from the fuzz input.
class FuzzTerminal : public TTransportTerminala {
 public:
  // Keeps references only, so the input and the protocol must outlive the terminal, as they do
  // inside uruchomTerminal.
  FuzzTerminal(FuzzInput& wejscie, bool ramkowane, const ProtokolTerminala& protokol)
      : wejscie_(wejscie), ramkowane_(ramkowane), protokol_(protokol) {}

  void polacz(const TCel&) override { otwarty_ = true; }
  void rozlacz() override { otwarty_ = false; }
  bool polaczony() const override { return otwarty_; }
  void celuj(const std::string&, int) override {}
  // The bytes are dropped; the only check is that polacz came first and rozlacz did not follow it.
  void wyslij(const QByteArray&) override {
    if (!otwarty_) throw TBladTerminala("Brak połączenia z terminalem.");
  }
  // Nothing once the input is used up: a time-out, at once.
  std::optional<QByteArray> odbierz(TZegar::time_point) override {
    // Every read uses up the next chunk, so a driver that reads more often sees time-outs sooner.
    const auto c = wejscie_.chunk();
    if (!c) return std::nullopt;
    // In raw mode, and for chunks of zero or one byte, the chunk is passed on as it is.
    if (!ramkowane_ || c->size() <= 1) return c;
    // The chunk's first byte tells whether the message goes encrypted.
    const bool szyfrowana = (static_cast<std::uint8_t>(c->at(0)) & 1) != 0 && protokol_.szyfruj;
    const QByteArray tresc = c->mid(1);
    // Encryption comes first and the frame wraps the result.
    return protokol_.ramka(szyfrowana ? protokol_.szyfruj(tresc) : tresc);
  }
  void odrzuc() override {}
  // Asks the condition once, without waiting, and answers with its result.
  bool czekaj(int, const std::function<bool()>& gotowe) override { return gotowe(); }

 private:
  FuzzInput& wejscie_;
  bool ramkowane_;
  const ProtokolTerminala& protokol_;
  bool otwarty_ = false;
};

}  // namespace

void uruchomTerminal(const ProtokolTerminala& protokol, const std::uint8_t* data, std::size_t size,
                     const std::function<bool(Tterm_plat&, TTransportTerminala&, long double&)>& realizuj) {
  ensureQtApplication();
  FuzzInput wejscie(data, size);
  const std::uint8_t operacja = wejscie.byte();
  const std::uint8_t tryb = wejscie.byte();

  TUstawieniaPamiec ustawienia;
  ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", protokol.nazwa);
  ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
  ustawienia.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", 4000);
  ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychDane", protokol.dane);
  if (protokol.ustawienia) protokol.ustawienia(ustawienia);
  TZapisPotwierdzeniaPamiec zapis;
  Tterm_plat term(ustawienia, &zapis);
  term.komunikat = [](const std::string&) {};
  term.id_stacji = "00-11-22-33-44-55";
  term.id_plat = 42;
  // Bit 0 of the second byte picks framed reads: 0x01 is framed, 0x02 is raw.
  FuzzTerminal terminal(wejscie, (tryb & 1) != 0, protokol);
  term.ustawTransport(&terminal);

  long double kwoty[] = {15.00L, kKwotaTest, kKwotaParowanie, 0.01L};
  // The operation byte modulo 4 picks the amount: for example, 5 picks index 1 (kKwotaTest) and 3
  // picks 0.01.
  long double kwota = kwoty[operacja % 4];
  // Drivers catch their own errors and show them; an exception that gets
  // out of a payment is a fault the fuzzer reports.
  if (realizuj)
    realizuj(term, terminal, kwota);
  else
    term.realizuj_platnosc(kwota);
}

}  // namespace vardum::fuzz
