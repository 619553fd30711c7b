/*
 * Moves the rows of one sale-point table to another document: a new numbered goods-issue note, a
 * guest's room basket after an optional printed confirmation, or a pool basket. The rows are
 * picked by bar, table number and an optional SQL condition. Each path reads the rows with
 * wierszeStolika and copies every row and its components through a CelWierszy target in
 * przepiszWiersze, where wstawIPrzepnij moves identification and deposit records to the new ids;
 * then it deletes the originals. The issue note and room transfer run their own write transaction
 * inside detail::przyBledzie; the pool transfer uses the caller's transaction.
 */
#include "db/table_transfer.h"

#include "db/sql_texts.h"

#include "db/journal.h"
#include "db/locks.h"
#include "db/on_error.h"
#include "db/ops_common.h"
#include "db/repoint.h"
#include "db/shared_ops.h"
#include "platform/settings_store.h"
#include "util/forced_series.h"
#include "util/rounding.h"
#include "util/text.h"

#include <functional>
#include <optional>

namespace vardum::db {

using util::R2;

namespace {

// Optional text of a copied column: trimmed, cut, null when empty.
Value tekst(const Query& q, const char* kolumna, std::size_t szerokosc) {
  return optText(pierwszeZnaki(util::Trim(q.field(kolumna).toString()), szerokosc), szerokosc);
}

// Integer reference of a copied column: null when below 1.
Value odnosnik(const Query& q, const char* kolumna) {
  const Value& v = q.field(kolumna);
  return v.isNull() ? Value() : optRef(v.toInt64());
}

// Reads the id from the first column of the insert's result row. An insert that returned no row
// throws, so nothing is ever linked to a missing id.
int nowyId(Statement& st) {
  if (st.eof()) throw DbError(DbErrorKind::Other, "Brak identyfikatora nowego wiersza");
  return st.field(std::size_t{0}).toInt();
}

// The rows of table `stolik` of sale point `bar`; `filtr` narrows them.
Query wierszeStolika(Transaction& tr, const std::string& filtr, const std::string& bar, int stolik) {
  // `filtr` is pasted after the base SQL text, so it must carry its own leading "and"; filtrWz and
  // filtrPokoju add it. An empty filter selects every row of the table.
  Query wiersze(tr, tekstySql::kWierszeStolika + filtr);
  wiersze.setParam("ID", bar);
  wiersze.setParam("STOLIK", stolik);
  wiersze.open();
  return wiersze;
}

void usunWierszeStolika(Transaction& tr, const std::string& filtr, const std::string& bar, int stolik) {
  Statement usun(tr, tekstySql::kUsunWierszeStolika + filtr);
  usun.setParam("ID", bar);
  usun.setParam("STOLIK", stolik);
  usun.execute();
}

// The columns every target copies alike from a component record.
void ustawSkladnik(Statement& st, const Query& skladnik) {
  st.setParam("CENA_SPRZ_NETTO", skladnik.field("CENA_SPRZ_NETTO"));
  st.setParam("CENA_ZAK_WARZONA", skladnik.field("CENA_ZAK_WARZONA"));
  st.setParam("ID_MAG", skladnik.field("ID_MAG"));
  st.setParam("ILOSC", skladnik.field("ILOSC"));
  st.setParam("K_MAGAZYNOWE", tekst(skladnik, "K_MAGAZYNOWE", 30));
  st.setParam("K_ROZLICZENIA_ZAKUPU", tekst(skladnik, "K_ROZLICZENIA_ZAKUPU", 30));
  st.setParam("VAT_SPRZ", skladnik.field("VAT_SPRZ"));
}

// Runs the insert `st` filled from the record `id_stary` (of kind
// `typ_stary`) and moves the record's identification and deposit records to
// the new one, of kind `typ_nowy`; returns the new id.
int wstawIPrzepnij(Transaction& tr, Statement& st, int id_stary, char typ_stary, char typ_nowy) {
  // The statement is closed once its id is read, so the same prepared insert can run again for the
  // next row. The records are then moved from the old id and kind to the new ones, for example
  // (10, 'S') to (501, 'W').
  st.execute();
  const int idNowy = nowyId(st);
  st.close();
  identyfikacja_przepnij(tr, id_stary, idNowy, typ_stary, typ_nowy);
  kaucje_przepnij(tr, id_stary, idNowy, typ_stary, typ_nowy);
  return idNowy;
}

// Where the rows of a table go: the insert of a row and of a component
// (each "returning ID"), how each is filled from the record it copies (a
// component also with the id of its new row), and the kinds the copies get
// in the identification and deposit records.
struct CelWierszy {
  // These are references to statements the caller prepared once and reuses for every row and
  // component, so a target must not outlive them.
  Statement& wiersz;
  std::function<void(const Query&)> ustawWiersz;
  char typWiersza;
  Statement& skladnik;
  std::function<void(const Query&, int)> ustawSkladnik;
  char typSkladnika;
};

// Copies each row of `wiersze` and its components to `cel`.
void przepiszWiersze(Transaction& tr, Query& wiersze, const CelWierszy& cel) {
  // Worked case: row 10 with components 11 and 12 becomes a new row, say 501, and both components
  // are inserted with 501 as their parent. The source kinds are 'S' for rows and 'T' for
  // components.
  for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
    const int idWiersza = wiersze.field("ID").toInt();
    cel.ustawWiersz(wiersze);
    const int idNowy = wstawIPrzepnij(tr, cel.wiersz, idWiersza, 'S', cel.typWiersza);

    Query skladniki(tr, tekstySql::kSkladnikiWiersza);
    skladniki.setParam("ID", idWiersza);
    skladniki.open();
    for (skladniki.first(); !skladniki.eof(); skladniki.next()) {
      const int idSkladnika = skladniki.field("ID").toInt();
      cel.ustawSkladnik(skladniki, idNowy);
      wstawIPrzepnij(tr, cel.skladnik, idSkladnika, 'T', cel.typSkladnika);
    }
  }
}

}  // namespace

void SumyWz::dodaj(const Value& cena, const Value& vat_opis, const Value& rabat, const Value& ilosc) {
  // Every step is rounded to money, so the totals are sums of rounded row values. Example: price
  // 12.50, rate 23, discount 10, quantity 2 gives c' = 12.50 - 1.25 = 11.25, g = 22.50, and t =
  // R2(517.50 / 123) = 4.21.
  long double c = R2(cena.toNumber(0));
  const long double v = util::VatRate(vat_opis.toString());
  const long double d = R2(rabat.toNumber(0));
  const long double q = R2(ilosc.toNumber(1));
  c = R2(c - R2(d / 100 * c));
  const long double g = R2(c * q);
  const long double t = R2(R2(g * v) / R2(v + 100));
  brutto = R2(brutto + g);
  vat = R2(vat + t);
}

// Net is not summed separately; it is derived from the two totals, so brutto = netto + vat holds
// exactly (22.50 - 4.21 = 18.29).
long double SumyWz::netto() const { return R2(brutto - vat); }

// ---- issue note ------------------------------------------------------------

namespace {

// Runs in a read-only query of its own, before the write transaction opens. Each fallback applies
// only when the previous source is blank.
std::string seriaWz(TDM1& dm, const StationContext& stacja, const OperatorWz& op) {
  Query q = dm.newQuery(TxKind::ReadOnly, tekstySql::kRejestrMagazynu);
  q.setParam("ID", stacja.magazynTowarow);
  q.open();
  std::string seria = q.isEmpty() ? std::string() : util::Trim(q.field("REJESTR").toString());
  if (seria.empty()) seria = util::WymuszonaSeria(stacja.wymusPrefix);
  if (seria.empty()) seria = util::Trim(op.fk_prefix);
  return seria;
}

std::string filtrWz(const std::string& wh) {
  return util::Trim(wh).empty() ? std::string() : "\r\nand " + wh;
}

}  // namespace

int przerzuc_stolik_na_wz(TDM1& dm, const StationContext& stacja, int firma, const std::string& bar,
                          int stolik, const OperatorWz& op, const std::string& opis, const std::string& wh) {
  // A closed connection gives -1 before any query runs.
  if (!dm.connected()) return -1;
  // On an error the transaction rolls back and the lock goes as they leave
  // scope.
  return detail::przyBledzie(-1, [&] {
    const std::string seria = seriaWz(dm, stacja, op);
    // No series at all gives -1 before the write transaction is opened.
    if (seria.empty()) return -1;

    Transaction tr = dm.newTransaction(TxKind::Write);
    const std::string filtr = filtrWz(wh);
    Query wiersze = wierszeStolika(tr, filtr, bar, stolik);

    // The totals are summed in a first pass because the header is inserted before the rows.
    // przepiszWiersze then walks the same query again from the first row.
    SumyWz sumy;
    for (wiersze.first(); !wiersze.eof(); wiersze.next())
      sumy.dodaj(wiersze.field("CENA"), wiersze.field("VAT_SPRZ_OPIS"), wiersze.field("RABAT"),
                 wiersze.field("ILOSC"));

    // The date parts come from the server's clock. A year below 99 gets 2000 added, so 24 becomes
    // 2024.
    const QDateTime teraz = dm.serverTime();
    int rok = teraz.date().year();
    if (rok < 99) rok += 2000;
    const int miesiac = teraz.date().month();

    Statement nag(tr, tekstySql::kWzNaglowek);
    nag.setParam("DATA_WYDANIA", teraz);
    nag.setParam("FIRMA", firma);
    nag.setParam("KOMPUTER", optText(pierwszeZnaki(dm.stationId(), 30), 30));
    nag.setParam("MIESIAC", miesiac);
    nag.setParam("NETTO", sumy.netto());
    nag.setParam("OPIS", optText(pierwszeZnaki(util::Trim(opis), 130), 130));
    nag.setParam("ROK", rok);
    nag.setParam("SERIA", seria);
    nag.setParam("VAT", sumy.vat);
    nag.setParam("ID_OPERATORA", op.id);
    nag.execute();
    const int idNag = nowyId(nag);

    Statement poz(tr, tekstySql::kWzPozycja);
    Statement skl(tr, tekstySql::kWzSkladnik);
    // The table row's CENA becomes the note's gross sale price, and its TYP is written twice, as
    // TYP and as TYP_OPLATY.
    auto ustawPoz = [&](const Query& wiersze) {
      poz.setParam("CENA_SPRZ_BRUTTO", wiersze.field("CENA"));
      poz.setParam("CENA_ZAK_BRUTTO", wiersze.field("CENA_ZAK_WARZONA"));
      poz.setParam("ID_MAG", wiersze.field("ID_MAG"));
      poz.setParam("ID_NAG", idNag);
      poz.setParam("ILOSC", wiersze.field("ILOSC"));
      poz.setParam("J_M", wiersze.field("J_M"));
      poz.setParam("K_MAGAZYNOWE", tekst(wiersze, "K_MAGAZYNOWE", 30));
      poz.setParam("K_ROZLICZENIA_ZAKUPU", tekst(wiersze, "K_ROZLICZENIA_ZAKUPU", 30));
      poz.setParam("MC", wiersze.field("MODYFIKACJA_CENY"));
      poz.setParam("NAZWA", wiersze.field("NAZWA"));
      poz.setParam("NUMER", wiersze.field("NUMER"));
      poz.setParam("PKWIU", tekst(wiersze, "PKWIU", 30));
      poz.setParam("RABAT", wiersze.field("RABAT"));
      poz.setParam("TYP", wiersze.field("TYP"));
      poz.setParam("VAT_SPRZ_OPIS", wiersze.field("VAT_SPRZ_OPIS"));
      poz.setParam("TYP_OPLATY", wiersze.field("TYP"));
    };
    auto ustawSkl = [&](const Query& skladniki, int idPoz) {
      ustawSkladnik(skl, skladniki);
      skl.setParam("ID_WZ_POZ", idPoz);
      skl.setParam("VAT_SPRZ_OPIS", skladniki.field("VAT_SPRZ_OPIS"));
    };
    // Note rows get kind 'W' and their components 'V' in the moved records.
    przepiszWiersze(tr, wiersze, {poz, ustawPoz, 'W', skl, ustawSkl, 'V'});

    // Numbering under the series lock: max + 1 within the locked transaction.
    TUnikat blokada(dm);
    // The lock is taken only after the rows are copied, so it is held just for numbering and the
    // commit. When it fails, -1 is returned and the uncommitted transaction rolls back as it
    // leaves scope.
    if (!blokada.Dodaj("WZ_NR_" + seria, 0, -1, 0)) return -1;
    Query maks(tr, tekstySql::kWzNumerMaks);
    maks.setParam("FIRMA", firma);
    maks.setParam("SERIA", seria);
    maks.setParam("ROK", rok);
    maks.setParam("MIESIAC", miesiac);
    maks.open();
    // A null maximum reads as 0, so the first note for the given firm, series, year and month gets
    // number 1; a maximum of 17 gives 18.
    const std::int64_t najwiekszy = maks.field("NUMER").toInt64(0);
    Statement numer(tr, tekstySql::kWzNadajNumer);
    numer.setParam("NR", najwiekszy > 0 ? najwiekszy + 1 : 1);
    numer.setParam("ID", idNag);
    numer.execute();

    // The source rows are deleted in the same transaction, so they disappear only if the note is
    // committed.
    usunWierszeStolika(tr, filtr, bar, stolik);

    // Committing before the lock is released lets the next station's max + 1 see this number.
    // BUF_WZ runs only after both.
    tr.commit();
    blokada.Zwolnij();
    wykonaj_procedure(dm, "BUF_WZ", idNag, 0);
    return idNag;
  });
}

// ---- guest's room basket --------------------------------------------------

bool potwierdzenieNaPokojWlaczone(const platform::SettingsStore& ustawienia) {
  // Both conditions must hold. A printer kind missing from the settings reads as 1, which turns
  // the printout off.
  return ustawienia.readInteger("DrukarkaFiskalna", "RodzajDrukarki_1", 1) == 3 &&
         ustawienia.readBool("DrukarkaFiskalna", "DrukujPotwierdznieGdyNaPokoj_1", false);
}

namespace {

// The rows condition of a room or pool transfer.
std::string filtrPokoju(const std::string& wh) { return util::Trim(wh).empty() ? std::string() : " and " + wh; }

bool zapytaj(Pytania* pytania, bool dwa, const std::string& tekst, bool domyslnie) {
  return pytania ? pytania->pytanie(dwa, tekst, domyslnie) : domyslnie;
}

}  // namespace

WynikNaPokoj przerzuc_stolik_na_pokoj(TDM1& dm, const StationContext& stacja, const PrzeniesienieNaPokoj& a,
                                      const UslugiPokoju& uslugi) {
  if (!dm.connected()) return WynikNaPokoj::Blad;
  return detail::przyBledzie(WynikNaPokoj::Blad, [&] {
    Transaction tr = dm.newTransaction(TxKind::Write);
    const std::string filtr = filtrPokoju(a.wh);
    Query wiersze = wierszeStolika(tr, filtr, a.bar, a.stolik);
    // A row count that differs from the caller's list ends as Blad before anything is written.
    if (a.wierszy && static_cast<std::size_t>(wiersze.recordCount()) != *a.wierszy) return WynikNaPokoj::Blad;

    std::optional<platform::SettingsStore> wlasne;
    const platform::SettingsStore* ustawienia = uslugi.ustawienia;
    // Without settings from the caller, a default-built SettingsStore lives in `wlasne` for the
    // rest of the call.
    if (!ustawienia) ustawienia = &wlasne.emplace();
    if (potwierdzenieNaPokojWlaczone(*ustawienia)) {
      Potwierdzenie p;
      p.firma = stacja.firma;
      p.oper = a.op1;
      p.bar = a.bar;
      {
        Query gosc(tr, tekstySql::kGoscPokoj);
        gosc.setParam("ID", a.pokoj);
        gosc.open();
        if (!gosc.isEmpty()) {
          p.kuracjusz = gosc.field("KURACJUSZ").toString();
          p.pokoj = gosc.field("ID_POKOJU").toString();
        }
      }
      for (wiersze.first(); !wiersze.eof(); wiersze.next())
        p.pozycje.push_back({wiersze.field("NAZWA").toString(), wiersze.field("CENA").toNumber(0),
                             wiersze.field("ILOSC").toNumber(0), wiersze.field("J_M").toString()});
      // A failed print ends as Blad with nothing written; a copy is offered only after the
      // original has printed.
      if (!uslugi.drukarka || !uslugi.drukarka->DrukujPotwierdzenie(p)) return WynikNaPokoj::Blad;
      if (zapytaj(uslugi.pytania, true, kPytanieKopiaPotwierdzenia, true) &&
          !uslugi.drukarka->DrukujPotwierdzenie(p))
        return WynikNaPokoj::Blad;
      // Declining after the printout rolls back explicitly. The journal line is then written
      // through `dm`, not on `tr`.
      if (!zapytaj(uslugi.pytania, true, "Przenieść towary na koszyk " + p.kuracjusz + "?", true)) {
        tr.rollback();
        dopisz_pozycje_dziennika(
            dm, stacja, a.op1,
            "Rezygnacja przeniesienia na koszyk po wydr. potw. dla " + p.kuracjusz + " pok.:" + p.pokoj,
            "JXT");
        return WynikNaPokoj::Rezygnacja;
      }
    }

    Statement kk(tr, tekstySql::kKoszykGoscia);
    Statement kkp(tr, tekstySql::kKoszykGosciaSkladnik);
    // Texts are trimmed, cut to the basket's widths and nulled when empty, and references go
    // through odnosnik. The guest id and the register come from `a`, and each new basket row
    // starts unmarked.
    auto ustawKk = [&](const Query& wiersze) {
      kk.setParam("CENA", wiersze.field("CENA"));
      kk.setParam("CENA_ZAK_WARZONA", wiersze.field("CENA_ZAK_WARZONA"));
      kk.setParam("DATA_WPISU", wiersze.field("DATA_WPISU"));
      kk.setParam("ID_GRUPOWANIA", odnosnik(wiersze, "ID_GRUPOWANIA"));
      kk.setParam("ID_KURACJUSZA", a.pokoj);
      kk.setParam("ID_MAG", odnosnik(wiersze, "ID_MAG"));
      kk.setParam("ILOSC", wiersze.field("ILOSC"));
      kk.setParam("J_M", tekst(wiersze, "J_M", 4));
      kk.setParam("K_MAGAZYNOWE", tekst(wiersze, "K_MAGAZYNOWE", 30));
      kk.setParam("K_ROZLICZENIA_ZAKUPU", tekst(wiersze, "K_ROZLICZENIA_ZAKUPU", 30));
      kk.setParam("KOMPUTER", tekst(wiersze, "KOMPUTER", 17));
      kk.setParam("KONTO_KSIEGOWE", tekst(wiersze, "KONTO_KSIEGOWE", 30));
      kk.setParam("KONTO_VATU", tekst(wiersze, "KONTO_VATU", 30));
      kk.setParam("MODYFIKACJA_CENY", wiersze.field("MODYFIKACJA_CENY"));
      kk.setParam("NAZWA", tekst(wiersze, "NAZWA", 130));
      kk.setParam("NUMER", tekst(wiersze, "NUMER", 50));
      kk.setParam("OPERATOR", pierwszeZnaki(a.op1, 30));
      kk.setParam("PKWIU", tekst(wiersze, "PKWIU", 30));
      kk.setParam("RABAT", wiersze.field("RABAT"));
      kk.setParam("SERIA", a.seria);
      kk.setParam("TYP", wiersze.field("TYP"));
      kk.setParam("VAT_SPRZ", odnosnik(wiersze, "VAT_SPRZ"));
      kk.setParam("VAT_SPRZ_OPIS", tekst(wiersze, "VAT_SPRZ_OPIS", 4));
      kk.setParam("ZAZNACZONY", "N");
    };
    auto ustawKkp = [&](const Query& skladniki, int idKk) {
      ustawSkladnik(kkp, skladniki);
      kkp.setParam("ID_KURACJUSZE_KOSZYK", idKk);
      kkp.setParam("VAT_SPRZ_OPIS", pierwszeZnaki(skladniki.field("VAT_SPRZ_OPIS").toString(), 4));
    };
    // Basket rows get kind 'K' and their components 'L'.
    przepiszWiersze(tr, wiersze, {kk, ustawKk, 'K', kkp, ustawKkp, 'L'});

    usunWierszeStolika(tr, filtr, a.bar, a.stolik);
    // The inserts and the delete commit together, so the rows either move as a whole or stay.
    tr.commit();
    return WynikNaPokoj::Przeniesiono;
  });
}

// ---- pool basket -----------------------------------------------------------

int przerzuc_wiersze_na_basen(Transaction& tr, const std::string& bar, int stolik, const std::string& wh,
                              int id_basen) {
  // Runs on the caller's transaction with no error handling of its own, so any failure reaches the
  // caller with nothing committed here.
  Query wiersze = wierszeStolika(tr, filtrPokoju(wh), bar, stolik);
  Statement kb(tr, tekstySql::kKoszykBasenu);
  Statement kbp(tr, tekstySql::kKoszykBasenuSkladnik);
  auto ustawKb = [&](const Query& w) {
    kb.setParam("ID_BASEN", id_basen);
    for (const char* kolumna : {"ILOSC", "J_M", "CENA", "VAT_SPRZ_OPIS", "RABAT", "PKWIU", "NUMER", "NAZWA",
                                "KONTO_KSIEGOWE", "KONTO_VATU", "ID_MAG", "TYP", "MODYFIKACJA_CENY",
                                "CENA_ZAK_WARZONA", "K_MAGAZYNOWE", "K_ROZLICZENIA_ZAKUPU", "ID_GRUPOWANIA"})
      kb.setParam(kolumna, w.field(kolumna));
  };
  auto ustawKbp = [&](const Query& skladnik, int idKb) {
    ustawSkladnik(kbp, skladnik);
    kbp.setParam("ID_BASEN_KOSZYK", idKb);
    kbp.setParam("VAT_SPRZ_OPIS", skladnik.field("VAT_SPRZ_OPIS"));
  };
  przepiszWiersze(tr, wiersze, {kb, ustawKb, 'B', kbp, ustawKbp, 'C'});

  // The originals are deleted one at a time by id, walking the query again, rather than by the
  // filter.
  Statement usun(tr, tekstySql::kUsunWierszBasenu);
  for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
    usun.setParam("ID", wiersze.field("ID"));
    usun.execute();
  }
  return wiersze.recordCount();
}

}  // namespace vardum::db
