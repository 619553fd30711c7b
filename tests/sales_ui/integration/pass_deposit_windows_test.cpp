// The pass, surcharge, deposit and issue note windows on a fresh demo
// database: the pass window's search, reader and settle rule, the bill's
// pass and issue note buttons, and the deposit windows' counts.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "fiscal/fiscal_printer.h"
#include "platform/settings_store.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/deposit_windows.h"
#include "sales/ui/pass_windows.h"
#include "sales/ui/settlement_operations.h"
#include "sales_window_fixture.h"
#include "tests/support/pty_pair.h"

namespace vardum::testing {
namespace {

using sales::Tkarnety_form;

// SetUp forces the PA prefix, blanks the card terminal address and RFID port, and stops
// fiscalising receipts on this computer. It then rebuilds k around rozliczenia. TearDown puts the
// shared settings back.
class PassWindows : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    platform::SettingsStore st;
    st.writeString("EdycjaFaktury", "WymusPrefix", "PA");
    st.writeString("Program", "TerminalKartPlatniczychIP", "");
    st.writeBool(fiscal::kSekcjaDrukarki, "FiskalizujParagonyNaTymKomputerze_1", false);
    st.writeString("Program", "PortSzeregowyCzytnikaRFID", "");
    k = std::make_unique<sales::KontekstSprzedazy>(
        sales::KontekstSprzedazy{station(), stacja, oper, dialogi, *autoryzacja, *druk, rozliczenia,
                                 folder.path().toStdString() + "/"});
  }
  void TearDown() override {
    // The settings folder is shared by the whole run: later tests print.
    platform::SettingsStore st;
    st.writeBool(fiscal::kSekcjaDrukarki, "FiskalizujParagonyNaTymKomputerze_1", true);
    st.writeString("Program", "PortSzeregowyCzytnikaRFID", "");
    // A settlement made the printing environment hold this test's data
    // module, which ends with the test.
    fiscal::UstawSrodowisko({});
    SalesWindowTest::TearDown();
  }
  db::Value jeden(const std::string& sql) {
    db::Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v)) << sql << ": " << db::TDM1::lastError();
    return v;
  }
  // Inserts a one-piece row at VAT 8 straight into the basket, with no deposit or price lookup, so
  // cena is the whole bill.
  void wiersz(int stolik, const char* cena, int idMag, const char* typ) {
    exec(
        "insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, J_M, CENA, VAT_SPRZ_OPIS, RABAT, NUMER, NAZWA, "
        "ID_MAG, TYP, MODYFIKACJA_CENY, PODRACHUNEK) values ('BAR1', " +
        std::to_string(stolik) + ", 1, 'szt.', " + cena + ", '8', 0, 'N1', 'Pozycja', " +
        std::to_string(idMag) + ", '" + typ + "', 'N', '1')");
  }
  // Opens the bill of `stolik`, presses `przycisk`, closes what is left open.
  bool przycisk(int stolik, QToolButton* sales::Trachunek_szcz::*b) {
    sales::Trachunek_szcz okno(*k);
    bool zamkniety = true;
    gdyOtwarte([&](QWidget*) {
      (okno.*b)->click();
      if (okno.isVisible()) {
        zamkniety = false;
        okno.reject();
      }
    });
    okno.pokaz(QStringLiteral("Stolik %1").arg(stolik), stolik, true);
    return zamkniety;
  }

  sales::OperacjeRozliczenia rozliczenia{dialogi};
};

// These windows return a preset choice at once, so settlement runs without showing a dialog.
// WzTest always gives the same fixed choice.
struct KarnetyTest : sales::OknoKarnetow {
  std::optional<sales::WybranyKarnet> wybor;
  std::optional<sales::WybranyKarnet> pokaz(long double) override { return wybor; }
};
struct DoplataTest : sales::OknoDoplaty {
  sales::WyborDoplaty wybor = sales::WyborDoplaty::Wroc;
  sales::WyborDoplaty pokaz(long double) override { return wybor; }
};
struct WzTest : sales::OknoWz {
  std::optional<sales::WyborWz> pokaz() override { return sales::WyborWz{"", false}; }
};

TEST_F(PassWindows, PassWindowSettlesOnlyAnActiveValidPassWithAnAmountDue) {
  Tkarnety_form okno(station());
  okno.Label11->setText(QStringLiteral("80,00 zł."));
  okno.show();
  struct Przypadek {
    const char* numer;
    bool panel;
    bool rozlicz;
  };
  // 1001 is found and can be settled. 1004 and 1005 show their panel without the settle button. 77
  // finds nothing.
  for (const Przypadek& p : {Przypadek{"1001", true, true}, Przypadek{"1004", true, false},
                             Przypadek{"1005", true, false}, Przypadek{"77", false, false}}) {
    okno.Edit1->clear();
    QTest::keyClicks(&okno, p.numer);
    QTest::keyClick(&okno, Qt::Key_Return);
    EXPECT_EQ(okno.Edit1->text(), p.numer);
    EXPECT_EQ(okno.pan_karnet->isVisible(), p.panel) << p.numer;
    EXPECT_EQ(okno.karnet_rozlicz->isVisible(), p.rozlicz) << p.numer;
    // The cancel picture takes the settle button's place when that is hidden.
    EXPECT_EQ(okno.Image2->geometry().left() == okno.karnet_rozlicz->geometry().left(), !p.rozlicz)
        << p.numer;
  }
  QTest::keyClicks(&okno, "x");  // letters do not reach the number
  EXPECT_EQ(okno.Edit1->text(), "77");
  okno.hide();
  // Looked up from the main window (no amount due): never settled.
  okno.Label11->clear();
  okno.show();
  QTest::keyClicks(&okno, "1001");
  okno.szukaj();
  EXPECT_TRUE(okno.pan_karnet->isVisible());
  EXPECT_FALSE(okno.karnet_rozlicz->isVisible());
}

TEST_F(PassWindows, PassHeldToTheReaderIsFoundByItsTag) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.isEmpty());
  platform::SettingsStore().writeString("Program", "PortSzeregowyCzytnikaRFID", pty.path.toStdString());
  Tkarnety_form okno(station());
  okno.Label11->setText(QStringLiteral("10,00 zł."));
  okno.show();
  ASSERT_TRUE(okno.SerialPortNG1->isOpen());
  // The frame goes through the pseudo-terminal to SerialPortNG1, and the window looks the pass up
  // by that tag. The test waits up to 5 seconds for the panel.
  pty.write(
      "\x02"
      "04CC000002\x03");
  ASSERT_TRUE(QTest::qWaitFor([&] { return okno.pan_karnet->isVisible(); }, 5000));
  EXPECT_EQ(okno.Edit1->text(), "1002");
  EXPECT_EQ(okno.karnet_id, 2);
  EXPECT_TRUE(okno.karnet_rozlicz->isVisible());
  // Dates and amounts in the station's own formats, whatever the locale.
  EXPECT_EQ(okno.Label6->text(), QDate::currentDate().addYears(1).toString(QStringLiteral("dd/MM/yyyy")));
  EXPECT_EQ(okno.Label7->text(), QString::fromUtf8("100,00 zł."));
  okno.hide();
  // Hiding the window closes the port again.
  EXPECT_FALSE(okno.SerialPortNG1->isOpen());
}

TEST_F(PassWindows, SurchargeDialogCardCashOrBack) {
  EXPECT_EQ(sales::wyborDoplaty(QDialog::Rejected), sales::WyborDoplaty::Wroc);  // closed or timed out
  for (auto [nazwa, wynik] : {std::pair{"wyb_got", sales::WyborDoplaty::Karta},
                              std::pair{"wyb_kar", sales::WyborDoplaty::Gotowka}}) {
    sales::TDoplata d(30);
    EXPECT_EQ(d.Label2->text(), "30,00");
    QTimer::singleShot(0, [&d, n = nazwa] { d.findChild<QToolButton*>(n)->click(); });
    EXPECT_EQ(sales::wyborDoplaty(d.exec()), wynik) << nazwa;
  }
}

TEST_F(PassWindows, PassButtonPaysTheBillAndAsksTheLogIn) {
  wiersz(7, "20.00", 1, "U");  // Espresso's pass discount: 10%
  KarnetyTest karnety;
  karnety.wybor = sales::WybranyKarnet{1, 200};
  DoplataTest doplata;
  rozliczenia.okna().karnety = &karnety;
  rozliczenia.okna().doplata = &doplata;
  EXPECT_TRUE(przycisk(7, &sales::Trachunek_szcz::karnet)) << dialogi.teksty().join("|").toStdString();
  // Worked: the 10% pass discount takes 20.00 to 18.00, which is paid from pass 1. That leaves 200
  // − 18 = 182 on the pass and one log-in for the pass target.
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'R'").toString(), "18");
  EXPECT_EQ(jeden("select KWOTA_DO_WYKORZYSTANIA from KARNET_KWOTOWY where ID = 1").toString(), "182");
  EXPECT_EQ(logowanie.cele(), QList<int>{sales::kCelKarnet});
}

// The surcharge is asked over the bill as the pass discounts left it: rows
// and total already discounted (the bill showed the full 20,00 before).
TEST_F(PassWindows, SurchargeIsAskedOverTheDiscountedBill) {
  wiersz(7, "20.00", 1, "U");  // Espresso's pass discount: 10%
  KarnetyTest karnety;
  karnety.wybor = sales::WybranyKarnet{1, 5};
  struct DoplataNadRachunkiem : sales::OknoDoplaty {
    QString suma;
    long double kwota = 0;
    sales::WyborDoplaty pokaz(long double d) override {
      kwota = d;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<sales::Trachunek_szcz*>(w); r && r->isVisible()) suma = r->Label2->text();
      return sales::WyborDoplaty::Wroc;
    }
  } doplata;
  rozliczenia.okna().karnety = &karnety;
  rozliczenia.okna().doplata = &doplata;
  // A pass holding only 5 against the discounted 18.00 leaves 13 as surcharge. Answering Wroc
  // abandons the settlement.
  przycisk(7, &sales::Trachunek_szcz::karnet);
  EXPECT_EQ(doplata.suma, "18,00");
  EXPECT_DOUBLE_EQ(static_cast<double>(doplata.kwota), 13.0);
  // Going back restores the discount.
  EXPECT_EQ(jeden("select RABAT from JXT_KOSZYK where STOLIK = 7").toString(), "0");
}

TEST_F(PassWindows, FailedIssueNoteKeepsTheBillOpen) {
  wiersz(8, "7.00", 1, "M");
  // A second station holds the WZ_NR_PA unique entry, so the issue note cannot take its number.
  // The settlement fails after the log-in.
  auto inna = openStation("AA-BB-CC-DD-EE-FF");
  db::TUnikat blokada(*inna);
  ASSERT_TRUE(blokada.Dodaj("WZ_NR_PA", 0, 3, 0));
  WzTest wz;
  rozliczenia.okna().wz = &wz;
  EXPECT_FALSE(przycisk(8, &sales::Trachunek_szcz::wz));
  EXPECT_EQ(dialogi.teksty().last(), QString::fromUtf8(sales::kOperacjaNieudana));
  EXPECT_EQ(jeden("select count(*) from JXT_KOSZYK where STOLIK = 8").toInt(), 1);
  EXPECT_EQ(logowanie.cele(), QList<int>{sales::kCelWz});
}

TEST_F(PassWindows, DepositWindowsCountWithinTheirLimits) {
  sales::Tkaucje_ed ed(QStringLiteral("Woda"), sales::kaucjaWiersza(1.5L, 2, 0, 0, "O"));
  // Six presses leave the issued count at 4, because the window stops at its limit. A minus then a
  // plus leave the return count at 1.
  for (int i = 0; i < 6; ++i) ed.wyd_plus->click();
  ed.zw_minus->click();
  ed.zw_plus->click();
  EXPECT_EQ(ed.wydanie->text(), "4");
  EXPECT_EQ(ed.zwrot->text(), "1");
  EXPECT_TRUE(ed.zmieniono());
  sales::Tkaucje_ed n(QStringLiteral("Piwo"), sales::kaucjaWiersza(2, 6, 12, 0, "N"));
  EXPECT_TRUE(n.wyd_plus->isHidden());

  sales::TZwrotKaucji zwrot(station(), stacja, {}, dialogi, {});
  sales::Tkaucje_zw zw(sales::definicjeKaucji(station(), 1), zwrot, *autoryzacja);
  // By name: glass bottle 1.00, returnable bottle 0.50, mug 10.00.
  EXPECT_EQ(zw.slot[2].cena->text(), "x 10,00");
  // Worked: slot 0 cannot go below zero, so it ends at 1, and slot 1 ends at 2. The count is 3,
  // and the value is 1 × 1.00 + 2 × 0.50 = 2,00.
  zw.zmien(0, -1);
  zw.zmien(0, 1);
  zw.zmien(1, 1);
  zw.zmien(1, 1);
  EXPECT_EQ(zw.razem_ile->text(), "3");
  EXPECT_EQ(zw.razem_wartosc->text(), "2,00");
  // Only zero counts: refused before any log-in.
  sales::Tkaucje_zw pusty(sales::definicjeKaucji(station(), 1), zwrot, *autoryzacja);
  pusty.ok();
  EXPECT_EQ(dialogi.teksty().last(), QString::fromUtf8(sales::komunikaty_kaucji::kBrakIlosci));
  EXPECT_TRUE(logowanie.cele().isEmpty());
}

}  // namespace
}  // namespace vardum::testing
