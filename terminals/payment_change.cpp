/*
 * Moves a receipt's whole payment from cash to card or from card to cash, recording the move as a
 * cash document (KP or KW). kierunekZmiany works out the direction from the amounts before and
 * after. zmienFormePlatnosci then takes the register lock for the receipt's series, reads the
 * receipt again, and refuses if it changed since the window read it. Otherwise it inserts and
 * numbers the cash document, rewrites the payment rows and commits. TKwotyZmiany holds the
 * window's amounts: zapamietaj records the starting amounts, zamien swaps them, and bezZmian
 * compares against the recorded ones.
 */
#include "terminals/payment_change.h"

#include "db/journal.h"
#include "db/locks.h"
#include "db/ops_common.h"
#include "db/payment_change.h"
#include "db/payment_row.h"
#include "db/shared_ops.h"

#include <cmath>

namespace vardum::terminals {
namespace {

// Anything below 0.001, negative amounts included, counts as zero.
bool zero(long double v) { return v < 0.001L; }
// Amounts within half a grosz are treated as equal: 10.00 and 10.004 match.
bool rowne(long double a, long double b) { return std::fabs(static_cast<double>(a - b)) < 0.005; }

std::string opisDokumentu(const db::ParagonDoZmiany& p) {
  std::string opis =
      db::pierwszeZnaki("Paragon detaliczny nr " + p.nr_caly + ". Zmiana formy płatności.", 100);
  // Both the base text and the text with " ANULOWANY" added are cut to 100 characters.
  if (p.anulowany) opis = db::pierwszeZnaki(opis + " ANULOWANY", 100);
  return opis;
}

// Why the receipt, read under the lock, cannot take the change; empty when
// it can.
std::string odmowa(const db::ParagonDoZmiany& p, const KwotyPlatnosci& przed) {
  if (!p.istnieje) return kBladZmianyFormy;
  // The order of the checks decides which message is shown. A receipt paid by several forms is
  // reported before a posted or invoiced one.
  if (p.innaPlatnosc || (!zero(p.karta) && !zero(p.gotowka))) return kWieleFormPlatnosci;
  if (p.zaksiegowany || p.rozksiegowany || p.faktura) return kNieMoznaZmienicFormy;
  // Amounts that differ from those the window started with mean the payment was changed in the
  // meantime.
  if (!rowne(p.karta, przed.karta) || !rowne(p.gotowka, przed.gotowka)) return kPlatnoscZmienionaWczesniej;
  return {};
}

WynikZmiany odmowaZ(std::string komunikat) {
  WynikZmiany w;
  w.komunikat = std::move(komunikat);
  return w;
}

}  // namespace

KierunekZmiany kierunekZmiany(const KwotyPlatnosci& przed, const KwotyPlatnosci& po) {
  // For example, cash 25.00 and card 0 before, then card 25.00 and cash 0 after, gives
  // GotowkaNaKarte. A partial move, such as card 10.00 and cash 15.00, gives Zadna.
  if (zero(po.gotowka) && !zero(przed.gotowka) && !zero(po.karta) && rowne(po.karta, przed.gotowka))
    return KierunekZmiany::GotowkaNaKarte;
  if (zero(po.karta) && !zero(przed.karta) && !zero(po.gotowka) && rowne(po.gotowka, przed.karta))
    return KierunekZmiany::KartaNaGotowke;
  return KierunekZmiany::Zadna;
}

void TKwotyZmiany::zapamietaj() {
  platnosc_karta_przed = platnosc_karta;
  platnosc_gotowka_przed = platnosc_gotowka;
}

void TKwotyZmiany::zamien() {
  // The larger amount moves to the other form. When the two are equal, the cash amount moves to
  // card.
  if (platnosc_gotowka < platnosc_karta) {
    platnosc_gotowka = platnosc_karta;
    platnosc_karta = 0;
  } else {
    platnosc_karta = platnosc_gotowka;
    platnosc_gotowka = 0;
  }
}

bool TKwotyZmiany::bezZmian() const {
  return platnosc_karta == platnosc_karta_przed && platnosc_gotowka == platnosc_gotowka_przed;
}

bool TKwotyZmiany::obieZerowe() const { return zero(platnosc_karta) && zero(platnosc_gotowka); }

WynikZmiany zmienFormePlatnosci(db::TDM1& dm, int id_paragonu, const KwotyPlatnosci& przed,
                                const KwotyPlatnosci& po, int id_operatora) {
  const KierunekZmiany kierunek = kierunekZmiany(przed, po);
  // With no direction the result carries no message and `zaksiegowano` stays false, and nothing is
  // written.
  if (kierunek == KierunekZmiany::Zadna) return {};
  const bool naKarte = kierunek == KierunekZmiany::GotowkaNaKarte;

  db::TUnikat blokada(dm);
  WynikZmiany w;
  try {
    db::Transaction tr = dm.newTransaction(db::TxKind::Write);
    // The series names the lock; everything that decides is read again
    // once the lock is held (read committed: what the other stations
    // committed before they released it).
    const std::string seria = db::czytajParagonDoZmiany(tr, id_paragonu).seria;
    // An empty series means the receipt was not found.
    if (seria.empty()) return odmowaZ(kBladZmianyFormy);
    if (!blokada.Dodaj("KASA_" + db::pierwszeZnaki(seria, 15), 0, 0, kSekundyBlokadyKasy))
      return odmowaZ(blokada.Komunikat(kNumerowanieKPKW));
    const db::ParagonDoZmiany p = db::czytajParagonDoZmiany(tr, id_paragonu);
    if (std::string o = odmowa(p, przed); !o.empty()) return odmowaZ(std::move(o));

    const db::KontaRejestru konta = db::czytajKontaRejestru(tr, p.seria);
    db::DokumentKasowy d;
    d.data = dm.serverTime();
    d.rok = d.data.date().year();
    // A two-digit year is widened, so 24 becomes 2024.
    if (d.rok < 100) d.rok += 2000;
    d.firma = p.firma;
    d.komputer = dm.stationId();
    d.id_paragonu = id_paragonu;
    d.seria = p.seria;
    // Moving to card writes a KW and moving to cash writes a KP; the debit and credit accounts
    // swap in the same way.
    d.typ = naKarte ? "KW" : "KP";
    d.kwota = naKarte ? po.karta : po.gotowka;
    d.opis = opisDokumentu(p);
    d.konto_wn = naKarte ? konta.kp_gotowka : konta.konto_kasa;
    d.konto_ma = naKarte ? konta.konto_kasa : konta.kp_gotowka;
    d.id_podpisal = id_operatora;
    d.klient = db::czytajKlientaKasy(tr, id_paragonu);
    w.idKasy = db::wstawDokumentKasowy(tr, d);
    w.typ = d.typ;

    w.nrKasy = db::nastepnyNumerKasy(tr, d.typ, d.seria, d.rok, d.firma);
    // A number below 1 refuses the change, and the transaction is not committed.
    if (w.nrKasy < 1) return odmowaZ(kBladNumerowaniaKPKW);
    db::nadajNumerKasy(tr, w.idKasy, w.nrKasy);

    if (!db::zapisz_platnosc(dm, tr, id_paragonu, 'G', po.gotowka) ||
        !db::zapisz_platnosc(dm, tr, id_paragonu, 'K', po.karta))
      return odmowaZ(std::string(kBladZmianyFormy) + "\r\n" + db::TDM1::lastError());
    // Any other payment rows are removed, leaving only the new cash and card rows.
    db::usunInnePlatnosci(tr, id_paragonu);
    try {
      tr.commit();
    } catch (const std::exception& e) {
      // A lost connection is thrown on; any other commit error becomes a refusal with its text.
      db::detail::rethrowIfConnectionLost(e);
      return odmowaZ(std::string(kBladZapisuZmiany) + "\r\n" + e.what());
    }
  } catch (const std::exception& e) {
    db::detail::rethrowIfConnectionLost(e);
    return odmowaZ(std::string(kBladZmianyFormy) + "\r\n" + e.what());
  }
  // The lock is released and the procedures are run only after a successful commit.
  blokada.Zwolnij();
  w.zaksiegowano = true;
  db::wykonaj_procedure(dm, "BUF_KASA", w.idKasy, 0);
  db::wykonaj_procedure(dm, "BUF_DET", id_paragonu, 1);
  return w;
}

}  // namespace vardum::terminals
