/*
 * Finds amount passes by id, number or RFID tag in read-only transactions, decides whether a found
 * pass may settle, and pays a bill's selected rows with a chosen pass. `TPlatnoscKarnetem::karnet`
 * runs the steps in a fixed order: it checks zero-price rows, picks the pass, authorises, stores
 * the pass discounts, and asks for a surcharge when the pass falls short. It then commits one
 * receipt through `TRozliczenie`. The discounts stored at step 4 are kept in `dawne`, so every
 * later way back can restore them with `przywroc`.
 */
#include "sales/passes.h"
#include "util/text.h"

#include "db/ops_common.h"
#include "db/query.h"
#include "sales/basket.h"
#include "sales/bill.h"
#include "util/rounding.h"

namespace vardum::sales {

namespace {

constexpr const char* kPoId =
    "select ID, NUMER, DLA, WAZNOSC_DO, KWOTA_DO_WYKORZYSTANIA, AKTYWNY from KARNET_KWOTOWY where ID = :ID";
constexpr const char* kPoNumerze =
    "select ID, NUMER, DLA, WAZNOSC_DO, KWOTA_DO_WYKORZYSTANIA, AKTYWNY from KARNET_KWOTOWY where NUMER = "
    ":NUMER";
constexpr const char* kPoKodzie =
    "select ID, NUMER from KARNET_KWOTOWY where KOD_RFID = :RFID and WAZNOSC_DO >= current_date and AKTYWNY "
    "= 'T'";

// Nothing for an empty or exhausted result; otherwise the current row is copied field by field,
// and only an `AKTYWNY` of "T", after trimming, counts as active.
std::optional<DaneKarnetu> czytaj(db::Query& q) {
  if (q.isEmpty() || q.eof()) return std::nullopt;
  DaneKarnetu k;
  k.id = q.field("ID").toInt();
  k.numer = q.field("NUMER").toInt();
  k.dla = q.field("DLA").toString();
  k.waznoscDo = q.field("WAZNOSC_DO").toDate();
  k.kwota = q.field("KWOTA_DO_WYKORZYSTANIA").toNumber();
  k.aktywny = util::Trim(q.field("AKTYWNY").toString()) == "T";
  return k;
}

// At most nine digits, so the `std::stoi` call in `znajdzKarnet` cannot overflow an int.
bool liczba(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Shows the wait window for as long as it lives.
struct Czekaj {
  session::Dialogs& d;
  explicit Czekaj(session::Dialogs& dialogi) : d(dialogi) { d.czekaj(1); }
  ~Czekaj() { d.czekaj_off(); }
};

}  // namespace

std::optional<DaneKarnetu> znajdzKarnet(db::TDM1& dm, int karnet_id, const std::string& numer) {
  // A non-negative id takes precedence; without one, only an all-digit number leads to a query.
  if (karnet_id <= -1 && !liczba(numer)) return std::nullopt;
  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  db::Query q(tr, karnet_id > -1 ? kPoId : kPoNumerze);
  if (karnet_id > -1)
    q.setParam("ID", karnet_id);
  else
    q.setParam("NUMER", std::stoi(numer));
  q.open();
  auto k = czytaj(q);
  q.close();
  tr.commit();
  return k;
}

std::optional<DaneKarnetu> karnetPoKodzie(db::TDM1& dm, const QString& kod) {
  if (kod.trimmed().isEmpty()) return std::nullopt;
  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  db::Query q(tr, kPoKodzie);
  q.setParam("RFID", kod.toStdString());
  q.open();
  std::optional<DaneKarnetu> k;
  // The tag query selects only ID and NUMER, so the other fields keep their defaults, including
  // `aktywny` false.
  if (!q.isEmpty() && !q.eof()) k = DaneKarnetu{q.field("ID").toInt(), q.field("NUMER").toInt()};
  q.close();
  tr.commit();
  return k;
}

bool moznaRozliczyc(const std::optional<DaneKarnetu>& k, QDate dzis, bool zKwotaDoZaplaty) {
  return k && zKwotaDoZaplaty && k->aktywny && k->kwota > 0.001L && k->waznoscDo.isValid() &&
         k->waznoscDo >= dzis;
}

// The shortfall, rounded to cents. For example, suma 50 with 30 left gives 20, and 60 left gives
// 0.
long double doplata(long double suma, long double zostalo) {
  return zostalo < suma ? util::R2(suma - zostalo) : 0;
}

void TPlatnoscKarnetem::pokaz(const std::string& tekst) { FDialogi.komunikat(QString::fromStdString(tekst)); }

bool TPlatnoscKarnetem::przywroc(const std::vector<db::RabatWiersza>& rabaty) {
  // With no discounts to restore, no write transaction is opened.
  if (rabaty.empty()) return true;
  try {
    db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
    db::przywroc_rabaty(tr, rabaty);
    tr.commit();
    return true;
  } catch (const db::DbError& e) {
    // A lost connection propagates to the caller; any other database error only shows the discount
    // message.
    db::detail::rethrowIfConnectionLost(e);
    pokaz(komunikaty_karnetu::kBladRabatu);
    return false;
  }
}

WynikPrzycisku TPlatnoscKarnetem::karnet(TRachunek& rachunek, Autoryzacja& autoryzacja, OknoKarnetow& okno,
                                         OknoDoplaty& oknoDoplaty, const std::string& nip,
                                         db::Transaction* odczyt) {
  WynikPrzycisku w;
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    pokaz(kPozycjeZerowe);
    return w;
  }
  // 2. The pass, for the amount due as `Label2` shows it.
  const std::optional<WybranyKarnet> karnet = okno.pokaz(util::R2(rachunek.suma_rachunku(false)));
  if (!karnet) return w;
  // 3. Whoever takes the pass logs in for it.
  const auto op = autoryzacja.autoryzujZawsze(kPrawoRozliczenia, kCelKarnet);
  if (!op || !op->zalogowany()) return w;
  // From here the button counts as used, even when a later step backs out.
  w.wykonano = true;

  // 4. Pass discounts on the rows being paid.
  const std::string filtr = rachunek.filtr_pozycji("", false);
  std::vector<db::RabatWiersza> dawne;
  try {
    db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
    // Returns the rows' previous discounts, so that a failure further on can restore them.
    dawne = db::rabaty_karnetu(tr, FStacja.idSprzedazy(), rachunek.stolik(), filtr);
    tr.commit();
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    pokaz(komunikaty_karnetu::kBladRabatu);
    rachunek.odswiez();
    return w;
  }

  // 5. The view and the total after the discounts.
  rachunek.odswiez();
  if (FPokazRachunek) FPokazRachunek();
  const long double suma = util::R2(rachunek.suma_rachunku(false));
  // Restores the previous discounts and redraws the bill. It returns `w` with `wykonano` already
  // set and no receipt.
  const auto wstecz = [&] {
    przywroc(dawne);
    rachunek.odswiez();
    return w;
  };
  // A total below 0.00999 after the discounts cannot be settled.
  if (suma < 0.01L - 0.00001L) {
    pokaz(komunikaty_paragonu::kBladSumy);
    return wstecz();
  }

  // 6.–8. The pass pays all it has left up to the total; the surcharge by
  // card or in cash. Closing the surcharge dialog (or its time-out) goes back.
  const long double s = doplata(suma, karnet->kwota);
  DaneParagonu dane;
  dane.bar = FStacja.idSprzedazy();
  dane.stolik = rachunek.stolik();
  dane.filtr = filtr;
  dane.nip = nip;
  dane.odczyt = odczyt;
  // With a surcharge the pass pays its whole remainder. For example, suma 50 with 30 left sends 30
  // from the pass and 20 as the card argument (second to last) or the cash argument (last).
  if (s > 0.001L) {
    const WyborDoplaty wybor = oknoDoplaty.pokaz(s);
    if (wybor == WyborDoplaty::Wroc) return wstecz();
    // The wait window stays up only while the receipt is being committed and closes at the end of
    // this block.
    Czekaj czekaj(FDialogi);
    w.paragon = wybor == WyborDoplaty::Karta
                    ? FRozl.zatwierdz_paragon(*op, dane, karnet->id, karnet->kwota, s, 0)
                    : FRozl.zatwierdz_paragon(*op, dane, karnet->id, karnet->kwota, 0, s);
  } else {
    Czekaj czekaj(FDialogi);
    // The pass covers the whole total, so it is charged `suma`, not its full remainder.
    w.paragon = FRozl.zatwierdz_paragon(*op, dane, karnet->id, suma, 0, 0);
  }

  // 9.
  if (w.paragon.kod != 0) pokaz(komunikaty_karnetu::kBladZapisu + std::to_string(w.paragon.kod));
  // A receipt that did not complete leaves the discounts restored, whatever its code.
  if (!w.paragon.zakonczony) przywroc(dawne);
  rachunek.odswiez();
  // Once every row has been paid, the bill window clears the NIP and closes the bill.
  if (rachunek.pusty()) {
    w.wyczyscNip = true;
    w.zamknijRachunek = true;
  }
  return w;
}

}  // namespace vardum::sales
