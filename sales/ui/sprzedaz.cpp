/*
 * Builds the sales windows on top of the main window. It derives station values from the main
 * window's state and creates the bill and table windows on first use, keeping them for the whole
 * run. podlacz installs callbacks so the main window can open the product list, a bill, the tables
 * and a code look-up. Each of these entry points first re-reads the station values, so a change
 * made in the main window is seen at the next opening. The table window is built with the bill
 * window as its target, so asking for the tables creates both.
 */
#include "sales/ui/sprzedaz.h"

#include "app/ui/main_window.h"
#include "platform/settings_store.h"
#include "sales/basket_entry.h"
#include "sales/ui/dialogi_pozycji.h"
#include "sales/ui/lista.h"
#include "sales/ui/r_edycja.h"
#include "sales/ui/rachunek_szcz.h"
#include "sales/ui/us_powiazane.h"

namespace vardum::sales {

// Copies the main window's station values into a StationConfig and adds three settings from
// section "vardum.jxt", defaulting to 0, false and false when absent.
StationConfig konfiguracjaStacji(const app::StanStacji& s) {
  StationConfig c;
  c.firma = s.firma;
  c.magazynTowarow = s.magazynTowarow;
  c.magazynUslug = s.magazynUslug;
  c.numerStanowiska = s.numerStanowiska;
  c.bar = s.bar.toStdString();
  c.idStacji = s.idStacji.toStdString();
  c.wymusPrefix = s.wymusPrefix.toStdString();
  // Each of the 49 letters is narrowed to one byte; a null character or one above 0xff cannot be
  // held in Latin-1 and becomes char 0 rather than a wrong letter.
  for (int n = 0; n < 49; ++n) {
    const QChar l = s.litery[n];
    c.litery[n] = (l.isNull() || l.unicode() > 0xff) ? char(0) : char(l.toLatin1());
  }
  platform::SettingsStore u;
  c.roomsService = u.readInteger("vardum.jxt", "RoomsService", 0);
  c.pokazujKelnerow = u.readBool("vardum.jxt", "PokazujKelnerowPrzyStolikach", false);
  c.przenoszenieNaBasen = u.readBool("vardum.jxt", "PrzenoszenieNaBasen", false);
  return c;
}

// FStacja is declared before FK, so it is already built when FK's initialiser receives it.
OknaSprzedazy::OknaSprzedazy(db::TDM1& dm, const session::R_oper& oper, session::Dialogs& dialogi,
                             Autoryzacja& autoryzacja, DrukBonow& druk, OperacjeRachunku& operacje,
                             std::string folderDanych)
    : FK{dm, FStacja, oper, dialogi, autoryzacja, druk, operacje, std::move(folderDanych)} {}

OknaSprzedazy::~OknaSprzedazy() = default;

void OknaSprzedazy::odswiezStacje() {
  // Without a connected main window the previous station values stay.
  if (FOkno != nullptr) FStacja = konfiguracjaStacji(FOkno->stan());
}

Trachunek_szcz& OknaSprzedazy::oknoRachunku() {
  // Created on first use and kept, so later calls show the same window; the unique_ptr owns it,
  // and it has no Qt parent.
  if (!FRachunek) FRachunek = std::make_unique<Trachunek_szcz>(FK, nullptr);
  return *FRachunek;
}

Tr_edycja& OknaSprzedazy::oknoStolikow() {
  // Building the table window first builds the bill window that open mode shows.
  if (!FStoliki) FStoliki = std::make_unique<Tr_edycja>(FK, &oknoRachunku(), nullptr);
  return *FStoliki;
}

void OknaSprzedazy::podlacz(app::TJXT_vardum& okno) {
  FOkno = &okno;
  odswiezStacje();
  // The callbacks capture this, so this object must outlive the main window's use of them;
  // listaParagonowWidoczna answers true while no main window is connected.
  FK.odswiezParagon = [this] {
    if (FOkno) FOkno->odswiez_paragon();
  };
  FK.listaParagonowWidoczna = [this] { return FOkno == nullptr || !FOkno->paragon_lista->isHidden(); };
  app::Okna& o = okno.okna();
  o.lista = [this](QChar g, const QString& k, bool p) { return lista(g, k, p); };
  o.rachunek = [this](const QString& n, int s) { rachunek(n, s); };
  o.stoliki = [this] { stoliki(); };
  o.znajdz_towar = [this](const QString& k) { return znajdz_towar(k); };
}

int OknaSprzedazy::lista(QChar grupa, const QString& kod, bool z_paragonem) {
  odswiezStacje();
  // A new list window on each call, given the kept table window; it is destroyed on return.
  Tlista okno(FK, &oknoStolikow(), FOkno);
  // QChar::toLatin1 gives 0 for a character outside Latin-1.
  okno.lista_id_grupa = grupa.toLatin1();
  okno.pokazParagon(z_paragonem);
  okno.kod->setText(kod);
  okno.wczytaj();
  // The wait window is closed just before the modal loop so it does not cover the list.
  FK.dialogi.czekaj_off();
  return okno.exec();
}

void OknaSprzedazy::rachunek(const QString& naglowek, int stolik) {
  odswiezStacje();
  oknoRachunku().pokaz(naglowek, stolik, false);
}

void OknaSprzedazy::stoliki() {
  odswiezStacje();
  Tr_edycja& t = oknoStolikow();
  // Open mode is set on every call because the window is kept between calls.
  t.kliknij(1);
  FK.dialogi.czekaj_off();
  t.exec();
}

QChar OknaSprzedazy::znajdz_towar(const QString& kod) {
  odswiezStacje();
  // The price window and the related-options window live only for this look-up and are handed to
  // the basket entry.
  OknoCeny cena(FOkno);
  OpcjePowiazanychOkno opcje(FK, FOkno);
  TWpisKoszyka wpis(FK.dm, FK.stacja, FK.oper, FK.dialogi, &cena, opcje);
  ZnalezionyTowar t;
  // A code that is not found, or a product with group 0, gives a null QChar.
  if (!wpis.znajdz_towar(kod.toStdString(), t) || t.grupa == 0) return QChar();
  return QChar::fromLatin1(t.grupa);
}

}  // namespace vardum::sales
