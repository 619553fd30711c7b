// The Elzab ESC protocol of the virtual printer. Commands have no checksum;
// malformed commands are counted in bledneSumy. Errors of send-only commands
// (lines, deposits, payments) show in the status after a line and make the
// end of the receipt fail, as on the printer.
#include "fiscal/framing_elzab_esc.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-printer/sim_receipt.h"

namespace vardum::fiscal::sim {
namespace {

namespace esc = framing::elzabesc;

// Refusal byte, the counterpart of esc::ACK, for commands that answer with a single
// acknowledgement byte.
constexpr char NAK = 0x15;

// Letters of the simulated printer's active rates by protocol code.
char literaKodu(std::uint8_t kod) {
  // Maps a rate code to its letter: 1–4 give A–D and 6 gives E. Code 5 and any other value give 0,
  // which linia treats as an inactive rate (error 18).
  switch (kod) {
    case 1:
      return 'A';
    case 2:
      return 'B';
    case 3:
      return 'C';
    case 4:
      return 'D';
    case 6:
      return 'E';
    default:
      return 0;
  }
}

// Each complete body goes through rozkaz to wykonaj. Send-only commands (line, deposit, summary,
// info, payment) answer nothing and store their failure code in bladParagonu_. Line status reports
// that code, and the end command refuses to close while it is set.
class ElzabEsc : public SimProtokol {
 protected:
  QByteArray bajt(char b) override {
    // A malformed command is only counted and gets no answer. An unfinished frame also answers
    // nothing until its last byte arrives.
    const auto r = parser_.feed(b);
    if (r == esc::Parser::Result::Error) {
      ++bledneSumy;
      return QByteArray();
    }
    if (r != esc::Parser::Result::Frame) return QByteArray();
    return rozkaz(parser_.body());
  }

  // A pause in the byte stream can complete a frame; if the parser reports one, it is run exactly
  // like a frame completed in bajt.
  QByteArray pauza() override {
    if (parser_.pauza() != esc::Parser::Result::Frame) return QByteArray();
    return rozkaz(parser_.body());
  }

  // Readable names for the commands listed here; any other command is named by its first byte.
  QByteArray nazwaRozkazu(const QByteArray& payload) const override {
    if (payload.isEmpty()) return QByteArray();
    switch (payload.at(0)) {
      case esc::kLinia:
        return "linia";
      case esc::kKaucja:
        return "kaucja";
      case esc::kPodsumowanie:
        return "suma";
      case esc::kPlatnosc:
        return "platnosc";
      case esc::kStatus:
        return "status";
      case esc::kInformacja:
        return "info";
      default:
        return payload.left(1);
    }
  }

  // An injected error code takes the shape of the command's normal answer. Line status gets ACK
  // plus the code, with 0 turned into 1 so an error still shows. Status gets the code as its
  // status byte. Acknowledged commands get NAK, and send-only commands get nothing.
  QByteArray odpowiedzBledu(const QByteArray& payload, int kod) const override {
    if (payload.isEmpty()) return QByteArray();
    switch (payload.at(0)) {
      case esc::kStatusLinii:
        return QByteArray(1, esc::ACK) + static_cast<char>(kod == 0 ? 1 : kod);
      case esc::kStatus:
        return QByteArray(1, static_cast<char>(kod));
      case esc::kStart:
      case esc::kKoniec:
      case esc::kRaportDobowy:
      case esc::kCzysc:
      case esc::kNip:
        return QByteArray(1, NAK);
      default:
        return QByteArray();  // send-only commands have no answer
    }
  }

 private:
  // Bit 0x01 is the menu and bit 0x02 is paper out or cover open; 0 means ready, which starting a
  // receipt requires.
  std::uint8_t status() const {
    std::uint8_t s = 0;
    if (menu) s |= 0x01;
    if (brakPapieru || pokrywa) s |= 0x02;
    return s;
  }

  // The body is recorded in payloady before it runs, so rejected commands are kept too; zUsterka
  // may then replace the answer with an injected fault.
  QByteArray rozkaz(const QByteArray& body) {
    payloady.push_back(body);
    return zUsterka(body, wykonaj(body));
  }

  static QByteArray ack(bool ok) { return QByteArray(1, ok ? esc::ACK : NAK); }

  // Reports a cancellation only when a receipt was open, then drops every per-receipt value,
  // including the stored error and the collected payments.
  void anuluj() {
    if (paragon_.otwarty) paragonAnulowany();
    paragon_ = SimParagon{};
    bladParagonu_ = 0;
    suma_.reset();
    info_.clear();
    platnosci_ = 0;
    platnosciOpis_.clear();
  }

  QByteArray wykonaj(const QByteArray& b) {
    switch (b.at(0)) {
      case esc::kStatus:
        return QByteArray(1, static_cast<char>(status()));
      case esc::kCzysc:
        anuluj();
        return ack(true);
      case esc::kStart:
        // A new receipt is refused while one is open or the printer is not ready; anuluj clears
        // what a failed earlier receipt left behind.
        if (paragon_.otwarty || status() != 0) return ack(false);
        anuluj();
        paragon_.otworz();
        return ack(true);
      case esc::kLinia:
        linia(b);
        return QByteArray();
      case esc::kStatusLinii:
        // ACK followed by the latest stored error code (0 while every send-only command was
        // accepted); with no open receipt it reports 1.
        return QByteArray(1, esc::ACK) + static_cast<char>(paragon_.otwarty ? bladParagonu_ : 1);
      case esc::kKaucja:
        kaucja(b);
        return QByteArray();
      case esc::kPodsumowanie:
        // The summary holds a little-endian 32-bit total at offset 1; zakoncz later compares it
        // with the goods total.
        if (!paragon_.otwarty) {
          bladParagonu_ = 2;
        } else {
          suma_ = esc::czytajLe32(b, 1);
        }
        return QByteArray();
      case esc::kNip:
        if (!paragon_.otwarty) return ack(false);
        paragon_.wydruk.nip = b.mid(1);
        return ack(true);
      case esc::kInformacja:
        // The info text must start with a tab and "<vardum.erp: ". It is stored without its first
        // and last byte, so the stored text begins with "<vardum.erp: ".
        if (!paragon_.otwarty || !b.startsWith("\t<vardum.erp: ")) {
          bladParagonu_ = 3;
        } else {
          info_ = b.mid(1, b.size() - 2);
        }
        return QByteArray();
      case esc::kPlatnosc:
        platnosc(b);
        return QByteArray();
      case esc::kKoniec:
        return ack(zakoncz());
      case esc::kRaportDobowy:
        if (paragon_.otwarty) return ack(false);
        raporty << QStringLiteral("raport dobowy");
        loguj(QStringLiteral("[raport dobowy]"));
        return ack(true);
      default:
        return QByteArray();
    }
  }

  // Fields sit at fixed offsets: name from 2, quantity mantissa at 31, decimal places at 35, price
  // at 40, rate code at 45 and value at 46. The first failing check sets its code (16–20) and
  // drops the line. For example, mantissa 15 with 1 place gives quantity 1.5. Mantissa 150 with 1
  // place is refused for its trailing zero, so each quantity has only one encoding.
  void linia(const QByteArray& b) {
    if (!paragon_.otwarty) {
      bladParagonu_ = 2;
      return;
    }
    const QByteArray tekst = b.mid(2, esc::kSzerokoscNazwy);
    const std::int32_t mantysa = esc::czytajLe32(b, 31);
    const int miejsca = static_cast<std::uint8_t>(b.at(35));
    const std::int32_t cena = esc::czytajLe32(b, 40);
    const char litera = literaKodu(static_cast<std::uint8_t>(b.at(45)));
    const std::int32_t wartosc = esc::czytajLe32(b, 46);
    double ilosc = mantysa;
    for (int i = 0; i < miejsca; ++i) ilosc /= 10;
    const qsizetype nawias = tekst.lastIndexOf('[');
    // The name must end in "]", with "[" after the first byte and non-blank text before it; it is
    // printed as the trimmed text, a space, then the bracket part.
    if (!tekst.endsWith(']') || nawias < 1 || tekst.left(nawias).trimmed().isEmpty()) {
      bladParagonu_ = 16;
    } else if (mantysa <= 0 || miejsca > 4 || (miejsca > 0 && mantysa % 10 == 0)) {
      bladParagonu_ = 17;
    } else if (litera == 0) {
      bladParagonu_ = 18;
    } else if (cena <= 0) {
      bladParagonu_ = 19;
    } else if (wartosc != wartoscLinii(ilosc, cena)) {
      bladParagonu_ = 20;
    } else {
      paragon_.towar(tekst.left(nawias).trimmed() + ' ' + tekst.mid(nawias), ilosc, cena, wartosc, litera);
    }
  }

  // Quantity is a 16-bit value at 5 and price a 32-bit value at 7. Byte 2 'Z' marks a returned
  // deposit, and the 16-bit number at 3 becomes its label. The value is computed in 64 bits, for
  // example 3 × 50 = 150.
  void kaucja(const QByteArray& b) {
    const std::int16_t ilosc = esc::czytajLe16(b, 5);
    const std::int32_t cena = esc::czytajLe32(b, 7);
    if (!paragon_.otwarty || ilosc <= 0 || cena <= 0) {
      bladParagonu_ = 83;
      return;
    }
    paragon_.kaucja(b.at(2) == 'Z', QByteArray::number(esc::czytajLe16(b, 3)), ilosc, cena,
                    qint64{ilosc} * cena);
  }

  // Form code 1–4 at byte 1, a 13-byte name at 2 and the amount at 15. Accepted payments are
  // summed and kept to be printed at the close.
  void platnosc(const QByteArray& b) {
    const std::uint8_t kod = static_cast<std::uint8_t>(b.at(1));
    const std::int32_t kwota = esc::czytajLe32(b, 15);
    if (!paragon_.otwarty || kod < 1 || kod > 4 || kwota <= 0 || b.mid(2, 13).trimmed().isEmpty()) {
      bladParagonu_ = 26;
      return;
    }
    platnosci_ += kwota;
    platnosciOpis_ << qMakePair(zUrzadzenia(b.mid(2, 13).trimmed()), qint64{kwota});
  }

  // The close is refused when there is no receipt, an error is stored, the summary or info is
  // missing, the summary differs from the goods total, payments fall short of the amount due, or
  // nothing was sold. For example, goods 1000 plus deposits taken 50 gives 1050 due, so payments
  // of 1000 fail. When the amount due is 0 or less, no payment is needed. A refusal keeps the
  // receipt open with its state.
  bool zakoncz() {
    if (!paragon_.otwarty || bladParagonu_ != 0 || !suma_ || info_.isEmpty()) return false;
    auto& w = paragon_;
    if (*suma_ != w.towary) return false;
    const qint64 naleznosc = w.towary + w.kaucjePobrane - w.kaucjeZwrocone;
    if (naleznosc > 0 && platnosci_ < naleznosc) return false;
    if (w.towary == 0 && w.kaucjePobrane == 0 && w.kaucjeZwrocone == 0) return false;
    w.suma(*suma_);
    w.kaucje();
    for (const auto& [forma, kwota] : platnosciOpis_) w.platnosc(forma, kwota);
    w.nabywca();
    // Skips the 13 bytes of "<vardum.erp: ", leaving the receipt number.
    w.wydruk.numer = info_.mid(QByteArray("<vardum.erp: ").size());
    w.wydruk.linie << zUrzadzenia(info_);
    paragonWydrukowany(w.wydruk);
    // bladParagonu_ needs no reset here: a stored error would have blocked the close.
    paragon_ = SimParagon{};
    suma_.reset();
    info_.clear();
    platnosci_ = 0;
    platnosciOpis_.clear();
    return true;
  }

  esc::Parser parser_;
  SimParagon paragon_;
  // 0 means no error; otherwise it holds the latest code set by a send-only command.
  char bladParagonu_ = 0;
  // Empty until a summary arrives within the current receipt.
  std::optional<qint64> suma_;
  QByteArray info_;
  qint64 platnosci_ = 0;
  QList<QPair<QString, qint64>> platnosciOpis_;
};

}  // namespace

std::unique_ptr<SimProtokol> utworzElzabEsc() { return std::make_unique<ElzabEsc>(); }

}  // namespace vardum::fiscal::sim
