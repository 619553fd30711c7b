/*
 * Tests the printing helpers against a throwaway settings folder named through VARDUM_CONFIG_DIR.
 * It covers per-report printer settings and their defaults, reading the page margin and shrinking
 * a font to fit the widest line. It also covers documentation links and opening them through a
 * background task.
 */
#include "util/wydruk.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include "platform/background_tasks.h"
#include "util/documentation.h"
#include "util/fit_font.h"

namespace vardum::util {
namespace {

TEST(PrinterSettingsTest, DefaultsAndRoundTrip) {
  QTemporaryDir dir;
  ::setenv("VARDUM_CONFIG_DIR", dir.path().toLocal8Bit().constData(), 1);
  const PrinterSettings none = LoadPrinterSettings("Rozliczenie");
  EXPECT_EQ(none.nazwaDrukarki, "");
  EXPECT_EQ(none.iloscKopi, 1);
  EXPECT_TRUE(none.wydruk);
  EXPECT_TRUE(none.podglad);

  SavePrinterSettings("Kuchnia", {"Drukarka kuchni", 2, true, false});
  const PrinterSettings back = LoadPrinterSettings("Kuchnia");
  EXPECT_EQ(back.nazwaDrukarki, "Drukarka kuchni");
  EXPECT_EQ(back.iloscKopi, 2);
  EXPECT_FALSE(back.podglad);
  // Settings for the report "Kuchnia" live in the section "DrukarkaKuchnia", read here directly
  // from the store to pin that name.
  EXPECT_EQ(platform::SettingsStore().readString("DrukarkaKuchnia", "NazwaDrukarki", ""), "Drukarka kuchni");
  ::unsetenv("VARDUM_CONFIG_DIR");
}

// "Margines" is a whole number of millimetres, negative ones too; any other
// text is refused (never printed as 0) with the stored text in the message.
TEST(PageMarginTest, WholeMillimetresOrRefused) {
  // A sign and blanks around the number are accepted, while units, decimals, empty text and
  // numbers beyond the int range are refused.
  const std::pair<const char*, std::optional<int>> przypadki[] = {{"0", 0},
                                                                  {"-5", -5},
                                                                  {" 10 ", 10},
                                                                  {"+3", 3},
                                                                  {"abc", std::nullopt},
                                                                  {"1,5", std::nullopt},
                                                                  {"", std::nullopt},
                                                                  {"10mm", std::nullopt},
                                                                  {"99999999999", std::nullopt}};
  for (const auto& [tekst, mm] : przypadki) EXPECT_EQ(MarginesZTekstu(tekst), mm) << tekst;

  QTemporaryDir dir;
  ::setenv("VARDUM_CONFIG_DIR", dir.path().toLocal8Bit().constData(), 1);
  platform::SettingsStore store;
  EXPECT_EQ(CzytajMargines(store).mm, 0);  // the default
  store.writeString("vardum.jxt", "Margines", "-15");
  EXPECT_EQ(CzytajMargines(store).mm, -15);
  store.writeString("vardum.jxt", "Margines", "szeroki");
  const MarginesWydruku zly = CzytajMargines(store);
  EXPECT_FALSE(zly.mm.has_value());
  EXPECT_TRUE(zly.blad().contains(QStringLiteral("\"szeroki\""))) << zly.blad().toStdString();
  ::unsetenv("VARDUM_CONFIG_DIR");
}

TEST(FitFontTest, ShrinksUntilTheWidestLineFitsButNotBelowMinimum) {
  QFont font;
  font.setPointSize(30);
  const QString text = QStringLiteral("  Krótka\nBardzo długa nazwa kategorii  ");
  // The point size is lowered in place until the widest line fits 120 as measured by QFontMetrics,
  // but it may not go below 6.
  FitFont(text, 120, 6, font);
  const int fitted = font.pointSize();
  EXPECT_LT(fitted, 30);
  EXPECT_GE(fitted, 6);
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(QStringLiteral("Bardzo długa nazwa kategorii")), 120);

  QFont tiny;
  tiny.setPointSize(4);
  FitFont(text, 10, 8, tiny);  // raised to the minimum, cannot shrink further
  EXPECT_EQ(tiny.pointSize(), 8);
}

TEST(DocumentationTest, UrlsOfKeywords) {
  ::setenv("VARDUM_DOC_URL", "https://pomoc.example/vardum", 1);
  // An empty keyword gives the base with a trailing slash, a keyword with a leading slash replaces
  // the whole path of the base, and any other keyword is appended to the base path.
  EXPECT_EQ(DocumentationUrl("").toString(), "https://pomoc.example/vardum/");
  EXPECT_EQ(DocumentationUrl("/cennik/kawa").toString(), "https://pomoc.example/cennik/kawa");
  EXPECT_EQ(DocumentationUrl("rachunek").toString(), "https://pomoc.example/vardum/rachunek");
  ::unsetenv("VARDUM_DOC_URL");
}

TEST(DocumentationTest, OpensOnCountedBackgroundThread) {
  QUrl opened;
  SetUrlOpenerForTesting([&](const QUrl& url) { opened = url; });
  // The test opener takes the place of the browser launch, so only the URL that reaches it is
  // checked.
  OpenDocumentation("/logowanie");
  while (platform::backgroundTasksBusy()) QThread::msleep(1);
  QCoreApplication::processEvents();  // the browser is started from the main thread
  // Waiting until no background task is busy and then running the event loop lets the opener,
  // called back on the main thread, run before this check.
  EXPECT_EQ(opened.path(), "/logowanie");
  SetUrlOpenerForTesting({});
}

}  // namespace
}  // namespace vardum::util
