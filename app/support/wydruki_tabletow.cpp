/*
 * Prints tablet order requests as kitchen tickets on each timer tick. tick guards the connection
 * and swallows errors. drukujZadania takes the sale point's DRK lock and reads the pending
 * requests in one write transaction. It prints each request through Tk_posiflex_w with fields from
 * parametryZadania, then marks the printed rows, committing each request on its own.
 */
#include "app/support/wydruki_tabletow.h"

#include "db/locks.h"
#include "db/shared_ops.h"
#include "platform/ini_file.h"
#include "reports/ticket_print.h"
#include "sales/tables.h"

#include <exception>

namespace vardum::support {

reports::ParametryBonu parametryZadania(const db::ZadanieWydruku& z, int nr, const QString& opisStolika) {
  reports::ParametryBonu p;
  // The mark picks the ticket kind: empty or 'Z' gives the chosen rows, 'W' or 'w' all rows, and
  // any other mark new rows only. Lower-case 'w' and 't' also leave out component rows.
  const char znak = z.znak.empty() ? 'Z' : z.znak[0];
  p.jakie = znak == 'Z'                    ? reports::TJakie::Wybrane
            : (znak == 'W' || znak == 'w') ? reports::TJakie::Wszystkie
                                           : reports::TJakie::Nowe;
  p.lista_id = db::filtr_id(z.ids);
  p.wybranyStolik = z.stolik;
  p.wybranaDrukarka = z.bonownik;
  p.nr_nowe = nr;
  p.pomijaj_skladowe = znak == 'w' || znak == 't';
  p.bar = z.idSprzedazy;
  p.stolik = opisStolika;
  p.tytul = QStringLiteral("Zamówienie na kuchnię");
  p.kopie = 1;
  return p;
}

bool TWydrukiTabletow::tick() {
  if (!FDm.connected()) return false;
  try {
    drukujZadania();
  } catch (...) {
    // A tick shows nothing: the marks stay and the next tick tries again.
  }
  // The connection is read again after printing, so one lost during the tick stops the timer.
  return FDm.connected();
}

void TWydrukiTabletow::drukujZadania() {
  const std::string bar = FZrodla.idSprzedazy();
  db::TUnikat blokada(FDm);
  if (!blokada.Dodaj("DRK" + bar, 0, 0, 0)) return;  // another station prints
  db::Transaction tr = FDm.newTransaction(db::TxKind::Write);
  const std::vector<db::ZadanieWydruku> zadania = db::zadania_wydruku(tr, bar);
  if (zadania.empty()) return;
  const platform::IniFile kategorie = platform::IniFile::load(FZrodla.plikKategorii);
  const std::vector<platform::Drukarka> drukarki = FZrodla.drukarki();
  const db::StationContext stacja = FZrodla.stacja();
  for (const db::ZadanieWydruku& z : zadania) {
    if (!platform::kolejkaDrukarki(drukarki, z.bonownik)) continue;
    reports::WynikBonu w;
    int nr = 0;
    try {
      // An order number is drawn only for requests flagged as new; 0 means none.
      nr = z.saNowe ? db::zwroc_nr_bonu(FDm) : 0;
      reports::Tk_posiflex_w bon(FDm, stacja, FDruk, FZrodla.dzwonki());
      bon.dzwiek = FZrodla.dzwiek;
      bon.pola = parametryZadania(z, nr, QString::fromStdString(sales::nazwaStolika(kategorie, z.stolik)));
      w = bon.drukuj();
    } catch (const std::exception&) {
      continue;
    }
    if (!w.wydrukowano && !w.pusty) continue;  // refused: the marks stay
    // A request with nothing left to print (its rows were printed before)
    // is settled as it stands.
    const std::vector<int>& ids = w.pusty ? z.ids : w.wiersze;
    try {
      db::oznacz_wydruk_tabletu(tr, z, ids, nr);
      tr.commitRetaining();
    } catch (const std::exception&) {
      // commitRetaining has already kept the marks of earlier requests, so a failed mark rolls
      // back only this request, which prints again next tick.
      tr.rollbackRetaining();
    }
  }
  tr.commit();
}

}  // namespace vardum::support
