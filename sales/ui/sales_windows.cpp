/*
 * Owns the station's long-lived bill, tables and pass windows, creating each on first use through
 * its accessor. It also opens the short-lived product list, look-up, pass and deposit windows. All
 * of them share one KontekstSprzedazy built from the constructor's references, and podlacz adds
 * the main window as parent along with its receipt callbacks. The tables window is built with a
 * pointer to the bill window, so asking for it creates the bill window first.
 */
#include "sales/ui/sales_windows.h"

#include "sales/basket_entry.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/deposit_operations.h"
#include "sales/ui/pass_windows.h"
#include "sales/ui/product_list_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/tables_window.h"

namespace vardum::sales {

OknaSprzedazy::OknaSprzedazy(db::TDM1& dm, SalesView& stacja, const session::R_oper& oper,
                             session::Dialogs& dialogi, Autoryzacja& autoryzacja, DrukBonow& druk,
                             OperacjeRachunku& operacje, std::string folderDanych)
    : FK{dm, stacja, oper, dialogi, autoryzacja, druk, operacje, std::move(folderDanych)} {}

OknaSprzedazy::~OknaSprzedazy() { zwolnijOkna(); }

void OknaSprzedazy::utworzOkna(const std::function<void(QWidget*)>& poUtworzeniu) {
  poUtworzeniu(&oknoRachunku());
  poUtworzeniu(&oknoStolikow());
  poUtworzeniu(&oknoKarnetow());
}

void OknaSprzedazy::zwolnijOkna() {
  // The context's pass pointer is cleared before the window is destroyed, so nothing reached
  // through FK keeps it. Windows go in reverse creation order, the tables window before the bill
  // window it points to.
  FK.karnety = nullptr;
  FKarnety.reset();
  FStoliki.reset();
  FRachunek.reset();
}

Trachunek_szcz& OknaSprzedazy::oknoRachunku() {
  if (!FRachunek) FRachunek = std::make_unique<Trachunek_szcz>(FK, nullptr);
  return *FRachunek;
}

Tr_edycja& OknaSprzedazy::oknoStolikow() {
  if (!FStoliki) FStoliki = std::make_unique<Tr_edycja>(FK, &oknoRachunku(), nullptr);
  return *FStoliki;
}

Tkarnety_form& OknaSprzedazy::oknoKarnetow() {
  if (!FKarnety) {
    FKarnety = std::make_unique<Tkarnety_form>(FK.dm, nullptr);
    FK.karnety = FKarnety.get();
  }
  return *FKarnety;
}

void OknaSprzedazy::podlacz(QWidget* okno, std::function<void()> odswiezParagon,
                            std::function<bool()> listaParagonowWidoczna) {
  FOkno = okno;
  FK.odswiezParagon = std::move(odswiezParagon);
  FK.listaParagonowWidoczna = std::move(listaParagonowWidoczna);
}

int OknaSprzedazy::lista(QChar grupa, const QString& kod, bool z_paragonem) {
  // A fresh modal list is built on each call, parented to the window given to podlacz (null before
  // that call).
  Tlista okno(FK, &oknoStolikow(), FOkno);
  okno.lista_id_grupa = grupa.toLatin1();
  okno.pokazParagon(z_paragonem);
  okno.kod->setText(kod);
  okno.wczytaj();
  FK.dialogi.czekaj_off();
  return okno.exec();
}

void OknaSprzedazy::rachunek(const QString& naglowek, int stolik) {
  oknoRachunku().pokaz(naglowek, stolik, false);
}

void OknaSprzedazy::stoliki() {
  Tr_edycja& t = oknoStolikow();
  t.kliknij(1);
  FK.dialogi.czekaj_off();
  t.exec();
}

QChar OknaSprzedazy::znajdz_towar(const QString& kod) {
  OknoCeny cena(FOkno);
  OpcjePowiazanychOkno opcje(FK, FOkno);
  TWpisKoszyka wpis(FK.dm, FK.stacja, FK.oper, FK.dialogi, &cena, opcje);
  ZnalezionyTowar t;
  // A found product whose group character is 0 counts as not found and gives a null QChar.
  if (!wpis.znajdz_towar(kod.toStdString(), t) || t.grupa == 0) return QChar();
  return QChar::fromLatin1(t.grupa);
}

void OknaSprzedazy::karnety() {
  FK.dialogi.czekaj_off();
  pokazKarnety(oknoKarnetow());
}

void OknaSprzedazy::kaucje() { zwrotKaucji(FK, FOkno); }

}  // namespace vardum::sales
