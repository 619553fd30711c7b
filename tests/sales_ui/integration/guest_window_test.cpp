// The bill window's room charge and pool buttons and the product list's pool
// choice on the screen (offscreen), over the demo resort: the guest, pool and
// identification windows answer as an operator would.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include "guests/ui/iden_wiz.h"
#include "guests/ui/wybor_basen.h"
#include "guests/ui/wybor_kuracjusza.h"
#include "platform/settings_store.h"
#include "sales/basket_entry.h"
#include "sales/ui/bill_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/settlement_operations.h"
#include "sales_window_fixture.h"

namespace vardum::testing {
namespace {

using sales::Trachunek_szcz;

// The room and pool buttons settle through an operations object. SetUp therefore rebuilds k around
// goscie, after switching off basket confirmation by card reader in the settings.
class GuestButtons : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    platform::SettingsStore().writeBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", false);
    k = std::make_unique<sales::KontekstSprzedazy>(sales::KontekstSprzedazy{
        station(), stacja, oper, dialogi, *autoryzacja, *druk, goscie, folder.path().toStdString() + "/"});
  }
  void dodaj(int stolik, int id, double ilosc) {
    sales::OpcjePowiazanychOkno opcje(*k, nullptr);
    sales::TWpisKoszyka wpis(station(), stacja, oper, dialogi, nullptr, opcje);
    ASSERT_TRUE(wpis.dodaj_do_rachunku(stolik, id, "M", ilosc, -1, false, "").ok)
        << dialogi.teksty().join("|").toStdString();
  }
  long long ile(const std::string& sql) {
    db::Value v;
    EXPECT_TRUE(station().oneValue(sql, "", {}, v)) << sql << ": " << db::TDM1::lastError();
    return v.toInt64();
  }
  // Runs `akcja` on a window of type W once it is the modal window.
  template <class W>
  static void gdyOkno(std::function<void(W*)> akcja) {
    // The timer polls every 10 ms instead of firing once, because the awaited window may open only
    // after other modal windows. It stops and deletes itself once a window of type W is active.
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t, akcja] {
      auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
      if (w == nullptr) return;
      t->stop();
      t->deleteLater();
      akcja(w);
    });
    t->start(10);
  }
  // Opens the bill of `stolik`, presses `przycisk`; answers whether the
  // button's operation closed the bill (no row left).
  bool nacisnij(int stolik, QToolButton* Trachunek_szcz::*przycisk) {
    Trachunek_szcz okno(*k);
    bool zamkniety = true;
    gdyOtwarte([&](QWidget*) {
      (okno.*przycisk)->click();
      // zamkniety starts true and turns false only if the bill is still visible after the click. A
      // closing operation therefore counts as done; reject lets pokaz return.
      if (okno.isVisible()) {
        zamkniety = false;
        okno.reject();
      }
    });
    okno.pokaz(QStringLiteral("Stolik %1").arg(stolik), stolik, true);
    return zamkniety;
  }

  // Handed to k in SetUp and also called directly by the pool choice test.
  sales::OperacjeRozliczenia goscie{dialogi};
};

TEST_F(GuestButtons, RoomChargeWithTheGuestsCardAndFaceConfirmed) {
  dodaj(6, 1, 2);
  gdyOkno<guests::Twybor_kuracjusza>([](guests::Twybor_kuracjusza* w) {
    // The identification poll is armed before the reader call, so it is already running when that
    // call brings up the identification window.
    gdyOkno<guests::Tiden_wiz>([](guests::Tiden_wiz* i) {
      EXPECT_EQ(i->nz->text(), QString::fromUtf8("Wójcik Krystyna"));
      i->Image1->click();
    });
    w->kartaCzytnika("04AA000003");
  });
  // Success means several things together: a closed bill, the single expected log-in, one
  // KURACJUSZE_KOSZYK row for guest 3 in series PA, and table 6 emptied.
  EXPECT_TRUE(nacisnij(6, &Trachunek_szcz::pokoj)) << dialogi.teksty().join("|").toStdString();
  EXPECT_EQ(logowanie.cele(), QList<int>{566});
  EXPECT_EQ(ile("select count(*) from KURACJUSZE_KOSZYK where ID_KURACJUSZA = 3 and SERIA = 'PA'"), 1);
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 6"), 0);
}

TEST_F(GuestButtons, RoomChargeRefusedAtTheFaceKeepsTheBill) {
  dodaj(6, 1, 2);
  gdyOkno<guests::Twybor_kuracjusza>([](guests::Twybor_kuracjusza* w) {
    // Image2 refuses the identification, so no log-in is asked and the row stays on table 6.
    gdyOkno<guests::Tiden_wiz>([](guests::Tiden_wiz* i) { i->Image2->click(); });
    w->kartaCzytnika("04AA000003");
  });
  EXPECT_FALSE(nacisnij(6, &Trachunek_szcz::pokoj));
  EXPECT_TRUE(logowanie.cele().isEmpty());
  EXPECT_EQ(ile("select count(*) from JXT_KOSZYK where STOLIK = 6"), 1);
}

TEST_F(GuestButtons, PoolTransferWithTheKeysToken) {
  dodaj(6, 1, 2);
  gdyOkno<guests::Twybor_basen>([](guests::Twybor_basen* w) {
    w->kartaCzytnika("04BB000027");
    w->ok();
  });
  EXPECT_TRUE(nacisnij(6, &Trachunek_szcz::basen)) << dialogi.teksty().join("|").toStdString();
  EXPECT_EQ(ile("select count(*) from BASEN_KOSZYK where ID_BASEN = 2"), 1);
}

TEST_F(GuestButtons, ProductListPoolChoice) {
  gdyOkno<guests::Twybor_basen>([](guests::Twybor_basen* w) {
    w->kartaCzytnika("04BB000015");
    w->ok();
  });
  // A card and OK return the pool ID. Image1 leaves without a choice, giving std::nullopt.
  EXPECT_EQ(goscie.wybierzBasen(*k, nullptr), 1);
  gdyOkno<guests::Twybor_basen>([](guests::Twybor_basen* w) { w->Image1->click(); });
  EXPECT_EQ(goscie.wybierzBasen(*k, nullptr), std::nullopt);
}

}  // namespace
}  // namespace vardum::testing
