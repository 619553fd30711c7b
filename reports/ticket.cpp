/*
 * Builds the kitchen and bar order ticket. `zapytanieBonu` assembles the statement from
 * `ParametryBonu`, `czytajWierszeBonu` reads it into `WierszBonu` rows, and `ukladBonu` lays them
 * out in a 70 mm strip. Rows arrive ordered by course, order number, basket row and component. The
 * layout compares each row with the previous one to open a course heading, an order heading when
 * several orders mix, and a line per basket row and per component. On a normal ticket, rows
 * already sent are struck through.
 */
#include "reports/ticket.h"

#include "db/connection.h"
#include "reports/bands.h"

#include <QRegularExpression>

#include <algorithm>

namespace vardum::reports {
namespace {

constexpr double kSzerokosc = 70;  // the ticket's strip, mm

Czcionka czcionka(double punkty, bool pogrubiona = false, bool kursywa = false, bool podkreslona = false,
                  bool przekreslona = false) {
  Czcionka c;
  c.punkty = punkty;
  c.pogrubiona = pogrubiona;
  c.kursywa = kursywa;
  c.podkreslona = podkreslona;
  c.przekreslona = przekreslona;
  return c;
}

// Quantities: up to four decimals, no trailing zeros ("0.####").
QString ilosc(long double v) {
  return QString::number(static_cast<double>(v), 'f', 4).remove(QRegularExpression("\\.?0+$"));
}

Pasmo jednaLinia(RodzajPasma r, double x, const QString& t, const Czcionka& c,
                 Wyrownanie w = Wyrownanie::DoLewej) {
  Pasmo p(r);
  p.tekst(QRectF(x, 0, kSzerokosc - x, 0), t, c, w);
  return p;
}

// A row already carrying a print number, on a normal ticket (not an extra copy and not a course
// release), was sent before and is shown struck through.
bool skreslony(const ParametryBonu& p, const WierszBonu& w) {
  return !p.kopiaDodatkowa && p.kolejnosc.empty() && w.wydrukNr.has_value();
}

// A component line is printed unless components are left out, the row has
// none, or it is just the service's single configured related item.
bool drukujSkladowa(const ParametryBonu& p, const WierszBonu& w) {
  return !p.pomijaj_skladowe && w.jestPow && (w.ilePow != 1 || w.idMag != w.idMagPow);
}

// The order heading shows the row's own number. An unsent row on an extra copy gets "BEZ
// DRUKOWANIA", since an extra copy assigns no number. Otherwise it gets the number being sent now.
QString podpisZamowienia(const ParametryBonu& p, const WierszBonu& w) {
  if (w.wydrukNr) return QStringLiteral("ZAMÓWIENIE %1").arg(*w.wydrukNr);
  if (p.kopiaDodatkowa) return QStringLiteral("BEZ DRUKOWANIA");
  return QStringLiteral("ZAMÓWIENIE %1").arg(p.nr_nowe);
}

}  // namespace

std::string zapytanieBonu(const ParametryBonu& p) {
  std::string s =
      "select K.KOLEJNOSC, K.WYDRUK_NR, K.ID, K.ILOSC, K.NAZWA, K.OPERATOR, P.ID as JEST_POW,\r\n"
      "M.NAZWA as NAZWA_POW, M.ID as ID_MAG, P.ILOSC as ILOSC_POW, M.JM, K.WYDRUK_OPIS,\r\n"
      "cast(count(U.ID_MAGAZYNU) as D_BIGINT) as ILE_POW, max(U.ID_MAGAZYNU) as ID_MAG_POW\r\n"
      "from JXT_KOSZYK K\r\n"
      "left join JXT_KOSZYK_POW P on P.ID_JXT_KOSZYK = K.ID\r\n"
      "left join MAGAZYN M on M.ID = P.ID_MAG\r\n"
      "left join USLUGI_POWIAZANE U on K.TYP = 'U' and U.ID_USLUGI = K.ID_MAG and U.WYLACZONA = 'N'\r\n"
      "where STOLIK = :STOLIK\r\n"
      "and ID_SPRZEDAZY = :BAR\r\n";
  // A normal ticket keeps only rows whose goods (`TYP` 'M') or service (`TYP` 'U') point to this
  // printer. An extra copy skips the filter so every item shows, and BONOWNIK is then left
  // unbound.
  if (!p.kopiaDodatkowa)
    s += "and coalesce((select M1.BONOWNIK from MAGAZYN M1 where M1.ID = K.ID_MAG and K.TYP = 'M'),\r\n"
         "  (select U1.BONOWNIK from USLUGI U1 where U1.ID = K.ID_MAG and K.TYP = 'U')) = :BONOWNIK\r\n";
  switch (p.jakie) {
    case TJakie::Wybrane:
      s += "and " + p.lista_id + "\r\n";
      break;
    case TJakie::Nowe:
      s += "and WYDRUK_NR is null\r\n";
      // Narrowed to the rows of a request (the tablets' print marks).
      if (!p.lista_id.empty()) s += "and " + p.lista_id + "\r\n";
      break;
    case TJakie::Wszystkie:
      // The course letter is a value of the caller's course list; quotes are
      // doubled all the same.
      if (!p.kolejnosc.empty()) {
        std::string k;
        // Example: the letter A'B becomes A''B inside the literal.
        for (char c : p.kolejnosc) k += c == '\'' ? std::string("''") : std::string(1, c);
        s += "and K.KOLEJNOSC = '" + k + "'\r\n";
      } else {
        s += "\r\n";
      }
      if (!p.lista_id.empty()) s += "and " + p.lista_id + "\r\n";
      break;
  }
  // Positions 1–12 are every non-aggregate column.
  s += "group by 1,2,3,4,5,6,7,8,9,10,11,12\r\n";
  // Higher order numbers come first within a course. Normal tickets put unsent rows before them,
  // and extra copies put them last.
  s += p.kopiaDodatkowa ? "order by K.KOLEJNOSC, K.WYDRUK_NR desc nulls last, K.ID, P.ID"
                        : "order by K.KOLEJNOSC, K.WYDRUK_NR desc nulls first, K.ID, P.ID";
  return s;
}

std::vector<WierszBonu> czytajWierszeBonu(db::TDM1& dm, const ParametryBonu& p) {
  db::Query q = dm.newQuery(db::TxKind::ReadOnly, zapytanieBonu(p));
  q.setParam("BAR", p.bar);
  q.setParam("STOLIK", p.wybranyStolik);
  if (!p.kopiaDodatkowa) q.setParam("BONOWNIK", p.wybranaDrukarka);
  q.open();
  std::vector<WierszBonu> w;
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    WierszBonu r;
    r.kolejnosc = q.field("KOLEJNOSC").toQString();
    // A NULL number stays empty, so unsent rows compare equal to each other and differ from every
    // numbered row.
    if (!q.field("WYDRUK_NR").isNull()) r.wydrukNr = q.field("WYDRUK_NR").toInt();
    r.id = q.field("ID").toInt();
    r.ilosc = q.field("ILOSC").toNumber();
    r.nazwa = q.field("NAZWA").toQString();
    r.kelner = q.field("OPERATOR").toQString();
    r.jestPow = !q.field("JEST_POW").isNull();
    r.nazwaPow = q.field("NAZWA_POW").toQString();
    r.idMag = q.field("ID_MAG").toInt();
    r.iloscPow = q.field("ILOSC_POW").toNumber();
    r.jm = q.field("JM").toQString();
    r.wydrukOpis = q.field("WYDRUK_OPIS").toQString();
    r.ilePow = q.field("ILE_POW").toInt();
    r.idMagPow = q.field("ID_MAG_POW").toInt();
    w.push_back(std::move(r));
  }
  return w;
}

// Comparing against the first row is enough to find a second distinct value. An empty vector gives
// false.
bool wieleZamowien(const std::vector<WierszBonu>& w) {
  for (const WierszBonu& r : w)
    if (r.wydrukNr != w.front().wydrukNr) return true;
  return false;
}

// The checks run in priority order. Example: no copy, no course, `nr_nowe` 0, and every row
// numbered 7 gives "ZAMÓWIENIE 7".
QString tytulBonu(const ParametryBonu& p, const std::vector<WierszBonu>& w) {
  if (p.kopiaDodatkowa) return QStringLiteral("KOPIA ZAMÓWIENIA");
  if (!p.kolejnosc.empty()) return QStringLiteral("WYDANIE");
  if (p.nr_nowe > 0) return QStringLiteral("ZAMÓWIENIE %1").arg(p.nr_nowe);
  if (wieleZamowien(w)) return QStringLiteral("ZAMÓWIENIE");
  if (!w.empty() && w.front().wydrukNr) return QStringLiteral("ZAMÓWIENIE %1").arg(*w.front().wydrukNr);
  return QStringLiteral("ZAMÓWIENIE");
}

ModelWydruku ukladBonu(const ParametryBonu& p, const std::vector<WierszBonu>& w, const QDateTime& teraz) {
  Raport r;
  r.drukujPusty = false;
  r.strona.lewyMm = p.marginesMm;
  r.strona.prawyMm = 0;

  Pasmo naglowek(RodzajPasma::NaglowekStrony);
  double y = 0;
  // Each header line goes below the previous one. `rozciagaj` lets the text grow to its measured
  // height before `zmierz` moves `y` down.
  auto linia = [&](const QString& t, const Czcionka& c, Wyrownanie a) {
    naglowek.tekst(QRectF(0, y, kSzerokosc, 0), t, c, a).rozciagaj = true;
    y = naglowek.zmierz();
  };
  linia(tytulBonu(p, w), czcionka(14), Wyrownanie::DoSrodka);
  linia(teraz.toString("yyyy-MM-dd hh:mm"), czcionka(8), Wyrownanie::DoSrodka);
  linia(p.stolik, czcionka(10, false, true), Wyrownanie::DoPrawej);
  naglowek.linia(0, y + 0.5, kSzerokosc);
  naglowek.wysokoscMm = y + 1.5;
  // The typed remark follows the header as a child band, and only when it is not blank.
  if (!p.opis.trimmed().isEmpty())
    naglowek.potomne.push_back(jednaLinia(RodzajPasma::Potomny, 0, p.opis, czcionka(10, false, true)));
  r.naglowekStrony = naglowek;

  const bool wiele = wieleZamowien(w);
  std::vector<QString> kelnerzy;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const WierszBonu& x = w[i];
    // The tests cascade. Example: rows (course A, no number, id 5), (A, no number, 5), (A, 3, 2).
    // The second row is only a further component of row 5; the third opens a new order and a new
    // row.
    const bool nowyKurs = i == 0 || x.kolejnosc != w[i - 1].kolejnosc;
    const bool noweZamowienie = nowyKurs || x.wydrukNr != w[i - 1].wydrukNr;
    const bool nowyWiersz = noweZamowienie || x.id != w[i - 1].id;
    const bool s = skreslony(p, x);
    if (nowyKurs) {
      Pasmo g = jednaLinia(RodzajPasma::NaglowekGrupy, 0, x.kolejnosc, czcionka(10, true, false, true));
      // Headings are kept with the next band so they don't end a page alone.
      g.trzymajZNastepnym = true;
      r.tresc.push_back(g);
    }
    // Order headings appear only when the ticket mixes order numbers.
    if (wiele && noweZamowienie) {
      Pasmo g =
          jednaLinia(RodzajPasma::NaglowekGrupy, 0, podpisZamowienia(p, x), czcionka(10, true, false, true));
      g.trzymajZNastepnym = true;
      r.tresc.push_back(g);
    }
    if (nowyWiersz) {
      Pasmo g = jednaLinia(RodzajPasma::NaglowekGrupy, 0, ilosc(x.ilosc) + " x " + x.nazwa,
                           czcionka(10, true, false, false, s));
      if (!x.wydrukOpis.trimmed().isEmpty())
        g.potomne.push_back(
            jednaLinia(RodzajPasma::Potomny, 2, x.wydrukOpis.trimmed(), czcionka(8, false, true, false, s)));
      r.tresc.push_back(g);
      // Collects distinct non-empty waiter names in first-seen order, once per basket row.
      if (std::find(kelnerzy.begin(), kelnerzy.end(), x.kelner) == kelnerzy.end() && !x.kelner.isEmpty())
        kelnerzy.push_back(x.kelner);
    }
    if (drukujSkladowa(p, x))
      r.tresc.push_back(jednaLinia(RodzajPasma::Szczegoly, 5,
                                   "- " + x.nazwaPow + " (" + ilosc(x.iloscPow) + " " + x.jm.trimmed() + ")",
                                   czcionka(8, false, false, false, s)));
  }
  // The summary lists the waiters one per line, right-aligned; it is empty when there are none.
  Pasmo podsumowanie = jednaLinia(RodzajPasma::Podsumowanie, 0, kelnerzy.empty() ? QString() : [&] {
    QStringList l;
    for (const QString& k : kelnerzy) l << k;
    return l.join('\n');
  }(), czcionka(8, false, true), Wyrownanie::DoPrawej);
  r.podsumowanie = podsumowanie;
  // Because `drukujPusty` is false, no rows gives no pages.
  return r.rozloz(p.tytul);
}

}  // namespace vardum::reports
