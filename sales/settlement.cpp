/*
 * Turns the selected basket rows of one table into a numbered retail receipt inside one write
 * transaction, then commits, fills the back-office buffers, fiscalises and may show the change
 * window. The cash and card buttons run through przycisk, which checks the bill, asks for an
 * authorising log-in and calls zatwierdz_paragon under a wait window. Inside zatwierdz_paragon a
 * failure after the transaction opens is thrown as Przerwanie or a database error and caught in
 * one place, which rolls back, drops both TUnikat locks and clears the result's numbers. Each
 * database-error handler first passes the error to rethrowIfConnectionLost. The header is inserted
 * with NR -1 and numbered only after the payments are written and the numbering lock is held.
 */
#include "sales/settlement.h"

#include "db/locks.h"
#include "db/ops_common.h"
#include "db/payment_row.h"
#include "db/repoint.h"
#include "db/shared_ops.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"
#include "sales/basket.h"
#include "sales/bill.h"
#include "util/formats.h"
#include "util/rounding.h"
#include "util/text.h"

#include <cfenv>
#include <cmath>
#include <vector>

namespace vardum::sales {

namespace k = komunikaty_paragonu;
using db::Value;

namespace {

// sql() may append the bill's row filter, and the delete in step 11 gets the same filter, so the
// rows read here are the rows removed.
constexpr const char* kWiersze = "select * from JXT_KOSZYK where ID_SPRZEDAZY = :BAR and STOLIK = :STOLIK";
constexpr const char* kUsunWiersze = "delete from JXT_KOSZYK where ID_SPRZEDAZY = :BAR and STOLIK = :STOLIK";
// Component lines under one basket row; step 10 copies each into DET_POZ_POW under the new
// position.
constexpr const char* kSkladniki = "select * from JXT_KOSZYK_POW where ID_JXT_KOSZYK = :ID_JXT_KOSZYK";
// The header is inserted with NR -1 so that its ID exists before numbering; kUstawNumer replaces
// the -1 in step 8.
constexpr const char* kWstawNaglowek =
    "insert into DET_NAG (FIRMA, NETTO, VAT,  MIESIAC, NR, ROK, KOMPUTER, SERIA, ID_ZATWIERDZIL)\r\n"
    "values (:FIRMA, :NETTO, :VAT, :MIESIAC, -1, :ROK, :KOMPUTER, :SERIA, :ID_ZATWIERDZIL)\r\nreturning ID";
// Highest positive number of the series for firm, year and month plus one, or 1 when none; NR > 0
// leaves out headers still at -1. Example: numbers 1 to 7 exist, so 8.
constexpr const char* kNumer =
    "select coalesce(max(NR),0)+1 as NUMER from DET_NAG where FIRMA = :FIRMA and SERIA = :SERIA and ROK = "
    ":ROK and MIESIAC = :MIESIAC and NR > 0";
constexpr const char* kUstawNumer = "update DET_NAG set NR = :NR where ID = :ID";
// Update or insert matching on ID_DET_NAG keeps one tax-number row per header.
constexpr const char* kNip =
    "update or insert into DET_NIP (ID_DET_NAG, NIP) values (:ID_DET_NAG, :NIP) matching (ID_DET_NAG)";
// Keeps only payment kinds G, K and R, the three written for cash, card and pass in step 6.
constexpr const char* kInnePlatnosci =
    "delete from DET_NAG_PL where ID_NAG = :ID_NAG and RODZAJ not in ('G', 'K', 'R')";
// Each position copies its basket row; MODYFIKACJA_CENY is fixed to 'T', ID_KUR and ID_POWIAZANE
// to -1.
constexpr const char* kWstawPozycje =
    "insert into DET_POZ (ID_NAG, NAZWA, NUMER, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, RABAT, J_M, ILOSC, "
    "PKWIU, KONTO_KSIEGOWE, KONTO_VATU, ID_MAG, TYP, CENA_ZAK_WARZONA, MODYFIKACJA_CENY, ID_KUR, "
    "K_MAGAZYNOWE, "
    "K_ROZLICZENIA_ZAKUPU, TYP_OPLATY, ID_POWIAZANE, ID_GRUPOWANIA)\r\n"
    "values (:ID_NAG, :NAZWA, :NUMER, :CENA_SPRZ_NETTO, :VAT_SPRZ_OPIS, :VAT_SPRZ, :RABAT, :J_M, :ILOSC, "
    ":PKWIU, :KONTO_KSIEGOWE, :KONTO_VATU, :ID_MAG, :TYP, :CENA_ZAK_WARZONA, 'T', -1, :K_MAGAZYNOWE, "
    ":K_ROZLICZENIA_ZAKUPU, :TYP_OPLATY, -1, :ID_GRUPOWANIA)\r\nreturning ID";
constexpr const char* kWstawSkladnik =
    "insert into DET_POZ_POW (ID_DET_POZ, ID_MAG, CENA_SPRZ_NETTO, VAT_SPRZ_OPIS, VAT_SPRZ, ILOSC, "
    "CENA_ZAK_WARZONA, K_MAGAZYNOWE, K_ROZLICZENIA_ZAKUPU)\r\n"
    "values (:ID_DET_POZ, :ID_MAG, :CENA_SPRZ_NETTO, :VAT_SPRZ_OPIS, :VAT_SPRZ, :ILOSC, :CENA_ZAK_WARZONA, "
    ":K_MAGAZYNOWE, :K_ROZLICZENIA_ZAKUPU)\r\nreturning ID";
// Moves warehouse identification records from the basket row (type S) to the new position (type
// D).
constexpr const char* kIdentyfikacja =
    "update MAGAZYN_IDENTF_DOK set TYP_DOK = :TYP_NEW, ID_DOK_POZ = :ID_NEW where ID_DOK_POZ = :ID_OLD and "
    "TYP_DOK = :TYP_OLD";
// A 'KP' cash document tied to the header as transaction type 'PD', inserted with NR -1 and
// numbered afterwards.
constexpr const char* kWstawKase =
    "insert into KASA (FIRMA, DATA, NR, ROK, TYP, KWOTA, OPIS, ID_KLIENTA, KOMPUTER, ID_TRANZAKCJI, "
    "TYP_TRANZAKCJI, SERIA, ID_PODPISAL)\r\n"
    "values (:FIRMA, :DATA, -1, :ROK, 'KP', :KWOTA, :OPIS, -1, :KOMPUTER, :ID_TRANZAKCJI, 'PD', :SERIA, "
    ":ID_PODPISAL)\r\nreturning ID";
// Next KP number per type, series, year and firm; unlike the receipt number it does not restart by
// month.
constexpr const char* kNumerKasy =
    "select coalesce(max(NR),0)+1 as NUMER from KASA where TYP = :TYP and SERIA = :SERIA and ROK = :ROK and "
    "FIRMA = :FIRMA and NR > 0";
constexpr const char* kUstawNumerKasy = "update KASA set NR = :NR where ID = :ID";
// Matching on ID_POWIAZANE and RODZAJ keeps one 'P' link per receipt.
constexpr const char* kKarnetPlatnosc =
    "update or insert into KARNET_PLATNOSCI (ID_KARNETU, RODZAJ, ID_POWIAZANE) values (:ID_KARNETU, 'P', "
    ":ID_POWIAZANE) matching (ID_POWIAZANE, RODZAJ)";
// Lowers the pass's remaining balance by the amount it paid.
constexpr const char* kKarnetKwota =
    "update KARNET_KWOTOWY set KWOTA_DO_WYKORZYSTANIA = KWOTA_DO_WYKORZYSTANIA - :KWOTA where ID = :ID";
constexpr const char* kFiskalizacja =
    "update DET_NAG set FISKALIZACJA = 'T', ID_FISKAL = :ID_KTO where ID = :ID";
// Sum of approved ('T') card confirmations for one document, read after a rollback to warn that
// the card was charged.
constexpr const char* kZaplaconoKarta =
    "select coalesce(sum(KWOTA), 0) from KARTA_POTW_ZAPL where RODZAJ = :RODZAJ and ID_POW = :ID_POW and "
    "STATUS = 'T'";

// Keeps only ASCII digits: '123-456-78-90' becomes '1234567890'; text without digits gives an
// empty string.
std::string cyfry(const std::string& s) {
  std::string w;
  for (char c : s)
    if (c >= '0' && c <= '9') w += c;
  return w;
}

// Adds the filter as one more 'and' condition on a new line; an empty filter leaves the statement
// unchanged.
std::string sql(const char* tekst, const std::string& filtr) {
  std::string s = tekst;
  if (!filtr.empty()) s += "\r\nand " + filtr;
  return s;
}

// Runs a statement whose one result column is the new row's ID.
int wstaw(db::Statement& st) {
  st.execute();
  // No returned row gives 0, which callers treat as a failed insert, since their checks need an ID
  // of at least 1.
  const int id = st.eof() ? 0 : st.field(std::size_t{0}).toInt();
  st.close();
  return id;
}

// Thrown inside the settlement to stop it with a message (the transaction
// is rolled back by the handler).
struct Przerwanie {
  std::string komunikat;
};

}  // namespace

bool rejestrZabroniony(const std::string& rejestr) {
  // Exact comparison, so callers trim first; only these four codes are refused.
  return rejestr == "PR" || rejestr == "PF" || rejestr == "ZL" || rejestr == "DF";
}

std::int64_t naGrosze(long double kwota) {
  const int tryb = std::fegetround();
  std::fesetround(FE_TONEAREST);
  // The caller's rounding mode is saved and restored, so ties go to even only here: 0.125 gives
  // 12, 0.375 gives 38.
  const long long g = std::llrint(kwota * 100.0L);
  std::fesetround(tryb);
  return g;
}

void DrukFiskalnyStacji::otworzKasetke(int firma, long double kwota) {
  fiscal::OtworzKasetkeStanowiska(firma, kwota);
}

bool DrukFiskalnyStacji::fiskalizuj(int firma, const QString& op, int id) {
  return fiscal::FiskalizujDokument(firma, QLatin1Char('P'), op, id);
}

bool UstawieniaRozliczenia::terminal() const {
  const std::string ip = db::detail::trim(terminalIp);
  return !ip.empty() && ip != "0.0.0.0";
}

UstawieniaRozliczenia czytajUstawieniaRozliczenia(int firma) {
  platform::SettingsStore s;
  UstawieniaRozliczenia u;
  u.wymusPrefix = s.readString("EdycjaFaktury", "WymusPrefix", "");
  u.terminalIp = s.readString("Program", "TerminalKartPlatniczychIP", "");
  // A per-firm key that defaults to true: receipts are fiscalised unless the station turns it off.
  u.fiskalizuj = s.readBool(fiscal::kSekcjaDrukarki,
                            fiscal::KluczFirmy("FiskalizujParagonyNaTymKomputerze_", firma), true);
  u.niePokazujOknaReszty = s.readBool("vardum.jxt", "NiePokazujOknaReszty", false);
  return u;
}

TRozliczenie::TRozliczenie(db::TDM1& dm, const SalesView& stacja, UstawieniaRozliczenia ustawienia,
                           session::Dialogs& dialogi, DrukFiskalny& druk)
    : FDm(dm), FStacja(stacja), FUst(std::move(ustawienia)), FDialogi(dialogi), FDruk(druk) {}

void TRozliczenie::pokaz(const std::string& tekst) { FDialogi.komunikat(QString::fromStdString(tekst)); }

WynikParagonu TRozliczenie::zatwierdz_paragon(const session::R_oper& op, const DaneParagonu& dane,
                                              int id_karnetu, long double kwota_karnet, long double karta,
                                              long double gotowka) {
  WynikParagonu w;
  // Stores the message in the result, shows it and returns a copy of the result, so each early
  // exit is one return.
  const auto stop = [&](const std::string& tekst) {
    w.komunikat = tekst;
    pokaz(tekst);
    return w;
  };

  // 1. The bill's view sees its own rows again; a transaction of our own.
  if (dane.odczyt && dane.odczyt->active()) {
    try {
      // A failed commit falls back to rollback retaining; any other error is ignored, because the
      // settlement writes through its own transaction.
      dane.odczyt->commitRetaining();
    } catch (const db::DbError& e) {
      db::detail::rethrowIfConnectionLost(e);
      try {
        dane.odczyt->rollbackRetaining();
      } catch (const db::DbError& e2) {
        db::detail::rethrowIfConnectionLost(e2);
      }
    }
  }
  std::optional<db::Transaction> tr;
  try {
    // If the write transaction cannot open, the settlement stops with the general message, before
    // any lock is taken.
    tr.emplace(FDm.newTransaction(db::TxKind::Write));
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    return stop(k::kBladTransakcji);
  }
  // One timestamp gives the year, the month and the cash document's date, so they cannot fall on
  // different days.
  const QDateTime czas = FZegar ? FZegar() : QDateTime::currentDateTime();
  const int rok = czas.date().year();
  const int miesiac = czas.date().month();

  // 2. The register.
  const std::string rejestr = db::detail::trim(FUst.wymusPrefix);
  if (rejestr.empty()) return stop(k::kBrakRejestru);
  // The register is trimmed first, so ' PR ' is refused as well.
  if (rejestrZabroniony(rejestr)) return stop(std::string(k::kZlyRejestr) + rejestr + "]");

  // Locks of this settlement, held until the transaction has ended.
  db::TUnikat blokadaNumeru(FDm);
  // Both locks belong to this call and are freed explicitly after the commit, in the Przerwanie
  // handler and in porzuc.
  db::TUnikat blokadaKasy(FDm);
  int idNaglowka = 0;
  // Set once the card window has been reached; after a rollback it triggers the check for a card
  // already charged.
  bool oknoKarty = false;
  // After a database error: roll back, drop the locks and what the
  // settlement had gathered.
  const auto porzuc = [&] {
    try {
      tr->rollback();
    } catch (const db::DbError& e) {
      db::detail::rethrowIfConnectionLost(e);
    }
    blokadaKasy.Zwolnij();
    blokadaNumeru.Zwolnij();
    // Resets the whole result, including kod 3 and zmianaPodzialu, so nothing looks settled.
    w = WynikParagonu{};
  };

  try {
    // 3. The rows.
    db::Query wiersze(*tr, sql(kWiersze, dane.filtr));
    wiersze.setParam("BAR", dane.bar);
    wiersze.setParam("STOLIK", dane.stolik);
    wiersze.open();
    // No matching rows stops before anything is inserted.
    if (wiersze.isEmpty()) throw Przerwanie{k::kBrakPozycji};

    // 4. Header sums and the header.
    std::vector<PozycjaParagonu> pozycje;
    // The first pass only collects price, discount, quantity and VAT label for the header totals;
    // step 10 rewinds the same cursor.
    for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
      PozycjaParagonu p;
      p.cena = wiersze.field("CENA").toNumber();
      p.rabat = wiersze.field("RABAT").toNumber();
      p.ilosc = wiersze.field("ILOSC").toNumber();
      p.vatOpis = wiersze.field("VAT_SPRZ_OPIS").toString();
      pozycje.push_back(p);
    }
    const SumyParagonu sumy = sumyParagonu(pozycje);
    {
      db::Statement st(*tr, kWstawNaglowek);
      st.setParam("FIRMA", FStacja.firma);
      st.setParam("NETTO", sumy.netto);
      st.setParam("VAT", sumy.vat);
      st.setParam("MIESIAC", miesiac);
      st.setParam("ROK", rok);
      st.setParam("KOMPUTER", db::optText(FDm.stationId(), 30));
      st.setParam("SERIA", rejestr);
      st.setParam("ID_ZATWIERDZIL", db::optRef(op.id));
      try {
        idNaglowka = wstaw(st);
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{k::kBladNaglowka};
      }
    }
    // An insert that returned no row leaves idNaglowka at 0 and stops here.
    if (idNaglowka < 1) throw Przerwanie{k::kBladNaglowka};

    // 5. The card part on the terminal.
    if (karta > 0 && FUst.terminal()) {
      // The card window runs with the wait window hidden and brings it back afterwards; without a
      // window object, wynik stays empty and counts as the cashier going back.
      oknoKarty = true;
      FDialogi.czekaj_off();
      // Parts are passed in grosze: card 45.50 and cash 4.50 become 4550 and 450.
      const PodzialPlatnosci prosba{naGrosze(karta), naGrosze(gotowka)};
      std::optional<PodzialPlatnosci> wynik;
      if (FOknoKarty) wynik = FOknoKarty->pokaz(op, 'P', idNaglowka, prosba);
      FDialogi.czekaj(1);
      if (!wynik) throw Przerwanie{k::kBladTerminala};
      // When the terminal returns a different split, the recorded parts follow it: 4550/450 coming
      // back as 4000/1000 makes karta 40.00 and gotowka 10.00, and zmianaPodzialu later opens the
      // change window.
      if (wynik->karta != util::ToGrosze(karta) || wynik->gotowka != util::ToGrosze(gotowka)) {
        karta = static_cast<long double>(wynik->karta) / 100.0L;
        gotowka = static_cast<long double>(wynik->gotowka) / 100.0L;
        w.zmianaPodzialu = true;
      }
    }

    // 6. Payments.
    if (!db::zapisz_platnosc(FDm, *tr, idNaglowka, 'G', gotowka) ||
        !db::zapisz_platnosc(FDm, *tr, idNaglowka, 'K', karta) ||
        !db::zapisz_platnosc(FDm, *tr, idNaglowka, 'R', kwota_karnet))
      throw Przerwanie{k::kBladPlatnosci};
    {
      // Runs after G, K and R are written, so only those three kinds remain on the header.
      db::Statement st(*tr, kInnePlatnosci);
      st.setParam("ID_NAG", idNaglowka);
      st.execute();
    }

    // 7. The numbering lock, and the cash documents' lock of the register
    // (a cash document is numbered under both, like the payment form change).
    if (!blokadaNumeru.Dodaj("PR_NR_" + rejestr, 0, op.id, 10))
      throw Przerwanie{blokadaNumeru.Komunikat(k::kNumerowanie)};
    // The cash lock is taken only for a cash part above 0.001, and its name is cut to 15
    // characters: register 'ABCDEFGHIJK' gives 'KASA_ABCDEFGHIJ'.
    if (gotowka > 0.001L && !blokadaKasy.Dodaj(("KASA_" + rejestr).substr(0, 15), 0, op.id, 10))
      throw Przerwanie{blokadaKasy.Komunikat(k::kNumerowanieKasy)};

    // 8. The number.
    {
      db::Query q(*tr, kNumer);
      q.setParam("FIRMA", FStacja.firma);
      q.setParam("SERIA", rejestr);
      q.setParam("ROK", rok);
      q.setParam("MIESIAC", miesiac);
      q.open();
      // Computed only once the numbering lock from step 7 is held; an empty result counts as 0 and
      // stops the settlement.
      w.numer = q.isEmpty() ? 0 : q.field(std::size_t{0}).toInt();
    }
    if (w.numer < 1) throw Przerwanie{k::kBladNumeru};
    {
      db::Statement st(*tr, kUstawNumer);
      st.setParam("NR", w.numer);
      st.setParam("ID", idNaglowka);
      st.execute();
    }

    // 9. The buyer's tax number.
    if (const std::string nip = cyfry(dane.nip); !nip.empty()) {
      try {
        db::Statement st(*tr, kNip);
        st.setParam("ID_DET_NAG", idNaglowka);
        // Only digits are stored, at most 15 of them; a tax number without digits writes no row.
        st.setParam("NIP", nip.substr(0, 15));
        st.execute();
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{k::kBladNip};
      }
    }

    // 10. The lines with their deposits, identification records and components.
    for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
      // The second pass over the same cursor turns each basket row into one DET_POZ row; the
      // basket ID is kept to move deposits, identification records and components.
      const int idWiersza = wiersze.field("ID").toInt();
      const std::string nazwa = wiersze.field("NAZWA").toString();
      const std::string bladPozycji = std::string(k::kBladPozycji) + nazwa + "]";
      int idPozycji = 0;
      try {
        db::Statement st(*tr, kWstawPozycje);
        st.setParam("ID_NAG", idNaglowka);
        for (const char* kol : {"NAZWA", "NUMER", "RABAT", "J_M", "ILOSC", "PKWIU", "KONTO_KSIEGOWE",
                                "KONTO_VATU", "ID_MAG", "TYP", "CENA_ZAK_WARZONA", "K_MAGAZYNOWE",
                                "K_ROZLICZENIA_ZAKUPU", "ID_GRUPOWANIA", "VAT_SPRZ_OPIS"})
          st.setParam(kol, wiersze.field(kol));
        // The basket's CENA becomes the net price and its TYP also becomes TYP_OPLATY; VAT_SPRZ is
        // the rate util::VatRate derives from the VAT label.
        st.setParam("CENA_SPRZ_NETTO", wiersze.field("CENA"));
        st.setParam("VAT_SPRZ", util::VatRate(wiersze.field("VAT_SPRZ_OPIS").toString()));
        st.setParam("TYP_OPLATY", wiersze.field("TYP"));
        idPozycji = wstaw(st);
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{bladPozycji};
      }
      if (idPozycji < 1) throw Przerwanie{bladPozycji};
      // Deposits move from basket kind S to receipt kind D; a database error here reaches the
      // general handler at the end.
      db::kaucje_przepnij(*tr, idWiersza, idPozycji, 'S', 'D');
      // Identification records are moved only for rows whose trimmed TYP is 'M'.
      if (db::detail::trim(wiersze.field("TYP").toString()) == "M") {
        try {
          db::Statement st(*tr, kIdentyfikacja);
          st.setParam("TYP_NEW", "D");
          st.setParam("ID_NEW", idPozycji);
          st.setParam("ID_OLD", idWiersza);
          st.setParam("TYP_OLD", "S");
          st.execute();
        } catch (const db::DbError& e) {
          db::detail::rethrowIfConnectionLost(e);
          throw Przerwanie{bladPozycji};
        }
      }
      db::Query skladniki(*tr, kSkladniki);
      skladniki.setParam("ID_JXT_KOSZYK", idWiersza);
      skladniki.open();
      // The isEmpty test ends the loop at once when the row has no components.
      for (; !skladniki.eof() && !skladniki.isEmpty(); skladniki.next()) {
        const int idSkladnika = skladniki.field("ID").toInt();
        int idNowe = 0;
        try {
          db::Statement st(*tr, kWstawSkladnik);
          st.setParam("ID_DET_POZ", idPozycji);
          for (const char* kol : {"ID_MAG", "CENA_SPRZ_NETTO", "VAT_SPRZ_OPIS", "VAT_SPRZ", "ILOSC",
                                  "CENA_ZAK_WARZONA", "K_MAGAZYNOWE", "K_ROZLICZENIA_ZAKUPU"})
            st.setParam(kol, skladniki.field(kol));
          idNowe = wstaw(st);
        } catch (const db::DbError& e) {
          db::detail::rethrowIfConnectionLost(e);
          throw Przerwanie{std::string(k::kBladPowiazanych) + nazwa + "]"};
        }
        if (idNowe < 1) throw Przerwanie{std::string(k::kBladPowiazanej) + nazwa + "]"};
        // Component deposits and identification move from kind T to kind H.
        db::kaucje_przepnij(*tr, idSkladnika, idNowe, 'T', 'H');
        try {
          db::identyfikacja_przepnij(*tr, idSkladnika, idNowe, 'T', 'H');
        } catch (const db::DbError& e) {
          db::detail::rethrowIfConnectionLost(e);
          // A failed identification move does not stop the settlement: the receipt still commits
          // with kod 3.
          w.kod = 3;
        }
      }
    }

    // 11. The settled rows leave the basket.
    try {
      // Deletes with the same sale point, table and filter as the read in step 3, so the settled
      // rows leave the basket.
      db::Statement st(*tr, sql(kUsunWiersze, dane.filtr));
      st.setParam("BAR", dane.bar);
      st.setParam("STOLIK", dane.stolik);
      st.execute();
    } catch (const db::DbError& e) {
      db::detail::rethrowIfConnectionLost(e);
      throw Przerwanie{k::kBladKasowania};
    }

    // 12. The cash document.
    if (gotowka > 0.001L) {
      // A KP document is written only for a cash part above 0.001; a card-only sale leaves idKasy
      // at 0.
      db::Statement st(*tr, kWstawKase);
      st.setParam("FIRMA", FStacja.firma);
      st.setParam("DATA", czas);
      st.setParam("ROK", rok);
      st.setParam("KWOTA", gotowka);
      st.setParam("OPIS", db::optText("Paragon detaliczny nr " + std::to_string(w.numer) + "/" + rejestr +
                                          "/" + std::to_string(miesiac) + "/" + std::to_string(rok),
                                      100));
      st.setParam("KOMPUTER", db::optText(FDm.stationId(), 30));
      st.setParam("ID_TRANZAKCJI", idNaglowka);
      st.setParam("SERIA", rejestr);
      st.setParam("ID_PODPISAL", db::optRef(op.id));
      w.idKasy = wstaw(st);
      int nr = 0;
      if (w.idKasy > 0) {
        db::Query q(*tr, kNumerKasy);
        q.setParam("TYP", "KP");
        q.setParam("SERIA", rejestr);
        q.setParam("ROK", rok);
        q.setParam("FIRMA", FStacja.firma);
        q.open();
        nr = q.isEmpty() ? 0 : q.field(std::size_t{0}).toInt();
      }
      // A failed insert skips the query and leaves nr at 0, so both failures stop with the same
      // message.
      if (nr < 1) throw Przerwanie{k::kBladNumeruKasy};
      db::Statement u(*tr, kUstawNumerKasy);
      u.setParam("NR", nr);
      u.setParam("ID", w.idKasy);
      u.execute();
    }

    // 13. The pass payment.
    if (id_karnetu >= 0) {
      // przycisk always passes -1, so this runs only for callers that give a pass.
      try {
        db::Statement st(*tr, kKarnetPlatnosc);
        st.setParam("ID_KARNETU", id_karnetu);
        st.setParam("ID_POWIAZANE", idNaglowka);
        st.execute();
        db::Statement u(*tr, kKarnetKwota);
        u.setParam("KWOTA", kwota_karnet);
        u.setParam("ID", id_karnetu);
        u.execute();
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{k::kBladKarnetu};
      }
    }
  } catch (const Przerwanie& p) {
    // Rolls back, drops both locks and clears the fields that describe a settled receipt; the
    // message itself is set by stop.
    tr->rollback();
    blokadaKasy.Zwolnij();
    blokadaNumeru.Zwolnij();
    w.kod = 0;
    w.numer = 0;
    w.idKasy = 0;
    w.zmianaPodzialu = false;
    std::string tekst = p.komunikat;
    // The card can only have been charged if the card window was reached and a header ID existed.
    if (oknoKarty && idNaglowka > 0) {
      // The terminal's approvals stay recorded under the header that was
      // rolled back; a new attempt starts with nothing paid.
      Value zaplacono;
      // Approvals summing 45.50 for ('P', header) add a warning with that amount; sums under 0.005
      // add nothing.
      if (FDm.oneValue(kZaplaconoKarta, "RODZAJ;ID_POW", {Value("P"), Value(idNaglowka)}, zaplacono) &&
          zaplacono.toNumber() >= 0.005L)
        tekst += "\r\nUWAGA! Karta została obciążona kwotą " + util::FormatMoney(zaplacono.toNumber()) +
                 " zł, ale sprzedaż nie została zapisana!";
    }
    return stop(tekst);
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    // Other database errors roll back through porzuc and show the general message followed by the
    // error text.
    porzuc();
    return stop(std::string(k::kBladTransakcji) + "\r\n" + e.what());
  }

  // 14. Commit.
  try {
    // A failed commit gives kod 4 and the commit message, with the rest of the result reset by
    // porzuc.
    tr->commit();
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    porzuc();
    w.kod = 4;
    w.komunikat = k::kBladZatwierdzenia;
    pokaz(w.komunikat);
    return w;
  }
  // The locks are freed only after the commit has succeeded.
  blokadaKasy.Zwolnij();
  blokadaNumeru.Zwolnij();
  w.zakonczony = true;
  w.idNaglowka = idNaglowka;
  // The stored parts are the ones recorded, which may differ from the request after a terminal
  // change.
  w.karta = karta;
  w.gotowka = gotowka;

  // 15. The back office's buffers.
  db::wykonaj_procedure(FDm, "BUF_DET", idNaglowka, 1);
  if (w.idKasy > 0) db::wykonaj_procedure(FDm, "BUF_KASA", w.idKasy, 0);

  // 16. Fiscal printing.
  if (FUst.fiskalizuj) fiskalizacja(op, w);

  // 17. Change of the cash part when the cashier moved some of the card part.
  if (w.zmianaPodzialu && gotowka > 0 && !FUst.niePokazujOknaReszty && FOknoReszty) {
    // After a 40.00/10.00 terminal split, the change window is shown for the 10.00 cash part.
    FDialogi.czekaj_off();
    FOknoReszty->pokaz(gotowka);
  }
  return w;
}

void TRozliczenie::fiskalizacja(const session::R_oper& op, WynikParagonu& w) {
  try {
    // Opens the drawer for the total of both parts, then prints under wait window 13.
    FDruk.otworzKasetke(FStacja.firma, w.karta + w.gotowka);
    FDialogi.czekaj(13);
    const bool ok = FDruk.fiskalizuj(FStacja.firma, op.nazwisko, w.idNaglowka);
    FDialogi.czekaj_off();
    // A failed print returns without a message here, since the printer shows its own.
    if (!ok) return;
    Value wynik;
    // zafiskalizowany is set only when the FISKALIZACJA mark with the operator succeeds; otherwise
    // the data module's last error is shown.
    if (FDm.oneValue(kFiskalizacja, "ID_KTO;ID", {db::optRef(op.id), Value(w.idNaglowka)}, wynik))
      w.zafiskalizowany = true;
    else
      pokaz(db::TDM1::lastError());
  } catch (const db::DbError& e) {
    // The wait window closes before a lost connection is rethrown.
    FDialogi.czekaj_off();
    db::detail::rethrowIfConnectionLost(e);
    pokaz(e.what());
  }
}

WynikPrzycisku TRozliczenie::gotowka(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                                     db::Transaction* odczyt) {
  // Cash button: the whole amount due is paid in cash.
  return przycisk(true, rachunek, autoryzacja, nip, odczyt);
}

WynikPrzycisku TRozliczenie::karta(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                                   db::Transaction* odczyt) {
  return przycisk(false, rachunek, autoryzacja, nip, odczyt);
}

WynikPrzycisku TRozliczenie::przycisk(bool gotowkowy, TRachunek& rachunek, Autoryzacja& autoryzacja,
                                      const std::string& nip, db::Transaction* odczyt) {
  WynikPrzycisku w;
  // The bill's zero-line check stops both buttons before the log-in; the cash button gets its own
  // message.
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    pokaz(gotowkowy ? kPozycjeZeroweGotowka : kPozycjeZerowe);
    return w;
  }
  // The amount due as `Label2` shows it.
  const long double doZaplaty = util::R2(rachunek.suma_rachunku(false));
  // The amount due is rounded by util::R2, and anything below 0.01, less a small tolerance, is
  // refused: 0.00 or a negative total stops here.
  if (doZaplaty < 0.01L - 0.00001L) {
    pokaz(k::kBladSumy);
    return w;
  }
  // Only the cash button commits the read transaction here; errors other than a lost connection
  // are ignored, and zatwierdz_paragon commits it again.
  if (gotowkowy && odczyt && odczyt->active()) {
    try {
      odczyt->commitRetaining();
    } catch (const db::DbError& e) {
      db::detail::rethrowIfConnectionLost(e);
    }
  }
  // Whoever takes the money logs in for it, whoever is logged in at the
  // station: the receipt, the cash document and the fiscal mark carry the
  // operator who authorised.
  const auto op = autoryzacja.autoryzujZawsze(kPrawoRozliczenia, gotowkowy ? kCelGotowka : kCelKarta);
  // No authorisation, or an operator who is not logged in, returns with wykonano false and nothing
  // settled.
  if (!op || !op->zalogowany()) return w;
  w.wykonano = true;

  DaneParagonu dane;
  // The sale point comes from the station and the table and row filter from the bill, so the
  // settlement reads and deletes the bill's selected rows.
  dane.bar = FStacja.idSprzedazy();
  dane.stolik = rachunek.stolik();
  dane.filtr = rachunek.filtr_pozycji("", false);
  dane.nip = nip;
  dane.odczyt = odczyt;
  {
    // The wait window goes away also when the settlement throws (a lost
    // connection travels up to the station's error handler).
    struct Czekaj {
      session::Dialogs& d;
      // The constructor opens the wait window and the destructor closes it, on a normal return and
      // on an exception alike.
      explicit Czekaj(session::Dialogs& dialogi) : d(dialogi) { d.czekaj(1); }
      ~Czekaj() { d.czekaj_off(); }
    } czekaj(FDialogi);
    // Cash passes card 0 and cash equal to the amount due; card passes the reverse. Neither passes
    // a pass.
    w.paragon = gotowkowy ? zatwierdz_paragon(*op, dane, -1, 0, 0, doZaplaty)
                          : zatwierdz_paragon(*op, dane, -1, 0, doZaplaty, 0);
  }
  // After a completed cash sale, the change window gets the full amount due.
  if (gotowkowy && w.paragon.zakonczony && !FUst.niePokazujOknaReszty && FOknoReszty)
    FOknoReszty->pokaz(doZaplaty);

  // The bill is refreshed after every authorised attempt, settled or not; an empty bill asks the
  // caller to clear the tax number and close.
  rachunek.odswiez();
  if (rachunek.pusty()) {
    w.wyczyscNip = true;
    w.zamknijRachunek = true;
  }
  return w;
}

}  // namespace vardum::sales
