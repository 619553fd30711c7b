/*
 * Drives Elzab printers over the numbered text protocol. Polecenie prefixes each mnemonic with the
 * next command number and sends it. When told to wait, it also checks the answer's number and
 * status code, and on a positive code it asks the printer for the error text with a YER query.
 * Polacz resets the counter to 1 and sets framing, CRC and the comma amount separator, so it must
 * succeed before any command. DrukujParagon builds a receipt from these commands and sends the
 * LCL/RB clear after any failure. SprawdzStatus reads two status words out of one YSR answer.
 */
#include "fiscal/elzab_stx_driver.h"

#include "fiscal/formats.h"
#include "fiscal/framing_elzab_stx.h"

namespace vardum::fiscal {
namespace {

namespace stx = framing::elzabstx;
using format::pole;
using stx::GS;
using stx::RS;

// Per-character timeout handed to the transport once the line is open.
constexpr std::uint32_t kTimeOutZnak = 2000;
// Used only for the receipt-closing command; the previous timeout is restored after it.
constexpr std::uint32_t kTimeOutZamkniecia = 20000;

// Six ASCII digits, two each for year, month and day, as the periodic report's date fields expect.
QByteArray dataRRMMDD(const QDate& d) { return d.toString(QStringLiteral("yyMMdd")).toLatin1(); }
QByteArray dataRRMM(const QDate& d) { return d.toString(QStringLiteral("yyMM")).toLatin1(); }

}  // namespace

// The framing start and stop strings are the shared posnet ones, and only the CRC function is
// Elzab's. The final status check makes a connection fail when the printer reports no paper, a
// fault, a raised head or an open menu.
bool TDrukarkaFiskalnaElzabSTX::Polacz() {
  parity = 0;
  flowCtrl = 0;
  if (!TDrukarkaFiskalna::Polacz()) {
    komunikat(QStringLiteral("Błąd połączenia!"));
    return false;
  }
  tran->setTimeOutZnak(kTimeOutZnak);
  tran->setStartStr(framing::posnetStart());
  tran->setStopStr(framing::posnetStop());
  tran->setFuncCRC(&framing::appendElzabStxCrc);
  _commandID = 1;
  FormatSett = QLatin1Char(',');
  return SprawdzStatus();
}

// Post-increment: the caller gets the current number and the next call gets the following one.
std::int32_t TDrukarkaFiskalnaElzabSTX::NumerPolecenia() { return _commandID++; }

// The number is taken before sending, so even a failed send uses one up.
bool TDrukarkaFiskalnaElzabSTX::Polecenie(const QString& nazwa, const QByteArray& polecenie, bool czekaj) {
  const std::int32_t n = NumerPolecenia();
  if (!tran || !tran->wyslij(stx::polecenie(n, polecenie))) {
    komunikat(nazwa + QStringLiteral(": Błąd wysyłania rozkazu!"));
    return false;
  }
  if (!czekaj) return true;
  QByteArray odp;
  if (!tran->odczytaj(odp)) {
    komunikat(nazwa + QStringLiteral(": Brak odpowiedzi!"));
    return false;
  }
  if (!stx::odpowiedzPoprawna(odp, n)) {
    komunikat(nazwa + QStringLiteral(": Błędna odpowiedź!"));
    return false;
  }
  const std::int32_t kod = stx::kodStatusu(odp);
  // A status code of zero or below counts as success.
  if (kod <= 0) return true;

  // The printer knows the text of its own error codes.
  const std::int32_t m = NumerPolecenia();
  QByteArray odpYer;
  // A failed YER exchange is not reported separately. When tekstBledu finds no text, the raw YER
  // answer, possibly empty, is shown instead.
  if (tran->wyslij(stx::polecenie(m, "YER" + QByteArray(1, GS) + 'T' + QByteArray::number(kod)))) {
    tran->odczytaj(odpYer);
  }
  const auto tekst = stx::tekstBledu(odpYer, m, kod);
  komunikat(nazwa + QStringLiteral(": Błąd nr %1, \r\n").arg(kod) + zUrzadzenia(tekst ? *tekst : odpYer));
  return false;
}

// No answer is awaited, so a clear that fails to send shows its message but changes nothing else.
void TDrukarkaFiskalnaElzabSTX::Wyczysc() {
  Polecenie(QStringLiteral("Czyszczenie kolejki wydruku"), "LCL" + QByteArray(1, GS) + "RB", false);
}

bool TDrukarkaFiskalnaElzabSTX::DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                                              const TNaglowekParagonu& nagParagonu) {
  using R = TPozycjaRodzaj;
  std::vector<TPozycjaParagonu> p = pozycjeParagonu;
  const TNaglowekParagonu n = nagParagonu;
  RozliczZaliczki(p, kZaliczkiOdejmij);
  // Amounts use FormatSett (a comma after Polacz), e.g. 1234 becomes "12,34"; quantities also use
  // a comma.
  const auto kw = [this](std::int64_t k) { return FormatujKwote(k).toLatin1(); };
  const auto il = [](long double v) { return format::ilosc(v, ','); };

  bool ok = false;
  try {
    ok = [&] {
      // Order: LOR, optional NIP, the extra line with the receipt number, goods, deposit
      // collections then returns, payments, and LCL/RA with the total. Each step waits for its
      // answer.
      if (!Polecenie(QStringLiteral("Rozpoczęcie paragonu"), "LOR", true)) return false;
      if (!n.nip.isEmpty() &&
          !Polecenie(QStringLiteral("NIP nabywcy"), "LNP" + QByteArray(1, GS) + "OA" + pole(n.nip), true)) {
        return false;
      }
      if (!Polecenie(QStringLiteral("Dodatkowe linie paragonu"),
                     "LAL" + QByteArray(1, GS) + "QAA" + pole(QStringLiteral("Numer vardum.erp: ") + n.nr),
                     true)) {
        return false;
      }
      for (const auto& l : p) {
        if (l.rodzaj != R::Pozycja) continue;
        // Fields follow the mnemonic after GS and are separated by RS: A name[VAT description], B
        // VAT letter, C quantity, D price, E value. pole limits the name to 36 and the description
        // to 4.
        const QByteArray c = "LIT" + QByteArray(1, GS) + "GA" + pole(l.nazwa, 36) + '[' + pole(l.VatOpis, 4) +
                             ']' + RS + 'B' + pole(l.Vat) + RS + 'C' + il(l.ilosc) + RS + 'D' + kw(l.cena) +
                             RS + 'E' + kw(l.wartosc);
        if (!Polecenie(QStringLiteral("Linia %1 paragonu").arg(l.nr), c, true)) return false;
      }
      for (R rodzaj : {R::KaucjaPobranie, R::KaucjaZwrot}) {
        for (const auto& l : p) {
          if (l.rodzaj != rodzaj) continue;
          QByteArray c = "LRP" + QByteArray(1, GS) + "HA" + il(l.ilosc) + RS + 'B' + kw(l.cena) + RS + 'C' +
                         pole(l.nazwa);
          // Only deposit returns carry the extra D field.
          if (rodzaj == R::KaucjaZwrot) c += RS + QByteArray("D0");
          if (!Polecenie(QStringLiteral("Linia %1 kaucji").arg(l.nr), c, true)) return false;
        }
      }
      const struct {
        const char* etykieta;
        std::int32_t kwota;
      } platnosci[] = {{"Gotówka", n.gotowka},
                       {"Karta", n.karta},
                       {"K.Przedpł.", n.karnet},
                       {"Inna.", n.pl_inna},
                       {"Przelew", n.przelew}};
      // k counts only the payments actually sent, so their numbers stay consecutive; cash and
      // transfer alone are sent as 1 and 2.
      int k = 0;
      for (const auto& pl : platnosci) {
        if (pl.kwota <= 0) continue;
        ++k;
        const QByteArray c = "LBP" + QByteArray(1, GS) + "KA" + QByteArray::number(k) + RS + 'B' +
                             pole(QString::fromUtf8(pl.etykieta)) + RS + 'C' + kw(pl.kwota);
        if (!Polecenie(QStringLiteral("Formy płatności"), c, true)) return false;
      }
      const std::uint32_t timeout = tran->TimeOut();
      tran->setTimeOut(kTimeOutZamkniecia);
      const bool zamkniety = Polecenie(QStringLiteral("Zakończenie paragonu"),
                                       "LCL" + QByteArray(1, GS) + "RA" + kw(n.total), true);
      tran->setTimeOut(timeout);
      return zamkniety;
    }();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Wyczysc();
  return ok;
}

// Turns the parse outcome into a message: a missing marker means the answer itself is wrong, and
// non-hex digits mean the status is unreadable.
bool TDrukarkaFiskalnaElzabSTX::SlowoStatusu(const QByteArray& odp, const QByteArray& marker,
                                             std::uint32_t& slowo) {
  const auto s = stx::slowoStatusu(odp, marker);
  switch (s.wynik) {
    case stx::SlowoStatusu::Wynik::BrakMarkera:
      komunikat(QStringLiteral("YSR: Błędna odpowiedź drukarki fiskalnej!"));
      return false;
    case stx::SlowoStatusu::Wynik::NieHex:
      komunikat(QStringLiteral("YSR: Błędny status drukarki fiskalnej!"));
      return false;
    case stx::SlowoStatusu::Wynik::Ok:
      break;
  }
  slowo = s.wartosc;
  return true;
}

// When the send or the read fails, odp stays empty and goes straight to the marker lookup, so no
// separate message for the failed exchange is shown. Only the first set bit is reported: SA2 0x02
// no paper, 0x04 fault, 0x08 head raised, then SA4 0x02 menu.
bool TDrukarkaFiskalnaElzabSTX::SprawdzStatus() {
  const std::int32_t n = NumerPolecenia();
  QByteArray odp;
  if (tran && tran->wyslij(stx::polecenie(n, "YSR"))) tran->odczytaj(odp);
  std::uint32_t sa2 = 0;
  if (!SlowoStatusu(odp, stx::markerSA2(), sa2)) return false;
  if (sa2 & 0x02) {
    komunikat(QStringLiteral("Brak papieru drukarki fiskalnej!"));
    return false;
  }
  if (sa2 & 0x04) {
    komunikat(QStringLiteral("Awaria drukarki fiskalnej!"));
    return false;
  }
  if (sa2 & 0x08) {
    komunikat(QStringLiteral("Podniesiona głowica drukarki fiskalnej!"));
    return false;
  }
  std::uint32_t sa4 = 0;
  if (!SlowoStatusu(odp, stx::markerSA4(), sa4)) return false;
  if (sa4 & 0x02) {
    komunikat(QStringLiteral("Drukarka fiksalna w menu!"));
    return false;
  }
  return true;
}

// The date is ignored. A failed report is followed by the silent-answer clear, as after a failed
// receipt.
bool TDrukarkaFiskalnaElzabSTX::RaportDobowy(const QDate&) {
  const bool ok =
      Polecenie(QStringLiteral("Raport dobowy"), "RRP" + QByteArray(1, GS) + "I1" + GS + "J1", true);
  if (!ok) Wyczysc();
  return ok;
}

// 'T' selects E3 and anything else E1. The start and end dates go in one F field split by RS. The
// result is false whatever the printer answers.
bool TDrukarkaFiskalnaElzabSTX::RaportOkresowy(const QDate& dt1, const QDate& dt2, QChar tylko_podsumowanie) {
  const char e = tylko_podsumowanie == QLatin1Char('T') ? '3' : '1';
  Polecenie(QStringLiteral("Raport okresowy"),
            "RPP" + QByteArray(1, GS) + 'E' + e + GS + "FE" + dataRRMMDD(dt1) + RS + 'F' + dataRRMMDD(dt2),
            true);
  return false;
}

// The same report command, with FB carrying year and month in place of a date range; it also
// always returns false.
bool TDrukarkaFiskalnaElzabSTX::RaportMiesieczny(const QDate& data, QChar tylko_podsumowanie) {
  const char e = tylko_podsumowanie == QLatin1Char('T') ? '3' : '1';
  Polecenie(QStringLiteral("Raport okresowy"),
            "RPP" + QByteArray(1, GS) + 'E' + e + GS + "FB" + dataRRMM(data), true);
  return false;
}

// The clock, the shift report and the drawer are not driven by this protocol and always answer
// false.
bool TDrukarkaFiskalnaElzabSTX::SynchronizujCzas(const QDateTime&) { return false; }
bool TDrukarkaFiskalnaElzabSTX::RaportZmianowy(QChar, const QString&) { return false; }
bool TDrukarkaFiskalnaElzabSTX::OtworzKasetke() { return false; }

}  // namespace vardum::fiscal
