/*
 * Drives any SimProtokol from a TCP socket and holds the bookkeeping that every protocol shares.
 * Received bytes go through przyjmij, which passes them one at a time to the protocol's bajt and
 * joins the answers. zUsterka lets a pending one-shot fault replace an answer. A disconnect fault
 * sets rozlacz, and both przyjmij and SimDrukarka::dane act on that flag. SimDrukarka serves one
 * client on localhost, and a newer connection aborts the older one.
 */
#include "tools/sim-printer/sim_printer.h"

#include "fiscal/transport.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace vardum::fiscal::sim {

// Bytes after a disconnect fault are dropped unanswered, and the pause hook is skipped in that
// case.
QByteArray SimProtokol::przyjmij(const QByteArray& bajty) {
  QByteArray odp;
  for (char b : bajty) {
    if (rozlacz) break;
    odp += bajt(b);
  }
  if (!rozlacz) odp += pauza();
  return odp;
}

// The three status faults set flags that stay until usunUsterki. Brak clears everything. Any other
// kind becomes the single pending one-shot fault and replaces an earlier one.
void SimProtokol::ustawUsterke(const Usterka& u) {
  switch (u.rodzaj) {
    case Usterka::Rodzaj::BrakPapieru:
      brakPapieru = true;
      break;
    case Usterka::Rodzaj::Pokrywa:
      pokrywa = true;
      break;
    case Usterka::Rodzaj::Menu:
      menu = true;
      break;
    case Usterka::Rodzaj::Brak:
      usunUsterki();
      break;
    default:
      usterka_ = u;
  }
}

void SimProtokol::usunUsterki() {
  usterka_.reset();
  brakPapieru = pokrywa = menu = false;
}

void SimProtokol::loguj(const QString& s) {
  if (dziennik) dziennik(s);
}

void SimProtokol::paragonAnulowany() {
  ++anulowania;
  loguj(QStringLiteral("*** PARAGON ANULOWANY ***"));
}

void SimProtokol::paragonWydrukowany(Paragon& wydruk) {
  wydruk.linie << QStringLiteral("======== KONIEC PARAGONU FISKALNEGO ========");
  paragony.push_back(wydruk);
  loguj(wydruk.linie.join(QLatin1Char('\n')));
}

void SimProtokol::szufladaOtwarta() {
  ++szuflada;
  loguj(QStringLiteral("[szuflada otwarta]"));
}

void SimProtokol::raportWykonany(const QByteArray& rozkaz) {
  raporty << QString::fromLatin1(rozkaz);
  loguj(QStringLiteral("[raport/zegar] ") + zUrzadzenia(rozkaz));
}

QByteArray SimProtokol::zUsterka(const QByteArray& payload, QByteArray odpowiedz) {
  // The answer passes through unchanged when no fault is pending or the fault waits for another
  // command. The fault is cleared before it is applied, so it fires once. Half an answer is the
  // first size/2 bytes, e.g. 5 of 11.
  if (!usterka_ || (!usterka_->rozkaz.isEmpty() && nazwaRozkazu(payload) != usterka_->rozkaz))
    return odpowiedz;
  const Usterka u = *usterka_;
  usterka_.reset();
  switch (u.rodzaj) {
    case Usterka::Rodzaj::KodBledu:
      return odpowiedzBledu(payload, u.kod);
    case Usterka::Rodzaj::Cisza:
      return QByteArray();
    case Usterka::Rodzaj::Rozlaczenie:
      rozlacz = true;
      return QByteArray();
    case Usterka::Rodzaj::PolowaOdpowiedzi:
      return odpowiedz.left(odpowiedz.size() / 2);
    default:
      return odpowiedz;
  }
}

// Returns nullptr for an unknown name, so callers must check the result.
std::unique_ptr<SimProtokol> utworzProtokol(const QString& nazwa, const QString& model) {
  if (nazwa == QLatin1String("posnet")) return utworzPosnet();
  if (nazwa == QLatin1String("thermal")) return utworzThermal();
  if (nazwa == QLatin1String("elzab-esc")) return utworzElzabEsc();
  if (nazwa == QLatin1String("elzab-stx")) return utworzElzabStx();
  if (nazwa == QLatin1String("novitus")) return utworzNovitus(model);
  return nullptr;
}

SimDrukarka::SimDrukarka(std::unique_ptr<SimProtokol> protokol, QObject* parent)
    : QObject(parent), protokol_(std::move(protokol)), serwer_(new QTcpServer(this)) {
  connect(serwer_, &QTcpServer::newConnection, this, &SimDrukarka::nowePolaczenie);
}

SimDrukarka::~SimDrukarka() = default;

bool SimDrukarka::nasluchuj(quint16 port) { return serwer_->listen(QHostAddress::LocalHost, port); }

quint16 SimDrukarka::port() const { return serwer_->serverPort(); }

void SimDrukarka::nowePolaczenie() {
  while (QTcpSocket* s = serwer_->nextPendingConnection()) {
    if (klient_) klient_->abort();  // one station at a time; the newest wins
    klient_ = s;
    // Reset so that a disconnect fault which ended the previous client does not cut off the new
    // one.
    protokol_->rozlacz = false;
    connect(s, &QTcpSocket::readyRead, this, &SimDrukarka::dane);
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      // An aborted older socket can still report its disconnect after a newer one took its place,
      // so only the current socket clears klient_.
      if (klient_ == s) klient_ = nullptr;
      s->deleteLater();
    });
  }
}

void SimDrukarka::dane() {
  auto* s = qobject_cast<QTcpSocket*>(sender());
  // Data from a socket that has already been replaced is ignored.
  if (!s || s != klient_) return;
  const QByteArray odp = protokol_->przyjmij(s->readAll());
  if (!odp.isEmpty()) s->write(odp);
  if (protokol_->rozlacz) {
    // Flushes first so that the answer written just above leaves before the close.
    s->flush();
    s->disconnectFromHost();
  }
}

}  // namespace vardum::fiscal::sim
