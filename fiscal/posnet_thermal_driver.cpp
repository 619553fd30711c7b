/*
 * Drives printers of the Posnet Thermal protocol by building text payloads and exchanging them one
 * at a time over the framed transport `tran`. Sekwencja is the common exchange: it sends, reads,
 * extracts the numeric code and shows a message unless the code is 0. Polacz must succeed first,
 * because it installs the framing, checksum and character time-out. A receipt runs through
 * Transakcja: open, goods lines, deposit lines, an optional NIP, then the closing payload, with
 * the cancel payload sent on any failure.
 */
#include "fiscal/posnet_thermal_driver.h"

#include "fiscal/formats.h"

#include <cmath>

namespace vardum::fiscal {
namespace {

using format::kwota;
using format::kwotaNieujemna;
using format::liczba;
using format::pole;

// Built with an explicit length of 2 so the ESC byte and "P" are both kept; answers are searched
// for this start followed by the reply tag of the command.
const QByteArray kMarkerOdpowiedzi("\x1bP", 2);

}  // namespace

QByteArray TDrukarkaFiskalnaPosnetT::DataRaportu(const QDate& d) {
  // Only the year is zero-padded to two digits, so year 2007 gives "07" while month 3 stays "3".
  return liczba(d.year() % 100).rightJustified(2, '0') + ';' + liczba(d.month()) + ';' + liczba(d.day());
}

QByteArray TDrukarkaFiskalnaPosnetT::CzasZegara(const QDateTime& czas) {
  const QTime t = czas.time();
  return DataRaportu(czas.date()) + ';' + liczba(t.hour()) + ';' + liczba(t.minute()) + ';' +
         liczba(t.second());
}

QByteArray TDrukarkaFiskalnaPosnetT::NumerStopki(const QString& nr) {
  QByteArray s = pole(nr, 23);
  // Only the first "-" goes, so "A-1-2" becomes "A1-2".
  const qsizetype minus = s.indexOf('-');
  if (minus >= 0) s.remove(minus, 1);
  return s;
}

QByteArray TDrukarkaFiskalnaPosnetT::LiniaTowaru(int numer, const TPozycjaParagonu& l, int dlugosc) {
  // The VAT letter is the first character of Vat, or "A" when Vat is empty.
  const QByteArray litera = l.Vat.isEmpty() ? QByteArray("A") : pole(l.Vat.left(1));
  return liczba(numer) + "$l" + pole(l.nazwa, dlugosc) + '[' + pole(l.VatOpis, 4) + "]\r" +
         format::ilosc(l.ilosc, '.') + '\r' + litera + '/' + kwota(l.cena) + '/' + kwota(l.wartosc) + '/';
}

QByteArray TDrukarkaFiskalnaPosnetT::LiniaKaucji(const TPozycjaParagonu& l) {
  // Returned deposits use "10$l" and taken ones "6$l"; both carry the fixed VAT letter "P".
  const QByteArray kod = l.rodzaj == TPozycjaRodzaj::KaucjaZwrot ? QByteArray("10$l") : QByteArray("6$l");
  return kod + pole(l.nazwa) + '\r' + format::ilosc(l.ilosc, '.') + "\rP/" + kwota(l.cena) + '/' +
         kwota(l.wartosc) + '/';
}

bool TDrukarkaFiskalnaPosnetT::Polacz() {
  // The framing, the 2 s character time-out and the checksum function are installed only after the
  // base connection succeeds.
  parity = 0;
  flowCtrl = TTransmisjaCOM::kFlowXonXoffOut;
  if (!TDrukarkaFiskalna::Polacz()) {
    komunikat(QStringLiteral("Błąd połączenia!"));
    return false;
  }
  tran->setTimeOutZnak(2000);
  tran->setStartStr(framing::thermalStart());
  tran->setStopStr(framing::thermalStop());
  tran->setFuncCRC(&framing::appendThermalCrc);
  // The status must pass before any framed command; the answers to "#n" and "0$e" are read and
  // ignored, and only the "3#e" exchange decides the result.
  if (!SprawdzStatus()) return false;
  QByteArray odp;
  if (tran->wyslij(QByteArray("#n"))) tran->odczytaj(odp);
  if (tran->wyslij(QByteArray("0$e"))) tran->odczytaj(odp);
  return Sekwencja(QStringLiteral("Błąd ustawień drukarki"), "3#e");
}

bool TDrukarkaFiskalnaPosnetT::Sekwencja(const QString& prefiks, const QByteArray& payload, bool bezCRC) {
  if (!tran || !tran->wyslij(payload, bezCRC)) {
    komunikat(prefiks + QStringLiteral(" (błąd wysyłania)"));
    return false;
  }
  QByteArray odp;
  if (!tran->odczytaj(odp)) {
    komunikat(prefiks + QStringLiteral(" (brak odpowiedzi)"));
    return false;
  }
  int kod = -1;
  // The answer is ESC "P", the code, then "#Z", so the code is read from byte 2 up to "#Z":
  // "\x1bP3#Z" gives 3. A missing "#Z" or a non-number leaves -1, which counts as a malformed
  // answer.
  const qsizetype z = odp.indexOf("#Z");
  if (z >= 2) {
    bool ok = false;
    const int v = odp.mid(2, z - 2).toInt(&ok);
    if (ok) kod = v;
  }
  if (kod < 0) {
    komunikat(prefiks + QStringLiteral(" (błędna odpowiedź)"));
    return false;
  }
  if (kod == 0) return true;
  // A non-zero code is shown with the first 50 characters of its text from this class's error
  // table.
  komunikat(prefiks + QStringLiteral(" (kod błędu: %1)\r\n").arg(kod) + TekstBledu(Tabela(), kod).left(50));
  return false;
}

void TDrukarkaFiskalnaPosnetT::Anuluj() {
  if (tran) tran->wyslij(QByteArray("0$e"));
}

bool TDrukarkaFiskalnaPosnetT::DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                                             const TNaglowekParagonu& nagParagonu) {
  using R = TPozycjaRodzaj;
  // The lines are copied so that RozliczZaliczki can change them without touching the caller's
  // vector.
  std::vector<TPozycjaParagonu> p = pozycjeParagonu;
  const TNaglowekParagonu n = nagParagonu;
  RozliczZaliczki(p, kZaliczkiOdejmij);

  return Transakcja([&] {
    for (const auto& l : p) {
      // Only plain goods lines are sent here, with names fitted to 34 characters; deposit lines
      // follow after all of them.
      if (l.rodzaj != R::Pozycja) continue;
      if (!Sekwencja(QStringLiteral("Błąd %1 linii paragonu:").arg(l.nr), LiniaTowaru(l.nr, l, 34)))
        return false;
    }
    if (!LinieKaucji(p)) return false;
    if (!n.nip.isEmpty() &&
        !Sekwencja(QStringLiteral("Błąd ustawiania NIP nabywcy:"), "1$N" + pole(n.nip) + '\r'))
      return false;

    const auto flaga = [](std::int64_t kwota) { return kwota >= 1 ? QByteArray("1") : QByteArray("0"); };
    // Transfer and other payments are summed in 64 bits into one "other" amount: przelew 500 and
    // pl_inna 250 give 750, whose flag is "1" because it is at least 1.
    const std::int64_t inne = std::int64_t{n.przelew} + n.pl_inna;
    // The flags list returned deposits before taken ones, while the amounts below list taken
    // deposits before returned ones.
    QByteArray z = "1;0;0;0;" + flaga(n.gotowka) + ';' + flaga(n.karta) + ';' + flaga(n.karnet) + ';' +
                   flaga(inne) + ';' + flaga(n.kaucje_zwrot) + ';' + flaga(n.kaucje_pobranie) + ";0$x001\r";
    z += "#vardum:" + NumerStopki(n.nr) + "\r\r\r\r\r";
    z += '\r';
    z += n.karnet > 0 ? pole(QStringLiteral("/ KARTA PRZEDPŁ.")) + '\r' : QByteArray("\r");
    // The "INNA" label wins even when a transfer is also present.
    z += n.pl_inna > 0   ? QByteArray("/ INNA\r")
         : n.przelew > 0 ? QByteArray("/ PRZELEW\r")
                         : QByteArray("\r");
    z += kwota(n.total) + "/0/";
    // The amounts follow in the order cash, card, prepaid card, other, deposits taken, deposits
    // returned.
    for (std::int64_t k : {std::int64_t{n.gotowka}, std::int64_t{n.karta}, std::int64_t{n.karnet}, inne,
                           std::int64_t{n.kaucje_pobranie}, std::int64_t{n.kaucje_zwrot}}) {
      z += kwotaNieujemna(k) + '/';
    }
    z += "0/";
    return ZamknijParagon(z);
  });
}

bool TDrukarkaFiskalnaPosnetT::Transakcja(const std::function<bool()>& tresc) {
  // A failed opening returns at once without the cancel payload.
  if (!Sekwencja(QStringLiteral("Błąd otwarcia paragonu:"), "0$h")) return false;
  bool ok = false;
  try {
    // An exception derived from std::exception counts as a failure, so the open receipt is
    // cancelled rather than left open.
    ok = tresc();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Anuluj();
  return ok;
}

bool TDrukarkaFiskalnaPosnetT::LinieKaucji(const std::vector<TPozycjaParagonu>& p) {
  // Every taken deposit is sent before any returned one, whatever their order in the vector.
  for (TPozycjaRodzaj rodzaj : {TPozycjaRodzaj::KaucjaPobranie, TPozycjaRodzaj::KaucjaZwrot}) {
    for (const auto& l : p) {
      if (l.rodzaj != rodzaj) continue;
      if (!Sekwencja(QStringLiteral("Błąd %1 linii kaucji:").arg(l.nr), LiniaKaucji(l))) return false;
    }
  }
  return true;
}

bool TDrukarkaFiskalnaPosnetT::ZamknijParagon(const QByteArray& payload) {
  // The previous time-out is put back after the close.
  const std::uint32_t timeout = tran->TimeOut();
  tran->setTimeOut(20000);
  const bool zamkniety = Sekwencja(QStringLiteral("Błąd zamknięcia paragonu:"), payload);
  tran->setTimeOut(timeout);
  return zamkniety;
}

bool TDrukarkaFiskalnaPosnetT::SprawdzStatus() {
  // A single DLE byte goes out unframed, and one raw status byte comes back.
  if (!tran || !tran->_wyslij(QByteArray(1, framing::DLE))) {
    komunikat(QStringLiteral("Nieudana próba sprawdzenia statusu drukarki fiskalnej!"));
    return false;
  }
  std::uint8_t status = 0;
  if (tran->_odczytaj(status) <= 0) {
    komunikat(QStringLiteral("Brak odpowiedzi na sprawdzenie statusu drukarki fiskalnej!"));
    return false;
  }
  QString tekst;
  // Each condition that is set adds a line, and trimming drops the leading break. Status 0x06
  // therefore shows only the paper message, and 0x04 alone passes.
  if (!(status & 0x04)) tekst += QStringLiteral("Drukarka fiskalna w trybie offline!");
  if (status & 0x02)
    tekst += QStringLiteral("\r\nBrak papieru lub rozładowany akumulator drukarki fiskalnej!");
  if (status & 0x01) tekst += QStringLiteral("\r\nBłąd mechanizmu/sterownika drukarki fiskalnej!");
  tekst = tekst.trimmed();
  if (tekst.isEmpty()) return true;
  komunikat(tekst);
  return false;
}

QString TDrukarkaFiskalnaPosnetT::Identyfikacja() {
  QByteArray odp;
  if (!tran || !tran->wyslij(QByteArray("#v"))) return QString();
  tran->odczytaj(odp);
  // The result is the text after ESC "P" "1#R", up to the stop string if one is present; when the
  // marker is absent, an empty string is returned with no message.
  const QByteArray marker = kMarkerOdpowiedzi + "1#R";
  const qsizetype start = odp.indexOf(marker);
  if (start < 0) return QString();
  QByteArray reszta = odp.mid(start + marker.size());
  const qsizetype stop = reszta.indexOf(tran->StopStr());
  if (stop >= 0) reszta.truncate(stop);
  return zUrzadzenia(reszta);
}

bool TDrukarkaFiskalnaPosnetT::OdczytStawekVat(TdrukarkaStawkiVAT& stawki) {
  const QString prefiks = QStringLiteral("Błąd pobierania stawek VAT.");
  if (!tran || !tran->wyslij(QByteArray("23#s"), true)) {
    komunikat(prefiks);
    return false;
  }
  QByteArray odp;
  if (!tran->odczytaj(odp)) {
    komunikat(prefiks + QStringLiteral(" (brak odpowiedzi)"));
    return false;
  }
  const qsizetype start = odp.indexOf(kMarkerOdpowiedzi + "2#X");
  const QList<QByteArray> czesci = start < 0 ? QList<QByteArray>() : odp.mid(start).split('/');
  // From the marker onward, the answer must split on "/" into exactly 18 parts; parts 1 to 7 hold
  // the rates of letters A to G, so part 3 maps to "C".
  if (czesci.size() != 18) {
    komunikat(prefiks + QStringLiteral(" (błędna odpowiedź)"));
    return false;
  }
  for (int i = 1; i <= 7; ++i) {
    bool ok = false;
    const double stawka = czesci[i].trimmed().toDouble(&ok);
    if (!ok) continue;
    // Rates 100 and 98.99 are passed as exempt. Unparsable parts and rates without an index are
    // skipped, and the call still succeeds.
    const bool zwolniona = std::fabs(stawka - 100.0) < 0.001 || std::fabs(stawka - 98.99) < 0.001;
    const int idx = IndeksStawki(stawka, zwolniona);
    if (idx >= 0) stawki[idx] = QString(QLatin1Char(static_cast<char>('A' + i - 1)));
  }
  return true;
}

bool TDrukarkaFiskalnaPosnetT::OtworzKasetke() {
  return Sekwencja(QStringLiteral("Błąd otwierania szuflady:"), "1$d");
}

bool TDrukarkaFiskalnaPosnetT::Raport(const QString& prefiks, const QByteArray& payload,
                                      std::uint32_t timeout) {
  if (!tran) return Sekwencja(prefiks, payload);
  tran->setTimeOut(timeout);
  const bool ok = Sekwencja(prefiks, payload);
  // The time-out is always reset to 10 s, whatever it was before.
  tran->setTimeOut(10000);
  return ok;
}

bool TDrukarkaFiskalnaPosnetT::RaportDobowy(const QDate& data) {
  return Raport(QStringLiteral("Błąd drukowania raporu dobowego"), "1;" + DataRaportu(data) + "#r", 20000);
}

bool TDrukarkaFiskalnaPosnetT::SynchronizujCzas(const QDateTime& czas) {
  return Raport(QStringLiteral("Błąd ustawiania czasu drukarki:"), CzasZegara(czas) + "$c" + NumerKasy(),
                30000);
}

bool TDrukarkaFiskalnaPosnetT::RaportOkresowy(const QDate& dt1, const QDate& dt2, QChar tylko_podsumowanie) {
  // Only "T" asks for the summary form "1".
  const QByteArray tak = tylko_podsumowanie == QLatin1Char('T') ? "1" : "0";
  return Raport(QStringLiteral("Błąd drukowania raportu okresowego:"),
                DataRaportu(dt1) + ';' + DataRaportu(dt2) + ';' + tak + "#o", 30000);
}

bool TDrukarkaFiskalnaPosnetT::RaportMiesieczny(const QDate& data, QChar tylko_podsumowanie) {
  // The same date is sent as both start and end; "T" selects "7", anything else "6".
  const QByteArray tak = tylko_podsumowanie == QLatin1Char('T') ? "7" : "6";
  return Raport(QStringLiteral("Błąd drukowania raportu miesięcznego:"),
                DataRaportu(data) + ';' + DataRaportu(data) + ';' + tak + "#o" + NumerKasy(), 30000);
}

bool TDrukarkaFiskalnaPosnetT::RaportZmianowy(QChar zerujacy, const QString& zmiana) {
  // "T" selects "0"; any other value sends "23".
  const QByteArray tryb = zerujacy == QLatin1Char('T') ? "0" : "23";
  // A blank operator name is replaced by "KASJER", then fitted to DlugoscKasjera characters.
  const QString kasjer = op.trimmed().isEmpty() ? QStringLiteral("KASJER") : op.trimmed();
  return Raport(QStringLiteral("Błąd drukowania raportu zmianowego:"),
                tryb + "#k" + pole(zmiana, 8) + '\r' + pole(kasjer, DlugoscKasjera()) + '\r', 30000);
}

}  // namespace vardum::fiscal
