// vardum-jxt-sim-terminal: a virtual card payment terminal on 127.0.0.1 for
// training and demonstrations. It prints the exchange with the station.
#include "tools/sim-terminal/symulator.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

// Written only by the signal handler and polled by `main`'s wait loop; `sig_atomic_t` makes that
// write valid inside a handler.
volatile std::sig_atomic_t g_koniec = 0;
void na_sygnal(int) { g_koniec = 1; }

// Every argument error ends here with exit status 2.
int uzycie() {
  std::fprintf(
      stderr,
      "usage: vardum-jxt-sim-terminal --protocol polcard|paytel|pekao|pep [--port N] [--scenario S]\n"
      "       [--discovery-port N] [--terminal-id ID] [--key HEX]\n"
      "scenarios: approve, other-amount, decline, question, amount, silent, drop, unpaired, busy, no-discovery\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace vardum::simterminal;
  Opcje o;
  bool ma_protokol = false;
  bool ma_port_wyszukiwania = false;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    const QString w = a[i];
    // Every option consumes the following argument as its value (empty at the end), which the
    // `++i` below skips. An empty value fails the numeric conversions.
    const QString v = i + 1 < a.size() ? a[i + 1] : QString();
    bool ok = true;
    if (w == "--protocol") {
      const auto p = protokolZNazwy(v.toLower().toStdString());
      if (!p) return uzycie();
      o.protokol = *p;
      ma_protokol = true;
    } else if (w == "--port") {
      o.port = static_cast<uint16_t>(v.toUInt(&ok));
    } else if (w == "--discovery-port") {
      o.portWyszukiwania = static_cast<uint16_t>(v.toUInt(&ok));
      ma_port_wyszukiwania = true;
    } else if (w == "--scenario") {
      const auto s = scenariuszZNazwy(v.toLower().toStdString());
      if (!s) return uzycie();
      o.scenariusz = *s;
    } else if (w == "--terminal-id") {
      o.idTerminala = v.toStdString();
    } else if (w == "--key") {
      o.klucz = QByteArray::fromHex(v.toLatin1());
    } else {
      return uzycie();
    }
    // A failed number conversion for either port option also ends in usage.
    if (!ok) return uzycie();
    ++i;
  }
  if (!ma_protokol) return uzycie();
  // The discovery port defaults to 5000 only for `Protokol::Pep`, and only when `--discovery-port`
  // was not given.
  if (o.protokol == Protokol::Pep && !ma_port_wyszukiwania) o.portWyszukiwania = 5000;

  Symulator sym(o);
  sym.log = [](const std::string& linia) {
    std::printf("%s\n", linia.c_str());
    std::fflush(stdout);
  };
  try {
    // A failure to start (for example a port in use) arrives as an exception and ends the program
    // with status 1.
    sym.start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vardum-jxt-sim-terminal: %s\n", e.what());
    return 1;
  }
  std::printf("terminal na 127.0.0.1:%u", sym.port());
  if (o.protokol == Protokol::Pep) std::printf(", szukanie na porcie %u", sym.portWyszukiwania());
  std::printf("\n");
  std::fflush(stdout);
  // The handlers are installed after the address line is printed. The main thread then sleeps in
  // 100 ms steps until SIGINT or SIGTERM sets the flag.
  std::signal(SIGINT, na_sygnal);
  std::signal(SIGTERM, na_sygnal);
  while (!g_koniec) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sym.stop();
  // The exit status is 1 whenever the simulator recorded any error during its run.
  return sym.bledy().empty() ? 0 : 1;
}
