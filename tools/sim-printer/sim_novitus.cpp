// The Novitus protocol of the virtual printer: the Thermal frames with the
// Novitus receipt (payments as "$b", tax number "$z", advance lines "@z",
// close "1;0;1;0$e"), its non-fiscal printouts ("$w") and an identification
// chosen at start (the model decides whether "@z" is allowed and how long a
// goods name may be).
#include "tools/sim-printer/sim_thermal_base.h"

namespace vardum::fiscal::sim {
namespace {

// Error codes of the Novitus table.
enum Kod {
  // Codes sent through odpowiedz; several checks reuse kParametry, kWartosc or kNiedozwolony for
  // different faults.
  kOk = 0,
  kSuma = 2,
  kParametry = 3,
  kNazwa = 16,
  kIlosc = 17,
  kStawka = 18,
  kCena = 19,
  kWartosc = 20,
  kNieRozpoczety = 21,
  kTekst = 25,
  kPlatnosc = 26,
  kTotal = 27,
  kPusty = 35,
  kNiedozwolony = 82,
  kKaucja = 83,
  kRozpoczety = 1002,
  kNieznany = 1022,
};

// Used when no model is given. It contains "HD ONLINE/", so it allows advances with a 34-character
// name limit.
const QString kDomyslnyModel = QStringLiteral("NOVITUS HD ONLINE/3.01");

class Novitus : public SimThermalBase {
 public:
  // The model is upper-cased and matched by substring, and the first list wins. For example,
  // "NOVITUS DEON E/1.02" contains "DEON E/", so advances are refused. Models matching neither
  // list keep advances and a 54-character limit. Quantities use a dot, with up to 4 decimals and
  // no trailing zero.
  explicit Novitus(const QString& model)
      : SimThermalBase({.znakiRozkazu = "$#@",
                        .model = doUrzadzenia(model.isEmpty() ? kDomyslnyModel : model),
                        .wzorIlosci = QStringLiteral("^\\d+(\\.\\d{0,3}[1-9])?$"),
                        .bledyRamek = true}) {
    // The older models deduct advances themselves on the station and take
    // names of up to 34 characters; the online ones print advance lines.
    const QString m = (model.isEmpty() ? kDomyslnyModel : model).toUpper();
    for (const char* s :
         {"HD E/", "HDE/", "VIVO", "VENTO", "WIKING", "VEGA", "QUARTO", "DELIO", "DEON E/", "DEONE/"}) {
      if (m.contains(QLatin1String(s))) {
        zaliczki_ = false;
        dlugoscNazwy_ = 34;
        return;
      }
    }
    if (m.contains(QLatin1String("HD ONLINE/")) || m.contains(QLatin1String("HD II ONLINE/")))
      dlugoscNazwy_ = 34;
  }

 protected:
  // The drawer goes without a checksum only.
  bool sumaDozwolona(const QByteArray& payload) const override { return payload != "1$d"; }

 private:
  void anuluj() {
    if (paragon_.otwarty) paragonAnulowany();
    paragon_ = SimParagon{};
    platnosci_ = 0;
    numerLinii_ = 0;
  }

  // The payload is split around the two-character code: parameters before it and the rest after
  // it. Commands answered by stan go first. While a non-fiscal printout is open, only "$w" and
  // those are served; everything else gets kNiedozwolony.
  QByteArray wykonaj(const QByteArray& payload) override {
    const qsizetype i = kodRozkazu(payload);
    if (i < 0) return odpowiedz(kNieznany);
    const QByteArray params = payload.left(i);
    const QByteArray kod = payload.mid(i, 2);
    const QByteArray reszta = payload.mid(i + 2);
    if (const auto odp = stan(kod)) return *odp;
    if (kod == "$w") return niefiskalny(params, reszta);
    if (wydruk_) return odpowiedz(kNiedozwolony);
    if (kod == "$e") {
      if (params == "0") {
        anuluj();
        return odpowiedz(kOk);
      }
      if (params == "1;0;1;0") return zamknij(reszta);
      return odpowiedz(kParametry);
    }
    if (kod == "$h") {
      if (paragon_.otwarty) return odpowiedz(kRozpoczety);
      // Opening requires the base status to equal 0x74 exactly.
      if (status() != 0x74) return odpowiedz(kNiedozwolony);
      anuluj();
      paragon_.otworz();
      return odpowiedz(kOk);
    }
    if (const auto odp = pozaParagonem(kod, payload, kNiedozwolony)) return *odp;
    if (!paragon_.otwarty) return odpowiedz(kNieRozpoczety);
    if (kod == "$z") {
      // Parameters must be "100;1", and the rest must be at least one character followed by CR; it
      // is stored without the CR.
      if (params != "100;1" || !reszta.endsWith('\r') || reszta.size() < 2) return odpowiedz(kParametry);
      paragon_.wydruk.nip = reszta.chopped(1);
      return odpowiedz(kOk);
    }
    if (kod == "$l") return linia(params, reszta);
    if (kod == "@z") return zaliczka(params, reszta);
    if (kod == "$b") return platnosc(params, reszta);
    return odpowiedz(kNieznany);
  }

  // Rate letter P is a deposit, with parameters 6 for taken and 10 for returned. Other lines need
  // a number greater than the previous line's: 1, 2, 5 pass, but a repeated 2 gets kParametry.
  // Lines after a payment or an advance are refused.
  QByteArray linia(const QByteArray& params, const QByteArray& reszta) {
    Linia l;
    if (const int blad = czytajLinie(reszta, l)) return odpowiedz(blad);
    const QByteArray& nazwa = l.nazwa;
    if (l.litera == 'P') {
      if (params != "6" && params != "10") return odpowiedz(kKaucja);
      if (nazwa.isEmpty()) return odpowiedz(kKaucja);
      paragon_.kaucja(params == "10", nazwa, l.ilosc, l.cena, l.wartosc);
      return odpowiedz(kOk);
    }
    if (!literaAktywna(l.litera)) return odpowiedz(kStawka);
    bool ok = false;
    const int numer = params.toInt(&ok);
    if (!ok || numer <= numerLinii_) return odpowiedz(kParametry);
    const qsizetype nawias = nazwa.lastIndexOf('[');
    if (nawias < 1 || nawias > dlugoscNazwy_ || !nazwa.endsWith(']') ||
        nazwa.left(nawias).trimmed().isEmpty()) {
      return odpowiedz(kNazwa);
    }
    if (platnosci_ > 0 || zaliczkiWyslane_) return odpowiedz(kNiedozwolony);
    numerLinii_ = numer;
    paragon_.towar(nazwa, l.ilosc, l.cena, l.wartosc, l.litera);
    return odpowiedz(kOk);
  }

  // The rest is three CR-separated parts: name, rate letter, and "value/remaining/". Remaining
  // must equal goods minus earlier advances minus this value. For example, goods 10000, earlier
  // advances 2000 and this advance 3000 require 5000. Once an advance is sent, no more goods lines
  // are accepted.
  QByteArray zaliczka(const QByteArray& params, const QByteArray& reszta) {
    if (!zaliczki_) return odpowiedz(kNiedozwolony);
    if (params != "1;") return odpowiedz(kParametry);
    const QList<QByteArray> teksty = reszta.split('\r');
    if (teksty.size() != 3 || teksty[1].size() != 1 || !literaAktywna(teksty[1][0]))
      return odpowiedz(kParametry);
    const QList<QByteArray> liczby = teksty[2].split('/');
    qint64 wartosc = 0;
    qint64 pozostalo = 0;
    if (liczby.size() != 3 || !liczby[2].isEmpty() || !kwotaKropka(liczby[0], wartosc) || wartosc <= 0 ||
        !kwotaKropka(liczby[1], pozostalo)) {
      return odpowiedz(kWartosc);
    }
    const qsizetype nawias = teksty[0].lastIndexOf('[');
    if (nawias < 1 || nawias > dlugoscNazwy_ || !teksty[0].endsWith(']')) return odpowiedz(kNazwa);
    if (pozostalo != paragon_.towary - paragon_.zaliczki - wartosc) return odpowiedz(kWartosc);
    zaliczkiWyslane_ = true;
    paragon_.zaliczka(teksty[0], wartosc, teksty[1][0]);
    return odpowiedz(kOk);
  }

  // Parameters are "1;" and a form: 0 cash, 1 card, 4 named by its description, 8 transfer. The
  // rest is "amount/description" ending in CR; a description is required for form 4 and refused
  // for the others.
  QByteArray platnosc(const QByteArray& params, const QByteArray& reszta) {
    static const QRegularExpression re(QStringLiteral("^1;(0|1|4|8)$"));
    if (!re.match(QString::fromLatin1(params)).hasMatch()) return odpowiedz(kParametry);
    const qsizetype ukosnik = reszta.indexOf('/');
    if (ukosnik < 0 || !reszta.endsWith('\r')) return odpowiedz(kParametry);
    qint64 kwota = 0;
    if (!kwotaKropka(reszta.left(ukosnik), kwota) || kwota <= 0) return odpowiedz(kPlatnosc);
    const QByteArray opis = reszta.mid(ukosnik + 1).chopped(1);
    const char forma = params.at(2);
    if ((forma == '4') == opis.isEmpty()) return odpowiedz(kPlatnosc);
    platnosci_ += kwota;
    const QString nazwa = forma == '0'   ? QStringLiteral("Gotówka")
                          : forma == '1' ? QStringLiteral("Karta")
                          : forma == '8' ? QStringLiteral("Przelew")
                                         : zUrzadzenia(opis);
    paragon_.platnosc(nazwa, kwota);
    return odpowiedz(kOk);
  }

  // The rest is three CR parts: a cashier name of 1–31 bytes, a "#vardum:" tag, and "0/total/".
  // The total must equal goods minus advances. The amount due adds deposits taken and subtracts
  // those returned: goods 10000, advances 3000 and a 50 deposit give total 7000 and 7050 due.
  QByteArray zamknij(const QByteArray& reszta) {
    if (!paragon_.otwarty) return odpowiedz(kNieRozpoczety);
    const QList<QByteArray> teksty = reszta.split('\r');
    if (teksty.size() != 3 || teksty[0].isEmpty() || teksty[0].size() > 31 ||
        !teksty[1].startsWith("#vardum:")) {
      return odpowiedz(kTekst);
    }
    const QList<QByteArray> liczby = teksty[2].split('/');
    qint64 total = 0;
    if (liczby.size() != 3 || liczby[0] != "0" || !liczby[2].isEmpty() || !kwotaKropka(liczby[1], total)) {
      return odpowiedz(kTotal);
    }
    auto& w = paragon_;
    if (total != w.towary - w.zaliczki) return odpowiedz(kTotal);
    if (w.towary == 0 && w.kaucjePobrane == 0 && w.kaucjeZwrocone == 0) return odpowiedz(kPusty);
    const qint64 naleznosc = total + w.kaucjePobrane - w.kaucjeZwrocone;
    if (naleznosc > 0 && platnosci_ < naleznosc) return odpowiedz(kPlatnosc);
    w.suma(total);
    w.kaucje();
    w.nabywca();
    // Skips the 8 bytes of "#vardum:", leaving the receipt number.
    w.wydruk.numer = teksty[1].mid(8);
    w.wydruk.linie << QStringLiteral("Kasjer: ") + zUrzadzenia(teksty[0]);
    w.wydruk.linie << zUrzadzenia(teksty[1]);
    paragonWydrukowany(w.wydruk);
    paragon_ = SimParagon{};
    platnosci_ = 0;
    numerLinii_ = 0;
    zaliczkiWyslane_ = false;
    return odpowiedz(kOk);
  }

  // "0;200;0;8" opens a printout, which is refused during a receipt. "1;200;0;0" closes it and
  // stores the joined text. Lines use "200;X;0;0;0;0;0": 0 is plain text and 252 text prefixed
  // "||| ", both ending in CR. 254 is a dotted line and 255 a blank one, and both take no text.
  QByteArray niefiskalny(const QByteArray& params, const QByteArray& reszta) {
    if (params == "0;200;0;8") {
      if (wydruk_ || paragon_.otwarty) return odpowiedz(kNiedozwolony);
      wydruk_ = QStringList{QStringLiteral("-------- WYDRUK NIEFISKALNY --------")};
      return odpowiedz(kOk);
    }
    if (params == "1;200;0;0") {
      if (!wydruk_) return odpowiedz(kNiedozwolony);
      wydrukiNiefiskalne << wydruk_->join(QLatin1Char('\n'));
      loguj(wydruk_->join(QLatin1Char('\n')));
      wydruk_.reset();
      return odpowiedz(kOk);
    }
    if (!wydruk_) return odpowiedz(kNiedozwolony);
    static const QRegularExpression re(QStringLiteral("^200;(0|252|254|255);0;0;0;0;0$"));
    const auto m = re.match(QString::fromLatin1(params));
    if (!m.hasMatch()) return odpowiedz(kParametry);
    const QString linia = m.captured(1);
    if (linia == QLatin1String("254") || linia == QLatin1String("255")) {
      if (!reszta.isEmpty()) return odpowiedz(kParametry);
      *wydruk_ << (linia == QLatin1String("255") ? QString() : QStringLiteral("...................."));
      return odpowiedz(kOk);
    }
    if (!reszta.endsWith('\r')) return odpowiedz(kParametry);
    *wydruk_ << (linia == QLatin1String("252") ? QStringLiteral("||| ") : QString()) +
                    zUrzadzenia(reszta.chopped(1));
    return odpowiedz(kOk);
  }

  // Per-model settings set once by the constructor.
  bool zaliczki_ = true;
  int dlugoscNazwy_ = 54;
  qint64 platnosci_ = 0;
  int numerLinii_ = 0;
  // Set by the first accepted advance and cleared only when a receipt closes.
  bool zaliczkiWyslane_ = false;
  // Holds the open non-fiscal printout's lines; empty when none is open.
  std::optional<QStringList> wydruk_;
};

}  // namespace

std::unique_ptr<SimProtokol> utworzNovitus(const QString& model) { return std::make_unique<Novitus>(model); }

}  // namespace vardum::fiscal::sim
