// Start-up's settings of the application object.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ui/station.h"

namespace vardum::app {
namespace {

TEST(Start, ProgramFormatsReplaceTheMachinesRegionalSettings) {
  const QLocale przed;
  // A machine set to German writes 1.234,5 and reads "1,500" as 1.5 only by
  // luck of its separators; English reads it as 1500.
  for (const QLocale maszyna :
       {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(maszyna.name().toStdString());
    QLocale::setDefault(maszyna);
    przygotujAplikacje();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("vardum.jxt"));
    const QLocale l;
    EXPECT_EQ(l.decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(l.toString(1234.5, 'f', 2), QStringLiteral("1234,50"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(l.toDouble(QStringLiteral("1,500"), &ok), 1.5);
    EXPECT_TRUE(ok);
    // The C library keeps "." whatever the machine's locale.
    EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
  }
  QLocale::setDefault(przed);
}

}  // namespace
}  // namespace vardum::app
