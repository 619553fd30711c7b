/*
 * Drives Novitus receipts and non-fiscal printouts on top of the Posnet Thermal base.
 * DrukujParagon settles advances according to the model class from Klasa(Wersja()). Inside
 * Transakcja it then sends the buyer's NIP, the goods lines, the advance lines, the deposit lines,
 * the payments and the closing through Sekwencja, stopping at the first failure. Each confirmation
 * builds a list of payloads: LiniaWydruku text lines and the separator lines kLinia255 and
 * kLinia254. It passes that list to WydrukNiefiskalny, which wraps it in the start and end
 * commands.
 */
#include "fiscal/novitus_driver.h"

#include "fiscal/formats.h"

#include <stdexcept>

namespace vardum::fiscal {
namespace {

using format::kwota;
using format::liczba;
using format::pole;

const QString kPrefiksWydruku = QStringLiteral("Błąd wydruku:");

}  // namespace

const QByteArray TDrukarkaFiskalnaNovitus::kStartWydruku("0;200;0;8$w");
const QByteArray TDrukarkaFiskalnaNovitus::kKoniecWydruku("1;200;0;0$w");
const QByteArray TDrukarkaFiskalnaNovitus::kLinia255("200;255;0;0;0;0;0$w");
const QByteArray TDrukarkaFiskalnaNovitus::kLinia254("200;254;0;0;0;0;0$w");

QByteArray TDrukarkaFiskalnaNovitus::LiniaWydruku(const QByteArray& tekst) {
  // A text payload is the fixed prefix, the text and a carriage return.
  return "200;0;0;0;0;0;0$w" + tekst + '\r';
}

TDrukarkaFiskalnaNovitus::KlasaModelu TDrukarkaFiskalnaNovitus::Klasa(const QString& wersja) {
  // Matching runs on the upper-cased identification, and the first hit wins: "Vento x" gives
  // {kZaliczkiOdejmij, 34}. A text matching neither list gets Novitus mode with 54-character
  // names.
  const QString w = wersja.toUpper();
  static const char* const odejmujace[] = {"HD E/", "HDE/",   "VIVO",  "VENTO",   "WIKING",
                                           "VEGA",  "QUARTO", "DELIO", "DEON E/", "DEONE/"};
  for (const char* m : odejmujace) {
    if (w.contains(QLatin1String(m))) return {kZaliczkiOdejmij, 34};
  }
  if (w.contains(QLatin1String("HD ONLINE/")) || w.contains(QLatin1String("HD II ONLINE/"))) {
    return {kZaliczkiNovitus, 34};
  }
  return {kZaliczkiNovitus, 54};
}

bool TDrukarkaFiskalnaNovitus::DrukujParagon(const std::vector<TPozycjaParagonu>& pozycjeParagonu,
                                             const TNaglowekParagonu& nagParagonu) {
  using R = TPozycjaRodzaj;
  // Copied because RozliczZaliczki changes the lines in place.
  std::vector<TPozycjaParagonu> p = pozycjeParagonu;
  const TNaglowekParagonu n = nagParagonu;
  const KlasaModelu klasa = Klasa(Wersja());
  RozliczZaliczki(p, klasa.trybZaliczek);

  return Transakcja([&] {
    if (!n.nip.isEmpty() &&
        !Sekwencja(QStringLiteral("Błąd ustawiania NIP nabywcy:"), "100;1$z" + pole(n.nip) + '\r')) {
      return false;
    }
    std::int64_t suma = 0;
    // The line number sent is the position in the whole list, other kinds included: in [goods,
    // advance, goods] the second goods line goes as 3.
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& l = p[i];
      if (l.rodzaj != R::Pozycja) continue;
      if (!Sekwencja(QStringLiteral("Błąd %1 linii paragonu:").arg(l.nr),
                     LiniaTowaru(static_cast<int>(i) + 1, l, klasa.dlugoscNazwy))) {
        return false;
      }
      suma += l.wartosc;
    }
    for (const auto& l : p) {
      if (l.rodzaj != R::Zaliczka) continue;
      // The running total is lowered before it is printed, so each advance line carries the goods
      // value left after it. With goods of 10000 and advances of 3000 then 2000, the lines show
      // 7000 and then 5000.
      suma -= l.wartosc;
      const QByteArray z = "1;@z" + pole(l.nazwa, klasa.dlugoscNazwy) + '[' + pole(l.VatOpis, 4) + "]\r" +
                           pole(l.Vat) + '\r' + kwota(l.wartosc) + '/' + kwota(suma) + '/';
      if (!Sekwencja(QStringLiteral("Błąd %1 linii zaliczek:").arg(l.nr), z)) return false;
    }
    // Deposit lines go after the advances and before the payments.
    if (!LinieKaucji(p)) return false;
    const struct {
      const char* kod;
      std::int32_t kwota;
      const char* opis;
    } platnosci[] = {{"1;0$b", n.gotowka, ""},
                     {"1;1$b", n.karta, ""},
                     {"1;4$b", n.karnet, "KARTA PRZEDPŁ."},
                     {"1;4$b", n.pl_inna, "INNA"},
                     {"1;8$b", n.przelew, ""}};
    for (const auto& pl : platnosci) {
      // Zero and negative amounts are not sent. karnet and pl_inna share the code "1;4$b" and
      // differ only in their description text.
      if (pl.kwota < 1) continue;
      const QByteArray b = pl.kod + kwota(pl.kwota) + '/' + pole(QString::fromUtf8(pl.opis)) + '\r';
      if (!Sekwencja(QStringLiteral("Błąd dodawania formy płatności:"), b)) return false;
    }
    // The closing carries the operator cut to 31, a footer line with NumerStopki of the receipt
    // number, and the receipt total.
    return ZamknijParagon("1;0;1;0$e" + pole(op, 31) + '\r' + "#vardum:" + NumerStopki(n.nr) + '\r' + "0/" +
                          kwota(n.total) + '/');
  });
}

bool TDrukarkaFiskalnaNovitus::OtworzKasetke() {
  return Sekwencja(QStringLiteral("Błąd otwierania szuflady:"), "1$d", true);
}

bool TDrukarkaFiskalnaNovitus::WydrukNiefiskalny(const std::vector<QByteArray>& linie) {
  // Each payload is sent only while every earlier one succeeded.
  bool ok = Sekwencja(kPrefiksWydruku, kStartWydruku);
  for (std::size_t i = 0; ok && i < linie.size(); ++i) ok = Sekwencja(kPrefiksWydruku, linie[i]);
  if (ok) ok = Sekwencja(kPrefiksWydruku, kKoniecWydruku);
  // After a failure the end command is sent without reading its answer, so the printer leaves the
  // printout; this is skipped when there is no transport.
  if (!ok && tran) tran->wyslij(kKoniecWydruku);
  return ok;
}

bool TDrukarkaFiskalnaNovitus::Potwierdzenie(const std::vector<TPotwierdzenieWiersz>& w, const QString& oper,
                                             const QString& kuracjusz, const QString& pokoj,
                                             const QString& bar) {
  std::vector<QByteArray> l;
  if (!kuracjusz.isEmpty() && !pokoj.isEmpty()) {
    l.push_back(
        LiniaWydruku(pole(QStringLiteral("Klient ") + kuracjusz + QStringLiteral("  Pokój: ") + pokoj)));
  } else if (!kuracjusz.isEmpty() || !pokoj.isEmpty()) {
    l.push_back(LiniaWydruku(pole(QStringLiteral("Opis ") + (kuracjusz.isEmpty() ? pokoj : kuracjusz))));
  }
  if (!bar.isEmpty()) l.push_back(LiniaWydruku(pole(QStringLiteral("Z ") + bar)));
  l.push_back(LiniaWydruku(pole(QStringLiteral("Operator ") + oper)));
  long double suma = 0;
  for (const auto& r : w) {
    // A row with zaznaczony set to anything but "T" is left out; a row without zaznaczony is
    // printed.
    if (r.zaznaczony && *r.zaznaczony != QLatin1String("T")) continue;
    // The value is computed in long double and added to the total printed in the payment line.
    const long double wartosc = r.ilosc * r.cena;
    suma += wartosc;
    l.push_back(LiniaWydruku(pole(QStringLiteral("Nazwa ") + r.nazwa.left(34))));
    l.push_back(LiniaWydruku(pole(QStringLiteral("Ilość ") + format::liczbaTekst(r.ilosc) + QLatin1Char(' ') +
                                  r.jm + QStringLiteral(" x ") + format::waluta(r.cena) +
                                  QStringLiteral(" = ") + format::waluta(wartosc))));
    // Each row is followed by a 255 separator line.
    l.push_back(kLinia255);
  }
  l.push_back(LiniaWydruku(pole(QStringLiteral("Płatność ") + format::waluta(suma))));
  l.push_back(LiniaWydruku(
      pole(QStringLiteral("Podpis ") + (kuracjusz.isEmpty() ? QStringLiteral("ODBIORCY") : kuracjusz))));
  l.push_back(kLinia255);
  l.push_back(kLinia254);
  return WydrukNiefiskalny(l);
}

bool TDrukarkaFiskalnaNovitus::PotwierdzenieWZ(const QString& oper, std::int32_t id_wz) {
  const auto zrodlo = Srodowisko().dokumenty;
  // A missing document source throws. A missing or empty document returns false with nothing sent
  // to the printer.
  if (!zrodlo) throw std::logic_error("PotwierdzenieWZ: no document source");
  const auto wz = zrodlo->dokumentWZ(id_wz);
  if (!wz || wz->linie.empty()) return false;
  // The printout opens with a separator before the document code.
  std::vector<QByteArray> l{kLinia255, LiniaWydruku(pole(QStringLiteral("Kod ") + wz->NR_CALY))};
  if (!wz->OPIS.isEmpty()) l.push_back(LiniaWydruku(pole(QStringLiteral("Opis ") + wz->OPIS)));
  l.push_back(LiniaWydruku(pole(QStringLiteral("Operator ") + oper)));
  l.push_back(kLinia255);
  for (const auto& p : wz->linie) {
    l.push_back(LiniaWydruku(pole(QStringLiteral("Nazwa ") + p.NAZWA.left(34))));
    l.push_back(LiniaWydruku(pole(QStringLiteral("Ilość ")) + format::ilosc(p.ILOSC, FormatSett.toLatin1()) +
                             ' ' + pole(p.J_M)));
    l.push_back(kLinia255);
  }
  // The signature line is sent raw, without pole.
  l.push_back(LiniaWydruku("Podpis ODBIORCY"));
  l.push_back(kLinia255);
  l.push_back(kLinia255);
  l.push_back(kLinia254);
  return WydrukNiefiskalny(l);
}

bool TDrukarkaFiskalnaNovitus::PotwierdzeniePosilki(const QString& oper, const QString& posilek,
                                                    const QString& dieta, const QString& data,
                                                    const QString& godzina, const QString& bc) {
  std::vector<QByteArray> l{kLinia255,
                            LiniaWydruku("Nazwa " + pole(posilek, 34)),
                            LiniaWydruku("Typ diety " + pole(dieta, 30)),
                            LiniaWydruku("Data " + pole(data, 16) + " Godzina " + pole(godzina, 10)),
                            kLinia255,
                            LiniaWydruku("Operator " + pole(oper, 31)),
                            kLinia255};
  // The barcode goes as its own 252 payload with the code cut to 15, after the last separator.
  if (!bc.isEmpty()) l.push_back("200;252;0;0;0;0;0$w" + pole(bc, 15) + '\r');
  return WydrukNiefiskalny(l);
}

bool TDrukarkaFiskalnaNovitus::PotwierdzenieKomercja(const QString&, const QString& pacjent,
                                                     const QString& zabieg, const QString& data,
                                                     const QString& godzina) {
  // All lines here are fixed texts with the given fields inserted; date and time share one
  // payload, split by a line feed.
  return WydrukNiefiskalny({LiniaWydruku("Opis  wykonania zabiegu"), kLinia255,
                            LiniaWydruku("Typ : Zabieg komercyjny"),
                            LiniaWydruku("Nazwa : " + pole(zabieg, 32)),
                            LiniaWydruku("Z : " + pole(data, 14) + "\n: " + pole(godzina, 8)),
                            LiniaWydruku("Klient : " + pole(pacjent, 32)), kLinia255, kLinia254,
                            LiniaWydruku("Podpis klienta"), kLinia255});
}

}  // namespace vardum::fiscal
