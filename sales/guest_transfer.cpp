/*
 * Moves a table's bill rows out of the sale: to a guest's room basket, to a pool basket, or, after
 * a signed issue document, exactly the printed rows to the named guest. The room paths check for
 * zero lines, take the "KUR_SPRZ" guest lock, check the basket and authorise, then pass a
 * PrzeniesienieNaPokoj through przeniesNaPokoj to db::przerzuc_stolik_na_pokoj. That call reaches
 * the confirmation printer and the questions through FUslugi. The pool path moves the rows in one
 * write transaction, with no lock and no log-in.
 */
#include "sales/guest_transfer.h"

#include "db/locks.h"
#include "db/on_error.h"
#include "db/query.h"
#include "fiscal/station_printing.h"
#include "guests/basket_check.h"
#include "sales/basket.h"
#include "sales/bill.h"
#include "sales/settlement.h"
#include "util/rounding.h"
#include "util/text.h"

namespace vardum::sales {

namespace {

inline constexpr const char* kIdWierszyStolika =
    "select ID from JXT_KOSZYK where ID_SPRZEDAZY = :ID and STOLIK = :STOLIK";

// "ID in (…)" of program-made integers.
std::string filtrWierszy(const std::vector<int>& wiersze) {
  std::string f = "ID in (";
  // A comma goes before every id except the first: {7, 9} gives "ID in (7,9)". An empty list would
  // give "ID in ()", so przeniesDokument refuses empty lists before it calls this.
  for (std::size_t i = 0; i < wiersze.size(); ++i) f += (i ? "," : "") + std::to_string(wiersze[i]);
  return f + ")";
}

}  // namespace

bool DrukarkaPotwierdzenStacji::DrukujPotwierdzenie(const db::Potwierdzenie& p) {
  std::vector<fiscal::TPotwierdzenieWiersz> wiersze;
  for (const auto& w : p.pozycje)
    wiersze.push_back({QString::fromStdString(w.nazwa), w.cena, w.ilosc, QString::fromStdString(w.jm), {}});
  return fiscal::DrukujPotwierdzenie(p.firma, wiersze, QString::fromStdString(p.oper),
                                     QString::fromStdString(p.kuracjusz), QString::fromStdString(p.pokoj),
                                     QString::fromStdString(p.bar));
}

std::vector<int> wierszeStolika(db::TDM1& dm, const std::string& bar, int stolik, const std::string& filtr) {
  // The filter is joined with " and " only when it is not blank after trimming, so an empty or
  // all-space filter selects every row of the table.
  db::Query q = dm.newQuery(db::TxKind::ReadOnly, std::string(kIdWierszyStolika) +
                                                      (util::Trim(filtr).empty() ? "" : " and " + filtr));
  q.setParam("ID", bar);
  q.setParam("STOLIK", stolik);
  q.open();
  std::vector<int> ids;
  for (const auto& w : q.rows()) ids.push_back(w[0].toInt());
  return ids;
}

TPrzeniesieniaGosci::TPrzeniesieniaGosci(db::TDM1& dm, const SalesView& stacja, session::Dialogs& dialogi,
                                         guests::OknaGosci& okna, Autoryzacja& autoryzacja)
    : FDm(dm), FStacja(stacja), FDialogi(dialogi), FOkna(okna), FAutoryzacja(autoryzacja), FPytania(dialogi) {
  // FUslugi points into this object's own members, so these pointers are valid only while this
  // object lives; ustawUslugiPokoju replaces them all at once.
  FUslugi.drukarka = &FDrukarka;
  FUslugi.pytania = &FPytania;
}

void TPrzeniesieniaGosci::pokaz(const std::string& tekst) {
  FDialogi.komunikat(QString::fromStdString(tekst));
}

bool TPrzeniesieniaGosci::przeniesNaPokoj(const db::PrzeniesienieNaPokoj& a, const session::R_oper& op) {
  db::WynikNaPokoj w;
  {
    // The wait window exists only for the transfer call and is closed before any message appears.
    session::Czekanie czekaj(FDialogi, 1);
    w = db::przerzuc_stolik_na_pokoj(FDm, FStacja.kontekst(op), a, FUslugi);
  }
  // A transfer the operator declined after the printout needs no word.
  if (w == db::WynikNaPokoj::Blad) pokaz(kOperacjaNiePowiodla);
  return w == db::WynikNaPokoj::Przeniesiono;
}

bool TPrzeniesieniaGosci::pokoj(TRachunek& rachunek, const session::R_oper& zalogowany) {
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    pokaz(kPozycjeZerowe);
    return false;
  }
  const std::optional<int> gosc = FOkna.wybierzKuracjusza();
  if (!gosc) return false;

  // The guest's basket belongs to this charge until it ends, on every way
  // out (the lock goes with the object).
  db::TUnikat blokada(FDm);
  // The lock is taken on the guest id under the station operator's id, because the authorising
  // operator is not known until later.
  if (!blokada.Dodaj(kBlokadaKuracjusza, *gosc, zalogowany.id, 3)) {
    pokaz(blokada.Komunikat(kSprzedazDlaKuracjusza));
    return false;
  }
  {
    db::Transaction tr = FDm.newTransaction(db::TxKind::ReadOnly);
    // The check is given the bill total from suma_rachunku(false); any non-empty text it returns
    // is shown and ends the charge.
    const std::string komunikat = guests::sprawdzKoszykPokoju(tr, *gosc, rachunek.suma_rachunku(false));
    if (!komunikat.empty()) {
      pokaz(komunikat);
      return false;
    }
  }
  if (!FOkna.identyfikuj(*gosc)) return false;
  const auto op = FAutoryzacja.autoryzujZawsze(kPrawoRozliczenia, kCelPokoj);
  // A log-in that returns an operator who is not logged in counts as cancelled.
  if (!op || !op->zalogowany()) return false;

  db::PrzeniesienieNaPokoj a;
  a.bar = FStacja.idSprzedazy();
  a.stolik = rachunek.stolik();
  a.pokoj = *gosc;
  a.op1 = op->nazwisko.toStdString();
  // Series: the station's forced prefix when it is not blank after trimming, otherwise the
  // authorising operator's prefix.
  a.seria = util::Trim(FStacja.wymusPrefix);
  if (a.seria.empty()) a.seria = op->fk_prefix.toStdString();
  a.wh = rachunek.filtr_pozycji("", false);
  const bool przeniesiono = przeniesNaPokoj(a, *op);
  // Released before the refresh, whichever way the transfer ended.
  blokada.Zwolnij();
  rachunek.odswiez();
  return przeniesiono;
}

bool TPrzeniesieniaGosci::basen(TRachunek& rachunek) {
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    pokaz(kPozycjeZerowe);
    return false;
  }
  const std::optional<int> basen = FOkna.wybierzBasen();
  if (!basen) return false;
  // Only the path that reaches the commit answers true; any other result shows the failure
  // message.
  const bool przeniesiono = db::detail::przyBledzie(false, [&] {
    db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
    db::przerzuc_wiersze_na_basen(tr, FStacja.idSprzedazy(), rachunek.stolik(),
                                  rachunek.filtr_pozycji("", false), *basen);
    tr.commit();
    return true;
  });
  if (!przeniesiono) pokaz(kOperacjaNiePowiodla);
  rachunek.odswiez();
  return przeniesiono;
}

bool TPrzeniesieniaGosci::dokumentNaGoscia(int stolik, const std::vector<int>& wiersze, int idKuracjusza,
                                           const session::R_oper& zalogowany) {
  // A negative id means no guest was named (the issue dialog's default is -1), so the question is
  // not asked.
  if (idKuracjusza < 0) return false;
  // Here the question defaults to no, while dokumentWydania asks it with yes as the default.
  if (!FDialogi.pytanie(true, QString::fromUtf8(kPrzeniescDokument), false)) return false;
  return przeniesDokument(stolik, wiersze, idKuracjusza, zalogowany);
}

bool TPrzeniesieniaGosci::przeniesDokument(int stolik, const std::vector<int>& wiersze, int idKuracjusza,
                                           const session::R_oper& zalogowany) {
  if (idKuracjusza < 0) return false;
  // Authorisation comes before the row and lock checks, so an empty row list is reported only
  // after a log-in.
  const auto op = FAutoryzacja.autoryzujZawsze(kPrawoRozliczenia, kCelDokumentNaGoscia);
  if (!op || !op->zalogowany()) return false;
  if (wiersze.empty()) {
    pokaz(kOperacjaNiePowiodla);
    return false;
  }
  // The guest's basket is serialised as for the room charge.
  db::TUnikat blokada(FDm);
  if (!blokada.Dodaj(kBlokadaKuracjusza, idKuracjusza, zalogowany.id, 3)) {
    pokaz(blokada.Komunikat(kSprzedazDlaKuracjusza));
    return false;
  }
  // The basket was checked when the guest was named in the dialog; another
  // station may have blocked it or filled it up since, so check it again now
  // that nobody else can change it.
  {
    db::Transaction tr = FDm.newTransaction(db::TxKind::ReadOnly);
    const std::string komunikat = guests::SprawdzKoszykKuracjusza(tr, idKuracjusza);
    if (!komunikat.empty()) {
      pokaz(komunikat);
      return false;
    }
  }
  db::PrzeniesienieNaPokoj a;
  a.bar = FStacja.idSprzedazy();
  a.stolik = stolik;
  a.pokoj = idKuracjusza;
  a.op1 = op->nazwisko.toStdString();
  // Here the series is always the operator's prefix; the station's forced prefix that pokoj uses
  // plays no part.
  a.seria = op->fk_prefix.toStdString();
  // Exactly the rows the signed printout listed, all of them still there.
  a.wh = filtrWierszy(wiersze);
  a.wierszy = wiersze.size();
  return przeniesNaPokoj(a, *op);
}

}  // namespace vardum::sales
