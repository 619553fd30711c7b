// The payment form change window that the sales history opens: every caption
// and amount fits its field ("GOTÓWKA" was cut off in its marker).
#include "terminals/ui/plat_zm.h"
#include "tests/support/test_database.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

class PaymentChangeWindow : public testing::DatabaseTest {};

TEST_F(PaymentChangeWindow, CaptionsAndAmountsFitTheirFields) {
  for (const long double kwota : {12.5L, 99999.99L}) {
    session::ScriptedDialogs dialogi;
    terminals::Tplat_zm okno(station(), dialogi, 7);
    okno.platnosc_karta() = 0;
    okno.platnosc_gotowka() = kwota;
    okno.show();
    int napisy = 0;
    for (const QLabel* l : okno.findChildren<QLabel*>()) {
      if (l->text().isEmpty()) continue;
      ++napisy;
      EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width())
          << l->text().toStdString() << " at " << l->font().pointSize() << " pt";
      EXPECT_GE(l->font().pointSize(), 6) << l->text().toStdString();
    }
    EXPECT_EQ(napisy, 4);  // two captions, two amounts
    okno.zamienClick();    // the amounts change places and still fit
    for (const QLabel* l : okno.findChildren<QLabel*>())
      EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width())
          << l->text().toStdString();
  }
}

}  // namespace
}  // namespace vardum::reports
