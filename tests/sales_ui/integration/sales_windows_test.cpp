// The long-lived sales windows: created once at start-up in the station's
// order, the same ones serve every use, and they are freed on request.

#include <QPointer>

#include <gtest/gtest.h>

#include "sales/ui/bill_window.h"
#include "sales/ui/pass_windows.h"
#include "sales/ui/sales_windows.h"
#include "sales/ui/tables_window.h"
#include "sales_window_fixture.h"

namespace vardum::testing {
namespace {

using SalesWindows = SalesWindowTest;

TEST_F(SalesWindows, CreatedInTheStartUpOrderServeEveryUseAndAreFreed) {
  sales::OknaSprzedazy okna(station(), stacja, oper, dialogi, *autoryzacja, *druk, operacje,
                            folder.path().toStdString() + "/");
  std::vector<QString> kolejnosc;
  std::vector<QPointer<QWidget>> utworzone;
  okna.utworzOkna([&](QWidget* w) {
    kolejnosc.push_back(w->objectName());
    utworzone.emplace_back(w);
  });
  EXPECT_EQ(kolejnosc, (std::vector<QString>{"rachunek_szcz", "r_edycja", "karnety_form"}));
  // Every later use gets these same windows; the bill's pass payment finds
  // the pass window in the context.
  EXPECT_EQ(&okna.oknoRachunku(), utworzone[0].data());
  EXPECT_EQ(&okna.oknoStolikow(), utworzone[1].data());
  EXPECT_EQ(okna.kontekst().karnety, utworzone[2].data());

  okna.zwolnijOkna();
  for (const auto& w : utworzone) EXPECT_TRUE(w.isNull());
  EXPECT_EQ(okna.kontekst().karnety, nullptr);
}

TEST_F(SalesWindows, LongLivedPassWindowStartsEmptyOnEachShowing) {
  sales::Tkarnety_form okno(station());
  sales::OknoKarnetowQt karnety(station(), nullptr, &okno);
  // First use: a number is typed and the window is left without settling.
  gdyOtwarte([&](QWidget*) {
    okno.Edit1->setText("12345");
    okno.szukaj();
    okno.reject();
  });
  EXPECT_FALSE(karnety.pokaz(10).has_value());
  // Second use of the same window: nothing of the first is left.
  gdyOtwarte([&](QWidget*) {
    EXPECT_TRUE(okno.Edit1->text().isEmpty());
    EXPECT_EQ(okno.Label11->text(), QString::fromUtf8("20,00 zł."));
    okno.reject();
  });
  EXPECT_FALSE(karnety.pokaz(20).has_value());
}

}  // namespace
}  // namespace vardum::testing
