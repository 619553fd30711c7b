/*
 * Formats grosze as złoty text, rounds line values and builds up one receipt. SimParagon keeps
 * per-letter totals, goods, advances and deposits next to the printed lines in wydruk. Posnet and
 * Thermal open it with otworz and add lines while it is open. At closing they call suma, kaucje,
 * the payment lines and nabywca in that order, then hand wydruk to paragonWydrukowany.
 */
#pragma once

// Receipt bookkeeping shared by the simulated protocols.

#include "fiscal/transport.h"
#include "tools/sim-printer/sim_printer.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <map>
#include <vector>

namespace vardum::fiscal::sim {

// Rates of the simulated printer: A 23, B 8, C 5, D 0, E exempt; F and G off.
inline bool literaAktywna(char litera) { return litera >= 'A' && litera <= 'E'; }

// Sign and magnitude are split so the fraction stays positive: -1205 gives "-12,05" and 7 gives
// "0,07".
inline QString zl(qint64 grosze) {
  const qint64 a = grosze < 0 ? -grosze : grosze;
  return QStringLiteral("%1%2,%3")
      .arg(grosze < 0 ? "-" : "")
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Half away from zero, as the printers compute quantity x price.
inline qint64 wartoscLinii(double ilosc, qint64 cena) {
  // E.g. 1.5 x 199 = 298.5 gives 299, and -298.5 would give -299.
  return static_cast<qint64>(std::llround(ilosc * cena));
}

struct SimParagon {
  bool otwarty = false;
  // Goods add to their letter's total and advances subtract from it.
  std::map<char, qint64> sumy;  // per letter
  qint64 towary = 0;
  qint64 zaliczki = 0;
  qint64 kaucjePobrane = 0;
  qint64 kaucjeZwrocone = 0;
  Paragon wydruk;

  // Resets the whole receipt, printed lines included, before adding the header, so nothing carries
  // over from an earlier receipt.
  void otworz() {
    *this = SimParagon{};
    otwarty = true;
    wydruk.linie << QStringLiteral("=========== PARAGON FISKALNY ===========");
  }
  void towar(const QByteArray& nazwa, double ilosc, qint64 cena, qint64 wartosc, char litera) {
    sumy[litera] += wartosc;
    towary += wartosc;
    wydruk.linie << zUrzadzenia(nazwa);
    wydruk.linie << QStringLiteral("    %1 x %2 = %3 %4")
                        .arg(QString::number(ilosc, 'g', 10), zl(cena), zl(wartosc),
                             QChar(QLatin1Char(litera)));
  }
  // Lowers its letter's total but is counted apart from goods, so the payable total is towary
  // minus zaliczki.
  void zaliczka(const QByteArray& nazwa, qint64 wartosc, char litera) {
    sumy[litera] -= wartosc;
    zaliczki += wartosc;
    wydruk.linie << QStringLiteral("ZALICZKA ") + zUrzadzenia(nazwa) + QStringLiteral("  -") + zl(wartosc);
  }
  void kaucja(bool zwrot, const QByteArray& nr, double ilosc, qint64 cena, qint64 wartosc) {
    (zwrot ? kaucjeZwrocone : kaucjePobrane) += wartosc;
    wydruk.linie << QStringLiteral("%1 nr %2: %3 x %4 = %5")
                        .arg(zwrot ? "KAUCJA ZWRÓCONA" : "KAUCJA POBRANA", zUrzadzenia(nr),
                             QString::number(ilosc, 'g', 10), zl(cena), zl(zwrot ? -wartosc : wartosc));
  }
  void platnosc(const QString& forma, qint64 kwota) {
    wydruk.linie << QStringLiteral("  %1: %2").arg(forma, zl(kwota));
  }
  // The deposit totals and the buyer's tax number under the sum.
  void kaucje() {
    if (kaucjePobrane > 0) wydruk.linie << QStringLiteral("KAUCJE POBRANE %1").arg(zl(kaucjePobrane));
    if (kaucjeZwrocone > 0) wydruk.linie << QStringLiteral("KAUCJE ZWRÓCONE %1").arg(zl(kaucjeZwrocone));
  }
  void nabywca() {
    if (!wydruk.nip.isEmpty()) wydruk.linie << QStringLiteral("NIP nabywcy: ") + zUrzadzenia(wydruk.nip);
  }
  void suma(qint64 total) {
    wydruk.total = total;
    wydruk.linie << QStringLiteral("----------------------------------------");
    wydruk.linie << QStringLiteral("SUMA PLN %1").arg(zl(total));
  }
};

}  // namespace vardum::fiscal::sim
