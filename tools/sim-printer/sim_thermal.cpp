// The Posnet Thermal protocol of the virtual printer.
#include "tools/sim-printer/sim_thermal_base.h"

namespace vardum::fiscal::sim {
namespace {

class Thermal : public SimThermalBase {
 public:
  Thermal()
      : SimThermalBase({.znakiRozkazu = "$#",
                        .model = "POSNET THERMAL HD/3.01",
                        .wzorIlosci = QStringLiteral("^\\d+(\\.\\d{1,4})?$")}) {}

 protected:
  // The command code is the two characters at the index from kodRozkazu. Parameters come before it
  // and text after it, and no index gives error 255. stan is consulted first for every code.
  QByteArray wykonaj(const QByteArray& payload) override {
    const qsizetype i = kodRozkazu(payload);
    if (i < 0) return odpowiedz(255);
    const QByteArray params = payload.left(i);
    const QByteArray kod = payload.mid(i, 2);
    const QByteArray reszta = payload.mid(i + 2);
    if (const auto odp = stan(kod)) return *odp;
    if (kod == "$e") {
      // Counted only when a receipt is open. The receipt is reset either way.
      if (paragon_.otwarty) paragonAnulowany();
      paragon_ = SimParagon{};
      return odpowiedz(0);
    }
    if (kod == "$h") {
      if (paragon_.otwarty) return odpowiedz(95);
      paragon_.otworz();
      return odpowiedz(0);
    }
    if (kod == "$l") return linia(params, reszta);
    if (kod == "$N") {
      if (!paragon_.otwarty) return odpowiedz(21);
      // The NIP needs at least one character before its closing carriage return.
      if (!reszta.endsWith('\r') || reszta.size() < 2) return odpowiedz(34);
      paragon_.wydruk.nip = reszta.chopped(1);
      return odpowiedz(0);
    }
    if (kod == "$x") return zamknij(params, reszta);
    if (const auto odp = pozaParagonem(kod, payload, 99)) return *odp;
    return odpowiedz(255);
  }

 private:
  QByteArray linia(const QByteArray& params, const QByteArray& reszta) {
    if (!paragon_.otwarty) return odpowiedz(21);
    Linia l;
    if (const int blad = czytajLinie(reszta, l, 56)) return odpowiedz(blad);
    // Letter P marks a deposit: parameter 6 takes it and 10 returns it. Other lines need an active
    // letter (18), a whole-number parameter of at least 1 (3) and a name holding '[' and ending in
    // ']' (16).
    if (l.litera == 'P') {
      if (params != "6" && params != "10") return odpowiedz(83);
      paragon_.kaucja(params == "10", l.nazwa, l.ilosc, l.cena, l.wartosc);
      return odpowiedz(0);
    }
    if (!literaAktywna(l.litera)) return odpowiedz(18);
    bool ok = false;
    if (params.toInt(&ok) < 1 || !ok) return odpowiedz(3);
    if (!l.nazwa.contains('[') || !l.nazwa.endsWith(']')) return odpowiedz(16);
    paragon_.towar(l.nazwa, l.ilosc, l.cena, l.wartosc, l.litera);
    return odpowiedz(0);
  }

  QByteArray zamknij(const QByteArray& params, const QByteArray& reszta) {
    if (!paragon_.otwarty) return odpowiedz(29);
    // Expects 11 ';'-separated parameters and ten CR-separated texts, the first "001" and the
    // second starting with "#vardum:". The last text holds nine '/'-terminated amounts.
    const QList<QByteArray> p = params.split(';');
    if (p.size() != 11) return odpowiedz(3);
    const QList<QByteArray> teksty = reszta.split('\r');
    if (teksty.size() != 10 || teksty[0] != "001" || !teksty[1].startsWith("#vardum:")) return odpowiedz(25);
    const QList<QByteArray> liczby = teksty[9].split('/');
    if (liczby.size() != 10 || !liczby[9].isEmpty()) return odpowiedz(34);
    qint64 k[9] = {};
    // Slots 1 and 8 must be "0". The others must parse and must not be negative: a bad total is 27
    // and any other bad amount 26.
    for (int i = 0; i < 9; ++i) {
      if (i == 1 || i == 8) {
        if (liczby[i] != "0") return odpowiedz(34);
        continue;
      }
      if (!kwotaKropka(liczby[i], k[i]) || k[i] < 0) return odpowiedz(i == 0 ? 27 : 26);
    }
    const qint64 total = k[0];
    if (total != paragon_.towary - paragon_.zaliczki) return odpowiedz(27);
    if (k[6] != paragon_.kaucjePobrane || k[7] != paragon_.kaucjeZwrocone) return odpowiedz(83);
    // Flags say which amounts are present.
    const qint64 wgFlag[6] = {k[2], k[3], k[4], k[5], k[7], k[6]};
    // Parameters 4 to 9 flag cash, card, the two named forms, returned and taken deposits, in that
    // order. Each flag must be "1" exactly when its amount is positive, e.g. cash 2000 and no card
    // need p[4]="1" and p[5]="0".
    for (int f = 0; f < 6; ++f) {
      const qint64 kwota = wgFlag[f];
      const QByteArray oczekiwana = kwota >= 1 ? "1" : "0";
      if (p[4 + f] != oczekiwana) return odpowiedz(26);
    }
    const qint64 wplaty = k[2] + k[3] + k[4] + k[5];
    // When there are goods, payments must cover the total plus taken minus returned deposits. A
    // receipt with no total and no deposits is refused with 23.
    if (total > 0 && wplaty < total + k[6] - k[7]) return odpowiedz(26);
    if (total == 0 && paragon_.kaucjeZwrocone == 0 && paragon_.kaucjePobrane == 0) return odpowiedz(23);

    auto& w = paragon_;
    w.suma(total);
    w.kaucje();  // k[6] and k[7], checked above
    if (k[2] > 0) w.platnosc(QStringLiteral("Gotówka"), k[2]);
    if (k[3] > 0) w.platnosc(QStringLiteral("Karta"), k[3]);
    // The named forms take their names from texts 7 and 8, past their first two characters.
    if (k[4] > 0) w.platnosc(zUrzadzenia(teksty[7]).mid(2).trimmed(), k[4]);
    if (k[5] > 0) w.platnosc(zUrzadzenia(teksty[8]).mid(2).trimmed(), k[5]);
    w.nabywca();
    // The receipt number is the text after the 8-character "#vardum:" prefix, and that whole text
    // is printed as the last line.
    w.wydruk.numer = teksty[1].mid(8);
    w.wydruk.linie << zUrzadzenia(teksty[1]);
    paragonWydrukowany(w.wydruk);
    paragon_ = SimParagon{};
    return odpowiedz(0);
  }
};

}  // namespace

std::unique_ptr<SimProtokol> utworzThermal() { return std::make_unique<Thermal>(); }

}  // namespace vardum::fiscal::sim
