#pragma once

// Virtual payment terminal on 127.0.0.1 for the Polcard, Paytel, Pekao and
// PEP protocols. It checks every frame, checksum, message number and cipher
// the station sends, plays one scenario per sale and reports the exchange
// in readable form. It runs on a thread of its own.

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vardum::simterminal {

enum class Protokol { Polcard, Paytel, Pekao, Pep };

enum class Scenariusz {
  Akceptacja,     // approve the amount asked
  InnaKwota,      // approve half the amount asked
  Odmowa,         // decline
  Pytanie,        // ask the cashier a yes/no question first; Yes approves
  Kwota,          // Polcard: ask the cashier for an amount first, then approve
  Cisza,          // fall silent after the sale request
  Zerwanie,       // drop the connection after the sale request (TCP)
  Niesparowany,   // Paytel/Pekao: forget any pairing key first
  Zajety,         // PEP: answer discovery "busy"
  BrakOdpowiedzi  // PEP: never answer discovery
};

std::optional<Protokol> protokolZNazwy(const std::string& nazwa);
std::optional<Scenariusz> scenariuszZNazwy(const std::string& nazwa);

struct Opcje {
  Protokol protokol = Protokol::Polcard;
  Scenariusz scenariusz = Scenariusz::Akceptacja;
  uint16_t port = 0;              // 0: chosen by the system
  uint16_t portWyszukiwania = 0;  // PEP discovery port; 0: chosen by the system
  std::string idTerminala = "TERM0001";
  QByteArray klucz;  // Paytel/Pekao pairing key already agreed (may be empty)
};

class Symulator {
 public:
  explicit Symulator(Opcje opcje);
  ~Symulator();

  // Binds the sockets on 127.0.0.1 and starts serving. Throws on failure.
  void start();
  void stop();
  uint16_t port() const { return FPort; }
  uint16_t portWyszukiwania() const { return FPortWyszukiwania; }

  // Each line of the exchange, readable (also kept for tests).
  std::function<void(const std::string&)> log;
  std::vector<std::string> dziennik() const;
  // Faults found in what the station sent; empty when everything was right.
  std::vector<std::string> bledy() const;
  // Codes of the messages the station sent, in order.
  std::vector<std::string> odebrane() const;
  // The pairing key agreed (Paytel/Pekao).
  QByteArray klucz() const;

 private:
  void petlaTcp();
  void petlaPep();
  void sesjaPolcard(int fd);
  void sesjaPaytel(int fd);
  void zapisz(const std::string& linia);
  void blad(const std::string& opis);
  void odebrano(const std::string& kod);

  Opcje FOpcje;
  int FGniazdo = -1;
  int FGniazdoWyszukiwania = -1;
  uint16_t FPort = 0;
  uint16_t FPortWyszukiwania = 0;
  std::atomic<bool> FStop{false};
  std::thread FWatek;
  mutable std::mutex FLock;
  std::vector<std::string> FDziennik, FBledy, FOdebrane;
  QByteArray FKlucz;
  long FOstatniNumer = -1;
};

// Control bytes shown by name: <STX>, <FS>, ...
std::string czytelnie(const QByteArray& bajty);

}  // namespace vardum::simterminal
