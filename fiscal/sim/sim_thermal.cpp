// The Posnet Thermal protocol of the virtual printer.
#include "fiscal/framing.h"
#include "fiscal/sim/sim_printer.h"
#include "fiscal/sim/sim_receipt.h"

#include <QRegularExpression>

namespace vardum::fiscal::sim {
namespace {

using framing::FrameParser;

// Frames the station sends without a checksum.
bool bezSumyDozwolone(const QByteArray& body) { return body == "23#s" || body == "1$d"; }

// Parses a signed amount with exactly two decimals into grosze: "-12.34" gives 12 * 100 + 34 =
// 1234, which the captured minus turns into -1234. Inputs such as "12.3", "12" or "+1.00" return
// false and leave grosze untouched.
bool kwotaOk(const QByteArray& s, qint64& grosze) {
  static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)\\.(\\d\\d)$"));
  const auto m = re.match(QString::fromLatin1(s));
  if (!m.hasMatch()) return false;
  grosze = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
  if (!m.captured(1).isEmpty()) grosze = -grosze;
  return true;
}

// Accepts an unsigned quantity with up to four decimals ("2", "0.5", "1.2500"). A well-formed zero
// such as "0.00" still fails, because the parsed value must be positive.
bool iloscOk(const QByteArray& s, double& ilosc) {
  static const QRegularExpression re(QStringLiteral("^\\d+(\\.\\d{1,4})?$"));
  if (!re.match(QString::fromLatin1(s)).hasMatch()) return false;
  ilosc = s.toDouble();
  return ilosc > 0;
}

// Device side of the simulated printer. Bytes arrive one at a time through bajt. Complete frames
// are checked, recorded in payloady and dispatched by wykonaj. paragon_ carries one open receipt
// across the $h, $l, $N and $x commands until it is closed or cancelled.
class Thermal : public SimProtokol {
 public:
  Thermal() : parser_(framing::thermalStart(), framing::thermalStop()) {}

 protected:
  // Outside a frame a DLE byte is a status query, answered at once with the single status byte.
  // Inside a frame the byte is just frame data. Nothing is answered until the parser reports a
  // whole frame.
  QByteArray bajt(char b) override {
    if (!parser_.inFrame() && b == framing::DLE) return QByteArray(1, static_cast<char>(status()));
    if (parser_.feed(b) != FrameParser::Result::Frame) return QByteArray();
    const QByteArray body = parser_.body();
    QByteArray payload;
    // A body whose checksum checks out yields its payload. The two frames allowed without a
    // checksum are taken whole. Anything else only counts a checksum error and answers 2, without
    // being executed.
    if (const auto p = framing::checkThermalBody(body)) {
      payload = *p;
    } else if (bezSumyDozwolone(body)) {
      payload = body;
    } else {
      ++bledneSumy;
      return odpowiedz(2);
    }
    // Every accepted payload is recorded before it runs, so commands the simulator rejects also
    // appear in payloady.
    payloady.push_back(payload);
    return zUsterka(payload, wykonaj(payload));
  }

  // Returns the two-character command code, e.g. "$l" for "3$l…", or an empty array when
  // kodRozkazu finds none.
  QByteArray nazwaRozkazu(const QByteArray& payload) const override {
    const qsizetype i = kodRozkazu(payload);
    return i < 0 ? QByteArray() : payload.mid(i, 2);
  }

  QByteArray odpowiedzBledu(const QByteArray&, int kod) const override { return odpowiedz(kod); }

 private:
  // Skips leading parameters made only of digits and ';' and returns the index of the first '$' or
  // '#': "10$l" gives 2, "#v" gives 0. Any other character before the code gives -1. A code
  // character in the last position also gives -1, because the loop stops while two characters
  // still remain.
  static qsizetype kodRozkazu(const QByteArray& p) {
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
      if (p[i] == '$' || p[i] == '#') return i;
      if (!((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) return -1;
    }
    return -1;
  }

  // Starts from the fixed base 0x74. Menu mode clears bit 0x04, missing paper sets 0x02 and an
  // open cover sets 0x01.
  std::uint8_t status() const {
    std::uint8_t s = 0x74;
    if (menu) s &= ~0x04;
    if (brakPapieru) s |= 0x02;
    if (pokrywa) s |= 0x01;
    return s;
  }

  // Answer frame with the code followed by "#Z", e.g. code 0 becomes start + "0#Z" + stop. No
  // checksum is added.
  static QByteArray odpowiedz(int kod) {
    return framing::thermalStart() + QByteArray::number(kod) + "#Z" + framing::thermalStop();
  }

  // Splits the payload into parameters before the code, the two-character code, and the rest after
  // it. A payload without a code, or with an unknown code, answers 255.
  QByteArray wykonaj(const QByteArray& payload) {
    const qsizetype i = kodRozkazu(payload);
    if (i < 0) return odpowiedz(255);
    const QByteArray params = payload.left(i);
    const QByteArray kod = payload.mid(i, 2);
    const QByteArray reszta = payload.mid(i + 2);
    if (kod == "#n" || kod == "#e") return odpowiedz(0);
    if (kod == "#v") return framing::thermalStart() + "1#RPOSNET THERMAL HD/3.01" + framing::thermalStop();
    if (kod == "#s") {
      return framing::thermalStart() + "2#X7/23.00/8.00/5.00/0.00/100.00/101.00/101.00/0/0/0/0/0/0/0/0/0/00" +
             framing::thermalStop();
    }
    // Cancellation is counted and logged only when a receipt was open, but paragon_ is always
    // reset and the answer is always 0.
    if (kod == "$e") {
      if (paragon_.otwarty) {
        ++anulowania;
        loguj(QStringLiteral("*** PARAGON ANULOWANY ***"));
      }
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
      // The rest must end in CR and hold at least one character before it; that text, without the
      // CR, becomes the buyer's NIP.
      if (!reszta.endsWith('\r') || reszta.size() < 2) return odpowiedz(34);
      paragon_.wydruk.nip = reszta.chopped(1);
      return odpowiedz(0);
    }
    if (kod == "$x") return zamknij(params, reszta);
    if (kod == "$d") {
      ++szuflada;
      loguj(QStringLiteral("[szuflada otwarta]"));
      return odpowiedz(0);
    }
    // Reports and clock commands are refused with 99 while a receipt is open. Otherwise they are
    // only recorded and logged.
    if (kod == "#r" || kod == "$c" || kod == "#o" || kod == "#k") {
      if (paragon_.otwarty) return odpowiedz(99);
      raporty << QString::fromLatin1(payload);
      loguj(QStringLiteral("[raport/zegar] ") + zUrzadzenia(payload));
      return odpowiedz(0);
    }
    return odpowiedz(255);
  }

  // The rest must be "name CR quantity CR letter/price/value/": three CR parts, then four '/'
  // parts with an empty last one. Errors are reported in order: 16 name, 17 quantity, 19 price, 20
  // value. For "Chleb [szt]" with quantity "2" and "A/3.50/7.00/", the price is 350 grosze and 700
  // must equal wartoscLinii(2, 350).
  QByteArray linia(const QByteArray& params, const QByteArray& reszta) {
    if (!paragon_.otwarty) return odpowiedz(21);
    const QList<QByteArray> teksty = reszta.split('\r');
    if (teksty.size() != 3) return odpowiedz(3);
    const QList<QByteArray> liczby = teksty[2].split('/');
    if (liczby.size() != 4 || !liczby[3].isEmpty() || liczby[0].size() != 1) return odpowiedz(3);
    const char litera = liczby[0][0];
    const QByteArray& nazwa = teksty[0];
    if (nazwa.trimmed().isEmpty() || nazwa.size() > 56) return odpowiedz(16);
    double ilosc = 0;
    if (!iloscOk(teksty[1], ilosc)) return odpowiedz(17);
    qint64 cena = 0;
    qint64 wartosc = 0;
    if (!kwotaOk(liczby[1], cena) || cena <= 0) return odpowiedz(19);
    if (!kwotaOk(liczby[2], wartosc) || wartosc != wartoscLinii(ilosc, cena)) return odpowiedz(20);
    // Letter 'P' is a deposit line. Its parameter must be "6" or "10", and whether it is "10" is
    // passed to kaucja. Other letters need an active rate, a positive integer parameter and a name
    // containing '[' and ending in ']'.
    if (litera == 'P') {
      if (params != "6" && params != "10") return odpowiedz(83);
      paragon_.kaucja(params == "10", nazwa, ilosc, cena, wartosc);
      return odpowiedz(0);
    }
    if (!literaAktywna(litera)) return odpowiedz(18);
    bool ok = false;
    if (params.toInt(&ok) < 1 || !ok) return odpowiedz(3);
    if (!nazwa.contains('[') || !nazwa.endsWith(']')) return odpowiedz(16);
    paragon_.towar(nazwa, ilosc, cena, wartosc, litera);
    return odpowiedz(0);
  }

  // Closing needs an open receipt (29) and 11 ';'-separated parameters. The rest needs 10 CR
  // lines, the first "001" and the second starting with "#vardum:" (25). The last line must hold
  // ten '/' fields with an empty final one.
  QByteArray zamknij(const QByteArray& params, const QByteArray& reszta) {
    if (!paragon_.otwarty) return odpowiedz(29);
    const QList<QByteArray> p = params.split(';');
    if (p.size() != 11) return odpowiedz(3);
    const QList<QByteArray> teksty = reszta.split('\r');
    if (teksty.size() != 10 || teksty[0] != "001" || !teksty[1].startsWith("#vardum:")) return odpowiedz(25);
    const QList<QByteArray> liczby = teksty[9].split('/');
    if (liczby.size() != 10 || !liczby[9].isEmpty()) return odpowiedz(34);
    // k[0] is the total; fields 1 and 8 must be the literal "0". The others must be non-negative
    // amounts, with a bad total answering 27 and any other bad amount 26.
    qint64 k[9] = {};
    for (int i = 0; i < 9; ++i) {
      if (i == 1 || i == 8) {
        if (liczby[i] != "0") return odpowiedz(34);
        continue;
      }
      if (!kwotaOk(liczby[i], k[i]) || k[i] < 0) return odpowiedz(i == 0 ? 27 : 26);
    }
    const qint64 total = k[0];
    if (total != paragon_.towary - paragon_.zaliczki) return odpowiedz(27);
    if (k[6] != paragon_.kaucjePobrane || k[7] != paragon_.kaucjeZwrocone) return odpowiedz(83);
    // Flags say which amounts are present.
    const qint64 wgFlag[6] = {k[2], k[3], k[4], k[5], k[7], k[6]};
    for (int f = 0; f < 6; ++f) {
      const qint64 kwota = wgFlag[f];
      const QByteArray oczekiwana = kwota >= 1 ? "1" : "0";
      if (p[4 + f] != oczekiwana) return odpowiedz(26);
    }
    const qint64 wplaty = k[2] + k[3] + k[4] + k[5];
    // Payments must cover the total plus deposits taken minus deposits returned: total 1000 with
    // 50 taken needs at least 1050. A zero total skips this check but is refused with 23 unless
    // the receipt has deposits.
    if (total > 0 && wplaty < total + k[6] - k[7]) return odpowiedz(26);
    if (total == 0 && paragon_.kaucjeZwrocone == 0 && paragon_.kaucjePobrane == 0) return odpowiedz(23);

    auto& w = paragon_;
    w.suma(total);
    if (k[6] > 0) w.wydruk.linie << QStringLiteral("KAUCJE POBRANE %1").arg(zl(k[6]));
    if (k[7] > 0) w.wydruk.linie << QStringLiteral("KAUCJE ZWRÓCONE %1").arg(zl(k[7]));
    if (k[2] > 0) w.platnosc(QStringLiteral("Gotówka"), k[2]);
    if (k[3] > 0) w.platnosc(QStringLiteral("Karta"), k[3]);
    if (k[4] > 0) w.platnosc(zUrzadzenia(teksty[7]).mid(2).trimmed(), k[4]);
    if (k[5] > 0) w.platnosc(zUrzadzenia(teksty[8]).mid(2).trimmed(), k[5]);
    if (!w.wydruk.nip.isEmpty())
      w.wydruk.linie << QStringLiteral("NIP nabywcy: ") + zUrzadzenia(w.wydruk.nip);
    w.wydruk.numer = teksty[1].mid(8);
    w.wydruk.linie << zUrzadzenia(teksty[1]);
    w.wydruk.linie << QStringLiteral("======== KONIEC PARAGONU FISKALNEGO ========");
    paragony.push_back(w.wydruk);
    loguj(w.wydruk.linie.join(QLatin1Char('\n')));
    // Resetting lets the next $h open a fresh receipt.
    paragon_ = SimParagon{};
    return odpowiedz(0);
  }

  FrameParser parser_;
  SimParagon paragon_;
};

}  // namespace

// Each call builds a fresh protocol with its own frame parser and receipt state.
std::unique_ptr<SimProtokol> utworzThermal() { return std::make_unique<Thermal>(); }

}  // namespace vardum::fiscal::sim
