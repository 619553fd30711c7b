/*
 * Builds the sales-by-payment-form report for one operator. czytajRozliczenie sums the amounts per
 * payment code over the days od to doDnia. ukladRozliczenia lays the sums out as one row per code,
 * then a sales total, a basket total and signature lines. drukujSprzedazWgPlatnosci wires both
 * into drukujRaport, taking the series from td.pytanie, the operator's id from td.id_tabeli and
 * the operator's name from td.tlo.
 */
#include "reports/settlement.h"

#include "db/connection.h"
#include "db/print_history.h"
#include "reports/format.h"
#include "reports/report_bands.h"

#include <cmath>

namespace vardum::reports {
namespace {

// Ordered by the payment forms' order key: a code without a payment form
// (no name, key 9999) comes after every known form.
const char* kZapytanie =
    "select iif(X.RODZAJ = '|', 'KOSZYK', PL.NAZWA) as RODZAJ_NAZWA, X.RODZAJ, coalesce(PL.KOLEJNOSC, 9999) "
    "as "
    "KOLEJNOSC,\r\n"
    "       cast(sum(X.KWOTA) as D_KWOTA4) as KWOTA\r\n"
    "from (select PL.RODZAJ, PL.KWOTA\r\n"
    "      from DET_NAG P\r\n"
    "      left join DET_NAG_PL PL on PL.ID_NAG = P.ID\r\n"
    "      left join DET_ANUL A on A.ID_NAG = P.ID\r\n"
    "      where P.DATA_WPISU between :DT1 and :DT2 and P.FIRMA = :FIRMA and P.SERIA = :SERIA and A.ID_NAG "
    "is "
    "null\r\n"
    "        and P.ID_ZATWIERDZIL = :ID_OPERATOR\r\n"
    "      union all\r\n"
    "      select PL.RODZAJ, PL.KWOTA\r\n"
    "      from FK_NAG F\r\n"
    "      left join FK_NAG_PL PL on PL.ID_NAG = F.ID\r\n"
    "      where F.DATA_WPISU between :DT1 and :DT2 and F.FIRMA = :FIRMA\r\n"
    "        and (F.SERIA = :SERIA or (F.SERIA = 'ZL' and F.REJESTR_ZAPISUJACY = :SERIA)) and F.ID_OPERATORA "
    "= "
    ":ID_OPERATOR\r\n"
    "      union all\r\n"
    "      select K.PLATNOSC, K.NETTO\r\n"
    "      from KS_NAG K\r\n"
    "      where K.DATA_WPISU between :DT1 and :DT2 and K.FIRMA = :FIRMA\r\n"
    "        and (K.TYP = :SERIA or (K.TYP = 'ZL' and K.REJESTR_ZLECAJACY = :SERIA)) and K.ID_OPERATORA = "
    ":ID_OPERATOR\r\n"
    "      union all\r\n"
    "      select '|', S.ILOSC * S.CENA - S.ILOSC * S.CENA * S.RABAT / 100\r\n"
    "      from KURACJUSZE_KOSZYK S\r\n"
    "      join KURACJUSZE KU on KU.ID = S.ID_KURACJUSZA\r\n"
    "      join TYP_POBYTU T on T.ID = KU.TYP_POBYTU\r\n"
    "      where S.DATA_WPISU between :DT1 and :DT2 and T.FIRMA = :FIRMA and S.SERIA = :SERIA and S.OPERATOR "
    "= "
    ":OPERATOR) X\r\n"
    "left join FK_FORMY_PL PL on PL.KLUCZ = X.RODZAJ\r\n"
    "group by 1, 2, 3\r\n"
    "order by 3, 1 nulls last, 2";

// Rounds to two decimals through double: 12.3456 gives 1234.56, rounded to 1235, so 12.35.
long double r2(long double v) { return std::round(static_cast<double>(v * 100)) / 100.0L; }

}  // namespace

// Sums the operator's not-cancelled receipts, invoices and corrections, plus basket rows under
// code '|' named KOSZYK, each worth quantity × price less the discount percent (2 × 50 at 10%
// gives 90). Rows come ordered by the payment forms' order key, then name.
std::vector<WierszRozliczenia> czytajRozliczenie(db::TDM1& dm, int firma, const std::string& seria,
                                                 int idOperatora, const std::string& operator_, QDate od,
                                                 QDate doDnia) {
  // The query runs in its own read-only transaction from dm.
  db::Query q = dm.newQuery(db::TxKind::ReadOnly, kZapytanie);
  q.setParam("DT1", QDateTime(od, QTime(0, 0)));
  // The end is the last moment of doDnia, so the last day is included in full.
  q.setParam("DT2", QDateTime(doDnia, QTime(23, 59, 59, 999)));
  q.setParam("FIRMA", firma);
  q.setParam("SERIA", seria);
  q.setParam("ID_OPERATOR", idOperatora);
  // Basket rows are matched by the operator's name, while the documents are matched by id.
  q.setParam("OPERATOR", operator_);
  q.open();
  std::vector<WierszRozliczenia> w;
  for (q.first(); !q.isEmpty() && !q.eof(); q.next())
    w.push_back({q.field("RODZAJ_NAZWA").toQString().trimmed(), q.field("RODZAJ").toQString().trimmed(),
                 q.field("KOLEJNOSC").toInt(), q.field("KWOTA").toNumber()});
  return w;
}

ModelWydruku ukladRozliczenia(const std::vector<WierszRozliczenia>& w, const util::TWydruk& td,
                              const QImage& logo, const QDateTime& teraz, double marginesMm) {
  // The description is the printout's title, " - ", then the series.
  const QString opis = QString::fromStdString(td.tytul) + " - " + QString::fromStdString(td.pytanie);
  Raport r;
  r.strona.lewyMm = marginesMm;
  r.drukujPusty = false;
  Pasmo t = tytulRaportu(logo, {QStringLiteral("SPRZEDAŻ"), QStringLiteral(" w/g płatności"), opis}, teraz);
  Pasmo op(RodzajPasma::Potomny);
  // The operator's name goes in bold in a child band under the title, with 3 mm below it.
  op.tekst(QRectF(0, 0, kSzerokoscA4, 0), QString::fromStdString(td.tlo), czcionkaRaportu(11, true));
  op.wysokoscMm = op.zmierz() + 3;
  t.potomne.push_back(op);
  r.tytul = t;
  // Two columns: name from 0 to 120 mm on the left, amount from 120 to 190 mm on the right,
  // together the full kSzerokoscA4.
  const std::vector<Kolumna> k{{0, 120, Wyrownanie::DoLewej}, {120, 70, Wyrownanie::DoPrawej}};
  long double suma_sp = 0, suma_koszyk = 0;
  for (const WierszRozliczenia& x : w) {
    r.tresc.push_back(
        wierszKolumn(RodzajPasma::Szczegoly, k, {x.nazwa, kwotaWaluty(x.kwota)}, czcionkaRaportu(10)));
    // Rows whose code equals kRodzajKoszyk add to the basket total and all others to sales. Each
    // running sum is rounded to two decimals after every addition, so binary residues do not
    // accumulate.
    long double& s = x.rodzaj == kRodzajKoszyk ? suma_koszyk : suma_sp;
    s = r2(s + x.kwota);
  }
  Pasmo p = wierszKolumn(RodzajPasma::Podsumowanie, k, {"Sprzedaż razem:", kwotaWaluty(suma_sp)},
                         czcionkaRaportu(10, true));
  // A rule across the full width at the top of the summary separates it from the rows.
  p.linia(0, 0, kSzerokoscA4);
  p.potomne.push_back(wierszKolumn(RodzajPasma::Potomny, k, {"Koszyk razem:", kwotaWaluty(suma_koszyk)},
                                   czcionkaRaportu(10, true)));
  // Two signature slots: the operator's name above "sporządził", nothing above "zatwierdził".
  p.potomne.push_back(podpisy({QString::fromStdString(td.tlo)},
                              {QStringLiteral("/ sporządził /"), QStringLiteral("/ zatwierdził /")}));
  r.podsumowanie = p;
  // The job's title repeats the description after "Obroty w/g pracownika ".
  return r.rozloz(QStringLiteral("Obroty w/g pracownika ") + opis);
}

WynikRaportu drukujSprzedazWgPlatnosci(db::TDM1& dm, const db::StationContext& stacja,
                                       const util::TWydruk& td, double marginesMm, const CelRaportu& cel) {
  // The reading and layout run inside drukujRaport's try, after the start record, so a query error
  // becomes the result's message.
  return drukujRaport(
      dm, stacja, td, db::kWydrukSprzedazWgPlatnosci,
      [&] {
        const auto w = czytajRozliczenie(dm, stacja.firma, td.pytanie, td.id_tabeli, td.tlo, td.dt1.date(),
                                         td.dt2.date());
        // No logo is passed; the title's timestamp is the moment of laying out.
        return ukladRozliczenia(w, td, {}, QDateTime::currentDateTime(), marginesMm);
      },
      cel);
}

}  // namespace vardum::reports
