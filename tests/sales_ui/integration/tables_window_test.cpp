// The table selection and the product list on a fresh demo database.

#include <QApplication>

#include <gtest/gtest.h>

#include "sales/basket_entry.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/product_list_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/tables_window.h"
#include "sales_window_fixture.h"

namespace vardum::testing {
namespace {

// Adds goods to tables through the same basket entry the sales screen uses and counts what each
// table holds, so the tests can check the windows against the database.
class TablesWindow : public SalesWindowTest {
 protected:
  // The operator is a parameter so that one table can hold rows of different waiters; a failed add
  // stops the test at this assertion.
  void dodaj(const session::R_oper& kto, int stolik, int id) {
    sales::OpcjePowiazanychOkno opcje(*k, nullptr);
    sales::TWpisKoszyka wpis(station(), stacja, kto, dialogi, nullptr, opcje);
    ASSERT_TRUE(wpis.dodaj_do_rachunku(stolik, id, "M", 1, -1, false, "").ok);
  }
  // Table -1 is where the product list's receipt button puts its rows, as the product list tests
  // read it back.
  int wierszy(int stolik) {
    db::Value v;
    station().oneValue("select count(*) from JXT_KOSZYK where STOLIK = :S", "S", {db::Value(stolik)}, v);
    return v.toInt();
  }
};

// In room 1 index 0 is table 1 (0+0+1); in room 2 the offset is 98, so index 4 is table 103
// (98+4+1) and index 7 is table 106. Tables with no name in the layout file are disabled and their
// label hidden.
TEST_F(TablesWindow, RoomsNumberTheirTablesAndDisableUnnamedOnes) {
  nazwijStoliki({{1, "Stolik 1"}, {103, "Taras 103"}, {106, "Taras 106"}});
  sales::Tr_edycja okno(*k, nullptr);
  EXPECT_EQ(okno.sala_przes(), 0);
  EXPECT_TRUE(okno.l[0]->isEnabled());
  EXPECT_FALSE(okno.l[1]->isEnabled());
  EXPECT_TRUE(okno.Label[1]->isHidden());

  okno.sala(2);
  EXPECT_EQ(okno.sala_przes(), 98);
  EXPECT_TRUE(okno.l[4]->isEnabled());  // l15 = 103
  EXPECT_EQ(okno.Label[4]->text(), "Taras 103");
  EXPECT_TRUE(okno.l[7]->isEnabled());  // l21 = 106
  EXPECT_FALSE(okno.l[0]->isEnabled());
}

TEST_F(TablesWindow, ShowingAgainReadsTableNamesChangedSinceTheLastShow) {
  // One tables window lives for the whole run; the settings window renames
  // and clears tables in the layout file between two showings.
  nazwijStoliki({{1, "Stolik 1"}, {2, "Stolik 2"}});
  sales::Tr_edycja okno(*k, nullptr);
  // Choose mode, as in the test below; the first reject ends the modal loop without choosing.
  okno.kliknij(2);
  // Queued before exec, which blocks; the timer fires once exec's event loop runs.
  QTimer::singleShot(0, [&] { okno.reject(); });
  okno.exec();
  EXPECT_EQ(okno.Label[0]->text(), "Stolik 1");

  // nazwijStoliki appends, so the old file goes first; otherwise the old sections would remain.
  ASSERT_TRUE(QFile::remove(folder.path() + "/vardum.jxtSK.ini"));
  nazwijStoliki({{1, "Okno"}, {2, ""}});
  QTimer::singleShot(0, [&] { okno.reject(); });
  okno.exec();
  EXPECT_EQ(okno.Label[0]->text(), "Okno");
  EXPECT_FALSE(okno.l[1]->isEnabled());
  EXPECT_TRUE(okno.Label[1]->isHidden());
}

TEST_F(TablesWindow, OccupiedTablesShowTheWaitersInitials) {
  nazwijStoliki({{3, "Stolik 3"}, {4, "Stolik 4"}});
  session::R_oper piotr;
  piotr.nazwisko = "Piotr Nowak";
  piotr.id = 2;
  dodaj(oper, 3, 1);
  dodaj(piotr, 3, 2);
  // Set before the window is built, which is when the window's settings are taken from the
  // station.
  stacja.pokazujKelnerow = true;
  sales::Tr_edycja okno(*k, nullptr);
  okno.odswiezOblozenie();
  EXPECT_TRUE(okno.l[2]->property("zajety").toBool());
  EXPECT_FALSE(okno.l[3]->property("zajety").toBool());
  // One set of initials per waiter on the table, each followed by a comma: Anna Kowalska then
  // Piotr Nowak.
  EXPECT_EQ(okno.k[2]->text(), "AK,PN,");
  EXPECT_FALSE(okno.k[2]->isHidden());
}

TEST_F(TablesWindow, ChooseModeReturnsTheTouchedTable) {
  nazwijStoliki({{5, "Stolik 5"}});
  sales::Tr_edycja okno(*k, nullptr);
  okno.kliknij(2);
  // Index 4 is table 5 in room 1; the click accepts the dialog with that table chosen.
  QTimer::singleShot(0, [&] { okno.l[4]->click(); });
  EXPECT_EQ(okno.exec(), QDialog::Accepted);
  EXPECT_EQ(okno.wybr_stolik(), 5);
}

TEST_F(TablesWindow, OpenModeOpensTheBillAndAddsNothing) {
  nazwijStoliki({{6, "Stolik 6"}});
  dodaj(oper, 6, 1);
  sales::Trachunek_szcz rachunek(*k);
  sales::Tr_edycja okno(*k, &rachunek);
  okno.kliknij(1);
  QString naglowek;
  QString suma;
  // Touching the table opens the bill modally, so its labels are read from inside its loop and
  // Image1 closes it for dotknij to return.
  QTimer::singleShot(0, [&] {
    naglowek = rachunek.Label4->text();
    suma = rachunek.Label2->text();
    rachunek.Image1->click();
  });
  okno.dotknij(6);
  EXPECT_EQ(naglowek, "Stolik 6");
  EXPECT_EQ(suma, "7,00");
}

TEST_F(TablesWindow, ProductListSendsTypedQuantitiesToTheReceipt) {
  sales::Tlista lista(*k, nullptr);
  lista.lista_id_grupa = 'B';  // teas, goods only
  lista.wczytaj();
  ASSERT_EQ(lista.siatka->model()->rowCount(), 4);
  EXPECT_TRUE(sales::html(lista.siatka, 0, 1).contains("max rabat"));
  lista.ustawWiersz(0);
  // The keys build the quantity as typed, comma decimal included, for the current row only.
  lista.klawisz("2");
  lista.klawisz(",");
  lista.klawisz("5");
  EXPECT_EQ(lista.Label1->text(), QString::fromUtf8("ILOŚĆ: 2,5"));
  EXPECT_TRUE(sales::html(lista.siatka, 0, 2).contains("wybrano: 2,5"));
  lista.ustawWiersz(2);
  lista.klawisz("1");
  lista.doParagonu();
  EXPECT_EQ(wierszy(-1), 2);
  db::Value v;
  station().oneValue("select sum(ILOSC) from JXT_KOSZYK where STOLIK = -1", "", {}, v);
  // Rows 0 and 2 were sent: 2.5 + 1 = 3.5.
  EXPECT_EQ(v.toNumber(), 3.5L);
}

TEST_F(TablesWindow, ProductListFailedSendKeepsOnlyTheProductsNotAdded) {
  sales::Tlista lista(*k, nullptr);
  lista.lista_id_grupa = 'B';  // czarna (1), owocowa (3), zielona (2), mięta (4)
  lista.wczytaj();
  ASSERT_EQ(lista.siatka->model()->rowCount(), 4);
  for (const auto& [wiersz, klawisz] : {std::pair{0, "1"}, std::pair{2, "2"}, std::pair{3, "1"}}) {
    lista.ustawWiersz(wiersz);
    lista.klawisz(klawisz);
  }
  // The trigger makes the insert of good 2 fail inside the database, so the send stops at that
  // row.
  exec("create exception E_TEST 'test'");
  exec(
      "create trigger T_TEST for JXT_KOSZYK before insert as begin if (new.ID_MAG = 2) then exception "
      "E_TEST; end");
  lista.doParagonu();
  EXPECT_NE(lista.result(), QDialog::Accepted);
  EXPECT_EQ(dialogi.teksty(), (QStringList{QString::fromUtf8("Błąd dadawania pozycji!"),
                                           QString::fromUtf8("Nie dodano pozycji: Herbata zielona")}));
  // Only czarna (row 0) went in; zielona failed and mięta after it was not tried.
  EXPECT_EQ(wierszy(-1), 1);
  // The tea already added is no longer chosen; the failed one and the one
  // after it still are.
  EXPECT_EQ(lista.lista().ilosci(), (std::vector<double>{0, 0, 2, 1}));
  EXPECT_FALSE(sales::html(lista.siatka, 0, 2).contains("wybrano"));
  EXPECT_TRUE(sales::html(lista.siatka, 2, 2).contains("wybrano: 2"));
  EXPECT_EQ(lista.Label1->text(), QString::fromUtf8("ILOŚĆ: 1"));  // current row: mięta

  exec("drop trigger T_TEST");
  dialogi.wyczysc();
  lista.doParagonu();
  EXPECT_EQ(lista.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  db::Value v;
  station().oneValue(
      "select list(ID_MAG || 'x' || cast(ILOSC as integer), ' ') from (select ID_MAG, ILOSC "
      "from JXT_KOSZYK where STOLIK = -1 order by ID)",
      "", {}, v);
  // The resend adds just the rows still chosen, giving 1x1 from before plus 2x2 and 4x1 in
  // insertion order.
  EXPECT_EQ(v.toString(), "1x1 2x2 4x1");
}

TEST_F(TablesWindow, ProductListSendsTheCurrentRowOnceWhenNothingIsTyped) {
  nazwijStoliki({{20, "Stolik 20"}});
  sales::Tr_edycja stoliki(*k, nullptr);
  sales::Tlista lista(*k, &stoliki);
  lista.lista_id_grupa = 'C';
  lista.wczytaj();
  ASSERT_GT(lista.siatka->model()->rowCount(), 0);
  lista.ustawWiersz(0);
  // doStolika shows the tables window modally; the touch picks table 20 and returns.
  QTimer::singleShot(0, [&] { stoliki.dotknij(20); });
  lista.doStolika();
  // With no quantity typed, the current row goes in once.
  EXPECT_EQ(wierszy(20), 1);
}

TEST_F(TablesWindow, ProductListFindsAScannedBarcode) {
  sales::Tlista lista(*k, nullptr);
  lista.lista_id_grupa = 'B';
  // The code is set before loading, so the load makes the matching product the current row.
  lista.kod->setText("5901234000055");  // Herbata owocowa
  lista.wczytaj();
  ASSERT_GE(lista.lista().biezacy(), 0);
  EXPECT_EQ(lista.lista().pozycje()[lista.lista().biezacy()].id, 3);
}

}  // namespace
}  // namespace vardum::testing
