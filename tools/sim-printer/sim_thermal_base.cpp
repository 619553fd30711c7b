/*
 * Implements the shared half of a virtual fiscal printer that speaks a framed thermal protocol.
 * `bajt` takes one byte at a time. Between frames it answers a DLE at once with the status byte;
 * otherwise it feeds the frame parser until a whole frame arrives. A finished body is accepted
 * either as one of two bare commands, or after it passes `checkThermalBody` and the subclass's
 * `sumaDozwolona`. An accepted body is logged in `payloady`, then run by the subclass's `wykonaj`,
 * and its answer passes through `zUsterka`. `stan`, `pozaParagonem` and `czytajLinie` give
 * subclasses the shared answers to queries, the drawer and reports, and the shared checks of a
 * goods line.
 */
#include "tools/sim-printer/sim_thermal_base.h"

namespace vardum::fiscal::sim {

using framing::FrameParser;

// Needs exactly two digits after a dot and allows a leading minus: "-12.05" gives 12*100+5 = 1205,
// then -1205. "12.5" or "12" fail and leave `grosze` unchanged.
bool kwotaKropka(const QByteArray& s, qint64& grosze) {
  static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)\\.(\\d\\d)$"));
  const auto m = re.match(QString::fromLatin1(s));
  if (!m.hasMatch()) return false;
  grosze = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
  if (!m.captured(1).isEmpty()) grosze = -grosze;
  return true;
}

SimThermalBase::SimThermalBase(Opcje opcje)
    : parser_(framing::thermalStart(), framing::thermalStop()),
      opcje_(std::move(opcje)),
      ilosc_(opcje_.wzorIlosci) {}

QByteArray SimThermalBase::bajt(char b) {
  // A DLE means a status request only between frames; inside a frame it goes to the parser like
  // any other byte.
  if (!parser_.inFrame() && b == framing::DLE) return QByteArray(1, static_cast<char>(status()));
  const auto r = parser_.feed(b);
  // Parser errors count as wrong checksums only when `bledyRamek` is set. Either way nothing is
  // answered until a whole frame arrives.
  if (r == FrameParser::Result::Error && opcje_.bledyRamek) ++bledneSumy;
  if (r != FrameParser::Result::Frame) return QByteArray();
  const QByteArray body = parser_.body();
  QByteArray payload;
  if (body == "23#s" || body == "1$d") {
    payload = body;  // the only commands the station sends without a checksum
  } else if (const auto p = framing::checkThermalBody(body)) {
    // A refused payload gets error 2. It is not counted as a wrong checksum and is not added to
    // `payloady`.
    if (!sumaDozwolona(*p)) return odpowiedz(2);
    payload = *p;
  } else {
    // A failed checksum always counts, whatever `bledyRamek` says.
    ++bledneSumy;
    return odpowiedz(2);
  }
  payloady.push_back(payload);
  return zUsterka(payload, wykonaj(payload));
}

QByteArray SimThermalBase::nazwaRozkazu(const QByteArray& payload) const {
  const qsizetype i = kodRozkazu(payload);
  // The command name is the two characters starting at the position that `kodRozkazu` finds.
  return i < 0 ? QByteArray() : payload.mid(i, 2);
}

// Digits and semicolons are parameters, and the first character from `znakiRozkazu` starts the
// code. With '#' among them, "3;1#r" gives 3. Any other character first gives -1, and so does a
// code character in the last position, which leaves no room for two characters.
qsizetype SimThermalBase::kodRozkazu(const QByteArray& p) const {
  for (qsizetype i = 0; i + 1 < p.size(); ++i) {
    if (opcje_.znakiRozkazu.contains(p[i])) return i;
    if (!((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) return -1;
  }
  return -1;
}

std::uint8_t SimThermalBase::status() const {
  // Each flag sets or clears one bit of this fixed starting value.
  std::uint8_t s = 0x74;
  if (menu) s &= ~0x04;
  if (brakPapieru) s |= 0x02;
  if (pokrywa) s |= 0x01;
  return s;
}

QByteArray SimThermalBase::odpowiedz(int kod) {
  return framing::thermalStart() + QByteArray::number(kod) + "#Z" + framing::thermalStop();
}

// Every answer is fixed text; only "#v" depends on the options.
std::optional<QByteArray> SimThermalBase::stan(const QByteArray& kod) const {
  if (kod == "#n" || kod == "#e") return odpowiedz(0);
  if (kod == "#v") return framing::thermalStart() + "1#R" + opcje_.model + framing::thermalStop();
  if (kod == "#s") {
    return framing::thermalStart() + "2#X7/23.00/8.00/5.00/0.00/100.00/101.00/101.00/0/0/0/0/0/0/0/0/0/00" +
           framing::thermalStop();
  }
  return std::nullopt;
}

std::optional<QByteArray> SimThermalBase::pozaParagonem(const QByteArray& kod, const QByteArray& payload,
                                                        int bladOtwarty) {
  if (kod == "$d") {
    szufladaOtwarta();
    return odpowiedz(0);
  }
  if (kod == "#r" || kod == "$c" || kod == "#o" || kod == "#k") {
    // During an open receipt the command is answered with `bladOtwarty` and `raportWykonany` is
    // not called.
    if (paragon_.otwarty) return odpowiedz(bladOtwarty);
    raportWykonany(payload);
    return odpowiedz(0);
  }
  return std::nullopt;
}

bool SimThermalBase::iloscOk(const QByteArray& s, double& ilosc) const {
  // The text must match the pattern from `Opcje` and also parse to a positive number, so a
  // matching "0" still fails.
  if (!ilosc_.match(QString::fromLatin1(s)).hasMatch()) return false;
  ilosc = s.toDouble();
  return ilosc > 0;
}

// Splits on CR into the name, the quantity and the slash group. The trailing slash makes the
// fourth piece empty, so "A/1.00/2.00/" passes the shape check. The checks run field by field, so
// the first failing field decides the code.
int SimThermalBase::czytajLinie(const QByteArray& reszta, Linia& l, int dlugoscNazwy) const {
  const QList<QByteArray> teksty = reszta.split('\r');
  if (teksty.size() != 3) return 3;
  const QList<QByteArray> liczby = teksty[2].split('/');
  if (liczby.size() != 4 || !liczby[3].isEmpty() || liczby[0].size() != 1) return 3;
  l.litera = liczby[0][0];
  l.nazwa = teksty[0];
  if (dlugoscNazwy > 0 && (l.nazwa.trimmed().isEmpty() || l.nazwa.size() > dlugoscNazwy)) return 16;
  if (!iloscOk(teksty[1], l.ilosc)) return 17;
  if (!kwotaKropka(liczby[1], l.cena) || l.cena <= 0) return 19;
  // The value must equal `wartoscLinii(ilosc, cena)` exactly, in grosze.
  if (!kwotaKropka(liczby[2], l.wartosc) || l.wartosc != wartoscLinii(l.ilosc, l.cena)) return 20;
  return 0;
}

}  // namespace vardum::fiscal::sim
