/*
 * Builds the SQL of the daily report and reads every section in one snapshot transaction into
 * DaneRaportuDziennego. The category statement is a union all of one select per kind of document,
 * numbered by KOLEJNOSC. Each select yields the same eight columns: order, name, and six amounts
 * cast to D_KWOTA4. Helper builders supply the per-form payment sums from the matching *_PL table,
 * the deposit sums and the source clause. czytajRaportDzienny binds DT1 and DT2 as the midnight of
 * the first day and the midnight after the last day, binds FIRMA, and binds the series to both
 * SERIA and SERIA1. It then copies each result row into the report structs.
 */
#include "db/connection.h"
#include "reports/daily.h"

namespace vardum::reports {
namespace {

// The period and firm conditions of a date column.
std::string okres(const std::string& kolumna) { return kolumna + " >= :DT1 and " + kolumna + " < :DT2"; }

// Sum over the documents of the payment rows of one form of a document.
// `rodzaj` is a quoted code, or empty for every code other than the four
// named forms.
std::string platnosc(const std::string& tabelaPl, const std::string& alias, const std::string& rodzaj) {
  // An empty rodzaj gives the "other" column: codes outside K, G, P and R. Rows with a null code
  // fail both tests under SQL comparison rules.
  const std::string warunek =
      rodzaj.empty() ? "PL.RODZAJ not in ('K', 'G', 'P', 'R')" : "PL.RODZAJ = " + rodzaj;
  // The inner sum totals one document's payments of that form and is null when it has none. The
  // outer sum adds these over all selected documents, ignoring the nulls, and coalesce turns "no
  // documents at all" into 0.
  return "coalesce(sum((select sum(PL.KWOTA) from " + tabelaPl + " PL where PL.ID_NAG = " + alias +
         ".ID and " + warunek + ")), 0)";
}

std::string kaucje(const std::string& tabela, const std::string& alias) {
  // Deposit value of each document is price × (issued − returned) over the rows that KAUCJE_DOK
  // returns for that table and document ID, summed over all documents.
  return "coalesce(sum((select sum(KD.CENA * (KD.ILOSC_WYD - KD.ILOSC_ZWROT)) from KAUCJE_DOK('" + tabela +
         "', " + alias + ".ID) KD)), 0)";
}

// One category line: its order, name and seven amount expressions.
struct Kategoria {
  int kolejnosc;
  std::string nazwa;
  std::string karta, gotowka, przelew, karnet, inne, kaucje;
  // The from/where clause that the seven expressions aggregate over; it must already carry the
  // period and firm conditions.
  std::string zrodlo;  // from ... where ...
};

std::string kolumna(const std::string& wyrazenie, const std::string& nazwa, int znak) {
  // A negative znak negates the whole expression before the cast. For example, "0" with znak −1
  // becomes "cast(-(0) as D_KWOTA4) as KWOTA_KARTA".
  return "cast(" + std::string(znak < 0 ? "-" : "") + "(" + wyrazenie + ") as D_KWOTA4) as " + nazwa;
}

std::string select(const Kategoria& k, int znak = 1) {
  // The name is cast to varchar(60) and the amounts to D_KWOTA4, so every branch of the union has
  // the same column types.
  return "select " + std::to_string(k.kolejnosc) + " as KOLEJNOSC, cast('" + k.nazwa +
         "' as varchar(60)) as NAZWA,\r\n  " + kolumna(k.karta, "KWOTA_KARTA", znak) + ",\r\n  " +
         kolumna(k.gotowka, "KWOTA_GOTOWKA", znak) + ",\r\n  " + kolumna(k.przelew, "KWOTA_PRZELEW", znak) +
         ",\r\n  " + kolumna(k.karnet, "KWOTA_KARNET", znak) + ",\r\n  " +
         kolumna(k.inne, "KWOTA_INNE", znak) + ",\r\n  " + kolumna(k.kaucje, "KWOTA_KAUCJE", znak) + "\r\n" +
         k.zrodlo;
}

Kategoria paragony(int kol, const std::string& nazwa, const std::string& zrodlo) {
  // Receipts fill only card, cash and pass: the R payment code goes to the Karnet column, and
  // transfer and other are 0. The caller supplies the source.
  return {kol,
          nazwa,
          platnosc("DET_NAG_PL", "D", "'K'"),
          platnosc("DET_NAG_PL", "D", "'G'"),
          "0",
          platnosc("DET_NAG_PL", "D", "'R'"),
          "0",
          kaucje("DET_NAG", "D"),
          zrodlo};
}

Kategoria faktury(int kol, const std::string& nazwa, const std::string& warunek) {
  // Invoices fill all five payment columns, with "other" covering every code outside K, G, P and
  // R. The caller's condition is appended after the period and firm.
  return {kol,
          nazwa,
          platnosc("FK_NAG_PL", "F", "'K'"),
          platnosc("FK_NAG_PL", "F", "'G'"),
          platnosc("FK_NAG_PL", "F", "'P'"),
          platnosc("FK_NAG_PL", "F", "'R'"),
          platnosc("FK_NAG_PL", "F", ""),
          kaucje("FK_NAG", "F"),
          "from FK_NAG F where " + okres("F.DATA_WYSTAWIENIA") + " and F.FIRMA = :FIRMA and " + warunek};
}

Kategoria korekty(int kol, const std::string& nazwa, const std::string& warunek) {
  // Invoice corrections carry card, cash and transfer only, plus deposits; Karnet and Inne are 0.
  return {kol,
          nazwa,
          platnosc("KS_NAG_PL", "K", "'K'"),
          platnosc("KS_NAG_PL", "K", "'G'"),
          platnosc("KS_NAG_PL", "K", "'P'"),
          "0",
          "0",
          kaucje("KS_NAG", "K"),
          "from KS_NAG K where " + okres("K.DATA") + " and K.FIRMA = :FIRMA and " + warunek};
}

// Accounting notes take their form from N.FORMA_PLATNOSCI rather than from payment rows, and only
// K, G and P are summed. This is the only place SERIA1 is bound.
std::string noty(int kol, const std::string& nazwa, const std::string& rodzaj, int znak) {
  auto forma = [](const char* f) {
    return std::string("coalesce(sum(case when N.FORMA_PLATNOSCI = '") + f + "' then N.WARTOSC end), 0)";
  };
  return select({kol, nazwa, forma("K"), forma("G"), forma("P"), "0", "0", "0",
                 "from NOTY_KS_NAG N where " + okres("N.DATA_WYSTAWIENIA") +
                     " and N.FIRMA = :FIRMA and N.SERIA = :SERIA1 and N.RODZAJ = '" + rodzaj + "'"},
                znak);
}

// The resort fee's payment form comes from the newest "Kk"/"Kp" cash row of
// the same firm, series and customer that settles the fee row.
const char* kOplataKlimatyczna =
    "from (select K.TYP, K.KWOTA,\r\n"
    "        coalesce((select first 1 case when Z.TYP = 'KP' then 'G' when Z.TYP_TRANZAKCJI = 'Kk' then "
    "'K'\r\n"
    "                                      else 'P' end\r\n"
    "                  from KASA Z\r\n"
    "                  where Z.FIRMA = K.FIRMA and Z.SERIA = K.SERIA and Z.ID_KLIENTA is not distinct from "
    "K.ID_KLIENTA\r\n"
    "                    and Z.TYP_TRANZAKCJI in ('Kk', 'Kp') and Z.ID_TRANZAKCJI = K.ID\r\n"
    "                  order by Z.DATA desc, Z.ID desc), 'G') as FORMA\r\n"
    "      from KASA K\r\n"
    "      where K.TYP_TRANZAKCJI in ('OK', 'UM') and K.DATA >= :DT1 and K.DATA < :DT2 and K.FIRMA = "
    ":FIRMA\r\n"
    "        and K.SERIA = :SERIA) O";

}  // namespace

// Section 1 (and 2): one line per category, in print order.
std::string zapytanieKategorii() {
  // KOLEJNOSC values: receipts 1 to 3. Fiscalised invoices are 4 to 6 and non-fiscalised 7 to 9.
  // Invoice corrections are 10 to 13, passes 14, pass corrections 15, notes 16 and 17, the resort
  // fee 18 and the guests' baskets 19.
  std::vector<std::string> czesci;
  const std::string det = " and D.FIRMA = :FIRMA and D.SERIA = :SERIA";
  czesci.push_back(
      select(paragony(1, "PARAGONY (wszystkie)", "from DET_NAG D where " + okres("D.DATA_WPISU") + det)));
  czesci.push_back(
      select(paragony(2, "PARAGONY NIEZAFISKALIZOWANE",
                      "from DET_NAG D where " + okres("D.DATA_WPISU") + det + " and D.FISKALIZACJA = 'N'")));
  // Cancelled receipts are taken by cancellation date and negated, so they subtract from the
  // all-receipts line in the section 1 totals.
  czesci.push_back(select(
      paragony(3, "PARAGONY ANULOWANE",
               "from DET_NAG D join DET_ANUL A on A.ID_NAG = D.ID where " + okres("A.DATA_ANULACJI") + det),
      -1));
  const char* rodzaje[][2] = {{"SPRZEDAŻ", ""}, {"ZALICZKI", "ZL"}, {"DOFINANSOWANIA", "DF"}};
  int kol = 4;
  for (const char* fisk : {"T", "N"}) {
    const std::string przedrostek =
        std::string("FAKTURY ") + (fisk[0] == 'T' ? "ZAFISKALIZOWANE" : "NIEZAFISKALIZOWANE");
    for (const auto& r : rodzaje) {
      // Plain sales use the report series directly. Advances and subsidies use the fixed series ZL
      // or DF together with the report series as the saving register. With series A, for example,
      // the ZL line counts invoices of series ZL whose REJESTR_ZAPISUJACY is A.
      const std::string seria =
          r[1][0] == '\0' ? "F.SERIA = :SERIA"
                          : std::string("F.SERIA = '") + r[1] + "' and F.REJESTR_ZAPISUJACY = :SERIA";
      czesci.push_back(
          select(faktury(kol++, przedrostek + " - " + r[0], seria + " and F.FISKALIZACJA = '" + fisk + "'")));
    }
  }
  // Corrections of the report series match on K.TYP. The ZL, DF and PR kinds instead match on
  // their type and on the report series as the ordering register.
  czesci.push_back(select(korekty(kol++, "FAKTURY KOREKTY - SPRZEDAŻ", "K.TYP = :SERIA")));
  const char* korektyRodzaje[][2] = {{"ZALICZKI", "ZL"}, {"DOFINANSOWANIA", "DF"}, {"DO PARAGONU", "PR"}};
  for (const auto& r : korektyRodzaje)
    czesci.push_back(select(korekty(kol++, std::string("FAKTURY KOREKTY - ") + r[0],
                                    std::string("K.TYP = '") + r[1] + "' and K.REJESTR_ZLECAJACY = :SERIA")));
  czesci.push_back(select(
      {kol++, "KARNETY", platnosc("KARNET_DOLADOANIA_PL", "N", "'K'"),
       platnosc("KARNET_DOLADOANIA_PL", "N", "'G'"), platnosc("KARNET_DOLADOANIA_PL", "N", "'P'"), "0",
       platnosc("KARNET_DOLADOANIA_PL", "N", ""), "0",
       "from KARNET_DOLADOANIA N where " + okres("N.DATA") + " and N.FIRMA = :FIRMA and N.SERIA = :SERIA"}));
  czesci.push_back(
      select({kol++, "KARNETY KOREKTY", "coalesce(sum(KK.KWOTA_KARTA), 0)",
              "coalesce(sum(KK.KWOTA_GOTOWKA), 0)", "coalesce(sum(KK.KWOTA_PRZELEW), 0)", "0", "0", "0",
              "from KARNETY_KOREKTY_PLATNOSCI KK where " + okres("KK.DATA_SPRZEDAZY") +
                  " and KK.FIRMA = :FIRMA and KK.SERIA = :SERIA"}));
  czesci.push_back(noty(kol++, "NOTY KSIĘGOWE - OBCIĄŻENIOWE", "O", 1));
  // Credit notes are negated, so they reduce the totals while debit notes add to them.
  czesci.push_back(noty(kol++, "NOTY KSIĘGOWE - UZNANIOWE", "U", -1));
  // In the cash column, rows of type KP add and every other type subtracts; card and transfer
  // amounts always add.
  czesci.push_back(select(
      {kol++, "OPŁATA KLIMATYCZNA", "coalesce(sum(case when O.FORMA = 'K' then O.KWOTA end), 0)",
       "coalesce(sum(case when O.FORMA = 'G' then case when O.TYP = 'KP' then O.KWOTA else "
       "-O.KWOTA end end), 0)",
       "coalesce(sum(case when O.FORMA = 'P' then O.KWOTA end), 0)", "0", "0", "0", kOplataKlimatyczna}));
  // The guests' baskets end before the next midnight like every other
  // category: an entry made at 00:00 belongs to the new day only.
  czesci.push_back(select({kol++, "KOSZYKI KLIENCKIE", "0", "0", "0", "0",
                           "coalesce(sum(S.ILOSC * S.CENA - S.ILOSC * S.CENA * S.RABAT / 100), 0)",
                           kaucje("KURACJUSZE_KOSZYK", "S"),
                           "from KURACJUSZE_KOSZYK S join KURACJUSZE KU on KU.ID = S.ID_KURACJUSZA\r\n"
                           "join TYP_POBYTU T on T.ID = KU.TYP_POBYTU\r\n"
                           "where KU.ARCHIWALNY <> 'A' and T.FIRMA = :FIRMA and S.SERIA = :SERIA and " +
                               okres("S.DATA_WPISU")}));
  std::string s = "select * from (\r\n";
  for (std::size_t i = 0; i < czesci.size(); ++i) s += (i ? "\r\nunion all\r\n" : "") + czesci[i];
  // Drops lines whose five payment amounts have an absolute sum of 0.005 or less. Deposits are not
  // part of this test, so a line that carries only deposits is dropped as well.
  s += "\r\n) X\r\nwhere abs(X.KWOTA_KARTA) + abs(X.KWOTA_GOTOWKA) + abs(X.KWOTA_PRZELEW) + "
       "abs(X.KWOTA_KARNET) "
       "+ abs(X.KWOTA_INNE) > 0.005\r\norder by X.KOLEJNOSC";
  return s;
}

namespace {

// Gross of the advance invoices settled by invoice F.
const char* kMinusZaliczki =
    "F.BRUTTO - coalesce((select sum(Z2.BRUTTO) from FK_ZALICZKI Z join FK_NAG Z2 on Z2.ID = Z.ID_FK_ZAL "
    "where Z.ID_FK_NAG = F.ID), 0)";

std::string fakturyFiskalne(const std::string& nazwa, const std::string& warunek) {
  // Wraps kMinusZaliczki: each invoice's gross less the gross of the advance invoices linked to it
  // through FK_ZALICZKI, summed over fiscalised invoices in the period.
  return "select cast('" + nazwa + "' as varchar(60)) as NAZWA, cast(coalesce(sum(" + kMinusZaliczki +
         "), 0) as D_KWOTA4) as KWOTA\r\nfrom FK_NAG F where " + okres("F.DATA_WYSTAWIENIA") +
         " and F.FIRMA = :FIRMA and F.FISKALIZACJA = 'T' and " + warunek;
}

}  // namespace

std::string zapytanieFiskalnych() {
  // Four rows: fiscalised receipts, and fiscalised plain, advance and subsidy invoices. When the
  // report series is itself ZL or DF, every invoice of that series counts regardless of register.
  // Only totals above 0.005 are kept, so zero or negative rows are dropped.
  return "select * from (\r\n"
         "select cast('PARAGONY ZAFISKALIZOWANE' as varchar(60)) as NAZWA, cast(coalesce(sum(D.BRUTTO), 0) "
         "as "
         "D_KWOTA4) as KWOTA\r\nfrom DET_NAG D where " +
         okres("D.DATA_WPISU") +
         " and D.FIRMA = :FIRMA and D.SERIA = :SERIA and D.FISKALIZACJA = 'T'\r\nunion all\r\n" +
         fakturyFiskalne("FAKTURY ZAFISKALIZOWANE", "F.SERIA = :SERIA and F.SERIA not in ('ZL', 'DF')") +
         "\r\nunion all\r\n" +
         fakturyFiskalne("FAKTURY ZAFISKALIZOWANE - ZALICZKI",
                         "F.SERIA = 'ZL' and (F.REJESTR_ZAPISUJACY = :SERIA or :SERIA = 'ZL')") +
         "\r\nunion all\r\n" +
         fakturyFiskalne("FAKTURY ZAFISKALIZOWANE - DOFINANSOWANIA",
                         "F.SERIA = 'DF' and (F.REJESTR_ZAPISUJACY = :SERIA or :SERIA = 'DF')") +
         "\r\n) X where X.KWOTA > 0.005";
}

// Amounts are negated to match the cancelled line of the category statement. No transfer amount is
// selected, so przelew stays 0. The left join keeps a receipt even when its operator row is
// missing.
const char* kZapytanieAnulowanych =
    "select D.NR, D.SERIA, D.MIESIAC, D.ROK, A.POWOD, A.DATA_ANULACJI,\r\n"
    "  trim(coalesce(O.NAZWISKO1, O.NAZWISKO) || ' ' || coalesce(O.IMIE, '')) as ANULOWAL,\r\n"
    "  -coalesce((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'K'), 0) as "
    "KWOTA_KARTA,\r\n"
    "  -coalesce((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'G'), 0) as "
    "KWOTA_GOTOWKA,\r\n"
    "  -coalesce((select sum(PL.KWOTA) from DET_NAG_PL PL where PL.ID_NAG = D.ID and PL.RODZAJ = 'R'), 0) as "
    "KWOTA_KARNET\r\n"
    "from DET_NAG D\r\n"
    "join DET_ANUL A on A.ID_NAG = D.ID\r\n"
    "left join OPERATORZY O on O.ID = A.ANULOWAL\r\n"
    "where A.DATA_ANULACJI >= :DT1 and A.DATA_ANULACJI < :DT2 and D.FIRMA = :FIRMA and D.SERIA = :SERIA\r\n"
    "order by A.DATA_ANULACJI, D.NR";

// Lists the corrections of the report series itself plus the ZL and DF corrections ordered by this
// register, in date and number order.
const char* kZapytanieKorekt =
    "select K.NUMER_CALY, K.DATA, K.UWAGI, K.WYSTAWIL1, K.REJESTR_ZLECAJACY,\r\n"
    "  coalesce((select sum(PL.KWOTA) from KS_NAG_PL PL where PL.ID_NAG = K.ID and PL.RODZAJ = 'K'), 0) as "
    "KWOTA_KARTA,\r\n"
    "  coalesce((select sum(PL.KWOTA) from KS_NAG_PL PL where PL.ID_NAG = K.ID and PL.RODZAJ = 'G'), 0) as "
    "KWOTA_GOTOWKA,\r\n"
    "  coalesce((select sum(PL.KWOTA) from KS_NAG_PL PL where PL.ID_NAG = K.ID and PL.RODZAJ = 'P'), 0) as "
    "KWOTA_PRZELEW\r\n"
    "from KS_NAG K\r\n"
    "where K.DATA >= :DT1 and K.DATA < :DT2 and K.FIRMA = :FIRMA\r\n"
    "  and (K.TYP = :SERIA or (K.TYP in ('ZL', 'DF') and K.REJESTR_ZLECAJACY = :SERIA))\r\n"
    "order by K.DATA, K.NUMER_CALY";

// Each row holds one payment form in PLATNOSC and its amount in KWOTA.
const char* kZapytanieKorektKarnetow =
    "select KK.NR, KK.SERIA, KK.ROK, KK.PRZYCZYNA, O.NAZWISKO, KK.PLATNOSC, KK.KWOTA, KK.DATA_WPISU\r\n"
    "from KARNET_KOREKTA KK\r\n"
    "left join OPERATORZY O on O.ID = KK.ID_OPERATORA\r\n"
    "where KK.DATA_WPISU >= :DT1 and KK.DATA_WPISU < :DT2 and KK.FIRMA = :FIRMA and KK.SERIA = :SERIA\r\n"
    "order by KK.DATA_WPISU, KK.NR";

constexpr const char* kZapytanieLogo = "select LOGO from FIRMA where ID = :ID";

// Same statement texts, in the order czytajRaportDzienny runs them, apart from the fiscal and
// cancelled queries, whose places differ.
std::vector<std::string> zapytaniaRaportuDziennego() {
  return {zapytanieKategorii(),  kZapytanieAnulowanych,    kZapytanieKorekt,
          zapytanieFiskalnych(), kZapytanieKorektKarnetow, kZapytanieLogo};
}

DaneRaportuDziennego czytajRaportDzienny(db::TDM1& dm, int firma, const std::string& seria, QDate od,
                                         QDate doDnia) {
  DaneRaportuDziennego d;
  // One snapshot (kind 1, concurrency) for every section: read-committed
  // look-ups would let a receipt settled between two queries show in one
  // section and not in another. Nothing is written; it commits at the end.
  db::Transaction tr = dm.newTransaction(db::TxKind::Concurrency);
  auto otworz = [&](db::Query& q) {
    // Binds only the parameters a statement declares; SERIA and SERIA1 both receive the series.
    for (const char* p : {"DT1", "DT2", "FIRMA", "SERIA", "SERIA1"}) {
      if (!q.hasParam(p)) continue;
      const std::string n = p;
      // DT2 is the midnight after doDnia. With od equal to doDnia, the window is exactly that one
      // day, from its 00:00 up to the next day's 00:00.
      if (n == "DT1")
        q.setParam(p, QDateTime(od, QTime(0, 0)));
      else if (n == "DT2")
        q.setParam(p, QDateTime(doDnia.addDays(1), QTime(0, 0)));
      else if (n == "FIRMA")
        q.setParam(p, firma);
      else
        q.setParam(p, seria);
    }
    // Each loop below starts from the first row and checks isEmpty before eof.
    q.open();
    q.first();
  };
  auto num = [](const db::Query& q, const char* f) { return q.field(f).toNumber(); };

  db::Query k(tr, zapytanieKategorii());
  otworz(k);
  for (; !k.isEmpty() && !k.eof(); k.next())
    d.kategorie.push_back({k.field("NAZWA").toQString().trimmed(), num(k, "KWOTA_KARTA"),
                           num(k, "KWOTA_GOTOWKA"), num(k, "KWOTA_PRZELEW"), num(k, "KWOTA_KARNET"),
                           num(k, "KWOTA_INNE"), num(k, "KWOTA_KAUCJE")});

  db::Query a(tr, kZapytanieAnulowanych);
  otworz(a);
  for (; !a.isEmpty() && !a.eof(); a.next()) {
    AnulowanyParagon p;
    // Receipt number as NR/SERIA/MM/ROK with the month zero-padded to two digits. For example, NR
    // 7 of series A in month 3 gives "7/A/03/" followed by the year.
    p.numer = QStringLiteral("%1/%2/%3/%4")
                  .arg(a.field("NR").toInt())
                  .arg(a.field("SERIA").toQString().trimmed())
                  .arg(a.field("MIESIAC").toInt(), 2, 10, QChar('0'))
                  .arg(a.field("ROK").toInt());
    p.powod = a.field("POWOD").toQString();
    p.dataAnulacji = a.field("DATA_ANULACJI").toDateTime();
    p.anulowal = a.field("ANULOWAL").toQString();
    p.karta = num(a, "KWOTA_KARTA");
    p.gotowka = num(a, "KWOTA_GOTOWKA");
    p.karnet = num(a, "KWOTA_KARNET");
    d.anulowane.push_back(std::move(p));
  }

  db::Query ks(tr, kZapytanieKorekt);
  otworz(ks);
  for (; !ks.isEmpty() && !ks.eof(); ks.next())
    d.korekty.push_back({ks.field("NUMER_CALY").toQString(), ks.field("DATA").toDate(),
                         ks.field("UWAGI").toQString(), ks.field("WYSTAWIL1").toQString(),
                         ks.field("REJESTR_ZLECAJACY").toQString().trimmed(), num(ks, "KWOTA_KARTA"),
                         num(ks, "KWOTA_GOTOWKA"), num(ks, "KWOTA_PRZELEW")});

  db::Query f(tr, zapytanieFiskalnych());
  otworz(f);
  for (; !f.isEmpty() && !f.eof(); f.next())
    d.fiskalne.push_back({f.field("NAZWA").toQString().trimmed(), num(f, "KWOTA")});

  db::Query kk(tr, kZapytanieKorektKarnetow);
  otworz(kk);
  for (; !kk.isEmpty() && !kk.eof(); kk.next()) {
    KorektaKarnetu p;
    p.paragon = QStringLiteral("%1/%2/%3")
                    .arg(kk.field("NR").toInt())
                    .arg(kk.field("SERIA").toQString().trimmed())
                    .arg(kk.field("ROK").toInt());
    p.powod = kk.field("PRZYCZYNA").toQString();
    p.wpisal = kk.field("NAZWISKO").toQString();
    p.dataWpisu = kk.field("DATA_WPISU").toDateTime();
    // The ternary selects the destination field: K goes to karta, G to gotowka, and any other form
    // to przelew. The amount is stored only for K, G or P, so an unknown form writes 0 into
    // przelew and the row adds nothing.
    const QString forma = kk.field("PLATNOSC").toQString().trimmed();
    const long double kwota = num(kk, "KWOTA");
    (forma == "K"   ? p.karta
     : forma == "G" ? p.gotowka
                    : p.przelew) = forma == "P" || forma == "K" || forma == "G" ? kwota : 0;
    d.korektyKarnetow.push_back(std::move(p));
  }

  // The logo statement has only the ID parameter, so it is bound directly instead of through
  // otworz.
  db::Query logo(tr, kZapytanieLogo);
  logo.setParam("ID", firma);
  logo.open();
  if (!logo.isEmpty() && !logo.field("LOGO").isNull()) {
    const db::Bytes b = logo.field("LOGO").toBytes();
    // If the bytes do not decode, QImage::loadFromData leaves the image null, and the title is
    // built from that null image.
    d.logo.loadFromData(reinterpret_cast<const uchar*>(b.data.data()), static_cast<int>(b.data.size()));
  }
  // Committing ends the read-only snapshot; nothing was written.
  tr.commit();
  return d;
}

}  // namespace vardum::reports
