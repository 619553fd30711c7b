#pragma once

// A virtual fiscal printer: listens on 127.0.0.1, checks every frame and
// checksum of its protocol, answers as a printer of that protocol would,
// renders each printed receipt as readable text and injects faults on
// request. The protocol logic is pluggable (SimProtokol); the tool
// vardum-jxt-sim-printer and the tests run the same code.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace vardum::fiscal::sim {

// A fault to inject.
struct Usterka {
  enum class Rodzaj {
    Brak,
    KodBledu,          // answer the command with an error code
    Cisza,             // no answer at all
    Rozlaczenie,       // close the connection instead of answering
    PolowaOdpowiedzi,  // send half of the answer and stop
    BrakPapieru,       // persistent status: paper out
    Pokrywa,           // persistent status: cover open
    Menu,              // persistent status: printer in its menu
  };
  Rodzaj rodzaj = Rodzaj::Brak;
  int kod = 0;
  // The command the fault waits for ("trend", "$x", …); empty: the next one.
  QByteArray rozkaz;
};

// One receipt as the printer printed it.
struct Paragon {
  QStringList linie;  // readable text
  qint64 total = 0;   // grosze
  QByteArray nip;
  QByteArray numer;  // footer number
};

// The protocol half: bytes in, answer bytes out.
class SimProtokol {
 public:
  virtual ~SimProtokol() = default;
  // Feeds received bytes; returns what to answer.
  QByteArray przyjmij(const QByteArray& bajty);
  void ustawUsterke(const Usterka& u);
  void usunUsterki();

  // Everything the printer did, for tests and the console.
  std::vector<QByteArray> payloady;  // each accepted payload (without checksum)
  std::vector<Paragon> paragony;
  QStringList wydrukiNiefiskalne;
  int anulowania = 0;  // cancels of an open receipt
  int bledneSumy = 0;  // frames with a wrong checksum
  int szuflada = 0;    // drawer openings
  QStringList raporty;
  bool rozlacz = false;                          // set when the connection is to be closed
  std::function<void(const QString&)> dziennik;  // readable log (receipts)

 protected:
  virtual QByteArray bajt(char b) = 0;
  // Called after each chunk of received bytes: the station stopped sending.
  virtual QByteArray pauza() { return QByteArray(); }
  // The command name of a payload (for matching faults).
  virtual QByteArray nazwaRozkazu(const QByteArray& payload) const = 0;
  virtual QByteArray odpowiedzBledu(const QByteArray& payload, int kod) const = 0;
  // Applies a one-shot fault to the answer of a payload. Returns the answer.
  QByteArray zUsterka(const QByteArray& payload, QByteArray odpowiedz);
  bool brakPapieru = false;
  bool pokrywa = false;
  bool menu = false;
  void loguj(const QString& s);
  // Bookkeeping every printer shares: the cancel of an open receipt, a
  // printed receipt (its closing line, the record and the log), a drawer
  // opening and a report or clock command (recorded and logged).
  void paragonAnulowany();
  void paragonWydrukowany(Paragon& wydruk);
  void szufladaOtwarta();
  void raportWykonany(const QByteArray& rozkaz);

 private:
  std::optional<Usterka> usterka_;
};

std::unique_ptr<SimProtokol> utworzPosnet();
std::unique_ptr<SimProtokol> utworzThermal();
std::unique_ptr<SimProtokol> utworzElzabEsc();
std::unique_ptr<SimProtokol> utworzElzabStx();
// `model` is the identification the printer answers (empty: a default).
std::unique_ptr<SimProtokol> utworzNovitus(const QString& model = QString());
// "posnet", "thermal", "elzab-esc", "elzab-stx" or "novitus" (with its
// `model`); nothing for an unknown name.
std::unique_ptr<SimProtokol> utworzProtokol(const QString& nazwa, const QString& model = QString());

// The TCP side: one client at a time on 127.0.0.1.
class SimDrukarka : public QObject {
  Q_OBJECT
 public:
  explicit SimDrukarka(std::unique_ptr<SimProtokol> protokol, QObject* parent = nullptr);
  ~SimDrukarka() override;
  // Port 0 picks a free port. False when the port cannot be bound.
  bool nasluchuj(quint16 port = 0);
  quint16 port() const;
  SimProtokol& protokol() { return *protokol_; }

 private:
  void nowePolaczenie();
  void dane();

  std::unique_ptr<SimProtokol> protokol_;
  QTcpServer* serwer_;
  QTcpSocket* klient_ = nullptr;
};

}  // namespace vardum::fiscal::sim
