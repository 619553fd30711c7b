// The related goods window of a service (the goods a Cappuccino consumes): a
// touch on the on/off picture of a row switches that row's good, and only it.

#include <QTest>

#include <set>

#include <gtest/gtest.h>

#include "sales/ui/related_goods_window.h"
#include "sales_window_fixture.h"

namespace vardum::testing {
namespace {

class RelatedGoodsWindow : public SalesWindowTest {
 protected:
  // The goods of the Cappuccino that are switched off, by id.
  std::set<int> wylaczone() {
    std::set<int> w;
    db::Query q = station().newQuery(
        db::TxKind::ReadOnly,
        "select ID_MAGAZYNU from USLUGI_POWIAZANE where ID_USLUGI = 2 and WYLACZONA = 'T'");
    q.open();
    for (const auto& r : q.rows()) w.insert(r[0].toInt());
    return w;
  }
};

TEST_F(RelatedGoodsWindow, TheTouchedRowsGoodIsSwitched) {
  sales::Tus_powiazane okno(*k);
  okno.uslugi_powiazane_id = 2;
  okno.nazwa->setText(QStringLiteral("Cappuccino"));
  okno.show();
  ASSERT_EQ(okno.siatka->rowCount(), 5);
  std::set<int> oczekiwane;
  // From the last row up, so that a click landing on the wrong row shows.
  for (int r = okno.siatka->rowCount() - 1; r >= 0; --r) {
    const sales::PowiazanyTowar t = okno.towary()[r];
    SCOPED_TRACE(t.nazwa);
    QTest::mouseClick(okno.siatka->viewport(), Qt::LeftButton, {},
                      okno.siatka->visualItemRect(okno.siatka->item(r, 0)).center());
    oczekiwane.insert(t.idMagazynu);
    EXPECT_EQ(wylaczone(), oczekiwane);
    EXPECT_EQ(okno.towary()[r].idMagazynu, t.idMagazynu);  // the row still shows that good, now off
    EXPECT_TRUE(okno.towary()[r].wylaczona);
  }
  EXPECT_TRUE(okno.byly_zmiany);
}

}  // namespace
}  // namespace vardum::testing
