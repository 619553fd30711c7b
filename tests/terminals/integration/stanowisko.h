/*
 * A test station that wires the terminal driver `Tterm_plat` to in-memory settings, confirmation
 * rows and controls, and to a simulated terminal listening on 127.0.0.1. The constructor starts
 * the simulator first, then writes the protocol, address, the simulator's port, the terminal id
 * and any key into the settings, which the driver is built from. Status changes are collected into
 * `statusy` and messages into `komunikaty`. A question is answered from the event loop with the
 * answer in `odpowiedzTak`. Tests read these fields after a call returns.
 */
#pragma once

// A station with the driver, in-memory settings, controls and confirmation
// rows, and a virtual terminal on 127.0.0.1 to talk to.

#include "terminals/term_plat.h"
#include "tools/sim-terminal/symulator.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vardum::terminals::testing {

using simterminal::Protokol;
using simterminal::Scenariusz;

inline const char* nazwa(Protokol p) {
  switch (p) {
    case Protokol::Polcard:
      return "POLCARD";
    case Protokol::Paytel:
      return "PAYTEL";
    case Protokol::Pekao:
      return "PEKAO";
    case Protokol::Pep:
      return "PEP";
  }
  // Any value outside the four cases gives an empty name.
  return "";
}

struct Stanowisko {
  TUstawieniaPamiec ustawienia;
  TZapisPotwierdzeniaPamiec zapis;
  std::vector<std::string> komunikaty;
  std::vector<std::string> statusy;
  TEtykietaPamiec status;
  TPoleWprowadzaniaPamiec wprowadz;
  TKontrolkaPamiec tak, nie, przeslij, przerwij;
  // Declared after the controls and rows the driver points to, so the driver is destroyed before
  // them.
  std::unique_ptr<simterminal::Symulator> sym;
  std::unique_ptr<Tterm_plat> term;
  // How the cashier answers a Yes/No question: true Yes, false No.
  bool odpowiedzTak = true;
  int pytania = 0;

  Stanowisko(Protokol p, Scenariusz s, QByteArray klucz = {}) {
    simterminal::Opcje o;
    o.protokol = p;
    o.scenariusz = s;
    o.klucz = klucz;
    sym = std::make_unique<simterminal::Symulator>(o);
    sym->start();
    // The name written here is what selects the driver's protocol, so it must match `nazwa`.
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychProtokol", nazwa(p));
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
    // The port is read from the simulator after `start()`, so the simulator must already be
    // listening before the settings are written.
    ustawienia.zapiszLiczbe("Program", "TerminalKartPlatniczychPORT", sym->port());
    ustawienia.zapiszTekst("Program", "TerminalKartPlatniczychDane", "TERM0001");
    if (!klucz.isEmpty()) {
      const std::string nazwa_klucza = p == Protokol::Pekao ? "Pekao_TERM0001" : "PayTel_TERM0001";
      // The key is stored as uppercase hex under a name that joins the protocol prefix and the
      // terminal id written above.
      ustawienia.zapiszTekst("TerminalePlatnicze", nazwa_klucza, klucz.toHex().toUpper().toStdString());
    }
    // The driver reads the settings written above, so they must be in place before it is built.
    term = std::make_unique<Tterm_plat>(ustawienia, &zapis);
    term->PortWyszukiwania = sym->portWyszukiwania();
    term->komunikat = [this](const std::string& t) { komunikaty.push_back(t); };
    term->status = &status;
    term->wprowadz = &wprowadz;
    term->tak = &tak;
    term->nie = &nie;
    term->przeslij = &przeslij;
    term->przerwij = &przerwij;
    term->oper.id = 5;
    term->typ_plat = 'P';
    term->id_plat = 321;
    term->id_stacji = "00-11-22-33-44-55";
    // Records each caption once while the label is visible; an unchanged caption shown again right
    // after is not added twice.
    status.onChange = [this] {
      if (status.isVisible() && (statusy.empty() || statusy.back() != status.caption()))
        statusy.push_back(status.caption());
    };
    // The cashier clicks from the event loop, as a real window would.
    tak.onChange = [this] {
      if (!tak.isVisible()) return;
      ++pytania;
      // The answer is posted 50 ms later from the event loop, so the driver is already waiting for
      // it.
      QTimer::singleShot(50, [this] {
        if (odpowiedzTak)
          term->takClick();
        else
          term->nieClick();
      });
    };
  }
  ~Stanowisko() {
    // The driver is released while the simulator is still running; only then is the simulator
    // stopped.
    term.reset();
    sym->stop();
  }

  // The simulator found nothing wrong in what the station sent.
  void sprawdzSymulator() {
    // The first error found is printed when the check fails.
    EXPECT_TRUE(sym->bledy().empty()) << (sym->bledy().empty() ? "" : sym->bledy().front());
  }
};

}  // namespace vardum::terminals::testing
