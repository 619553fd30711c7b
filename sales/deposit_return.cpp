/*
 * Handles deposits at the station. Per-row deposit counts are adjusted within bounds and saved in
 * a write transaction of their own. Active deposit definitions are loaded for a warehouse.
 * TZwrotKaucji::zatwierdz checks the counts, the authorising log-in, the register and its
 * accounts. It then writes the return document, its lines, its number and a cash-out in one write
 * transaction, holding two TUnikat locks. After the commit it releases the locks, runs buffer
 * procedures and may print a confirmation. A lost database connection is rethrown everywhere;
 * other database errors become messages.
 */
#include "sales/deposit_return.h"
#include "util/text.h"

#include "db/deposits.h"
#include "db/locks.h"
#include "db/ops_common.h"
#include "db/query.h"
#include "db/shared_ops.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"
#include "sales/settlement.h"

#include <cmath>

namespace vardum::sales {

namespace k = komunikaty_kaucji;

namespace {

// Only definitions not switched off for the given warehouse are read. The join brings in the
// warehouse's settlement account.
constexpr const char* kDefinicje =
    "select D.ID, D.RODZAJ, D.K_PRZYJECIE_ZWROT, D.K_SPRZEDAZ, M.K_ROZLICZENIA_KAUCJI, D.AKTUALNA_CENA, "
    "D.RODZAJ_NAZWA\r\nfrom DEF_KAUCJE D join MAGAZYNY_SPIS M on M.ID = D.ID_MAG_SPIS\r\n"
    "where D.WYLACZONY = 'N' and D.ID_MAG_SPIS = :ID_MAG_SPIS\r\norder by D.RODZAJ_NAZWA";
constexpr const char* kKsiegowanie = "select KSIEGOWANIE from FIRMA where ID = :ID";
constexpr const char* kKonta = "select KP_GOTOWKA, KONTO_KASA from FK_REJETRY where REJESTR = :REJESTR";

// Thrown inside the return to stop it with a message.
struct Przerwanie {
  std::string komunikat;
};

}  // namespace

KaucjaWiersza kaucjaWiersza(long double ilosc, long double mnoznik, long double wyd, long double zwrot,
                            const std::string& rodzaj) {
  KaucjaWiersza l;
  l.ile_wydanie = static_cast<int>(std::lround(wyd));
  l.ile_zwrot = static_cast<int>(std::lround(zwrot));
  // Subtracting 0.00001 keeps a near-whole quantity from rounding up. Example: 2.000001 gives
  // ceil(1.999991) = 2, and 2.3 with multiplier 6 gives 3 × 6 = 18.
  l.ile_towaru = static_cast<int>(std::lround(std::ceil(ilosc - 0.00001L) * mnoznik));
  const std::string r = util::Trim(rodzaj);
  // Only the first character of the trimmed kind is kept, and a blank kind becomes 'X'.
  l.rodzaj = r.empty() ? 'X' : r[0];
  return l;
}

bool klawiszeWydaniaWidoczne(const KaucjaWiersza& l) { return l.rodzaj == 'O'; }

bool zmienWydanie(KaucjaWiersza& l, int krok) {
  // Kind 'X' may still be changed here; only 'N' and 'Z' are refused.
  if (l.rodzaj == 'N' || l.rodzaj == 'Z') return false;
  const int nowe = l.ile_wydanie + krok;
  // Example: with ile_towaru 18 and 18 issued, +1 would make 19 and is refused.
  if (nowe < 0 || nowe > l.ile_towaru) return false;
  l.ile_wydanie = nowe;
  return true;
}

bool zmienZwrot(KaucjaWiersza& l, int krok) {
  const int nowe = l.ile_zwrot + krok;
  // The returned count has no upper bound.
  if (nowe < 0) return false;
  l.ile_zwrot = nowe;
  return true;
}

bool zapiszKaucje(db::TDM1& dm, session::Dialogs& dialogi, int id_kaucji, const KaucjaWiersza& l) {
  try {
    db::Transaction tr = dm.newTransaction(db::TxKind::Write);
    db::kaucja_zmien_ilosci(tr, id_kaucji, l.ile_wydanie, l.ile_zwrot);
    tr.commit();
    return true;
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    dialogi.komunikat(QString::fromUtf8(k::kBladZapisu));
    return false;
  }
}

std::vector<DefinicjaKaucji> definicjeKaucji(db::TDM1& dm, int magazynTowarow) {
  std::vector<DefinicjaKaucji> w;
  db::Transaction tr = dm.newTransaction(db::TxKind::ReadOnly);
  db::Query q(tr, kDefinicje);
  q.setParam("ID_MAG_SPIS", magazynTowarow);
  q.open();
  for (; !q.isEmpty() && !q.eof(); q.next()) {
    DefinicjaKaucji d;
    d.id = q.field("ID").toInt();
    d.rodzaj = q.field("RODZAJ").toString();
    d.nazwa = q.field("RODZAJ_NAZWA").toString();
    d.cena = q.field("AKTUALNA_CENA").toNumber();
    d.k_przyjecie_zwrot = q.field("K_PRZYJECIE_ZWROT").toString();
    d.k_sprzedaz = q.field("K_SPRZEDAZ").toString();
    d.k_rozliczenia_kaucji = q.field("K_ROZLICZENIA_KAUCJI").toString();
    w.push_back(std::move(d));
  }
  q.close();
  tr.commit();
  return w;
}

// Negative slot counts lower the total. zatwierdz stops when the total is 0 or less.
int razemIlosc(const std::vector<ZwrotKaucji>& z) {
  int s = 0;
  for (const auto& x : z) s += x.ilosc;
  return s;
}

long double sumaKaucji(const std::vector<ZwrotKaucji>& z) {
  long double s = 0;
  for (const auto& x : z) s += x.ilosc * x.def.cena;
  return s;
}

DrukZwrotu drukZwrotuStacji() {
  return [](int firma, const QString& op, int id) {
    return fiscal::FiskalizujDokument(firma, QLatin1Char('N'), op, id);
  };
}

UstawieniaZwrotu czytajUstawieniaZwrotu(int firma) {
  platform::SettingsStore s;
  UstawieniaZwrotu u;
  u.wymusPrefix = s.readString("EdycjaFaktury", "WymusPrefix", "");
  u.fiskalizuj = s.readBool(fiscal::kSekcjaDrukarki,
                            fiscal::KluczFirmy("FiskalizujParagonyNaTymKomputerze_", firma), true);
  return u;
}

void TZwrotKaucji::pokaz(const std::string& tekst) { FDialogi.komunikat(QString::fromStdString(tekst)); }

WynikZwrotu TZwrotKaucji::zatwierdz(const std::vector<ZwrotKaucji>& zwroty, Autoryzacja& autoryzacja) {
  WynikZwrotu w;
  // 1.
  if (razemIlosc(zwroty) <= 0) {
    pokaz(k::kBrakIlosci);
    return w;
  }
  // 2. Whoever pays the money out logs in for it.
  const auto op = autoryzacja.zalogujDoOperacji(kCelZwrotuKaucji);
  // A refused or failed log-in ends the return with no message.
  if (!op || !op->zalogowany()) return w;
  // 3. The register.
  const std::string rejestr = util::Trim(FUst.wymusPrefix);
  if (rejestr.empty()) {
    pokaz(komunikaty_paragonu::kBrakRejestru);
    return w;
  }
  if (rejestrZabroniony(rejestr)) {
    pokaz(std::string(komunikaty_paragonu::kZlyRejestr) + rejestr + "]");
    return w;
  }
  // The first two characters of the register are the series. The series names the document and the
  // cash lock.
  const std::string seria = rejestr.substr(0, 2);
  // 4. The accounts of the register.
  db::Value kp, kasa, ksiegowanie;
  // The bookkeeping flag falls back to "N" when the firm is not found. Only "T" makes both
  // accounts required.
  FDm.oneValue(kKsiegowanie, "ID", {db::Value(FStacja.firma)}, ksiegowanie, db::Value("N"));
  {
    db::Transaction tr = FDm.newTransaction(db::TxKind::ReadOnly);
    db::Query q(tr, kKonta);
    q.setParam("REJESTR", rejestr);
    q.open();
    // Without a row for the register, both accounts stay empty.
    if (!q.isEmpty() && !q.eof()) {
      kp = q.field("KP_GOTOWKA");
      kasa = q.field("KONTO_KASA");
    }
    q.close();
    tr.commit();
  }
  const std::string kontoPlatnosci = util::Trim(kp.toString());
  if (util::Trim(ksiegowanie.toString()) == "T") {
    if (kontoPlatnosci.empty()) {
      pokaz(k::kBrakKontaPlatnosci);
      return w;
    }
    if (util::Trim(kasa.toString()).empty()) {
      pokaz(k::kBrakKontaKasy);
      return w;
    }
  }

  // 5.–10. One transaction: the document, its lines, its number under the
  // numbering lock, the cash-out under the cash documents' lock. Nothing is
  // kept when any step fails.
  const long double suma = sumaKaucji(zwroty);
  // The locks live outside the try so every exit path can release them.
  db::TUnikat blokada(FDm);
  db::TUnikat blokadaKasy(FDm);
  // The transaction is optional so the handlers can tell whether it was ever started.
  std::optional<db::Transaction> tr;
  try {
    tr.emplace(FDm.newTransaction(db::TxKind::Write));
    w.idDokumentu = db::kaucje_zwrot_wstaw(*tr, {FStacja.firma, seria, op->id, kontoPlatnosci});
    if (w.idDokumentu < 1) throw Przerwanie{k::kBladZwrotu};
    try {
      for (const ZwrotKaucji& z : zwroty) {
        // Slots with a count of 0 or less get no line.
        if (z.ilosc <= 0) continue;
        db::kaucje_zwrot_pozycja(*tr, w.idDokumentu,
                                 {z.def.id, z.ilosc, z.def.cena, z.def.k_przyjecie_zwrot, z.def.k_sprzedaz,
                                  z.def.k_rozliczenia_kaucji},
                                 FStacja.magazynTowarow);
      }
    } catch (const db::DbError& e) {
      db::detail::rethrowIfConnectionLost(e);
      // A line failure other than a lost connection becomes the lines message, and the whole
      // return is rolled back.
      throw Przerwanie{k::kBladPozycji};
    }
    // The numbering lock is taken after the lines and before the number is assigned. Its failure
    // text comes from the lock, with the return's prefix.
    if (!blokada.Dodaj("KAUCJE_ZWR", FStacja.firma, op->id, 0))
      throw Przerwanie{blokada.Komunikat(k::kDodawanie)};
    w.numer = db::kaucje_zwrot_numeruj(*tr, w.idDokumentu);
    if (w.numer.empty()) throw Przerwanie{k::kBladZwrotu};
    // A sum of 0.001 or less writes no cash-out document, and idKasy stays 0.
    if (suma > 0.001L) {
      // Example: series "PA" locks "KASA_PA". The name is cut to 15 characters.
      if (!blokadaKasy.Dodaj(("KASA_" + seria).substr(0, 15), 0, op->id, 10))
        throw Przerwanie{blokadaKasy.Komunikat(komunikaty_paragonu::kNumerowanieKasy)};
      try {
        w.idKasy = db::kasa_wyplata_wstaw(*tr, {FStacja.firma, suma, "Zwrot kaucji " + w.numer,
                                                FDm.stationId(), w.idDokumentu, seria, op->id});
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{k::kBladKasy};
      }
      if (w.idKasy < 1) throw Przerwanie{k::kBladKasy};
      if (db::kasa_numeruj(*tr, w.idKasy, "KW") < 1) throw Przerwanie{k::kBladNumeruKasy};
    }
    tr->commit();
  } catch (const Przerwanie& p) {
    if (tr && tr->active()) tr->rollback();
    blokadaKasy.Zwolnij();
    blokada.Zwolnij();
    pokaz(p.komunikat);
    // A fresh result is returned, so document ids and numbers set before the failure are not
    // reported.
    return WynikZwrotu{};
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    // A rollback error other than a lost connection is swallowed, so the original error is still
    // shown.
    try {
      if (tr && tr->active()) tr->rollback();
    } catch (const db::DbError& e2) {
      db::detail::rethrowIfConnectionLost(e2);
    }
    blokadaKasy.Zwolnij();
    blokada.Zwolnij();
    pokaz(std::string(k::kBladZwrotu) + "\r\n" + e.what());
    return WynikZwrotu{};
  }
  blokadaKasy.Zwolnij();
  blokada.Zwolnij();
  // The locks are released and the result is marked saved before the buffer procedures run. Those
  // procedures run outside the committed transaction.
  w.zapisany = true;
  db::wykonaj_procedure(FDm, "BUF_KAUCJE", w.idDokumentu, 0);
  if (w.idKasy > 0) db::wykonaj_procedure(FDm, "BUF_KASA", w.idKasy, 0);

  // 11. The confirmation on the fiscal printer; the return stays either way.
  if (FUst.fiskalizuj && FDruk) {
    try {
      FDialogi.czekaj(13);
      w.wydrukowany = FDruk(FStacja.firma, op->nazwisko, w.idDokumentu);
      FDialogi.czekaj_off();
    } catch (const db::DbError& e) {
      FDialogi.czekaj_off();
      db::detail::rethrowIfConnectionLost(e);
    }
    if (!w.wydrukowany) pokaz(k::kBladDruku);
  }
  return w;
}

}  // namespace vardum::sales
