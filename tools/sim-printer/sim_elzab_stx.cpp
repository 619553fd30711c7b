// The Elzab STX protocol of the virtual printer: checks the CRC-16/ARC of
// every frame and that command numbers run on by one from 1 (a 1 starts a
// new connection), answers with the command's number and a status code,
// and gives the text of its error codes through "YER".
#include "fiscal/framing.h"
#include "fiscal/framing_elzab_stx.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-printer/sim_receipt.h"

#include <QRegularExpression>

#include <map>

namespace vardum::fiscal::sim {
namespace {

using framing::FrameParser;
namespace stx = framing::elzabstx;
using stx::FS;
using stx::GS;
using stx::RS;

// Error codes of the simulated printer.
enum Kod {
  // Sent back after the command number and FS in every answer; YER gives their texts.
  kOk = 0,
  kSuma = 1,
  kNumer = 2,
  kNieznany = 3,
  kPole = 4,
  kNieRozpoczety = 5,
  kRozpoczety = 6,
  kKwota = 7,
  kStawka = 8,
  kPlatnosc = 9,
  kTotal = 10,
  kNazwa = 11,
  kIlosc = 12,
  kPusty = 13,
  kStatus = 14,
};

// Code 0 has no text; a code missing here is answered by YER as "Nieznany błąd".
const std::map<int, const char*> kTeksty = {
    {kSuma, "Błąd sumy kontrolnej"},
    {kNumer, "Błędny numer rozkazu"},
    {kNieznany, "Nieznany rozkaz"},
    {kPole, "Błędne pole rozkazu"},
    {kNieRozpoczety, "Brak otwartego paragonu"},
    {kRozpoczety, "Paragon już rozpoczęty"},
    {kKwota, "Błędna kwota"},
    {kStawka, "Nieaktywna stawka PTU"},
    {kPlatnosc, "Błędne płatności"},
    {kTotal, "Błędna suma paragonu"},
    {kNazwa, "Błędna nazwa towaru"},
    {kIlosc, "Błędna ilość"},
    {kPusty, "Paragon bez sprzedaży"},
    {kStatus, "Drukarka niegotowa"},
};

// Accepts digits, a comma and exactly two digits, in grosze: "12,50" gives 1250. "12,5", "12" and
// signed values are refused.
bool kwotaOk(const QByteArray& s, qint64& grosze) {
  static const QRegularExpression re(QStringLiteral("^(\\d+),(\\d\\d)$"));
  const auto m = re.match(QString::fromLatin1(s));
  if (!m.hasMatch()) return false;
  grosze = m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
  return true;
}

// Accepts an integer, or a comma followed by 1–4 decimals whose last one is not 0. "2", "1,5" and
// "0,125" pass; "1,50" and "1," fail. "0" matches the pattern but is refused because the quantity
// must be positive.
bool iloscOk(const QByteArray& s, double& ilosc) {
  static const QRegularExpression re(QStringLiteral("^\\d+(,\\d{0,3}[1-9])?$"));
  if (!re.match(QString::fromLatin1(s)).hasMatch()) return false;
  ilosc = QByteArray(s).replace(',', '.').toDouble();
  return ilosc > 0;
}

// Fields of a command: GS + letter + value, the value's sub-fields split at
// RS (each sub-field keeps its leading letter).
struct Pola {
  // Keyed by each field's letter; when a letter repeats, the later field replaces the earlier one.
  std::map<char, QList<QByteArray>> pola;
  bool ma(char litera) const { return pola.count(litera) > 0; }
  // Uses at(), which throws for a missing letter, so callers check ma first.
  const QList<QByteArray>& operator[](char litera) const { return pola.at(litera); }
};

// Empty pieces are skipped, such as the one before a leading GS.
Pola podziel(const QByteArray& reszta) {
  Pola p;
  for (const QByteArray& pole : reszta.split(GS)) {
    if (pole.isEmpty()) continue;
    p.pola[pole.at(0)] = pole.mid(1).split(RS);
  }
  return p;
}

class ElzabStx : public SimProtokol {
 public:
  ElzabStx() : parser_(framing::posnetStart(), framing::posnetStop()) {}

 protected:
  // Parser errors are counted. A complete frame whose CRC fails is counted as well and answered
  // with number 0 and kSuma. The number before FS must be 1 or one more than the last accepted
  // number. After 5, both 6 and 1 pass, while 7 gets kNumer and leaves ostatni_ at 5. The payload
  // is recorded before this check.
  QByteArray bajt(char b) override {
    const auto r = parser_.feed(b);
    if (r == FrameParser::Result::Error) ++bledneSumy;
    if (r != FrameParser::Result::Frame) return QByteArray();
    const auto payload = framing::checkElzabStxBody(parser_.body());
    if (!payload) {
      ++bledneSumy;
      return stx::ramkaOdpowiedzi("0" + QByteArray(1, FS) + QByteArray::number(kSuma));
    }
    payloady.push_back(*payload);
    const qsizetype fs = payload->indexOf(FS);
    bool ok = false;
    // A missing FS, or an FS at position 0, makes the number -1.
    const int numer = fs < 1 ? -1 : payload->left(fs).toInt(&ok);
    if (!ok || numer < 1 || (numer != 1 && numer != ostatni_ + 1)) {
      return stx::ramkaOdpowiedzi("0" + QByteArray(1, FS) + QByteArray::number(kNumer));
    }
    ostatni_ = numer;
    // Remembered so that every answer, including injected errors, repeats the command's number.
    numer_ = numer;
    return zUsterka(*payload, wykonaj(payload->mid(fs + 1)));
  }

  // The three-letter mnemonic right after FS.
  QByteArray nazwaRozkazu(const QByteArray& payload) const override {
    const qsizetype fs = payload.indexOf(FS);
    return fs < 0 ? QByteArray() : payload.mid(fs + 1, 3);
  }

  QByteArray odpowiedzBledu(const QByteArray&, int kod) const override { return odp(kod); }

 private:
  // The answer body is the command number, FS, the code, then any fields the caller adds.
  QByteArray odp(int kod, const QByteArray& pola = QByteArray()) const {
    return stx::ramkaOdpowiedzi(QByteArray::number(numer_) + FS + QByteArray::number(kod) + pola);
  }

  // Status words: SA2 has 0x02 for paper out and 0x08 for an open cover, and SA4 has 0x02 for the
  // menu. hex8 gives eight uppercase hex digits, so 0x0A becomes "0000000A".
  std::uint32_t sa2() const {
    std::uint32_t s = 0;
    if (brakPapieru) s |= 0x02;
    if (pokrywa) s |= 0x08;
    return s;
  }
  std::uint32_t sa4() const { return menu ? 0x02 : 0; }
  static QByteArray hex8(std::uint32_t v) {
    return QByteArray::number(v, 16).toUpper().rightJustified(8, '0');
  }

  void anuluj() {
    if (paragon_.otwarty) paragonAnulowany();
    paragon_ = SimParagon{};
    platnosci_ = 0;
    ostatniaPlatnosc_ = 0;
  }

  // After the mnemonic, the rest must be empty or start with GS; otherwise the command gets kPole.
  QByteArray wykonaj(const QByteArray& c) {
    const QByteArray mn = c.left(3);
    const Pola p = podziel(c.mid(3));
    if (!c.mid(3).isEmpty() && c.at(3) != GS) return odp(kPole);
    if (mn == "YSR") {
      return odp(kOk, GS + stx::markerSA2() + hex8(sa2()) + GS + stx::markerSA4() + hex8(sa4()));
    }
    // The code comes from field T. The answer repeats it as T and adds its text as U, converted
    // for the device.
    if (mn == "YER") {
      if (!p.ma('T')) return odp(kPole);
      const int kod = p['T'].value(0).toInt();
      const auto it = kTeksty.find(kod);
      const QByteArray tekst =
          it == kTeksty.end() ? QByteArray("Nieznany błąd") : doUrzadzenia(QString::fromUtf8(it->second));
      return stx::ramkaOdpowiedzi(QByteArray::number(numer_) + FS + GS + 'T' + QByteArray::number(kod) + GS +
                                  'U' + tekst);
    }
    if (mn == "LOR") {
      if (paragon_.otwarty) return odp(kRozpoczety);
      if (sa2() != 0 || sa4() != 0) return odp(kStatus);
      anuluj();
      paragon_.otworz();
      return odp(kOk);
    }
    // Reports are refused while a receipt is open; the whole command text is logged.
    if (mn == "RRP" || mn == "RPP") {
      if (paragon_.otwarty) return odp(kRozpoczety);
      raporty << zUrzadzenia(c);
      loguj(QStringLiteral("[raport] ") + zUrzadzenia(c));
      return odp(kOk);
    }
    // LCL with R = "B" cancels at any time. Any other LCL is a close and goes through the
    // open-receipt check below.
    if (mn == "LCL" && p.ma('R') && p['R'].value(0) == "B") {
      anuluj();
      return odp(kOk);
    }
    if (mn != "LNP" && mn != "LAL" && mn != "LIT" && mn != "LRP" && mn != "LBP" && mn != "LCL")
      return odp(kNieznany);
    // Every remaining mnemonic needs an open receipt.
    if (!paragon_.otwarty) return odp(kNieRozpoczety);
    if (mn == "LNP") {
      if (!p.ma('O') || p['O'].size() != 1 || !p['O'][0].startsWith('A') || p['O'][0].size() < 2)
        return odp(kPole);
      paragon_.wydruk.nip = p['O'][0].mid(1);
      return odp(kOk);
    }
    if (mn == "LAL") {
      // The prefix is 20 bytes; what follows is the receipt number, which the close requires.
      if (!p.ma('Q') || !p['Q'].value(0).startsWith("AANumer vardum.erp: ")) return odp(kPole);
      paragon_.wydruk.numer = p['Q'][0].mid(20);
      return odp(kOk);
    }
    if (mn == "LIT") return linia(p);
    if (mn == "LRP") return kaucja(p);
    if (mn == "LBP") return platnosc(p);
    return zamknij(p);
  }

  // Field G carries five sub-fields A–E: name, rate letter, quantity, price and value. The bracket
  // in the name must sit at position 1–36. The value must equal wartoscLinii of the quantity and
  // price. A line after any payment gets kPlatnosc.
  QByteArray linia(const Pola& p) {
    if (!p.ma('G')) return odp(kPole);
    const auto& f = p['G'];
    if (f.size() != 5 || !f[0].startsWith('A') || !f[1].startsWith('B') || !f[2].startsWith('C') ||
        !f[3].startsWith('D') || !f[4].startsWith('E')) {
      return odp(kPole);
    }
    const QByteArray nazwa = f[0].mid(1);
    const qsizetype nawias = nazwa.lastIndexOf('[');
    if (nawias < 1 || nawias > 36 || !nazwa.endsWith(']') || nazwa.left(nawias).trimmed().isEmpty())
      return odp(kNazwa);
    const QByteArray litera = f[1].mid(1);
    if (litera.size() != 1 || !literaAktywna(litera.at(0))) return odp(kStawka);
    double ilosc = 0;
    if (!iloscOk(f[2].mid(1), ilosc)) return odp(kIlosc);
    qint64 cena = 0;
    qint64 wartosc = 0;
    if (!kwotaOk(f[3].mid(1), cena) || cena <= 0) return odp(kKwota);
    if (!kwotaOk(f[4].mid(1), wartosc) || wartosc != wartoscLinii(ilosc, cena)) return odp(kKwota);
    if (platnosci_ > 0) return odp(kPlatnosc);
    paragon_.towar(nazwa, ilosc, cena, wartosc, litera.at(0));
    return odp(kOk);
  }

  // Field H carries A quantity, B price and C label; an optional fourth sub-field exactly "D0"
  // makes it a returned deposit. The value is computed here, not read from the command.
  QByteArray kaucja(const Pola& p) {
    if (!p.ma('H')) return odp(kPole);
    const auto& f = p['H'];
    const bool zwrot = f.size() == 4 && f[3] == "D0";
    if ((f.size() != 3 && !zwrot) || !f[0].startsWith('A') || !f[1].startsWith('B') ||
        !f[2].startsWith('C')) {
      return odp(kPole);
    }
    double ilosc = 0;
    qint64 cena = 0;
    if (!iloscOk(f[0].mid(1), ilosc)) return odp(kIlosc);
    if (!kwotaOk(f[1].mid(1), cena) || cena <= 0) return odp(kKwota);
    if (f[2].size() < 2) return odp(kPole);
    paragon_.kaucja(zwrot, f[2].mid(1), ilosc, cena, wartoscLinii(ilosc, cena));
    return odp(kOk);
  }

  // The A sequence number must be one more than the last accepted payment, so payments 1 then 2
  // pass and a following 4 is refused. The B name needs at least one character.
  QByteArray platnosc(const Pola& p) {
    if (!p.ma('K')) return odp(kPole);
    const auto& f = p['K'];
    if (f.size() != 3 || !f[0].startsWith('A') || !f[1].startsWith('B') || !f[2].startsWith('C') ||
        f[1].size() < 2) {
      return odp(kPole);
    }
    if (f[0].mid(1).toInt() != ostatniaPlatnosc_ + 1) return odp(kPlatnosc);
    qint64 kwota = 0;
    if (!kwotaOk(f[2].mid(1), kwota) || kwota <= 0) return odp(kKwota);
    ++ostatniaPlatnosc_;
    platnosci_ += kwota;
    paragon_.platnosc(zUrzadzenia(f[1].mid(1)), kwota);
    return odp(kOk);
  }

  // Field R carries the total, which must equal the goods total. The receipt must not be empty,
  // payments must cover what is due, and LAL must have set the number. Any refusal leaves the
  // receipt open.
  QByteArray zamknij(const Pola& p) {
    if (!p.ma('R') || p['R'].size() != 1 || !p['R'][0].startsWith('A')) return odp(kPole);
    qint64 total = 0;
    if (!kwotaOk(p['R'][0].mid(1), total)) return odp(kKwota);
    auto& w = paragon_;
    if (total != w.towary) return odp(kTotal);
    if (w.towary == 0 && w.kaucjePobrane == 0 && w.kaucjeZwrocone == 0) return odp(kPusty);
    const qint64 naleznosc = w.towary + w.kaucjePobrane - w.kaucjeZwrocone;
    if (naleznosc > 0 && platnosci_ < naleznosc) return odp(kPlatnosc);
    if (w.wydruk.numer.isEmpty()) return odp(kPole);
    // Payment lines were added as they came; the sum goes after them.
    w.suma(total);
    w.kaucje();
    w.nabywca();
    w.wydruk.linie << QStringLiteral("Numer vardum.erp: ") + zUrzadzenia(w.wydruk.numer);
    paragonWydrukowany(w.wydruk);
    paragon_ = SimParagon{};
    platnosci_ = 0;
    ostatniaPlatnosc_ = 0;
    return odp(kOk);
  }

  FrameParser parser_;
  SimParagon paragon_;
  // 0 at start, so the first command must be numbered 1.
  int ostatni_ = 0;
  int numer_ = 0;
  qint64 platnosci_ = 0;
  int ostatniaPlatnosc_ = 0;
};

}  // namespace

std::unique_ptr<SimProtokol> utworzElzabStx() { return std::make_unique<ElzabStx>(); }

}  // namespace vardum::fiscal::sim
