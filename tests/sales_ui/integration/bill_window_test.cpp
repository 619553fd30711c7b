// The bill window on a fresh demo database: rows, totals, marks with the
// hidden count, sub-bills, courses, button rules and the kitchen order.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/settings_store.h"
#include "sales/basket_entry.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/issue_document_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/sales_pictures.h"
#include "sales_window_fixture.h"

namespace vardum::testing {
namespace {

using sales::Trachunek_szcz;

// dodaj adds rows through TWpisKoszyka rather than raw SQL, so each row gets the good's own price
// and deposits. The expected totals in the tests below count on that.
class BillWindow : public SalesWindowTest {
 protected:
  // Adds goods `id` (demo warehouse 1) to `stolik`.
  void dodaj(int stolik, int id, double ilosc) {
    sales::OpcjePowiazanychOkno opcje(*k, nullptr);
    sales::TWpisKoszyka wpis(station(), stacja, oper, dialogi, nullptr, opcje);
    // A failed add stops the test and prints every dialog text gathered so far, since these hold
    // the reason.
    ASSERT_TRUE(wpis.dodaj_do_rachunku(stolik, id, "M", ilosc, -1, false, "").ok)
        << dialogi.teksty().join("|").toStdString();
  }
  QString label2(Trachunek_szcz& r) { return r.Label2->text(); }
};

TEST_F(BillWindow, ShowsRowsAndBothTotals) {
  dodaj(5, 1, 2);  // Herbata czarna 7.00 × 2
  dodaj(5, 5, 1);  // Piwo jasne 11.00 with a bottle deposit of 0.50
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 5", 5, true);

  ASSERT_EQ(okno.rachunek_wykaz->rowCount(), 3);  // header row + 2
  EXPECT_EQ(okno.rachunek_wykaz->columnCount(), 10);
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 1, 1).contains("Herbata czarna"));
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 0, 4).contains("KnK"));
  EXPECT_EQ(okno.Label4->text(), "Stolik 5");
  // Worked total: tea 2 × 7.00 = 14.00, plus beer 11.00 and its 0.50 deposit, gives 25,50. With no
  // marks, Label6 stays hidden.
  EXPECT_EQ(label2(okno), "25,50");
  EXPECT_TRUE(okno.Label6->isHidden());
  EXPECT_EQ(okno.zaznaczonych(), 0);
  EXPECT_EQ(okno.DBText1->text(), QString::fromUtf8("Anna Kowalska"));
  // The split picture only for a quantity above 1.
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 1, 6).contains("idx:11"));
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 2, 6).isEmpty());
}

TEST_F(BillWindow, MarksCountInTheTitleAndTotalTheMarkedRows) {
  dodaj(7, 1, 1);  // 7.00
  dodaj(7, 2, 1);  // 8.00
  dodaj(7, 5, 2);  // 22.00 and two bottle deposits of 0.50
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 7", 7, true);
  okno.klik(2, 0);
  okno.klik(3, 0);
  EXPECT_EQ(okno.zaznaczonych(), 2);
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 0, 0).contains("[@ZAZN:2]"));
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 2, 0).contains("idx:0"));
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 1, 0).isEmpty());
  // Rows 2 and 3 are marked. That is 8.00 plus 22.00 with 1.00 of deposits, giving 31,00. Label6
  // shows the whole bill: 7 + 8 + 22 + 1 = 38,00.
  EXPECT_EQ(label2(okno), "31,00");
  EXPECT_TRUE(okno.Label6->isVisibleTo(&okno));
  EXPECT_EQ(okno.Label6->text(), "38,00");
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 3, 2).contains("-2"));
  EXPECT_GT(okno.rachunek_wykaz->columnWidth(2), 0);

  // The header inverts every mark to the opposite of the current row's.
  okno.klik(0, 0);
  // The last click left row 3 current and marked, so the header clears every mark and the total
  // returns to the whole 38,00.
  EXPECT_EQ(okno.zaznaczonych(), 0);
  EXPECT_EQ(label2(okno), "38,00");
}

TEST_F(BillWindow, SubBillsTotalTheCurrentRowsSubBill) {
  dodaj(8, 1, 1);  // 7.00
  dodaj(8, 2, 1);  // 8.00
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 8", 8, true);
  okno.klik(2, 9);  // second row to sub-bill 2, stored at once
  EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 2, 9).contains("idx:5"));
  okno.rachunek_wykaz->setCurrentCell(2, 1);
  // The totals follow the current row. On row 2, Label2 shows its sub-bill alone (8,00) while
  // Label6 keeps the whole 15,00. On row 1, sub-bill 1 holds only the 7,00 tea.
  EXPECT_EQ(label2(okno), "8,00");
  EXPECT_EQ(okno.Label6->text(), "15,00");
  okno.rachunek_wykaz->setCurrentCell(1, 1);
  EXPECT_EQ(label2(okno), "7,00");

  // Stored: a new window sees it; a right click takes it back to "1".
  Trachunek_szcz drugie(*k);
  drugie.przygotuj("Stolik 8", 8, true);
  EXPECT_TRUE(sales::html(drugie.rachunek_wykaz, 2, 9).contains("idx:5"));
  drugie.prawyKlik(2, 9);
  EXPECT_TRUE(sales::html(drugie.rachunek_wykaz, 2, 9).contains("idx:4"));
}

TEST_F(BillWindow, CoursesAreWrittenBackOnClose) {
  dodaj(9, 1, 1);
  {
    Trachunek_szcz okno(*k);
    okno.przygotuj("Stolik 9", 9, true);
    // Each click on column 4 moves the row one course on, so two clicks reach course 3.
    okno.klik(1, 4);
    okno.klik(1, 4);
    EXPECT_TRUE(sales::html(okno.rachunek_wykaz, 1, 4).contains("idx:6"));  // course 3
    // reject() closes the window, and closing writes the course to KOLEJNOSC. The query below
    // reads it after the window is gone.
    okno.reject();
  }
  db::Value v;
  ASSERT_TRUE(station().oneValue("select KOLEJNOSC from JXT_KOSZYK where STOLIK = 9", "", {}, v));
  EXPECT_EQ(v.toString(), "3");
}

TEST_F(BillWindow, ButtonsFollowTheirRules) {
  dodaj(10, 1, 1);
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 10", 10, true);
  EXPECT_TRUE(okno.rs->isHidden());  // no room-service percentage
  EXPECT_FALSE(okno.wz->isHidden());
  EXPECT_TRUE(okno.basen->isHidden());
  EXPECT_FALSE(okno.rabatuj->isHidden());  // maximum discount 20 %
  EXPECT_TRUE(okno.usun_pozycje->isEnabled());

  stacja.roomsService = 10;
  k->listaParagonowWidoczna = [] { return false; };
  // przygotuj is called again so the buttons are laid out afresh under the new room-service
  // percentage and the hidden receipt list.
  okno.przygotuj("Stolik 10", 10, true);
  EXPECT_FALSE(okno.rs->isHidden());
  for (QToolButton* b : {okno.gotowka, okno.karta, okno.pokoj, okno.wz, okno.dw, okno.karnet})
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();

  // An empty table disables the row operations.
  okno.przygotuj("Stolik 11", 11, true);
  EXPECT_FALSE(okno.usun_pozycje->isEnabled());
  // Only the header row remains.
  EXPECT_EQ(okno.rachunek_wykaz->rowCount(), 1);
}

TEST_F(BillWindow, SettlementButtonsHandTheirWorkToTheStationsOperations) {
  dodaj(12, 1, 1);
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 12", 12, true);
  // No settlement happens here: the fixture's operations record each press by name, in order.
  okno.gotowka->click();
  okno.karta->click();
  EXPECT_EQ(operacje.przyciski, (std::vector<std::string>{"gotowka", "karta"}));
}

TEST_F(BillWindow, EditRaisesTheQuantityThroughTheDialog) {
  dodaj(13, 1, 1);
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 13", 13, true);
  // The callback answers the quantity dialog that edytuj_pozycje opens. Image2 confirms, and
  // quantity 3 gives 3 × 7.00 = 21,00.
  gdyOtwarte([](QWidget* w) {
    auto* d = qobject_cast<sales::Tilosc_zmiana*>(w);
    ASSERT_NE(d, nullptr);
    d->nowa_ilosc->setText("3");
    d->Image2->click();
  });
  okno.edytuj_pozycje->click();
  EXPECT_EQ(label2(okno), "21,00");
}

TEST_F(BillWindow, QuantityDialogKeepsOpenOnAWrongQuantity) {
  sales::Tilosc_zmiana d(dialogi);
  sales::DaneZmiany dane;
  dane.nazwa = "Herbata";
  dane.staraIlosc = dane.nowaIlosc = "1";
  dane.staraCena = dane.nowaCena = "7,00";
  bool zamkniete = false;
  // The timer fires inside wykonaj's modal loop. A zero quantity is refused with a message and the
  // dialog must still be visible. reject then ends the loop, so wykonaj returns false.
  QTimer::singleShot(0, [&] {
    d.nowa_ilosc->setText("0");
    d.Image2->click();
    zamkniete = !d.isVisible();
    d.reject();
  });
  EXPECT_FALSE(d.wykonaj(dane));
  EXPECT_FALSE(zamkniete);
  ASSERT_FALSE(dialogi.teksty().isEmpty());
  EXPECT_EQ(dialogi.teksty().last(), QString::fromUtf8("Nowa ilość musi być większa od zera!"));
  // Without the price controls the quantity takes their place.
  EXPECT_TRUE(d.nowa_cena->isHidden());
  EXPECT_EQ(d.nowa_ilosc->y(), 128);
}

TEST_F(BillWindow, KitchenOrderPrintsTicketsForTheRowsPrinters) {
  dodaj(14, 1, 1);   // printer BAR
  dodaj(14, 11, 1);  // no printer
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 14", 14, true);
  gdyOtwarte([](QWidget* w) {
    auto* d = qobject_cast<sales::Tdok_wyd*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Label1->text(), QString::fromUtf8("Zamówienie na kuchnię:"));
    EXPECT_FALSE(d->drukuj_nowe->isHidden());
    EXPECT_TRUE(d->drukuj_wybrane->isHidden());
    EXPECT_TRUE(d->drukuj->isHidden());
    EXPECT_TRUE(d->DrukStand->isChecked());
    d->Edit1->setText("bez cukru");
    d->DrukKopia->setChecked(false);
    d->drukuj_nowe->click();
  });
  okno.zm_kucnia->click();
  // There is one ticket, because the second good has no printer. The remark typed in Edit1 and the
  // caption passed to przygotuj travel with it.
  ASSERT_EQ(druk->bony.size(), 1u);
  EXPECT_EQ(druk->bony[0].drukarka, "BAR");
  EXPECT_EQ(druk->bony[0].uwagi, "bez cukru");
  EXPECT_EQ(druk->bony[0].opisStolika, "Stolik 14");
  db::Value v;
  // The printed row gets a WYDRUK_NR.
  ASSERT_TRUE(
      station().oneValue("select WYDRUK_NR from JXT_KOSZYK where STOLIK = 14 and ID_MAG = 1", "", {}, v));
  EXPECT_FALSE(v.isNull());
}

TEST_F(BillWindow, KitchenModeWithNothingNewOffersOnlyAll) {
  sales::Tdok_wyd d;
  // In mode 1 with nothing new, only drukuj_wszystkie is offered. Image2 leaves with kWynikAnuluj.
  d.jaki_wydruk = 1;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(d.drukuj_nowe->isHidden());
    EXPECT_TRUE(d.drukuj_wybrane->isHidden());
    EXPECT_FALSE(d.drukuj_wszystkie->isHidden());
    EXPECT_FALSE(d.PomSkladowe->isHidden());
    EXPECT_TRUE(d.pokoj->isHidden());
    d.Image2->click();
  });
  EXPECT_EQ(d.exec(), sales::kWynikAnuluj);
}

TEST_F(BillWindow, EachModeOfTheIssueDialogStoresOnlyItsOwnChoices) {
  platform::SettingsStore ust;
  // The printer kind is written for the loop and deleted afterwards, because the settings store is
  // shared by later tests.
  ust.writeInteger("DrukarkaFiskalna", "RodzajDrukarki_1", 3);
  struct Przypadek {
    int tryb;
    const char* zmieniany;  // the key the mode shows (switched off in the dialog)
    const char* obcy;       // the other mode's key (must keep its value)
  };
  for (const Przypadek p : {Przypadek{1, "DrukujKopieZam", "DrukujFiskalnyDW"},
                            Przypadek{0, "DrukujFiskalnyDW", "DrukujKopieZam"}}) {
    // Both keys are reset to true before each case. A case can then pass only if its own mode
    // wrote false and left the other key alone.
    ust.writeBool("vardum.jxt", "DrukujKopieZam", true);
    ust.writeBool("vardum.jxt", "DrukujFiskalnyDW", true);
    sales::Tdok_wyd d;
    d.jaki_wydruk = p.tryb;
    QTimer::singleShot(0, [&] {
      if (p.tryb == 1) {
        EXPECT_TRUE(d.DrukKopia->isChecked());
        d.DrukKopia->setChecked(false);
      } else {
        EXPECT_TRUE(d.DrukFisk->isChecked());
        d.DrukStand->setChecked(true);
      }
      // Image2 cancels, yet the shown mode's choice is still written back. The reads below use
      // defaults opposite to the expected values, so a missing key fails.
      d.Image2->click();
    });
    EXPECT_EQ(d.exec(), sales::kWynikAnuluj);
    EXPECT_FALSE(ust.readBool("vardum.jxt", p.zmieniany, true)) << p.zmieniany;
    EXPECT_TRUE(ust.readBool("vardum.jxt", p.obcy, false)) << p.obcy;
  }
  ust.deleteValue("DrukarkaFiskalna", "RodzajDrukarki_1");
}

TEST_F(BillWindow, OptionWindowNeedsAChoiceOutsideGroupO) {
  struct Przypadek {
    char grupa;
    bool zostaje;
  };
  for (const Przypadek p : {Przypadek{'A', true}, Przypadek{'O', false}}) {
    dialogi.wyczysc();
    sales::Tus_pow_opcj okno(*k);
    okno.id_uslugi = 2;  // Cappuccino: group A (2 goods), group O (2 goods)
    okno.grupa = p.grupa;
    okno.wczytaj();
    EXPECT_EQ(okno.siatka->rowCount(), 2);
    okno.show();
    // Confirming with nothing chosen behaves differently by group. Group A keeps the window open
    // with one message; group O closes it silently.
    okno.zatwierdz();
    EXPECT_EQ(okno.isVisible(), p.zostaje) << p.grupa;
    EXPECT_EQ(dialogi.teksty().size(), p.zostaje ? 1 : 0);
  }
  sales::Tus_pow_opcj okno(*k);
  okno.id_uslugi = 2;
  okno.grupa = 'A';
  okno.wczytaj();
  // Toggling the second row and confirming leaves exactly one chosen ID in lista_id.
  okno.przelacz(1);
  okno.zatwierdz();
  ASSERT_EQ(okno.lista_id.size(), 1u);
  EXPECT_EQ(okno.lista_id[0], 6);
}

TEST_F(BillWindow, LeavingTheOptionWindowCancelsTheAdd) {
  // Cappuccino: good 64 always, one of 65 and 66 (group A), any of 67 and 68
  // (group O).
  using Akcja = std::function<void(sales::Tus_pow_opcj*)>;
  const Akcja escape = [](sales::Tus_pow_opcj* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const Akcja czas = [](sales::Tus_pow_opcj* d) {
    d->TimeOut1->setTimeOut(0);
    d->TimeOut1->tick();
  };
  const Akcja drugi = [](sales::Tus_pow_opcj* d) {
    d->przelacz(1);
    d->ok->click();
  };
  const Akcja ok = [](sales::Tus_pow_opcj* d) { d->ok->click(); };
  // Runs the actions on the option windows as they open, one each; a window
  // beyond them is left with Escape. The timers die with `kontekst`.
  std::function<void(QObject*, std::vector<Akcja>)> kolejno = [&](QObject* kontekst,
                                                                  std::vector<Akcja> akcje) {
    // The next step is queued before the current action runs, since an OK can open the next option
    // window in its own modal loop. Only an already queued timer can answer that window. A shot
    // that finds no option window gives up without retrying.
    QTimer::singleShot(0, kontekst, [&kolejno, &escape, kontekst, akcje] {
      auto* d = qobject_cast<sales::Tus_pow_opcj*>(QApplication::activeModalWidget());
      if (d == nullptr) return;
      if (akcje.empty()) return escape(d);
      kolejno(kontekst, std::vector<Akcja>(akcje.begin() + 1, akcje.end()));
      akcje.front()(d);
    });
  };
  auto dodajCappuccino = [&] {
    sales::OpcjePowiazanychOkno opcje(*k, nullptr);
    sales::TWpisKoszyka wpis(station(), stacja, oper, dialogi, nullptr, opcje);
    return wpis.dodaj_do_rachunku(30, 2, "U", 1, -1, false, "");
  };
  auto liczba = [&](const std::string& sql) {
    db::Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v));
    return v.toNumber();
  };
  // This is the stock of good 64 before any case; every cancelled add must leave it unchanged.
  const long double mleko = liczba("select ILOSC from MAGAZYN where ID = 64");

  struct Przypadek {
    const char* opis;
    std::vector<Akcja> okna;
  };
  for (const Przypadek& p :
       {Przypadek{"Escape in group A", {escape}}, Przypadek{"time-out in group A", {czas}},
        Przypadek{"toggled, then Escape in group A", {[&](sales::Tus_pow_opcj* d) {
                    d->przelacz(0);
                    escape(d);
                  }}},
        Przypadek{"group A chosen, Escape in group O", {drugi, escape}}}) {
    dialogi.wyczysc();
    // kontekst dies at the end of each pass. It takes any timer still pending with it, so that
    // timer cannot answer the next case's windows.
    QObject kontekst;
    kolejno(&kontekst, p.okna);
    const sales::Wynik w = dodajCappuccino();
    // A cancel is not an error: no message is shown, no basket or component row is left, and
    // nothing is taken from stock.
    EXPECT_FALSE(w.ok) << p.opis;
    EXPECT_TRUE(w.komunikat.empty()) << p.opis;
    EXPECT_TRUE(dialogi.teksty().isEmpty()) << p.opis;
    EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK"), 0) << p.opis;
    EXPECT_EQ(liczba("select count(*) from JXT_KOSZYK_POW"), 0) << p.opis;
    EXPECT_EQ(liczba("select ILOSC from MAGAZYN where ID = 64"), mleko) << p.opis;
  }

  // Both windows answered with OK: the service with good 64 and the chosen 66.
  QObject kontekst;
  kolejno(&kontekst, {drugi, ok});
  // drugi picks the second choice in group A, then ok confirms group O with nothing chosen.
  ASSERT_TRUE(dodajCappuccino().ok);
  db::Value v;
  ASSERT_TRUE(
      station().oneValue("select list(ID_MAG, ' ') from (select ID_MAG from JXT_KOSZYK_POW order by "
                         "ID_MAG)",
                         "", {}, v));
  EXPECT_EQ(v.toString(), "64 66");
  // Only the always-included good 64 is checked against stock, and it must be exactly one less
  // than before.
  EXPECT_EQ(liczba("select ILOSC from MAGAZYN where ID = 64"), mleko - 1);
}

TEST_F(BillWindow, ReasonPanelsAppendTheirCaption) {
  sales::Tprzycz_zmiany d;
  d.show();
  d.Panele[0]->click();
  d.Panele[3]->click();
  // Each panel appends its caption followed by a space, in click order.
  EXPECT_EQ(d.Memo1->toPlainText(), QString::fromUtf8("Pomyłka kelnera Reklamacja "));
}

}  // namespace
}  // namespace vardum::testing

namespace vardum::testing {
namespace {

TEST_F(BillWindow, ScannerAddsTheFoundProductAfterTheQuantityDialog) {
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 15", 15, true);
  okno.skanuj("$ANNA");  // no such code: nothing happens
  okno.skanuj("0000000000000");
  // Neither code adds a row: only the header remains.
  EXPECT_EQ(okno.rachunek_wykaz->rowCount(), 1);
  gdyOtwarte([](QWidget* w) {
    auto* d = qobject_cast<sales::Tilosc_zmiana*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nowa_ilosc->text(), "1");
    d->nowa_ilosc->setText("2");
    d->Image2->click();
  });
  // The found product opens the quantity dialog at 1. Confirming 2 at 8.00 gives 16,00 and one new
  // row under the header.
  okno.skanuj("5901234000055");  // Herbata owocowa 8.00
  ASSERT_EQ(okno.rachunek_wykaz->rowCount(), 2);
  EXPECT_EQ(okno.Label2->text(), "16,00");
}

}  // namespace
}  // namespace vardum::testing

namespace vardum::testing {
namespace {

TEST_F(BillWindow, CompactScreenGivesTheCaption520Pixels) {
  Trachunek_szcz okno(*k);
  okno.show();
  okno.resize(800, 600);
  // processEvents lets the resize reach the layout before the width is read. At 800 × 600 the
  // caption stays at 520; a larger window widens it.
  QCoreApplication::processEvents();
  EXPECT_EQ(okno.Label4->width(), 520);
  okno.resize(1024, 768);
  QCoreApplication::processEvents();
  EXPECT_GT(okno.Label4->width(), 520);
}

}  // namespace
}  // namespace vardum::testing
