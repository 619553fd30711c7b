// Writes the starting corpora of the fuzz targets from real conversations:
// every operation of each printer driver against the virtual printer of its
// protocol, and payments, tests and pairings of each terminal driver against
// the virtual terminal on 127.0.0.1. Each conversation is stored in both
// answer modes of the fuzz harnesses (see fiscal_harness.h and
// terminal_harness.h), so that the fuzzer starts from answers a device
// really gives. Run once by hand: fuzz_seeds <fuzz/corpus folder>.

#include "fiscal/elzab_esc_driver.h"
#include "fiscal/elzab_stx_driver.h"
#include "fiscal/novitus_driver.h"
#include "fiscal/posnet_driver.h"
#include "fiscal/posnet_thermal_driver.h"
#include "fuzz/fiscal_harness.h"
#include "terminals/term_plat.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-terminal/symulator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

using namespace vardum;

namespace {

// The corpus root, which main sets from its argument before anything is written.
QString folder;

// The file name is the SHA-1 hex of the contents, so identical inputs share one file and a rerun
// overwrites it instead of adding a copy. A file that fails to open is skipped without notice.
void zapisz(const QString& cel, const QByteArray& wejscie) {
  QDir().mkpath(folder + "/" + cel);
  const QString nazwa =
      QString::fromLatin1(QCryptographicHash::hash(wejscie, QCryptographicHash::Sha1).toHex());
  QFile f(folder + "/" + cel + "/" + nazwa);
  if (f.open(QIODevice::WriteOnly)) f.write(wejscie);
}

// Length-prefixed chunks of at most 255 bytes.
QByteArray kawalki(const std::vector<QByteArray>& odpowiedzi) {
  QByteArray out;
  for (const QByteArray& o : odpowiedzi) {
    // An answer longer than 255 bytes is split. For example, 600 bytes become chunks of 255, 255
    // and 90, each with its own length byte, which FuzzInput::chunk then reads as three answers.
    // An empty answer still gets one zero length byte.
    for (qsizetype i = 0; i < o.size() || (i == 0 && o.isEmpty()); i += 255) {
      const QByteArray c = o.mid(i, 255);
      out += static_cast<char>(c.size());
      out += c;
      if (o.isEmpty()) break;
    }
  }
  return out;
}

// ---------------------------------------------------------------- printers

class Nagrywanie : public fiscal::TTransmisja {
 public:
  explicit Nagrywanie(fiscal::sim::SimProtokol& s) : sim_(s) {}
  // The simulator's whole answer to a command becomes both the read queue and one entry of
  // odpowiedzi.
  bool _wyslij(const QByteArray& buf) override {
    rx_.clear();
    rx_ = sim_.przyjmij(buf);
    odpowiedzi.push_back(rx_);
    return true;
  }
  using TTransmisja::_odczytaj;
  // Returns -1 once the answer is used up, as FuzzTransport does.
  int _odczytaj(std::uint8_t& zn, std::uint32_t) override {
    if (rx_.isEmpty()) return -1;
    zn = static_cast<std::uint8_t>(rx_.front());
    rx_.remove(0, 1);
    return 1;
  }
  bool poloczony() override { return true; }
  std::vector<QByteArray> odpowiedzi;

 protected:
  void waitForDevice(int) override {}

 private:
  fiscal::sim::SimProtokol& sim_;
  QByteArray rx_;
};

struct Drukarka {
  const char* cel;
  std::function<std::unique_ptr<fiscal::TDrukarkaFiskalna>()> sterownik;
  std::function<std::unique_ptr<fiscal::sim::SimProtokol>()> symulator;
  fuzz::RamkaProtokolu ramka;
  // For example, posnet strips 1 leading and 6 trailing bytes, while elzab_esc strips nothing.
  int przod, tyl;  // bytes of the frame around an answer's payload (checksum included)
};

void drukarki() {
  using namespace fiscal;
  // These frame settings match the ones each fuzz target passes to uruchomDrukarke, so payloads
  // recorded here are re-wrapped the same way in framed mode.
  const std::vector<Drukarka> lista{
      {"posnet",
       [] { return std::make_unique<TDrukarkaFiskalnaPosnetP>(); },
       [] { return fiscal::sim::utworzPosnet(); },
       {framing::posnetStart(), framing::posnetStop(), &framing::appendPosnetCrc},
       1,
       6},
      {"posnet_thermal",
       [] { return std::make_unique<TDrukarkaFiskalnaPosnetT>(); },
       [] { return fiscal::sim::utworzThermal(); },
       {framing::thermalStart(), framing::thermalStop(), &framing::appendThermalCrc},
       2,
       4},
      {"novitus",
       [] { return std::make_unique<TDrukarkaFiskalnaNovitus>(); },
       [] { return fiscal::sim::utworzNovitus(); },
       {framing::thermalStart(), framing::thermalStop(), &framing::appendThermalCrc},
       2,
       4},
      {"elzab_stx",
       [] { return std::make_unique<TDrukarkaFiskalnaElzabSTX>(); },
       [] { return fiscal::sim::utworzElzabStx(); },
       {framing::posnetStart(), framing::posnetStop(), &framing::appendElzabStxCrc},
       1,
       5},
      {"elzab_esc",
       [] { return std::make_unique<TDrukarkaFiskalnaElzabESC>(); },
       [] { return fiscal::sim::utworzElzabEsc(); },
       {QByteArray(1, framing::ESC), QByteArray(), nullptr},
       0,
       0},
  };
  TSrodowiskoDrukarki srodowisko;
  srodowisko.komunikat = [](const QString&) {};
  UstawSrodowisko(srodowisko);
  // A fresh simulator and driver for every operation keeps one operation's state from carrying
  // into the next recording.
  for (const Drukarka& d : lista) {
    for (std::size_t op = 0; op < fuzz::liczbaOperacji(); ++op) {
      auto symulator = d.symulator();
      auto sterownik = d.sterownik();
      sterownik->op = QStringLiteral("JK");
      auto tran = std::make_unique<Nagrywanie>(*symulator);
      // This raw pointer stays usable after ownership moves into the driver, for as long as
      // sterownik lives.
      auto* nagranie = tran.get();
      tran->setStartStr(d.ramka.start);
      tran->setStopStr(d.ramka.stop);
      tran->setFuncCRC(d.ramka.crc);
      sterownik->UstawTransmisje(std::move(tran));
      fuzz::wykonajOperacje(*sterownik, op);
      QByteArray surowe, ramkowane;
      std::vector<QByteArray> tresci;
      for (const QByteArray& o : nagranie->odpowiedzi) {
        surowe += o;
        // This strips the frame around the payload. With posnet's 1 and 6, a 20-byte answer keeps
        // bytes 1 to 13. Answers shorter than przod + tyl are kept whole.
        tresci.push_back(o.size() >= d.przod + d.tyl ? o.mid(d.przod, o.size() - d.przod - d.tyl) : o);
      }
      // Seed layout: the operation index as the first byte, then mode 0 (raw), then every answer
      // back to back.
      zapisz(d.cel, QByteArray(1, static_cast<char>(op)) + '\0' + surowe);
      // Mode 1 (framed): the payloads as length-prefixed chunks, which the harness wraps again in
      // start, stop and checksum.
      zapisz(d.cel, QByteArray(1, static_cast<char>(op)) + '\1' + kawalki(tresci));
    }
  }
}

// ---------------------------------------------------------------- terminals

class NagrywanieTerminala : public terminals::TTransportTerminala {
 public:
  // Forwards every call to the wrapped transport and records only non-empty messages received.
  explicit NagrywanieTerminala(terminals::TTransportTerminala& w) : w_(w) {}
  void polacz(const terminals::TCel& c) override { w_.polacz(c); }
  void rozlacz() override { w_.rozlacz(); }
  bool polaczony() const override { return w_.polaczony(); }
  void celuj(const std::string& h, int p) override { w_.celuj(h, p); }
  void wyslij(const QByteArray& b) override { w_.wyslij(b); }
  std::optional<QByteArray> odbierz(terminals::TZegar::time_point d) override {
    auto r = w_.odbierz(d);
    if (r && !r->isEmpty()) odebrane.push_back(*r);
    return r;
  }
  void odrzuc() override { w_.odrzuc(); }
  bool czekaj(int ms, const std::function<bool()>& g) override { return w_.czekaj(ms, g); }
  std::vector<QByteArray> odebrane;

 private:
  terminals::TTransportTerminala& w_;
};

void terminale() {
  using simterminal::Protokol;
  using simterminal::Scenariusz;
  // This must equal kluczParowania in paytel_common.h, or the fuzz targets could not decrypt the
  // recorded messages.
  const QByteArray klucz = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
  struct Rozmowa {
    const char* cel;
    Protokol p;
    Scenariusz s;
    int operacja;  // 0 payment, 1 test, 2 pairing
  };
  std::vector<Rozmowa> rozmowy;
  const std::pair<const char*, Protokol> protokoly[] = {{"polcard", Protokol::Polcard},
                                                        {"paytel", Protokol::Paytel},
                                                        {"pekao", Protokol::Pekao},
                                                        {"pep", Protokol::Pep}};
  // Each protocol gets five payment scenarios and one test, and Paytel and Pekao also get a
  // pairing, which makes 4 × 6 + 2 = 26 conversations.
  for (const auto& [cel, p] : protokoly) {
    for (Scenariusz s : {Scenariusz::Akceptacja, Scenariusz::InnaKwota, Scenariusz::Odmowa,
                         Scenariusz::Pytanie, Scenariusz::Kwota})
      rozmowy.push_back({cel, p, s, 0});
    rozmowy.push_back({cel, p, Scenariusz::Akceptacja, 1});
    if (p == Protokol::Paytel || p == Protokol::Pekao)
      rozmowy.push_back({cel, p, Scenariusz::Niesparowany, 2});
  }
  for (const Rozmowa& r : rozmowy) {
    // Pairing runs with no stored key against a simulator in the unpaired scenario, so only
    // payments and tests get the key.
    const bool zKluczem = (r.p == Protokol::Paytel || r.p == Protokol::Pekao) && r.operacja != 2;
    simterminal::Opcje o;
    o.protokol = r.p;
    o.scenariusz = r.s;
    if (zKluczem) o.klucz = klucz;
    simterminal::Symulator sym(o);
    sym.start();
    terminals::TUstawieniaPamiec u;
    const std::string nazwa = r.p == Protokol::Polcard  ? "POLCARD"
                              : r.p == Protokol::Paytel ? "PAYTEL"
                              : r.p == Protokol::Pekao  ? "PEKAO"
                                                        : "PEP";
    u.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", nazwa);
    u.zapiszTekst("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
    u.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", sym.port());
    u.zapiszTekst("Program", "TerminalKartPlatniczychDane", "TERM0001");
    // The "PayTel_" prefix matches the przedrostek that paytel.cpp passes to uruchomPaytel.
    if (zKluczem)
      u.zapiszTekst("TerminalePlatnicze",
                    std::string(r.p == Protokol::Pekao ? "Pekao_" : "PayTel_") + "TERM0001",
                    klucz.toHex().toUpper().toStdString());
    terminals::TZapisPotwierdzeniaPamiec zapis;
    terminals::Tterm_plat term(u, &zapis);
    term.PortWyszukiwania = sym.portWyszukiwania();
    term.komunikat = [](const std::string&) {};
    term.id_stacji = "00-11-22-33-44-55";
    term.id_plat = 42;
    // PEP is recorded on the UDP client, and every other protocol on the TCP client.
    NagrywanieTerminala nagranie(r.p == Protokol::Pep
                                     ? static_cast<terminals::TTransportTerminala&>(term.IdUDPClient)
                                     : term.IdTCPClient);
    term.ustawTransport(&nagranie);
    // The list is indexed by operacja: 0 pays 15.00, 1 uses the test amount and 2 the pairing
    // amount.
    const long double kwoty[] = {15.00L, terminals::kKwotaTest, terminals::kKwotaParowanie};
    long double kwota = kwoty[r.operacja];
    term.realizuj_platnosc(kwota);
    sym.stop();
    // Layout: the operation byte, then 0, then the received messages as length-prefixed chunks.
    zapisz(r.cel, QByteArray(1, static_cast<char>(r.operacja)) + '\0' + kawalki(nagranie.odebrane));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Anything other than exactly one argument prints the usage line and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <fuzz/corpus folder>\n");
    return 2;
  }
  folder = QString::fromLocal8Bit(argv[1]);
  // Printers run first, then terminals, each writing into its own subfolder named by cel.
  drukarki();
  terminale();
  return 0;
}
