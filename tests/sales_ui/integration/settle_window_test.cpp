// The bill window's settlement buttons on a fresh demo database: a cash sale
// with the change window, stored and printed on the virtual Posnet Thermal
// printer on 127.0.0.1.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/password.h"
#include "fiscal/fiscal_printer.h"
#include "platform/settings_store.h"
#include "sales/basket_entry.h"
#include "sales/nip.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/settlement_operations.h"
#include "sales/ui/settlement_windows.h"
#include "sales_window_fixture.h"
#include "terminals/ui/plat_karta.h"
#include "tools/sim-printer/sim_printer.h"
#include "tools/sim-terminal/symulator.h"
#include "widgets/time_out.h"

namespace vardum::testing {
namespace {

using sales::Trachunek_szcz;

class SettleWindow : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    drukarka =
        std::make_unique<fiscal::sim::SimDrukarka>(fiscal::sim::utworzProtokol(QStringLiteral("thermal")));
    ASSERT_TRUE(drukarka->nasluchuj(0));
    platform::SettingsStore st;
    st.writeString("EdycjaFaktury", "WymusPrefix", "PA");
    st.writeString("Program", "TerminalKartPlatniczychIP", "");
    st.writeBool("vardum.jxt", "NiePokazujOknaReszty", false);
    st.writeInteger(fiscal::kSekcjaDrukarki, "RodzajDrukarki_1", 2);
    st.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnej_1", "ETHERNET");
    st.writeString(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthIP_1", "127.0.0.1");
    st.writeInteger(fiscal::kSekcjaDrukarki, "PortDrukarkiFiskalnejEthPort_1", drukarka->port());
    st.writeString(fiscal::kSekcjaDrukarki, "Stawka23_1", "A");
    st.writeString(fiscal::kSekcjaDrukarki, "Stawka8_1", "B");
    sales::zapiszOstatniNip("");
    k = std::make_unique<sales::KontekstSprzedazy>(
        sales::KontekstSprzedazy{station(), stacja, oper, dialogi, *autoryzacja, *druk, rozliczenia,
                                 folder.path().toStdString() + "/"});
  }
  void TearDown() override {
    obserwatorzy.reset();
    fiscal::UstawSrodowisko({});  // it holds this test's data module
    SalesWindowTest::TearDown();
  }

  void dodaj(int stolik, int id, double ilosc) {
    sales::OpcjePowiazanychOkno opcje(*k, nullptr);
    sales::TWpisKoszyka wpis(station(), stacja, oper, dialogi, nullptr, opcje);
    ASSERT_TRUE(wpis.dodaj_do_rachunku(stolik, id, "M", ilosc, -1, false, "").ok)
        << dialogi.teksty().join("|").toStdString();
  }
  db::Value jeden(const std::string& sql) {
    db::Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v)) << sql << ": " << db::TDM1::lastError();
    return v;
  }
  long long ile(const std::string& sql) { return jeden(sql).toInt64(); }

  // Runs `akcja` on a window of type W once it is the modal window (the
  // wait window and the fiscal print before it run event loops of their own).
  // A window that never opens leaves its watch pending: the watch ends with
  // the test, so that its action (holding references into the test) never
  // runs on a window of a later test.
  template <class W>
  void gdyOkno(std::function<void(W*)> akcja) {
    auto* t = new QTimer(obserwatorzy.get());
    QObject::connect(t, &QTimer::timeout, [t, akcja] {
      auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
      if (w == nullptr) return;
      t->stop();
      t->deleteLater();
      akcja(w);
    });
    t->start(10);
  }
  void gdyReszta(std::function<void(sales::Treszta*)> akcja) { gdyOkno<sales::Treszta>(std::move(akcja)); }

  // Opens the bill of `stolik` modally, presses `przycisk` in it and answers
  // the change window (its amount due goes to `doZaplaty`); the bill is
  // closed by the test when the settlement left it open.
  bool rozliczPrzyciskiem(int stolik, QToolButton* Trachunek_szcz::*przycisk, QString& doZaplaty) {
    Trachunek_szcz okno(*k);
    bool zamknietyPrzezRozliczenie = true;
    gdyOtwarte([&](QWidget* w) {
      ASSERT_EQ(w, &okno);
      gdyReszta([&](sales::Treszta* t) {
        doZaplaty = QString::number(static_cast<double>(t->model().zo_zaplaty()), 'f', 2);
        t->reject();
      });
      (okno.*przycisk)->click();
      if (okno.isVisible()) {
        zamknietyPrzezRozliczenie = false;
        okno.reject();
      }
    });
    okno.pokaz(QStringLiteral("Stolik %1").arg(stolik), stolik, true);
    return zamknietyPrzezRozliczenie;
  }

  std::unique_ptr<fiscal::sim::SimDrukarka> drukarka;
  // Parent of the pending window watches (gdyOkno).
  std::unique_ptr<QObject> obserwatorzy = std::make_unique<QObject>();
  sales::OperacjeRozliczenia rozliczenia{dialogi};
};

TEST_F(SettleWindow, CashSaleIsStoredPrintedAndShowsTheChange) {
  dodaj(5, 1, 2);  // Herbata czarna 7.00 × 2
  dodaj(5, 2, 1);  // 8.00
  QString doZaplaty;
  EXPECT_TRUE(rozliczPrzyciskiem(5, &Trachunek_szcz::gotowka, doZaplaty))
      << dialogi.teksty().join("|").toStdString();
  EXPECT_EQ(doZaplaty, "22.00");

  EXPECT_EQ(ile("select count(*) from DET_NAG where SERIA = 'PA' and NR = 1"), 1);
  EXPECT_EQ(ile("select count(*) from DET_POZ"), 2);
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'G'").toString(), "22");
  EXPECT_EQ(jeden("select KWOTA from KASA where TYP = 'KP'").toString(), "22");
  EXPECT_EQ(ile("select count(*) from DET_NIP"), 0);
  EXPECT_EQ(jeden("select FISKALIZACJA from DET_NAG").toString(), "T");
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 5"), 0);

  auto& sim = drukarka->protokol();
  ASSERT_EQ(sim.paragony.size(), 1u) << dialogi.teksty().join("|").toStdString();
  EXPECT_EQ(sim.paragony[0].total, 2200);
  EXPECT_TRUE(sim.paragony[0].nip.isEmpty());
}

TEST_F(SettleWindow, MarkedRowsOnlyAndTheTaxNumberReachesTheReceipt) {
  dodaj(6, 1, 1);  // 7.00
  dodaj(6, 2, 1);  // 8.00
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 6", 6, true);
  okno.klik(2, 0);  // the 8.00 row only
  gdyOtwarte([](QWidget* w) {
    auto* d = qobject_cast<sales::Tnip_ed*>(w);
    ASSERT_NE(d, nullptr);
    d->findChild<QLineEdit*>()->setText("775-100-14-52");
    d->accept();
  });
  okno.nip->click();
  EXPECT_EQ(okno.nipLabel->text(), "775-100-14-52");
  bool reszta = false;
  gdyReszta([&](sales::Treszta* t) {
    reszta = true;
    t->reject();
  });
  okno.gotowka->click();

  EXPECT_TRUE(reszta);
  EXPECT_EQ(jeden("select NIP from DET_NIP").toString(), "7751001452");
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'G'").toString(), "8");
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 6"), 1);
  ASSERT_EQ(drukarka->protokol().paragony.size(), 1u);
  EXPECT_EQ(drukarka->protokol().paragony[0].nip, QByteArray("7751001452"));
  // The bill still has a row: the tax number stays.
  EXPECT_EQ(okno.nipLabel->text(), "775-100-14-52");
}

session::R_oper operatorDemo(const char* nazwisko, int id) {
  session::R_oper o;
  o.nazwisko = QString::fromUtf8(nazwisko);
  o.id = id;
  o.fk_prefix = QStringLiteral("PA");
  return o;
}

// The cash and card buttons ask the log-in window who takes the money,
// though the operator logged in at the station holds the right: a cancel,
// and an operator without the right (with the rights message), end the sale
// with nothing stored; the receipt records the operator who logged in.
TEST_F(SettleWindow, SettleButtonsAlwaysAskTheLogIn) {
  struct Przypadek {
    const char* co;
    QToolButton* Trachunek_szcz::*przycisk;
    int cel;
    session::R_oper kto;
    const char* komunikat;  // null: none
  };
  const session::R_oper piotr = operatorDemo("Piotr Nowak", 2);
  const std::vector<Przypadek> przypadki = {
      {"cash, cancelled", &Trachunek_szcz::gotowka, 568, session::wyczyscWynik({}), nullptr},
      {"card, without the right", &Trachunek_szcz::karta, 565, operatorDemo("Jan Były", 5),
       "Nie masz uprawnień!"},
      {"cash, another operator", &Trachunek_szcz::gotowka, 568, piotr, nullptr},
      {"card, another operator", &Trachunek_szcz::karta, 565, piotr, nullptr},
  };
  int stolik = 20;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.co);
    dodaj(stolik, 1, 1);  // 7.00
    logowanie.wyczysc();
    logowanie.zaloguje(p.kto);
    dialogi.wyczysc();
    const long long paragonow = ile("select count(*) from DET_NAG");
    QString doZaplaty;
    const bool zamkniety = rozliczPrzyciskiem(stolik, p.przycisk, doZaplaty);
    EXPECT_EQ(logowanie.cele(), QList<int>{p.cel});
    const std::string stol = std::to_string(stolik);
    if (p.kto.id == piotr.id) {
      EXPECT_TRUE(zamkniety) << dialogi.teksty().join("|").toStdString();
      const std::string id = jeden("select max(ID) from DET_NAG").toString();
      EXPECT_EQ(jeden("select ID_ZATWIERDZIL from DET_NAG where ID = " + id).toInt(), 2);
      EXPECT_EQ(jeden("select ID_FISKAL from DET_NAG where ID = " + id).toInt(), 2);
      const bool gotowkowy = p.przycisk == &Trachunek_szcz::gotowka;
      EXPECT_EQ(ile("select count(*) from KASA where ID_PODPISAL = 2 and ID_TRANZAKCJI = " + id),
                gotowkowy ? 1 : 0);
      EXPECT_EQ(doZaplaty, gotowkowy ? "7.00" : "");
      EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = " + stol), 0);
    } else {
      EXPECT_FALSE(zamkniety);
      EXPECT_EQ(ile("select count(*) from DET_NAG"), paragonow);
      EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = " + stol), 1);
      EXPECT_TRUE(doZaplaty.isEmpty());
      EXPECT_EQ(dialogi.teksty(), p.komunikat ? QStringList{QString::fromUtf8(p.komunikat)} : QStringList{});
    }
    ++stolik;
  }
  EXPECT_EQ(drukarka->protokol().paragony.size(), 2u);
}

// With the station's own log-in window: the cashier's code is asked at the
// cash button, the log-in is recorded with the button's purpose and the
// receipt carries that cashier.
TEST_F(SettleWindow, CashButtonLogsInThroughTheLogInWindow) {
  app::OknoLogowania oknoLogowania(*operatorzy, dialogi, QString::fromStdString(stacja.idStacji), {});
  sales::AutoryzacjaOkna przezOkno(oknoLogowania, *operatorzy, dialogi);
  k = std::make_unique<sales::KontekstSprzedazy>(sales::KontekstSprzedazy{
      station(), stacja, oper, dialogi, przezOkno, druk, rozliczenia, folder.path().toStdString() + "/"});
  dodaj(12, 1, 1);  // 7.00
  bool zapytano = false;
  gdyOkno<app::Tpassword>([&](app::Tpassword* w) {
    zapytano = true;
    w->haslo1->setText(QStringLiteral("$MARTA"));
    w->Image1->click();
  });
  QString doZaplaty;
  EXPECT_TRUE(rozliczPrzyciskiem(12, &Trachunek_szcz::gotowka, doZaplaty))
      << dialogi.teksty().join("|").toStdString();
  EXPECT_TRUE(zapytano);
  EXPECT_EQ(ile("select count(*) from OPERATORZY_LOGOWANIA where ID_OPERATORA = 3 and CEL = 568 and "
                "KOMPUTER = '00-11-22-33-44-55'"),
            1);
  EXPECT_EQ(jeden("select ID_ZATWIERDZIL from DET_NAG").toInt(), 3);
  EXPECT_EQ(jeden("select ID_PODPISAL from KASA").toInt(), 3);
  EXPECT_EQ(jeden("select ID_FISKAL from DET_NAG").toInt(), 3);
  k.reset();
}

// The change window's quick amounts come from "reszta.cfg" beside the
// program, not from the data folder.
TEST_F(SettleWindow, QuickAmountsComeFromTheProgramFolder) {
  QTemporaryDir program;
  auto zapisz = [](const QString& plik, const char* tresc) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tresc);
  };
  zapisz(program.path() + "/reszta.cfg", "20\r\n30\r\n40\r\n");
  zapisz(folder.path() + "/reszta.cfg", "70\r\n80\r\n90\r\n");
  k->folderProgramu = program.path().toStdString() + "/";
  dodaj(13, 1, 1);
  QString p1;
  Trachunek_szcz okno(*k);
  okno.przygotuj("Stolik 13", 13, true);
  gdyReszta([&](sales::Treszta* t) {
    p1 = t->findChild<QPushButton*>("p1")->text();
    t->reject();
  });
  okno.gotowka->click();
  EXPECT_TRUE(p1.startsWith("+20")) << p1.toStdString();
}

// The card window closes by itself only after ten minutes without a key or
// a touch; typing keeps it open however long it takes.
TEST_F(SettleWindow, CardWindowTimesOutOnlyWhenIdle) {
  platform::SettingsStore().writeString("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
  qint64 teraz = 1'000'000;
  widgets::TTimeOut::ustawZegar([&teraz] { return teraz; });
  dodaj(14, 1, 1);  // 7.00
  bool otwarte = false, poPisaniu = false, przedKoncem = false;
  gdyOkno<terminals::Tplat_karta>([&](terminals::Tplat_karta* w) {
    otwarte = true;
    auto* t = w->findChild<widgets::TTimeOut*>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TimeOut(), 600);
    EXPECT_EQ(t->TimeOutFlash(), 5);
    w->activateWindow();
    auto* kwota = w->findChild<QLineEdit*>("kwota");
    for (int minuta = 1; minuta <= 15; ++minuta) {
      teraz += 60'000;
      QTest::keyClick(kwota, Qt::Key_Right);
      t->tick();
    }
    poPisaniu = w->isVisible();
    teraz += 599'000;
    t->tick();
    przedKoncem = w->isVisible();
    teraz += 1'000;
    t->tick();  // time is up: "Wróć"
    // The bill window's own time-out must not see the jumps of this clock.
    widgets::TTimeOut::ustawZegar({});
  });
  QString doZaplaty;
  EXPECT_FALSE(rozliczPrzyciskiem(14, &Trachunek_szcz::karta, doZaplaty));
  widgets::TTimeOut::ustawZegar({});  // also when the window never opened
  EXPECT_TRUE(otwarte);
  EXPECT_TRUE(poPisaniu);
  EXPECT_TRUE(przedKoncem);
  EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8("Błąd komuinikacji z terminalem !")});
  EXPECT_EQ(ile("select count(*) from DET_NAG"), 0);
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 14"), 1);
}

// The card window the test answers: the whole amount paid by card.
struct KartaZaplacona : sales::OknoPlatnosciKarta {
  std::vector<sales::PodzialPlatnosci> podzialy;
  std::optional<sales::PodzialPlatnosci> pokaz(const session::R_oper&, char, int,
                                               sales::PodzialPlatnosci p) override {
    podzialy.push_back(p);
    return p;
  }
};

TEST_F(SettleWindow, CardSaleGoesThroughTheCardWindowAndClosesTheBill) {
  platform::SettingsStore().writeString("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
  KartaZaplacona karta;
  rozliczenia.ustawOknoKarty(&karta);
  dodaj(7, 1, 1);  // 7.00
  QString doZaplaty;
  EXPECT_TRUE(rozliczPrzyciskiem(7, &Trachunek_szcz::karta, doZaplaty))
      << dialogi.teksty().join("|").toStdString();
  EXPECT_TRUE(doZaplaty.isEmpty());  // no change window for a card sale
  ASSERT_EQ(karta.podzialy.size(), 1u);
  EXPECT_EQ(karta.podzialy[0], (sales::PodzialPlatnosci{700, 0}));
  EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'K'").toString(), "7");
  EXPECT_EQ(ile("select count(*) from KASA"), 0);
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 7"), 0);
  ASSERT_EQ(drukarka->protokol().paragony.size(), 1u);
}

// The station's own card window against the virtual Polcard terminal: the
// cashier may move part of the amount to cash first, then "Realizuj" charges
// the card part on the terminal and the window completes by itself.
TEST_F(SettleWindow, CardWindowChargesTheVirtualTerminal) {
  struct Przypadek {
    const char* naGotowke;  // typed and moved to cash before the payment; null: none
    const char* karta;
    const char* gotowka;  // null: no cash row
    const char* reszta;   // the change window's amount due; empty: not shown
  };
  const std::vector<Przypadek> przypadki = {{nullptr, "7", nullptr, ""}, {"3,00", "4", "3", "3.00"}};
  int stolik = 8;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.naGotowke ? p.naGotowke : "card only");
    simterminal::Opcje o;
    o.protokol = simterminal::Protokol::Polcard;
    simterminal::Symulator terminal(o);
    terminal.start();
    platform::SettingsStore st;
    st.writeString("Program", "TerminalKartPlatniczychProtokol", "POLCARD");
    st.writeString("Program", "TerminalKartPlatniczychIP", "127.0.0.1");
    st.writeInteger("Program", "TerminalKartPlatniczychPORT", terminal.port());
    st.writeString("Program", "TerminalKartPlatniczychDane", "TERM0001");
    dodaj(stolik, 1, 1);  // 7.00
    QString oknoKarty;
    gdyOkno<terminals::Tplat_karta>([&](terminals::Tplat_karta* w) {
      oknoKarty = w->findChild<QLineEdit*>("kwota")->text();
      auto przycisk = [w](const QString& napis) {
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == napis) return b;
        return static_cast<QPushButton*>(nullptr);
      };
      if (p.naGotowke != nullptr) {
        w->findChild<QLineEdit*>("kwota")->setText(p.naGotowke);
        przycisk("Zamień na gotówkę")->click();
      }
      przycisk("Realizuj")->click();
    });
    QString doZaplaty;
    EXPECT_TRUE(rozliczPrzyciskiem(stolik, &Trachunek_szcz::karta, doZaplaty))
        << dialogi.teksty().join("|").toStdString();
    EXPECT_EQ(oknoKarty, "7,00");
    EXPECT_EQ(doZaplaty, p.reszta);
    EXPECT_TRUE(terminal.bledy().empty()) << terminal.bledy().front();

    const std::string id = jeden("select max(ID) from DET_NAG").toString();
    EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'K' and ID_NAG = " + id).toString(),
              p.karta);
    EXPECT_EQ(ile("select count(*) from DET_NAG_PL where RODZAJ = 'G' and ID_NAG = " + id),
              p.gotowka ? 1 : 0);
    if (p.gotowka) {
      EXPECT_EQ(jeden("select KWOTA from DET_NAG_PL where RODZAJ = 'G' and ID_NAG = " + id).toString(),
                p.gotowka);
      EXPECT_EQ(jeden("select KWOTA from KASA where TYP = 'KP' and ID_TRANZAKCJI = " + id).toString(),
                p.gotowka);
    }
    EXPECT_EQ(
        jeden("select KWOTA from KARTA_POTW_ZAPL where STATUS = 'T' and RODZAJ = 'P' and ID_POW = " + id)
            .toString(),
        p.karta);
    EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = " + std::to_string(stolik)), 0);
    ++stolik;
  }
  ASSERT_EQ(drukarka->protokol().paragony.size(), 2u);
  EXPECT_EQ(drukarka->protokol().paragony[1].total, 700);
}

TEST(NipDoParagonu, ThePlaceholderIsNoTaxNumber) {
  const std::vector<std::pair<std::string, std::string>> przypadki = {
      {"000-000-00-00", ""}, {"", ""}, {"775-100-14-52", "775-100-14-52"}, {"0000000001", "0000000001"}};
  for (const auto& [etykieta, nip] : przypadki) EXPECT_EQ(sales::nipDoParagonu(etykieta), nip) << etykieta;
}

}  // namespace
}  // namespace vardum::testing
