#include "sales/settlement.h"

#include "db/cash_document.h"
#include "db/locks.h"
#include "db/ops_common.h"
#include "db/passes.h"
#include "db/payment_row.h"
#include "db/receipt_ops.h"
#include "db/repoint.h"
#include "db/shared_ops.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/station_printing.h"
#include "platform/settings_store.h"
#include "sales/basket.h"
#include "sales/bill.h"
#include "util/forced_series.h"
#include "util/formats.h"
#include "util/rounding.h"
#include "util/text.h"

#include <cmath>
#include <vector>

namespace vardum::sales {

namespace k = komunikaty_paragonu;

namespace {

std::string cyfry(const std::string& s) {
  std::string w;
  for (char c : s)
    if (c >= '0' && c <= '9') w += c;
  return w;
}

// Thrown inside the settlement to stop it with a message (the transaction
// is rolled back by the handler).
struct Przerwanie {
  std::string komunikat;
};

// Runs one write of the settlement; its database error (other than a lost
// connection) stops the settlement with `komunikat`.
template <class Krok>
auto krok(const std::string& komunikat, Krok&& zapis) -> decltype(zapis()) {
  try {
    return zapis();
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    throw Przerwanie{komunikat};
  }
}

}  // namespace

bool rejestrZabroniony(const std::string& rejestr) {
  return rejestr == "PR" || rejestr == "PF" || rejestr == "ZL" || rejestr == "DF";
}

void DrukFiskalnyStacji::otworzKasetke(int firma, long double kwota) {
  fiscal::OtworzKasetkeStanowiska(firma, kwota);
}

bool DrukFiskalnyStacji::fiskalizuj(int firma, const QString& op, int id) {
  return fiscal::FiskalizujDokument(firma, QLatin1Char('P'), op, id);
}

bool UstawieniaRozliczenia::terminal() const {
  const std::string ip = util::Trim(terminalIp);
  return !ip.empty() && ip != "0.0.0.0";
}

UstawieniaRozliczenia czytajUstawieniaRozliczenia(int firma) {
  platform::SettingsStore s;
  UstawieniaRozliczenia u;
  u.wymusPrefix = util::WymusPrefix(s);
  u.terminalIp = s.readString("Program", "TerminalKartPlatniczychIP", "");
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
  const auto stop = [&](const std::string& tekst) {
    w.komunikat = tekst;
    pokaz(tekst);
    return w;
  };

  // 1. The bill's view sees its own rows again; a transaction of our own.
  if (dane.odczyt && dane.odczyt->active()) {
    try {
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
    tr.emplace(FDm.newTransaction(db::TxKind::Write));
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    return stop(k::kBladTransakcji);
  }
  const QDateTime czas = FZegar ? FZegar() : QDateTime::currentDateTime();
  const int rok = czas.date().year();
  const int miesiac = czas.date().month();

  // 2. The register.
  const std::string rejestr = util::Trim(FUst.wymusPrefix);
  if (rejestr.empty()) return stop(k::kBrakRejestru);
  if (rejestrZabroniony(rejestr)) return stop(std::string(k::kZlyRejestr) + rejestr + "]");

  // Locks of this settlement, held until the transaction has ended.
  db::TUnikat blokadaNumeru(FDm);
  db::TUnikat blokadaKasy(FDm);
  int idNaglowka = 0;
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
    w = WynikParagonu{};
  };

  try {
    // 3. The rows.
    db::Query wiersze = db::wiersze_do_paragonu(*tr, dane.bar, dane.stolik, dane.filtr);
    if (wiersze.isEmpty()) throw Przerwanie{k::kBrakPozycji};

    // 4. Header sums and the header.
    std::vector<PozycjaParagonu> pozycje;
    for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
      PozycjaParagonu p;
      p.cena = wiersze.field("CENA").toNumber();
      p.rabat = wiersze.field("RABAT").toNumber();
      p.ilosc = wiersze.field("ILOSC").toNumber();
      p.vatOpis = wiersze.field("VAT_SPRZ_OPIS").toString();
      pozycje.push_back(p);
    }
    const SumyParagonu sumy = sumyParagonu(pozycje);
    const db::NaglowekParagonu naglowek{.firma = FStacja.firma,
                                        .netto = sumy.netto,
                                        .vat = sumy.vat,
                                        .rok = rok,
                                        .miesiac = miesiac,
                                        .komputer = FDm.stationId(),
                                        .seria = rejestr,
                                        .idZatwierdzil = op.id};
    idNaglowka = krok(k::kBladNaglowka, [&] { return db::wstaw_naglowek_paragonu(*tr, naglowek); });
    if (idNaglowka < 1) throw Przerwanie{k::kBladNaglowka};

    // 5. The card part on the terminal.
    if (karta > 0 && FUst.terminal()) {
      oknoKarty = true;
      FDialogi.czekaj_off();
      const PodzialPlatnosci prosba{util::ToGroszeHalfEven(karta), util::ToGroszeHalfEven(gotowka)};
      std::optional<PodzialPlatnosci> wynik;
      if (FOknoKarty) wynik = FOknoKarty->pokaz(op, 'P', idNaglowka, prosba);
      FDialogi.czekaj(1);
      if (!wynik) throw Przerwanie{k::kBladTerminala};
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
    db::usun_inne_platnosci(*tr, idNaglowka);

    // 7. The numbering lock, and the cash documents' lock of the register
    // (a cash document is numbered under both, like the payment form change).
    if (!blokadaNumeru.Dodaj("PR_NR_" + rejestr, 0, op.id, 10))
      throw Przerwanie{blokadaNumeru.Komunikat(k::kNumerowanie)};
    if (gotowka > 0.001L && !blokadaKasy.Dodaj(("KASA_" + rejestr).substr(0, 15), 0, op.id, 10))
      throw Przerwanie{blokadaKasy.Komunikat(k::kNumerowanieKasy)};

    // 8. The number.
    w.numer = db::nastepny_numer_paragonu(*tr, FStacja.firma, rejestr, rok, miesiac);
    if (w.numer < 1) throw Przerwanie{k::kBladNumeru};
    db::nadaj_numer_paragonu(*tr, idNaglowka, w.numer);

    // 9. The buyer's tax number.
    if (const std::string nip = cyfry(dane.nip); !nip.empty())
      krok(k::kBladNip, [&] { db::zapisz_nip_paragonu(*tr, idNaglowka, nip); });

    // 10. The lines with their deposits, identification records and components.
    for (wiersze.first(); !wiersze.eof(); wiersze.next()) {
      const int idWiersza = wiersze.field("ID").toInt();
      const std::string nazwa = wiersze.field("NAZWA").toString();
      const std::string bladPozycji = std::string(k::kBladPozycji) + nazwa + "]";
      const int idPozycji =
          krok(bladPozycji, [&] { return db::wstaw_pozycje_paragonu(*tr, idNaglowka, wiersze); });
      if (idPozycji < 1) throw Przerwanie{bladPozycji};
      db::kaucje_przepnij(*tr, idWiersza, idPozycji, 'S', 'D');
      if (util::Trim(wiersze.field("TYP").toString()) == "M")
        krok(bladPozycji, [&] { db::identyfikacja_przepnij(*tr, idWiersza, idPozycji, 'S', 'D'); });
      db::Query skladniki = db::skladniki_do_paragonu(*tr, idWiersza);
      for (; !skladniki.eof() && !skladniki.isEmpty(); skladniki.next()) {
        const int idSkladnika = skladniki.field("ID").toInt();
        const int idNowe = krok(std::string(k::kBladPowiazanych) + nazwa + "]",
                                [&] { return db::wstaw_skladnik_paragonu(*tr, idPozycji, skladniki); });
        if (idNowe < 1) throw Przerwanie{std::string(k::kBladPowiazanej) + nazwa + "]"};
        db::kaucje_przepnij(*tr, idSkladnika, idNowe, 'T', 'H');
        try {
          db::identyfikacja_przepnij(*tr, idSkladnika, idNowe, 'T', 'H');
        } catch (const db::DbError& e) {
          db::detail::rethrowIfConnectionLost(e);
          w.kod = 3;
        }
      }
    }

    // 11. The settled rows leave the basket.
    krok(k::kBladKasowania, [&] { db::usun_wiersze_paragonu(*tr, dane.bar, dane.stolik, dane.filtr); });

    // 12. The cash document.
    if (gotowka > 0.001L) {
      const db::KpParagonu kp{.firma = FStacja.firma,
                              .data = czas,
                              .rok = rok,
                              .kwota = gotowka,
                              .opis = "Paragon detaliczny nr " + std::to_string(w.numer) + "/" + rejestr +
                                      "/" + std::to_string(miesiac) + "/" + std::to_string(rok),
                              .komputer = FDm.stationId(),
                              .idParagonu = idNaglowka,
                              .seria = rejestr,
                              .idPodpisal = op.id};
      w.idKasy = db::wstaw_kp_paragonu(*tr, kp);
      const int nr = w.idKasy > 0 ? db::nastepny_numer_kasy(*tr, "KP", rejestr, rok, FStacja.firma) : 0;
      if (nr < 1) throw Przerwanie{k::kBladNumeruKasy};
      db::nadaj_numer_kasy(*tr, w.idKasy, nr);
    }

    // 13. The pass payment: charged only while the pass is active, valid and
    // covers the amount, checked in the same update.
    if (id_karnetu >= 0) {
      bool obciazony = false;
      try {
        obciazony = db::karnet_obciaz(*tr, id_karnetu, idNaglowka, kwota_karnet);
      } catch (const db::DbError& e) {
        db::detail::rethrowIfConnectionLost(e);
        throw Przerwanie{k::kBladKarnetu};
      }
      if (!obciazony) throw Przerwanie{k::kKarnetNieaktywny};
    }
  } catch (const Przerwanie& p) {
    tr->rollback();
    blokadaKasy.Zwolnij();
    blokadaNumeru.Zwolnij();
    w.kod = 0;
    w.numer = 0;
    w.idKasy = 0;
    w.zmianaPodzialu = false;
    std::string tekst = p.komunikat;
    if (oknoKarty && idNaglowka > 0) {
      // The terminal's approvals stay recorded under the header that was
      // rolled back; a new attempt starts with nothing paid.
      if (const long double zaplacono = db::zaplacono_karta(FDm, 'P', idNaglowka); zaplacono >= 0.005L)
        tekst += "\r\nUWAGA! Karta została obciążona kwotą " + util::FormatMoney(zaplacono) +
                 " zł, ale sprzedaż nie została zapisana!";
    }
    return stop(tekst);
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    porzuc();
    return stop(std::string(k::kBladTransakcji) + "\r\n" + e.what());
  }

  // 14. Commit.
  try {
    tr->commit();
  } catch (const db::DbError& e) {
    db::detail::rethrowIfConnectionLost(e);
    porzuc();
    w.kod = 4;
    w.komunikat = k::kBladZatwierdzenia;
    pokaz(w.komunikat);
    return w;
  }
  blokadaKasy.Zwolnij();
  blokadaNumeru.Zwolnij();
  w.zakonczony = true;
  w.idNaglowka = idNaglowka;
  w.karta = karta;
  w.gotowka = gotowka;

  // 15. The back office's buffers.
  db::wykonaj_procedure(FDm, "BUF_DET", idNaglowka, 1);
  if (w.idKasy > 0) db::wykonaj_procedure(FDm, "BUF_KASA", w.idKasy, 0);

  // 16. Fiscal printing.
  if (FUst.fiskalizuj) fiskalizacja(op, w);

  // 17. Change of the cash part when the cashier moved some of the card part.
  if (w.zmianaPodzialu && gotowka > 0 && !FUst.niePokazujOknaReszty && FOknoReszty) {
    FDialogi.czekaj_off();
    FOknoReszty->pokaz(gotowka);
  }
  return w;
}

void TRozliczenie::fiskalizacja(const session::R_oper& op, WynikParagonu& w) {
  try {
    FDruk.otworzKasetke(FStacja.firma, w.karta + w.gotowka);
    FDialogi.czekaj(13);
    const bool ok = FDruk.fiskalizuj(FStacja.firma, op.nazwisko, w.idNaglowka);
    FDialogi.czekaj_off();
    if (!ok) return;
    if (db::oznacz_fiskalizacje_paragonu(FDm, w.idNaglowka, op.id))
      w.zafiskalizowany = true;
    else
      pokaz(db::TDM1::lastError());
  } catch (const db::DbError& e) {
    FDialogi.czekaj_off();
    db::detail::rethrowIfConnectionLost(e);
    pokaz(e.what());
  }
}

WynikPrzycisku TRozliczenie::gotowka(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                                     db::Transaction* odczyt) {
  return przycisk(true, rachunek, autoryzacja, nip, odczyt);
}

WynikPrzycisku TRozliczenie::karta(TRachunek& rachunek, Autoryzacja& autoryzacja, const std::string& nip,
                                   db::Transaction* odczyt) {
  return przycisk(false, rachunek, autoryzacja, nip, odczyt);
}

WynikPrzycisku TRozliczenie::przycisk(bool gotowkowy, TRachunek& rachunek, Autoryzacja& autoryzacja,
                                      const std::string& nip, db::Transaction* odczyt) {
  WynikPrzycisku w;
  if (!rachunek.sprawdz_pozycje_zerowe()) {
    pokaz(gotowkowy ? kPozycjeZeroweGotowka : kPozycjeZerowe);
    return w;
  }
  // The amount due as `Label2` shows it.
  const long double doZaplaty = util::R2(rachunek.suma_rachunku(false));
  if (doZaplaty < 0.01L - 0.00001L) {
    pokaz(k::kBladSumy);
    return w;
  }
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
  if (!op || !op->zalogowany()) return w;
  w.wykonano = true;

  DaneParagonu dane;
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
      explicit Czekaj(session::Dialogs& dialogi) : d(dialogi) { d.czekaj(1); }
      ~Czekaj() { d.czekaj_off(); }
    } czekaj(FDialogi);
    w.paragon = gotowkowy ? zatwierdz_paragon(*op, dane, -1, 0, 0, doZaplaty)
                          : zatwierdz_paragon(*op, dane, -1, 0, doZaplaty, 0);
  }
  if (gotowkowy && w.paragon.zakonczony && !FUst.niePokazujOknaReszty && FOknoReszty)
    FOknoReszty->pokaz(doZaplaty);

  rachunek.odswiez();
  if (rachunek.pusty()) {
    w.wyczyscNip = true;
    w.zamknijRachunek = true;
  }
  return w;
}

}  // namespace vardum::sales
