/*
 * Drives Posnet printers over their tab-separated text protocol. Ramka builds each payload; Rozkaz
 * sends it through tran, waits for the answer and turns a '?' error field into a komunikat
 * message. Each higher operation is a chain of Rozkaz calls that stops at the first false. Polacz
 * must run first, because it installs the Posnet start string, stop string and checksum on the
 * transport. Reports and printouts clear the print queue first, a receipt is cancelled with Anuluj
 * when any step fails or throws, and confirmations print through form 42 with numbered form lines.
 */
#include "fiscal/posnet_driver.h"

#include "fiscal/error_texts.h"
#include "fiscal/formats.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace vardum::fiscal {
namespace {

using format::liczba;
using format::pole;

const QString kPrefiksKolejki = QStringLiteral("Błąd czyszczenia kolejki wydruku:");
const QString kPrefiksWydruku = QStringLiteral("Błąd wydruku:");

QByteArray dataPosnet(const QDate& d) {
  // The year is zero-padded to 4 digits, the month and day to 2, joined with '-'.
  return liczba(d.year()).rightJustified(4, '0') + '-' + liczba(d.month()).rightJustified(2, '0') + '-' +
         liczba(d.day()).rightJustified(2, '0');
}

// Sends one character, such as the Y/N flags of the reports, as a field.
QByteArray znak(QChar c) { return pole(QString(c)); }

// "na" + name cut to 34 + "[" + rate cut to 4 + "]"
QByteArray nazwaZeStawka(const TPozycjaParagonu& p) {
  // The name is cut to 34 characters and the rate description to 4.
  return "na" + pole(p.nazwa, 34) + '[' + pole(p.VatOpis, 4) + ']';
}

int indeksVat(const TPozycjaParagonu& p) {
  // The letter becomes a zero-based index: 'A' is 0 and 'C' is 2. An empty Vat counts as 'A'.
  const QChar litera = p.Vat.isEmpty() ? QLatin1Char('A') : p.Vat.at(0);
  return litera.unicode() - 'A';
}

}  // namespace

QByteArray TDrukarkaFiskalnaPosnetP::Ramka(const QByteArray& rozkaz,
                                           const std::vector<QByteArray>& argumenty) {
  // The command name and each argument are followed by TAB, and empty arguments are dropped: ("a",
  // {"", "x1"}) gives "a\tx1\t".
  QByteArray payload = rozkaz + framing::TAB;
  for (const auto& arg : argumenty) {
    if (!arg.isEmpty()) payload += arg + framing::TAB;
  }
  return payload;
}

bool TDrukarkaFiskalnaPosnetP::Polacz() {
  // The base connection is made first; the Posnet framing is installed on the transport only after
  // it succeeds.
  if (!TDrukarkaFiskalna::Polacz()) return false;
  tran->setStartStr(framing::posnetStart());
  tran->setStopStr(framing::posnetStop());
  tran->setFuncCRC(&framing::appendPosnetCrc);
  // The connection counts as made only when the printer passes the state check.
  return SprawdzStatus();
}

bool TDrukarkaFiskalnaPosnetP::Rozkaz(const QString& prefiks, const QByteArray& rozkaz,
                                      const std::vector<QByteArray>& argumenty, QByteArray& odp) {
  // Cleared so that a caller never reads an answer left from an earlier command.
  odp.clear();
  const QString naglowek = prefiks + QLatin1Char(' ') + QString::fromLatin1(rozkaz);
  // The message uses poloczony to tell a lost connection apart from a failed send.
  if (!tran || !tran->wyslij(Ramka(rozkaz, argumenty))) {
    komunikat(naglowek +
              (tran && tran->poloczony()
                   ? QStringLiteral(" (błąd wysyłania)")
                   : QStringLiteral(" (podczas wysyłania nastąpiło zerwanie połączenia z drukarką)")));
    return false;
  }
  if (!tran->odczytaj(odp)) {
    // Any partial answer received is added to the message.
    const QString czesc = odp.isEmpty() ? QString() : QStringLiteral(", odp:") + zUrzadzenia(odp);
    komunikat(naglowek + czesc +
              (tran->poloczony()
                   ? QStringLiteral(" (błąd komunikacji, drukarka nieodpowiedziała w wyznaczonym czasie)")
                   : QStringLiteral(" (nastąpiło zerwanie połączenia z drukarką)")));
    return false;
  }
  // A '?' anywhere in the answer marks an error. The code is the text after it up to the next TAB,
  // so "…?5\t" gives 5, which is looked up in the Posnet table. A non-number becomes -1, and a
  // code of 0 or below shows the raw answer instead.
  const qsizetype pytajnik = odp.indexOf('?');
  if (pytajnik >= 0) {
    qsizetype koniec = odp.indexOf(framing::TAB, pytajnik + 1);
    if (koniec < 0) koniec = odp.size();
    bool ok = false;
    int kod = odp.mid(pytajnik + 1, koniec - pytajnik - 1).toInt(&ok);
    if (!ok) kod = -1;
    komunikat(naglowek + QLatin1Char(' ') +
              (kod > 0 ? TekstBledu(TabelaBledow::Posnet, kod) : zUrzadzenia(odp)));
    return false;
  }
  return true;
}

bool TDrukarkaFiskalnaPosnetP::Rozkaz(const QString& prefiks, const QByteArray& rozkaz,
                                      const std::vector<QByteArray>& argumenty) {
  QByteArray odp;
  return Rozkaz(prefiks, rozkaz, argumenty, odp);
}

bool TDrukarkaFiskalnaPosnetP::CzyscKolejke() { return Rozkaz(kPrefiksKolejki, "prncancel"); }

void TDrukarkaFiskalnaPosnetP::Anuluj() {
  // The open transaction is cancelled without waiting for the answer.
  if (tran) tran->wyslij(QByteArray("prncancel\t"));
}

bool TDrukarkaFiskalnaPosnetP::DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                                             const TNaglowekParagonu& nagParagonu) {
  using R = TPozycjaRodzaj;
  std::vector<TPozycjaParagonu> p = pozycjeParagonu;
  const TNaglowekParagonu n = nagParagonu;
  // Online printers settle advances themselves; other printers get them subtracted from the lines.
  RozliczZaliczki(p, online ? kZaliczkiDrukarka : kZaliczkiOdejmij);

  // Failures up to and including the opening return without Anuluj; everything after the opening
  // is cancelled on failure.
  if (!CzyscKolejke()) return false;
  if (!Rozkaz(QStringLiteral("Błąd ustawiania stopki wydruku:"), "ftrcfg", {"cc "})) return false;
  const QString prefiksOtwarcia = QStringLiteral("Błąd otwarcia paragonu:");
  // A receipt with no positive total but a deposit return opens a deposit-only transaction.
  const bool tylkoZwrotKaucji = n.total <= 0 && n.kaucje_zwrot >= 1;
  if (!Rozkaz(prefiksOtwarcia, tylkoZwrotKaucji ? "trpackinit" : "trinit")) return false;

  bool ok = false;
  try {
    ok = [&] {
      if (!n.nip.isEmpty() && !Rozkaz(prefiksOtwarcia, "trnipset", {"ni" + pole(n.nip, 15)})) return false;

      // Goods value per VAT index, needed for the wa field of the advance lines.
      std::map<int, std::int64_t> sumyVat;
      for (const auto& l : p) {
        if (l.rodzaj != R::Pozycja) continue;
        const QString prefiks = QStringLiteral("Błąd %1 linii paragonu:").arg(l.nr);
        if (!Rozkaz(prefiks, "trline",
                    {nazwaZeStawka(l), "vt" + liczba(indeksVat(l)), "pr" + liczba(l.cena),
                     "il" + format::ilosc(l.ilosc, FormatSett.toLatin1())}))
          return false;
        sumyVat[indeksVat(l)] += l.wartosc;
      }
      for (const auto& l : p) {
        if (l.rodzaj != R::Zaliczka) continue;
        const QString prefiks = QStringLiteral("Błąd %1 linii zaliczek:").arg(l.nr);
        const int vt = indeksVat(l);
        if (!Rozkaz(
                prefiks, "tradvance",
                {nazwaZeStawka(l), "vt" + liczba(vt), "pr" + liczba(l.wartosc), "wa" + liczba(sumyVat[vt])}))
          return false;
        sumyVat[vt] -= l.wartosc;
      }
      // Sends every line of one deposit kind. Returns get an extra "ne1", and the quantity is
      // truncated to a whole number.
      const auto kaucje = [&](const QByteArray& rozkaz, R rodzaj) {
        for (const auto& l : p) {
          if (l.rodzaj != rodzaj) continue;
          std::vector<QByteArray> args{"na" + pole(l.nazwa)};
          if (rodzaj == R::KaucjaZwrot) args.push_back("ne1");
          args.push_back("pr" + liczba(l.cena));
          args.push_back("il" + liczba(static_cast<std::int64_t>(l.ilosc)));
          if (!Rozkaz(QStringLiteral("Błąd %1 linii kaucji:").arg(l.nr), rozkaz, args)) return false;
        }
        return true;
      };
      // Deposits taken are sent before deposits returned.
      if (!kaucje("trpack", R::KaucjaPobranie) || !kaucje("trpack", R::KaucjaZwrot)) return false;

      const QString prefiksPlatnosci = QStringLiteral("Błąd dodawania formy płatności:");
      struct Platnosc {
        std::int32_t kwota;
        const char* typ;
        const char* nazwa;
      };
      const Platnosc platnosci[] = {{n.gotowka, "ty0", nullptr},
                                    {n.karta, "ty2", nullptr},
                                    {n.karnet, "ty6", "forma pł./karta przedpł."},
                                    {n.pl_inna, "ty6", "forma pł./inna"},
                                    {n.przelew, "ty8", nullptr}};
      for (const auto& pl : platnosci) {
        // Zero and negative amounts are not sent. Both karnet and pl_inna use type ty6 and are
        // told apart by the name field.
        if (pl.kwota <= 0) continue;
        std::vector<QByteArray> args{pl.typ, "wa" + liczba(pl.kwota)};
        if (pl.nazwa) args.push_back("na" + pole(QString::fromUtf8(pl.nazwa)));
        args.push_back("re0");
        if (!Rozkaz(prefiksPlatnosci, "trpayment", args)) return false;
      }

      // Summed in 64 bits so that five 32-bit amounts cannot overflow. The fp field is clamped at
      // 0.
      const std::int64_t suma = std::int64_t{n.gotowka} + n.karta + n.karnet + n.przelew + n.pl_inna;
      std::vector<QByteArray> koniec{"to" + liczba(n.total)};
      // The op and om fields are sent only for amounts of at least 1.
      if (n.kaucje_pobranie >= 1) koniec.push_back("op" + liczba(n.kaucje_pobranie));
      if (n.kaucje_zwrot >= 1) koniec.push_back("om" + liczba(n.kaucje_zwrot));
      koniec.push_back("fp" + liczba(suma < 0 ? 0 : suma));
      koniec.push_back("fe0");
      if (!Rozkaz(QStringLiteral("Błąd zamknięcia paragonu:"), "trend", koniec)) return false;

      // After the closing, the deposit lines are sent again with trpackprnend, but only when the
      // total is positive.
      if (n.total > 0) {
        if (!kaucje("trpackprnend", R::KaucjaPobranie) || !kaucje("trpackprnend", R::KaucjaZwrot))
          return false;
      }

      const QString prefiksStopki = QStringLiteral("Błąd zamknięcia paragonu:");
      // Two footer lines: the receipt number cut to 25, then a line with a single space.
      if (!Rozkaz(prefiksStopki, "trftrln", {"id25", "naNr vardum.erp: " + pole(n.nr, 25)})) return false;
      if (!Rozkaz(prefiksStopki, "trftrln", {"id25", "na "})) return false;

      const std::uint32_t timeout = tran->TimeOut();
      // The footer end gets a 20-second timeout, and the previous value is put back right after
      // the call.
      tran->setTimeOut(20000);
      const bool koniecOk = Rozkaz(prefiksStopki, "trftrend");
      tran->setTimeOut(timeout);
      return koniecOk;
    }();
  } catch (const std::exception&) {
    ok = false;
  }
  // Any failure or exception after the opening cancels the transaction, without waiting for an
  // answer.
  if (!ok) Anuluj();
  return ok;
}

bool TDrukarkaFiskalnaPosnetP::SprawdzStatus() {
  QByteArray odp;
  if (!Rozkaz(QStringLiteral("Błąd sprawdzania statusu drukarki fiskalnej!"), "!sdev", {}, odp)) return false;
  // The trailing TAB makes each match exact, so "pr1\t" cannot match inside "pr10\t".
  if (odp.contains("ds1\t")) {
    komunikat(QStringLiteral("Drukarka fiskalna w menu!"));
    return false;
  }
  if (odp.contains("ds2\t")) {
    komunikat(QStringLiteral("Drukarka fiskalna oczekuje na reakcję!"));
    return false;
  }
  if (!Rozkaz(QStringLiteral("Błąd sprawdzania statusu mechanizmu drukarki fiskalnej!"), "!sprn", {}, odp))
    return false;
  if (odp.contains("pr3\t") || odp.contains("pr10\t")) {
    komunikat(QStringLiteral("Podniesiona pokrywa drukarki fiskalnej!"));
    return false;
  }
  if (odp.contains("pr4\t") || odp.contains("pr5\t")) {
    komunikat(QStringLiteral("Brak papieru drukarki fiskalnej!"));
    return false;
  }
  // Only pr0 counts as ready; any other mechanism state is reported as an error.
  if (odp.contains("pr0\t")) return true;
  komunikat(QStringLiteral("Błąd mechanizmu drukarki fiskalnej!"));
  return false;
}

QString TDrukarkaFiskalnaPosnetP::Identyfikacja() {
  QByteArray odp;
  // Sent without Rozkaz, so failures produce no message. The result of the read is ignored, and
  // whatever arrived is parsed.
  if (!tran || !tran->wyslij(QByteArray("sid\t"))) return QString();
  tran->odczytaj(odp);
  const qsizetype start = odp.indexOf(QByteArray(1, framing::STX) + "sid");
  if (start < 0) return QString();
  const QList<QByteArray> pola = odp.mid(start).split(framing::TAB);
  QString wynik;
  // Only the two fields after "sid" are read. nm goes in front and vr after a '/', so nm "X" and
  // vr "1.0" give "X/1.0".
  for (int i = 1; i <= 2 && i < pola.size(); ++i) {
    const QByteArray& pole = pola[i];
    if (pole.startsWith("nm")) wynik = zUrzadzenia(pole.mid(2)) + wynik;
    if (pole.startsWith("vr")) wynik += QLatin1Char('/') + zUrzadzenia(pole.mid(2));
  }
  return wynik;
}

bool TDrukarkaFiskalnaPosnetP::OdczytStawekVat(TdrukarkaStawkiVAT& stawki) {
  QByteArray odp;
  if (!Rozkaz(QStringLiteral("Błąd pobierania stawek VAT."), "vatget", {}, odp)) return false;
  const qsizetype start = odp.indexOf(QByteArray(1, framing::STX) + "vatget\t");
  if (start < 0) {
    komunikat(QStringLiteral("Błąd pobierania stawek VAT. (błędna odpowiedź)"));
    return false;
  }
  const QList<QByteArray> pola = odp.mid(start).split(framing::TAB);
  for (int i = 1; i < pola.size(); ++i) {
    const QByteArray& f = pola[i];
    // A field such as "vA23" gives letter A and rate 23. Letters outside A–G, case ignored, and
    // rates that do not parse are skipped.
    if (f.size() <= 2 || f.at(0) != 'v') continue;
    const char litera = QChar::fromLatin1(f.at(1)).toUpper().toLatin1();
    if (litera < 'A' || litera > 'G') continue;
    bool ok = false;
    const double stawka = f.mid(2).toDouble(&ok);
    if (!ok) continue;
    // A rate within 0.001 of 100 sets IndeksStawki's second argument. A negative index leaves the
    // rates unchanged.
    const int idx = IndeksStawki(stawka, std::fabs(stawka - 100.0) < 0.001);
    if (idx >= 0) stawki[idx] = QString(QLatin1Char(litera));
  }
  return true;
}

bool TDrukarkaFiskalnaPosnetP::OtworzKasetke() {
  return Rozkaz(QStringLiteral("Błąd otwierania szuflady:"), "opendrwr");
}

bool TDrukarkaFiskalnaPosnetP::RaportDobowy(const QDate& data) {
  if (!CzyscKolejke()) return false;
  return Rozkaz(QStringLiteral("Błąd wydruku raportu dobowego:"), "dailyrep", {"da" + dataPosnet(data)});
}

bool TDrukarkaFiskalnaPosnetP::SynchronizujCzas(const QDateTime& czas) {
  const QTime t = czas.time();
  const QByteArray tekst = dataPosnet(czas.date()) + ';' + liczba(t.hour()).rightJustified(2, '0') + ':' +
                           liczba(t.minute()).rightJustified(2, '0');
  return Rozkaz(QStringLiteral("Błąd ustawiania czasu drukarki:"), "rtcset", {"da" + tekst});
}

bool TDrukarkaFiskalnaPosnetP::RaportOkresowy(const QDate& dt1, const QDate& dt2, QChar tylko_podsumowanie) {
  if (!CzyscKolejke()) return false;
  return Rozkaz(QStringLiteral("Błąd wydruku raportu okresowego:"), "periodicrepbydates",
                {"fd" + dataPosnet(dt1), "td" + dataPosnet(dt2), "su" + znak(tylko_podsumowanie)});
}

bool TDrukarkaFiskalnaPosnetP::RaportMiesieczny(const QDate& data, QChar tylko_podsumowanie) {
  if (!CzyscKolejke()) return false;
  return Rozkaz(QStringLiteral("Błąd wydruku raportu miesiecznego:"), "monthlyrep",
                {"da" + dataPosnet(data), "su" + znak(tylko_podsumowanie)});
}

bool TDrukarkaFiskalnaPosnetP::RaportZmianowy(QChar zerujacy, const QString& zmiana) {
  if (!CzyscKolejke()) return false;
  return Rozkaz(QStringLiteral("Błąd wydruku raportu zmianowego:"), "shiftrep",
                {"sh" + pole(zmiana), "zr" + znak(zerujacy)});
}

// ---------------------------------------------------------------------------
// Form 42 confirmations

bool TDrukarkaFiskalnaPosnetP::FormStart() { return Rozkaz(kPrefiksWydruku, "formstart", {"fn42", "fh0"}); }

// Sends command cm0 to form 42; every confirmation puts it between groups of lines.
bool TDrukarkaFiskalnaPosnetP::FormCm0() { return Rozkaz(kPrefiksWydruku, "formcmd", {"fn42", "cm0"}); }

bool TDrukarkaFiskalnaPosnetP::FormLine(const QByteArray& tekst, int id) {
  std::vector<QByteArray> args;
  // An empty text leaves out the s1 field, so only the form and line id are sent.
  if (!tekst.isEmpty()) args.push_back("s1" + tekst);
  args.push_back("fn42");
  args.push_back("fl" + liczba(id));
  return Rozkaz(kPrefiksWydruku, "formline", args);
}

bool TDrukarkaFiskalnaPosnetP::FormBarcode(const QByteArray& kod) {
  return Rozkaz(kPrefiksWydruku, "formbarcode", {"fn42", "bc" + kod});
}

bool TDrukarkaFiskalnaPosnetP::FormEnd() { return Rozkaz(kPrefiksWydruku, "formend", {"fn42"}); }

bool TDrukarkaFiskalnaPosnetP::Potwierdzenie(const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                                             const QString& kuracjusz, const QString& pokoj,
                                             const QString& bar) {
  if (!CzyscKolejke() || !FormStart() || !FormCm0()) return false;
  if (!kuracjusz.isEmpty() && !pokoj.isEmpty()) {
    if (!FormLine(pole(kuracjusz + QStringLiteral("  Pokój: ") + pokoj), 25)) return false;
  } else if (!kuracjusz.isEmpty() || !pokoj.isEmpty()) {
    if (!FormLine(pole(kuracjusz.isEmpty() ? pokoj : kuracjusz), 10)) return false;
  }
  if (!bar.isEmpty() && !FormLine(pole(bar), 19)) return false;
  if (!FormLine(pole(oper), 23) || !FormCm0()) return false;
  long double suma = 0;
  for (const auto& r : w) {
    // The same row filter as in the Novitus printout: zaznaczony set to anything but "T" skips the
    // row.
    if (r.zaznaczony && *r.zaznaczony != QLatin1String("T")) continue;
    if (!FormLine(pole(r.nazwa, 34), 11)) return false;
    const long double wartosc = r.ilosc * r.cena;
    suma += wartosc;
    const QString linia = format::liczbaTekst(r.ilosc) + QLatin1Char(' ') + r.jm + QStringLiteral(" x ") +
                          format::waluta(r.cena) + QStringLiteral(" = ") + format::waluta(wartosc);
    if (!FormLine(pole(linia), 27) || !FormCm0()) return false;
  }
  // The sequence stops at the first failed step, and FormEnd runs only when every form command
  // before it succeeded.
  return FormLine(pole(format::waluta(suma)), 47) && FormCm0() &&
         FormLine(pole(kuracjusz.isEmpty() ? QStringLiteral("ODBIORCY") : kuracjusz), 56) && FormCm0() &&
         FormCm0() && FormLine(QByteArray(), 55) && FormEnd();
}

bool TDrukarkaFiskalnaPosnetP::PotwierdzenieWZ(const QString& oper, std::int32_t id_wz) {
  const auto zrodlo = Srodowisko().dokumenty;
  if (!zrodlo) throw std::logic_error("PotwierdzenieWZ: no document source");
  const auto wz = zrodlo->dokumentWZ(id_wz);
  if (!wz || wz->linie.empty()) return false;
  // A document without lines returns false before anything is sent. A missing document source
  // throws.
  if (!CzyscKolejke() || !FormStart() || !FormCm0() || !FormLine(pole(wz->NR_CALY), 4)) return false;
  if (!wz->OPIS.isEmpty() && !FormLine(pole(wz->OPIS), 10)) return false;
  if (!FormLine(pole(oper), 23) || !FormCm0()) return false;
  for (const auto& l : wz->linie) {
    if (!FormLine(pole(l.NAZWA, 34), 11)) return false;
    if (!FormLine(format::ilosc(l.ILOSC, FormatSett.toLatin1()) + ' ' + pole(l.J_M), 27) || !FormCm0())
      return false;
  }
  return FormLine("ODBIORCY", 56) && FormCm0() && FormCm0() && FormLine(QByteArray(), 55) && FormEnd();
}

bool TDrukarkaFiskalnaPosnetP::PotwierdzeniePosilki(const QString& oper, const QString& posilek,
                                                    const QString& dieta, const QString& data,
                                                    const QString& godzina, const QString& bc) {
  if (!CzyscKolejke() || !FormStart() || !FormCm0()) return false;
  if (!FormLine(pole(posilek, 34), 11) || !FormLine("diety " + pole(dieta, 30), 16)) return false;
  if (!FormLine(' ' + pole(data, 16) + '\n' + pole(godzina, 10), 9) || !FormCm0()) return false;
  if (!FormLine(pole(oper, 31), 23) || !FormCm0()) return false;
  // The barcode is sent only when given, cut to 15 characters.
  if (!bc.isEmpty() && !FormBarcode(pole(bc, 15))) return false;
  return FormEnd();
}

bool TDrukarkaFiskalnaPosnetP::PotwierdzenieKomercja(const QString&, const QString& pacjent,
                                                     const QString& zabieg, const QString& data,
                                                     const QString& godzina) {
  // A fixed chain of form lines with the treatment, date, time and patient inserted. The first
  // parameter is not read.
  return CzyscKolejke() && FormStart() && FormCm0() && FormLine(" wykonania zabiegu", 0) && FormCm0() &&
         FormLine(": " + pole(QStringLiteral("Zabieg komercyjny")), 16) &&
         FormLine(": " + pole(zabieg, 32), 11) &&
         FormLine(": " + pole(data, 14) + "\n: " + pole(godzina, 8), 9) && FormCm0() &&
         FormLine(": " + pole(pacjent, 32), 25) && FormCm0() && FormCm0() && FormLine(QByteArray(), 55) &&
         FormLine("klienta", 56) && FormCm0() && FormEnd();
}

}  // namespace vardum::fiscal
