/*
 * Reads one day's receipts and per-operator takings for a document series and firm, and encodes
 * and decodes the hidden payment data of the receipt list's INFO cell. okresHistorii builds the
 * day's bounds, and ustawOkres binds them with the series and firm to both history queries, which
 * run on the caller's transaction. komentarzInfo writes tags from a ParagonHistorii and the answer
 * of moznaZmienicPlatnosc; klikniecieInfo reads the same tags back from a clicked cell to choose
 * between a message and a payment change. tekstySqlHistorii exposes the three statements for
 * checking.
 */
#include "reports/history.h"

#include "terminals/payment_change.h"
#include "util/formats.h"
#include "util/text.h"

#include <QLocale>

namespace vardum::reports {
namespace {

// One row per receipt of the period, newest first by year, month and number: item names and
// distinct payment kinds as lists, the cash ('G') and card ('K') sums, whether its cash-desk entry
// of type 'PD' is posted, and a non-null ANULOWANY when the left join finds a cancellation row.
constexpr const char* kParagony =
    "select D.ID, D.NR_CALY, D.ZAKSIEGOWANY,\r\n"
    "       (select list(distinct P.NAZWA, ', ') from DET_POZ P where P.ID_NAG = D.ID) as POZYCJE,\r\n"
    "       (select list(distinct PL.RODZAJ) from DET_NAG_PL PL where PL.ID_NAG = D.ID) as RODZAJ_PL,\r\n"
    "       (select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'G') as "
    "PLATNOSC_GOTOWKA,\r\n"
    "       (select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'K') as "
    "PLATNOSC_KARTA,\r\n"
    "       (select max(KS.ZAKSIEGOWANY) from KASA KS where KS.TYP_TRANZAKCJI = 'PD' and KS.ID_TRANZAKCJI = "
    "D.ID) as ROZKSIEGOWANY,\r\n"
    "       D.BRUTTO, A.ID as ANULOWANY, D.ID_FK, D.FISKALIZACJA\r\n"
    "from DET_NAG D\r\n"
    "left join DET_ANUL A on A.ID_NAG = D.ID\r\n"
    "where D.DATA_WPISU between :DT1 and :DT2 and D.SERIA = :SERIA and D.FIRMA = :FIRMA\r\n"
    "order by D.ROK desc, D.MIESIAC desc, D.NR desc";

// Per operator: the cash and card of the not-cancelled receipts they
// approved, of the invoices and of the corrections they wrote; then the
// total of all of them.
constexpr const char* kStatystyka =
    "with X as (\r\n"
    "  select O.NAZWISKO as PRACOWNIK, PL.RODZAJ, PL.KWOTA\r\n"
    "  from DET_NAG D\r\n"
    "  join DET_NAG_PL PL on PL.ID_NAG = D.ID\r\n"
    "  left join OPERATORZY O on O.ID = D.ID_ZATWIERDZIL\r\n"
    "  left join DET_ANUL A on A.ID_NAG = D.ID\r\n"
    "  where D.DATA_WPISU between :DT1 and :DT2 and D.SERIA = :SERIA and D.FIRMA = :FIRMA and A.ID_NAG is "
    "null\r\n"
    "  union all\r\n"
    "  select F.WYSTAWIL, PL.RODZAJ, PL.KWOTA\r\n"
    "  from FK_NAG F\r\n"
    "  join FK_NAG_PL PL on PL.ID_NAG = F.ID\r\n"
    "  where F.DATA_WPISU between :DT1 and :DT2 and F.FIRMA = :FIRMA\r\n"
    "    and (F.SERIA = :SERIA or (F.SERIA = 'ZL' and F.REJESTR_ZAPISUJACY = :SERIA))\r\n"
    "  union all\r\n"
    "  select K.WYSTAWIL1, K.PLATNOSC, K.NETTO\r\n"
    "  from KS_NAG K\r\n"
    "  where K.DATA_WPISU between :DT1 and :DT2 and K.FIRMA = :FIRMA\r\n"
    "    and (K.TYP = :SERIA or (K.TYP = 'ZL' and K.REJESTR_ZLECAJACY = :SERIA)))\r\n"
    "select 'P' as RODZAJ, X.PRACOWNIK, sum(iif(X.RODZAJ = 'G', X.KWOTA, 0)) as GOTOWKA,\r\n"
    "       sum(iif(X.RODZAJ = 'K', X.KWOTA, 0)) as KARTA\r\n"
    "from X\r\n"
    "group by 1, 2\r\n"
    "union all\r\n"
    "select 'R', 'RAZEM', coalesce(sum(iif(X.RODZAJ = 'G', X.KWOTA, 0)), 0), coalesce(sum(iif(X.RODZAJ = "
    "'K', "
    "X.KWOTA, 0)), 0)\r\n"
    "from X\r\n"
    "order by 1, 2";

// rows 1 keeps a single name even when several registers match; no row leaves the name empty.
constexpr const char* kNazwaRejestru = "select F.NAZWA from FK_REJETRY F where F.REJESTR = :REJESTR rows 1";

// Flags are 'T' for yes; trimming absorbs space padding, and anything else reads as false.
bool flaga(const db::Value& v) { return util::Trim(v.toString()) == "T"; }

// Binds the four parameters shared by both history queries; the names must match the :DT1, :DT2,
// :SERIA and :FIRMA markers in their SQL.
void ustawOkres(db::Query& q, const OkresHistorii& o) {
  q.setParam("DT1", o.dt1);
  q.setParam("DT2", o.dt2);
  q.setParam("SERIA", o.seria);
  q.setParam("FIRMA", o.firma);
}

// Amounts for the INFO tags go through util::FormatQuantity; klikniecieInfo reads them back with
// util::ParseNumber.
QString liczba(long double v) { return QString::fromStdString(util::FormatQuantity(v)); }

}  // namespace

// Only the first two characters of the trimmed prefix count: "  ABC " gives "AB". An empty or
// all-space prefix falls back to fk_prefix as given, neither trimmed nor shortened.
std::string seriaHistorii(const std::string& wymusPrefix, const std::string& fk_prefix) {
  const QString s = QString::fromStdString(util::Trim(wymusPrefix)).left(2);
  return s.isEmpty() ? fk_prefix : s.toStdString();
}

// The end is 23:59:59.999 of the same day, so the queries' between covers the whole day including
// both ends.
OkresHistorii okresHistorii(QDate dzien, int firma, const std::string& seria) {
  return {QDateTime(dzien, QTime(0, 0)), QDateTime(dzien, QTime(23, 59, 59, 999)), firma, seria};
}

std::vector<ParagonHistorii> czytajParagonyHistorii(db::Transaction& tr, const OkresHistorii& o) {
  db::Query q(tr, kParagony);
  ustawOkres(q, o);
  q.open();
  std::vector<ParagonHistorii> w;
  // isEmpty ends the loop at once on an empty result; rows are kept in the query's newest-first
  // order.
  for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
    ParagonHistorii p;
    p.id = q.field("ID").toInt();
    p.nr_caly = q.field("NR_CALY").toQString().trimmed();
    p.zaksiegowany = flaga(q.field("ZAKSIEGOWANY"));
    p.pozycje = q.field("POZYCJE").toQString();
    p.rodzaje_pl = q.field("RODZAJ_PL").toQString().trimmed();
    p.gotowka = q.field("PLATNOSC_GOTOWKA").toNumber();
    p.karta = q.field("PLATNOSC_KARTA").toNumber();
    p.rozksiegowany = flaga(q.field("ROZKSIEGOWANY"));
    p.brutto = q.field("BRUTTO").toNumber();
    // Cancelled exactly when the left join found a DET_ANUL row.
    p.anulowany = !q.field("ANULOWANY").isNull();
    // A receipt counts as invoiced only when ID_FK is positive.
    p.faktura = q.field("ID_FK").toInt64(0) > 0;
    p.fiskalizacja = flaga(q.field("FISKALIZACJA"));
    w.push_back(std::move(p));
  }
  return w;
}

std::vector<StatystykaOperatora> czytajStatystykeHistorii(db::Transaction& tr, const OkresHistorii& o) {
  db::Query q(tr, kStatystyka);
  ustawOkres(q, o);
  q.open();
  std::vector<StatystykaOperatora> w;
  for (q.first(); !q.isEmpty() && !q.eof(); q.next())
    w.push_back({util::Trim(q.field("RODZAJ").toString()) == "R", q.field("PRACOWNIK").toQString().trimmed(),
                 q.field("GOTOWKA").toNumber(), q.field("KARTA").toNumber()});
  // Fewer than three rows means at most one operator plus the total, and a single operator's sums
  // equal the total, so only the RAZEM row is kept. An empty day still yields that row, its sums
  // coalesced to zero.
  if (w.size() < 3) std::erase_if(w, [](const StatystykaOperatora& s) { return !s.razem; });
  return w;
}

// True as soon as any receipt lacks the fiscalisation flag; an empty list gives false.
bool saNiezafiskalizowane(const std::vector<ParagonHistorii>& p) {
  for (const ParagonHistorii& x : p)
    if (!x.fiskalizacja) return true;
  return false;
}

bool moznaZmienicPlatnosc(const ParagonHistorii& p) {
  return !p.anulowany && !p.faktura && !p.zaksiegowany && !p.rozksiegowany;
}

// Checks for the letters anywhere in the kinds list: both 'G' and 'K' give 6, only 'K' gives 1,
// and 'G' alone, an empty list or any other kind gives 0.
int ikonaPlatnosci(const ParagonHistorii& p) {
  const bool g = p.rodzaje_pl.contains('G'), k = p.rodzaje_pl.contains('K');
  if (g && k) return 6;
  return k ? 1 : 0;
}

// MOZNA_PL stores moznaZmienicPlatnosc's answer at the moment the list is built; klikniecieInfo
// later trusts that stored value instead of re-reading the receipt.
QString komentarzInfo(const ParagonHistorii& p) {
  return QStringLiteral("<!--[@PLATNOSCI:") + p.rodzaje_pl +
         "][@MOZNA_PL:" + (moznaZmienicPlatnosc(p) ? "T" : "N") + "][@PLATNOSC_KARTA:" + liczba(p.karta) +
         "][@PLATNOSC_GOTOWKA:" + liczba(p.gotowka) + "][@ID_DET_NAG:" + QString::number(p.id) + "]--></p>";
}

KlikniecieInfo klikniecieInfo(const QString& komorka) {
  const std::string t = komorka.toStdString();
  KlikniecieInfo k;
  const long long id = util::TaggedInteger(t, "[@ID_DET_NAG:");
  // A cell without the PLATNOSCI tag, or whose id is missing or below 1, stays Akcja::Nic with no
  // message.
  if (util::TaggedValue(t, "[@PLATNOSCI:").empty() || id < 1) return k;
  k.karta = util::ParseNumber(util::TaggedValue(t, "[@PLATNOSC_KARTA:")).value_or(0);
  k.gotowka = util::ParseNumber(util::TaggedValue(t, "[@PLATNOSC_GOTOWKA:")).value_or(0);
  // Both amounts above 0.001 mean a split payment, for example card 20 and cash 30.50, which gets
  // a message instead of a change; the threshold keeps zero or near-zero amounts from counting as
  // a second form.
  if (k.karta > 0.001L && k.gotowka > 0.001L) {
    k.akcja = KlikniecieInfo::Akcja::Komunikat;
    k.komunikat = QString::fromUtf8(terminals::kWieleFormPlatnosci);
    return k;
  }
  // A missing MOZNA_PL tag defaults to "N" and blocks the change; any value other than "N" lets it
  // through.
  if (util::TaggedValue(t, "[@MOZNA_PL:", "N") == "N") {
    k.akcja = KlikniecieInfo::Akcja::Komunikat;
    k.komunikat = QString::fromUtf8(terminals::kNieMoznaZmienicFormy);
    return k;
  }
  k.akcja = KlikniecieInfo::Akcja::ZmianaPlatnosci;
  k.id_paragonu = static_cast<int>(id);
  return k;
}

QString tytulRaportuHistorii(db::TDM1& dm, const std::string& seria, QDate dzien) {
  db::Value nazwa;
  // When no register row is found or its name is blank, the title shows only the series.
  dm.oneValue(kNazwaRejestru, "REJESTR", {db::Value(seria)}, nazwa);
  QString t = QStringLiteral("Rejestr: ") + QString::fromStdString(seria);
  const QString n = nazwa.toQString().trimmed();
  if (!n.isEmpty()) t += " - " + n;
  // The day is written with the Polish locale's full month name, e.g. day, month name, four-digit
  // year.
  return t + ". Z dnia " + QLocale(QLocale::Polish).toString(dzien, QStringLiteral("d MMMM yyyy")) + ".";
}

db::ListaSql tekstySqlHistorii() {
  return {
      {"Sales history: receipts", kParagony},
      {"Sales history: statistics per operator", kStatystyka},
      {"Sales history: register name", kNazwaRejestru},
  };
}

}  // namespace vardum::reports
