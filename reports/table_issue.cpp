/*
 * Builds the table issue document from a table's basket. `zapytanieWydania` assembles the
 * statement, `czytajWydanie` reads its rows and the firm's logo in one transaction, and
 * `ukladWydania` lays them out for the sheet or the narrow strip. The query returns one row per
 * component, and the layout relies on that order: each basket row becomes one group showing
 * quantity, price and value, followed by its component lines. The total adds each group only once.
 * `drukujWydanie` passes reading and layout to `drukujRaport` as a lambda, and plays the issue
 * sound after a printed document.
 */
#include "reports/table_issue.h"

#include "db/connection.h"
#include "db/print_history.h"
#include "reports/format.h"
#include "reports/report_bands.h"
#include "util/formats.h"
#include "util/sql_filter.h"

#include <QRegularExpression>

namespace vardum::reports {
namespace {

// Besides the strip width, this value also gates the logo: the header draws it only when the width
// is larger, so the narrow layout never shows one.
constexpr double kWaski = 70;  // the narrow layout's strip, mm

// A basket row yields one result row per component, or one row with NULL component fields when it
// has none. ILE_POW counts the enabled related items of a service row (`TYP` 'U'), and ID_MAG_POW
// is the largest of their ids, which is the item's own id when there is only one. Goods rows get 0
// and NULL. The aggregate is why `zapytanieWydania` groups by every other column.
constexpr const char* kZapytanie =
    "select K.ID, K.NAZWA, K.ILOSC, K.CENA, K.J_M, P.ID as JEST_POW, M.NAZWA as NAZWA_POW,\r\n"
    "M.ID as ID_MAG, P.ILOSC as ILOSC_POW, M.JM,\r\n"
    "cast(count(U.ID_MAGAZYNU) as D_BIGINT) as ILE_POW, max(U.ID_MAGAZYNU) as ID_MAG_POW\r\n"
    "from JXT_KOSZYK K\r\n"
    "left join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID\r\n"
    "left join MAGAZYN M on M.ID = P.ID_MAG\r\n"
    "left join USLUGI_POWIAZANE U on K.TYP = 'U' and U.ID_USLUGI = K.ID_MAG and U.WYLACZONA = 'N'\r\n"
    "where K.ID_SPRZEDAZY = :ID_SPRZEDAZY and\r\n"
    "K.STOLIK = :STOLIK\r\n";

constexpr const char* kLogo = "select LOGO from FIRMA where ID = :ID";

// Quantities: up to four decimals, no trailing zeros ("0.####").
QString ilosc(long double v) {
  // Example: 2.5 becomes "2.5000", and the pattern strips "000", giving "2.5". For 10, "10.0000"
  // loses ".0000" and gives "10".
  return QString::number(static_cast<double>(v), 'f', 4).remove(QRegularExpression("\\.?0+$"));
}

// A component line is printed unless components are left out, the row has
// none, or it is just the service's single configured related item.
bool drukujSkladowa(const ParametryWydania& p, const WierszWydania& w) {
  // Example: a service with one related item whose component is that same item (`ilePow` 1,
  // `idMag` == `idMagPow`) is skipped. With two related items, or a component different from the
  // single one, the line prints.
  return !p.pomijaj_skladowe && w.jestPow && (w.ilePow != 1 || w.idMag != w.idMagPow);
}

QString liniaSkladowej(const WierszWydania& w) {
  return "- " + w.nazwaPow + " (" + ilosc(w.iloscPow) + " " + w.jmPow.trimmed() + ")";
}

// `y` is the next free height in mm from the band's top, and each `zmierz` returns the height the
// texts take so far.
Pasmo naglowekWydania(const ParametryWydania& p, const QImage& logo, const QDateTime& teraz,
                      double szerokosc) {
  Pasmo n(RodzajPasma::NaglowekStrony);
  double y = 0;
  // Only on the sheet: the logo sits at the top left at 30×15 mm, and the date prints
  // right-aligned beside it.
  if (!logo.isNull() && szerokosc > kWaski) {
    n.pola.push_back(PoleObrazu{QRectF(0, 0, 30, 15), logo});
    y = 0;
  }
  n.tekst(QRectF(0, y, szerokosc, 0), teraz.toString("yyyy-MM-dd hh:mm"), czcionkaRaportu(8),
          Wyrownanie::DoPrawej);
  y = n.zmierz();
  // With a logo, the title starts below its 15 mm even when the date line is shorter.
  if (!logo.isNull() && szerokosc > kWaski) y = std::max(y, 15.0);
  n.tekst(QRectF(0, y, szerokosc, 0), QStringLiteral("DOKUMENT WYDANIA"), czcionkaRaportu(14, true),
          Wyrownanie::DoSrodka);
  y = n.zmierz();
  if (!p.pytanie.trimmed().isEmpty()) {
    n.tekst(QRectF(0, y, szerokosc, 0), p.pytanie, czcionkaRaportu(10), Wyrownanie::DoSrodka);
    y = n.zmierz();
  }
  // The rule sits 0.5 mm under the last text, and the band is 1.5 mm taller than the text, so the
  // rule fits inside it.
  n.linia(0, y + 0.5, szerokosc);
  n.wysokoscMm = y + 1.5;
  return n;
}

Pasmo podsumowanieWydania(long double suma, double szerokosc) {
  const std::vector<Kolumna> k{{0, szerokosc * 0.5, Wyrownanie::DoLewej},
                               {szerokosc * 0.5, szerokosc * 0.5, Wyrownanie::DoPrawej}};
  Pasmo s = wierszKolumn(RodzajPasma::Podsumowanie, k, {QStringLiteral("Razem:"), kwotaWaluty(suma)},
                         czcionkaRaportu(10, true));
  s.linia(0, 0, szerokosc);
  s.potomne.push_back(podpisy({QString(), QString()},
                              {QStringLiteral("/ sporządził /"), QStringLiteral("/ podpis /")}, szerokosc));
  return s;
}

}  // namespace

std::string zapytanieWydania(const std::optional<std::vector<long long>>& wybrane) {
  std::string s = kZapytanie;
  // Only ids are turned into the condition. Without `wybrane`, every row of the table and sales
  // point is read.
  if (wybrane) s += "and (" + util::SqlListFilter("K.ID", *wybrane) + ")\r\n";
  // Positions 1–10 are every non-aggregate column. Ordering by K.ID keeps a basket row's component
  // rows adjacent, which is what the layout's group test needs.
  return s + "group by 2, 1, 3, 4, 5, 6, 7, 8, 9, 10\r\norder by 1, 6";
}

DaneWydania czytajWydanie(db::TDM1& dm, int firma, const ParametryWydania& p) {
  DaneWydania d;
  db::Transaction tr = dm.newTransaction(db::TxKind::Concurrency);
  db::Query q(tr, zapytanieWydania(p.wybrane));
  q.setParam("ID_SPRZEDAZY", p.bar);
  q.setParam("STOLIK", p.stolik);
  q.open();
  // An empty result leaves `wiersze` empty, and the layout then gives no pages.
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    WierszWydania w;
    w.id = q.field("ID").toInt();
    w.nazwa = q.field("NAZWA").toQString();
    w.ilosc = q.field("ILOSC").toNumber();
    w.cena = q.field("CENA").toNumber();
    w.jm = q.field("J_M").toQString().trimmed();
    // `jestPow` is true only when a component row was joined, i.e. P.ID is not NULL.
    w.jestPow = !q.field("JEST_POW").isNull();
    w.nazwaPow = q.field("NAZWA_POW").toQString();
    w.idMag = q.field("ID_MAG").toInt();
    w.iloscPow = q.field("ILOSC_POW").toNumber();
    w.jmPow = q.field("JM").toQString();
    w.ilePow = q.field("ILE_POW").toInt();
    w.idMagPow = q.field("ID_MAG_POW").toInt();
    d.wiersze.push_back(std::move(w));
  }
  db::Query logo(tr, kLogo);
  logo.setParam("ID", firma);
  logo.open();
  // With no firm row, a NULL LOGO, or data QImage cannot load, the image stays null and the header
  // draws no logo.
  if (!logo.isEmpty() && !logo.field("LOGO").isNull()) {
    const db::Bytes b = logo.field("LOGO").toBytes();
    d.logo.loadFromData(reinterpret_cast<const uchar*>(b.data.data()), static_cast<int>(b.data.size()));
  }
  tr.commit();
  return d;
}

ModelWydruku ukladWydania(UkladWydania u, const ParametryWydania& p, const DaneWydania& d,
                          const QDateTime& teraz) {
  const bool waski = u == UkladWydania::Waski;
  const double szer = waski ? kWaski : kSzerokoscA4;
  Raport r;
  r.drukujPusty = false;
  // Only the narrow strip takes the station's left margin and no right margin; the sheet keeps the
  // report's default page.
  if (waski) {
    r.strona.lewyMm = p.marginesMm;
    r.strona.prawyMm = 0;
  }
  r.naglowekStrony = naglowekWydania(p, d.logo, teraz, szer);
  // Sheet columns as x-offset and width in mm: Lp., Nazwa, Ilość, Cena, Wartość, ending at 190.
  // The narrow layout does not use them.
  const std::vector<Kolumna> k{{0, 12, Wyrownanie::DoPrawej},
                               {15, 95, Wyrownanie::DoLewej},
                               {110, 22, Wyrownanie::DoPrawej},
                               {132, 28, Wyrownanie::DoPrawej},
                               {160, 30, Wyrownanie::DoPrawej}};
  if (!waski && !d.wiersze.empty())
    r.naglowekKolumn =
        naglowekKolumn(k, {QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("Ilość"),
                           QStringLiteral("Cena"), QStringLiteral("Wartość")});
  long double suma = 0;
  int lp = 0;
  for (std::size_t i = 0; i < d.wiersze.size(); ++i) {
    const WierszWydania& w = d.wiersze[i];
    // One group per basket row: its components follow as details, and the
    // row counts once in the total however many components it has.
    if (i == 0 || w.id != d.wiersze[i - 1].id) {
      // Example: 2 × 12.50 adds 25.00 once, even if the row brings three component rows.
      const long double wartosc = w.ilosc * w.cena;
      suma += wartosc;
      // On the strip, the bold name goes on one line, with "quantity x price  value" right-aligned
      // beneath it.
      if (waski) {
        Pasmo g(RodzajPasma::NaglowekGrupy);
        g.tekst(QRectF(0, 0, szer, 0), w.nazwa, czcionkaRaportu(9, true));
        const double y = g.zmierz();
        g.tekst(QRectF(0, y, szer, 0),
                QString::fromStdString(util::FormatQuantity(w.ilosc)) + " x" + kwota2(w.cena) + "  " +
                    kwotaWaluty(wartosc),
                czcionkaRaportu(9), Wyrownanie::DoPrawej);
        r.tresc.push_back(g);
      } else {
        // `lp` numbers groups, not query rows.
        r.tresc.push_back(wierszKolumn(
            RodzajPasma::NaglowekGrupy, k,
            {QString::number(++lp), w.nazwa, QString::fromStdString(util::FormatQuantity(w.ilosc)),
             kwota2(w.cena), kwota2(wartosc)},
            czcionkaRaportu(10)));
      }
    }
    if (drukujSkladowa(p, w)) {
      Pasmo s(RodzajPasma::Szczegoly);
      // Components are indented 3 mm on the strip and 20 mm on the sheet.
      s.tekst(QRectF(waski ? 3 : 20, 0, szer - (waski ? 3 : 20), 0), liniaSkladowej(w), czcionkaRaportu(8));
      r.tresc.push_back(s);
    }
  }
  r.podsumowanie = podsumowanieWydania(suma, szer);
  if (!waski) r.stopkaStrony = stopkaRaportu(p.podpis_wydruku);
  // Because `drukujPusty` is false, no rows gives no pages.
  return r.rozloz(QStringLiteral("DOKUMENT WYDANIA - ") + p.pytanie);
}

WynikRaportu drukujWydanie(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                           UkladWydania u, const ParametryWydania& p, const CelRaportu& cel) {
  // Printout number: the strip records `kWydrukStolikBonownik`, the sheet `kWydrukStolik`.
  const int nr = u == UkladWydania::Waski ? db::kWydrukStolikBonownik : db::kWydrukStolik;
  const WynikRaportu w = drukujRaport(
      dm, stacja, td, nr,
      [&] { return ukladWydania(u, p, czytajWydanie(dm, stacja.firma, p), QDateTime::currentDateTime()); },
      cel);
  // The sound plays only when something was printed and a player was given.
  if (w.wydrukowano && p.dzwiek) p.dzwiek->graj(platform::kDzwiekWydania);
  return w;
}

db::ListaSql tekstySqlWydania() {
  return {
      {"Table issue document: all rows", zapytanieWydania(std::nullopt)},
      {"Table issue document: chosen rows", zapytanieWydania(std::vector<long long>{1, 2})},
      {"Table issue document: logo", kLogo},
  };
}

}  // namespace vardum::reports
