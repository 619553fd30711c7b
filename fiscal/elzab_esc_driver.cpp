/*
 * Drives Elzab printers over the escape-sequence protocol. Static builders turn a goods line, a
 * deposit line or a payment into command bytes. Komenda sends one command and reads as much of the
 * single-byte answer as the caller asks for, and DrukujParagon strings these calls into one
 * receipt. Polacz must run first: it sets even parity and CTS pacing before the base class opens
 * the line, then gives the transport ESC as its start byte, with no stop bytes and no checksum.
 * Any failed receipt ends with the clearing command, sent silently.
 */
#include "fiscal/elzab_esc_driver.h"

#include "fiscal/formats.h"
#include "fiscal/framing_elzab_esc.h"

namespace vardum::fiscal {
namespace {

namespace esc = framing::elzabesc;
using format::pole;

// Per-character timeout handed to the transport once the line is open.
constexpr std::uint32_t kTimeOutZnak = 2000;
// Used only while the end-of-receipt command waits for its ACK; DrukujParagon puts the transport's
// previous timeout back afterwards.
constexpr std::uint32_t kTimeOutZakonczenia = 20000;

QByteArray bajt(char c) { return QByteArray(1, c); }

}  // namespace

// Amounts travel as 4 little-endian bytes, e.g. 1234 (0x4D2) becomes D2 04 00 00.
QByteArray TDrukarkaFiskalnaElzabESC::Kwota(std::int32_t kwota) { return esc::le32(kwota); }

// The name is fitted to 26 minus the VAT description's length, so name plus "[description]" takes
// 28 bytes; e.g. description "A" leaves 25 for the name. The quantity is sent as a 32-bit mantissa
// followed by one byte giving its decimal places; a quantity esc::ilosc cannot express yields no
// command at all.
std::optional<QByteArray> TDrukarkaFiskalnaElzabESC::RozkazLinii(const TPozycjaParagonu& l) {
  const auto il = esc::ilosc(l.ilosc);
  if (!il) return std::nullopt;
  const QByteArray opis = pole(l.VatOpis);
  QByteArray b;
  b += esc::kLinia;
  b += char{0x20};
  b += esc::dopasuj(pole(l.nazwa), 26 - static_cast<int>(opis.size()));
  b += '[' + opis + ']';
  b += char{0x30};
  b += esc::le32(il->mantysa);
  b += static_cast<char>(il->miejsca);
  b += esc::dopasuj(pole(l.jm), 4);
  b += Kwota(l.cena);
  b += framing::ESC;
  // The VAT code sits behind its own ESC inside the command, between the price and the line value.
  b += static_cast<char>(esc::kodVat(l.Vat));
  b += Kwota(l.wartosc);
  return b;
}

// The deposit number is read from the trimmed name; a name that is not a number sends 0. 'Z' marks
// a return and 'S' a collection.
QByteArray TDrukarkaFiskalnaElzabESC::RozkazKaucji(const TPozycjaParagonu& l) {
  bool ok = false;
  const int numer = l.nazwa.trimmed().toInt(&ok);
  QByteArray b;
  b += esc::kKaucja;
  b += char{0x20};
  b += l.rodzaj == TPozycjaRodzaj::KaucjaZwrot ? 'Z' : 'S';
  b += esc::le16(static_cast<std::int16_t>(ok ? numer : 0));
  // The quantity is truncated to a whole number before it is narrowed to 16 bits.
  b += esc::le16(static_cast<std::int16_t>(static_cast<long long>(l.ilosc)));
  b += Kwota(l.cena);
  return b;
}

QByteArray TDrukarkaFiskalnaElzabESC::RozkazPlatnosci(char kod, const QString& nazwa, std::int32_t kwota) {
  return bajt(esc::kPlatnosc) + bajt(kod) + esc::dopasuj(pole(nazwa), 13) + Kwota(kwota);
}

// parity and flowCtrl must be set before the base Polacz, because that is where they are passed to
// TTransmisjaCOM::Polacz. Unlike the STX driver, no status check runs on connecting.
bool TDrukarkaFiskalnaElzabESC::Polacz() {
  parity = kParzystosc;
  flowCtrl = kKontrolaCts;
  if (!TDrukarkaFiskalna::Polacz()) return false;
  tran->setTimeOutZnak(kTimeOutZnak);
  tran->setStartStr(bajt(framing::ESC));
  tran->setStopStr(QByteArray());
  tran->setFuncCRC(nullptr);
  return true;
}

// BezOdpowiedzi returns right after sending. DowolnyBajt accepts whatever byte comes back.
// WymaganyAck fails unless that byte is ACK. Every failure returns false, with a message only when
// nazwa is not empty.
bool TDrukarkaFiskalnaElzabESC::Komenda(const QString& nazwa, const QByteArray& bajty, int rodzaj) {
  if (!tran || !tran->wyslij(bajty)) {
    if (!nazwa.isEmpty()) komunikat(nazwa + QStringLiteral(": błąd wysyłania rozkazu!"));
    return false;
  }
  if (rodzaj == BezOdpowiedzi) return true;
  std::uint8_t zn = 0;
  if (tran->_odczytaj(zn) <= 0) {
    if (!nazwa.isEmpty()) komunikat(nazwa + QStringLiteral(": brak odpowiedzi na rozkaz!"));
    return false;
  }
  if (rodzaj == WymaganyAck && zn != esc::ACK) {
    if (!nazwa.isEmpty()) komunikat(nazwa + QStringLiteral(": błąd wykonania rozkazu!"));
    return false;
  }
  return true;
}

// The status byte is tested bit by bit in a fixed order, and only the first set bit is reported:
// busy, then paper or head, then fault, then no controller. For example, 0x03 is reported as busy.
// Bits 0x08 to 0x40 on their own count as ready.
bool TDrukarkaFiskalnaElzabESC::SprawdzStatus() {
  if (!tran || !tran->wyslij(bajt(esc::kStatus))) {
    komunikat(QStringLiteral("Sprawdzenie statusu: błąd wysyłania rozkazu do drukarki fiskalnej!"));
    return false;
  }
  std::uint8_t status = 0;
  if (tran->_odczytaj(status) <= 0) {
    komunikat(QStringLiteral("Sprawdzenie statusu: brak odpowiedzi drukarki fiskalnej na rozkaz!"));
    return false;
  }
  QString tekst;
  if (status & 0x01) {
    tekst = QStringLiteral("Sprawdzenie statusu: drukarka fiskalna zajęta, status ");
  } else if (status & 0x02) {
    tekst = QStringLiteral(
        "Sprawdzenie statusu: brak papieru \r\nlub podniesiona głowica drukarki fiskalnej, status ");
  } else if (status & 0x04) {
    tekst = QStringLiteral("Sprawdzenie statusu: awaria drukarki fiskalnej, status ");
  } else if (status & 0x80) {
    tekst = QStringLiteral("Sprawdzenie statusu: brak komunikacji z kontrolerem drukarki fiskalnej, status ");
  } else {
    return true;
  }
  komunikat(tekst + QString::number(status));
  return false;
}

// After each goods line a status query follows, and the answer must be ACK and then a zero status
// byte. Any other outcome stops the receipt, and the message names line n.
bool TDrukarkaFiskalnaElzabESC::LiniaParagonu(const TPozycjaParagonu& l, int n) {
  const auto rozkaz = RozkazLinii(l);
  // A quantity the protocol cannot carry is refused like a failed send.
  if (!rozkaz || !tran || !tran->wyslij(*rozkaz)) {
    komunikat(QStringLiteral("Błąd wysyłania rozkazu %1 linii paragonu!").arg(n));
    return false;
  }
  if (!tran->wyslij(bajt(esc::kStatusLinii))) {
    komunikat(QStringLiteral("Błąd wysłania rozkazu sprawdzenia statusu po %1 linii paragonu!").arg(n));
    return false;
  }
  std::uint8_t zn = 0;
  if (tran->_odczytaj(zn) <= 0) {
    komunikat(QStringLiteral("Brak odpowiedzi na sprawdzenie statusu po %1 linii paragonu!").arg(n));
    return false;
  }
  if (zn != esc::ACK) {
    komunikat(QStringLiteral("Błąd sprawdzenia statusu po %1 linii paragonu!").arg(n));
    return false;
  }
  if (tran->_odczytaj(zn) <= 0) {
    komunikat(QStringLiteral("Brak odebrania statusu po %1 linii paragonu!").arg(n));
    return false;
  }
  if (zn != 0) {
    komunikat(QStringLiteral("Błędny status paragonu po %1 linii paragonu!").arg(n));
    return false;
  }
  return true;
}

// Works on copies, because RozliczZaliczki rewrites and renumbers the lines. The order is: clear
// the queue, check the status, start the receipt, goods lines, deposits, total, optional buyer
// NIP, the line with the receipt number, payments, end.
bool TDrukarkaFiskalnaElzabESC::DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                                              const TNaglowekParagonu& nagParagonu) {
  using R = TPozycjaRodzaj;
  std::vector<TPozycjaParagonu> p = pozycjeParagonu;
  const TNaglowekParagonu n = nagParagonu;
  // kZaliczkiOdejmij folds advance payments into the goods lines of the same VAT letter before
  // anything is sent.
  RozliczZaliczki(p, kZaliczkiOdejmij);

  // Clears whatever an earlier run left queued; any answer byte is accepted.
  if (!Komenda(QStringLiteral("Czyszczenie kolejki wydruku"), bajt(esc::kCzysc), DowolnyBajt)) return false;
  if (!SprawdzStatus() || !Komenda(QStringLiteral("Rozpoczęcie paragonu"), bajt(esc::kStart), WymaganyAck)) {
    return false;
  }
  bool ok = false;
  try {
    // The steps run in a lambda so that every early return and every exception lands in one place,
    // where a failure triggers the clear.
    ok = [&] {
      for (std::size_t i = 0; i < p.size(); ++i) {
        // n is the line's position after RozliczZaliczki, counting every kind of line, so gaps
        // appear where deposit or other lines sit.
        if (p[i].rodzaj == R::Pozycja && !LiniaParagonu(p[i], static_cast<int>(i) + 1)) return false;
      }
      // Deposit collections are all sent before deposit returns. No answer or status is read for
      // them.
      for (R rodzaj : {R::KaucjaPobranie, R::KaucjaZwrot}) {
        for (const auto& l : p) {
          if (l.rodzaj != rodzaj) continue;
          if (!tran->wyslij(RozkazKaucji(l))) {
            komunikat(QStringLiteral("Błąd wysyłania rozkazu %1 linii kaucji!").arg(l.nr));
            return false;
          }
        }
      }
      if (!Komenda(QStringLiteral("Podsumowanie paragonu"), bajt(esc::kPodsumowanie) + Kwota(n.total),
                   BezOdpowiedzi)) {
        return false;
      }
      if (!n.nip.isEmpty() &&
          !Komenda(QStringLiteral("NIP nabywcy"), bajt(esc::kNip) + pole(n.nip), DowolnyBajt)) {
        return false;
      }
      if (!Komenda(QStringLiteral("Linie informacyjne paragonu"), "\t<vardum.erp: " + pole(n.nr) + '\n',
                   BezOdpowiedzi)) {
        return false;
      }
      // Only positive amounts are sent. The prepaid-card and other payments share code 0x03 and
      // differ only by the name printed.
      const struct {
        char kod;
        const char* nazwa;
        std::int32_t kwota;
      } platnosci[] = {{0x01, "GOTÓWKA", n.gotowka},
                       {0x02, "KARTA", n.karta},
                       {0x03, "K. PRZEDPŁ.", n.karnet},
                       {0x03, "INNA", n.pl_inna},
                       {0x04, "PRZELEW", n.przelew}};
      for (const auto& pl : platnosci) {
        if (pl.kwota <= 0) continue;
        if (!Komenda(QStringLiteral("Kwoty płatności paragonu"),
                     RozkazPlatnosci(pl.kod, QString::fromUtf8(pl.nazwa), pl.kwota), BezOdpowiedzi)) {
          return false;
        }
      }
      const std::uint32_t timeout = tran->TimeOut();
      tran->setTimeOut(kTimeOutZakonczenia);
      const bool zakonczony =
          Komenda(QStringLiteral("Zakończenie paragonu"), bajt(esc::kKoniec), WymaganyAck);
      tran->setTimeOut(timeout);
      return zakonczony;
    }();
  } catch (const std::exception&) {
    ok = false;
  }
  // The name is empty so a failing clear shows nothing and the message of the first error stays
  // the last one shown.
  if (!ok) Komenda(QString(), bajt(esc::kCzysc), DowolnyBajt);
  return ok;
}

// The date is ignored; the printer reports the current day.
bool TDrukarkaFiskalnaElzabESC::RaportDobowy(const QDate&) {
  return Komenda(QStringLiteral("Drukowanie raportu dobowego"), bajt(esc::kRaportDobowy), WymaganyAck);
}

// The clock, periodic, monthly and shift reports and the drawer are not driven here and always
// answer false.
bool TDrukarkaFiskalnaElzabESC::SynchronizujCzas(const QDateTime&) { return false; }
bool TDrukarkaFiskalnaElzabESC::RaportOkresowy(const QDate&, const QDate&, QChar) { return false; }
bool TDrukarkaFiskalnaElzabESC::RaportMiesieczny(const QDate&, QChar) { return false; }
bool TDrukarkaFiskalnaElzabESC::RaportZmianowy(QChar, const QString&) { return false; }
bool TDrukarkaFiskalnaElzabESC::OtworzKasetke() { return false; }

}  // namespace vardum::fiscal
