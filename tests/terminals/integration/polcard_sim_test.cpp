/*
 * Runs the Polcard terminal driver against the simulated terminal through a `Stanowisko` station.
 * It covers the connection test, approved, declined and partial sales, a question answered by the
 * cashier, silence, and a dropped connection. It also covers an amount typed by the cashier,
 * parsed under different machine locales. A payment writes one confirmation row when the terminal
 * answers and none on timeout or disconnect. The row carries the station's operator, payment type,
 * payment id and station id, which `Stanowisko` sets up.
 */
#include "stanowisko.h"

#include <QLocale>

#include <algorithm>

using namespace vardum::terminals;
using namespace vardum::terminals::testing;

TEST(PolcardSim, ConnectionTestRecordsNothing) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Akceptacja);
  EXPECT_TRUE(s.term->test());
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Połączenie poprawne."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
  s.sprawdzSymulator();
}

TEST(PolcardSim, ApprovedSaleRecordsTheTransactionData) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Akceptacja);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  // An approved sale shows no message at all.
  EXPECT_TRUE(s.komunikaty.empty());
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  const auto& w = s.zapis.wiersze[0];
  EXPECT_EQ(w.STATUS, "T");
  // 5, "P", 321 and the station id are the values `Stanowisko` puts into the driver's `oper.id`,
  // `typ_plat`, `id_plat` and `id_stacji`.
  EXPECT_EQ(w.OPERATOR, 5);
  EXPECT_EQ(w.RODZAJ, "P");
  EXPECT_EQ(w.ID_POW, 321);
  EXPECT_EQ(w.KOMP, "00-11-22-33-44-55");
  EXPECT_DOUBLE_EQ(static_cast<double>(w.KWOTA), 15.0);
  const std::string xml = w.POTW.toStdString();
  // The row's `POTW` column holds the confirmation as XML, with the terminal's status and
  // transaction data items as `dane` elements.
  EXPECT_NE(xml.find("<platnosc Protokol=\"POLCARD\" Status=\"0000\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dane TagID=\"9F02\">000000001500</dane>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dane TagID=\"1A08\">A1B2C3</dane>"), std::string::npos) << xml;
  s.sprawdzSymulator();
}

TEST(PolcardSim, AnotherAmountFromTheTerminalKeepsTheAskedAmount) {
  Stanowisko s(Protokol::Polcard, Scenariusz::InnaKwota);
  long double k = 15.00L;
  ASSERT_TRUE(s.term->realizuj_platnosc(k));
  // Unlike PEP, Polcard leaves `k` at the amount asked when the terminal approves a different one,
  // and the row records the asked amount too.
  EXPECT_DOUBLE_EQ(static_cast<double>(k), 15.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(s.zapis.wiersze.at(0).KWOTA), 15.0);
}

TEST(PolcardSim, DeclinedSaleIsRecordedAsNotPaid) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Odmowa);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Płatność odrzucona!"});
  ASSERT_EQ(s.zapis.wiersze.size(), 1u);
  EXPECT_EQ(s.zapis.wiersze[0].STATUS, "N");
}

TEST(PolcardSim, QuestionAnsweredByTheCashier) {
  for (const bool tak : {true, false}) {
    Stanowisko s(Protokol::Polcard, Scenariusz::Pytanie);
    s.odpowiedzTak = tak;
    long double k = 20.00L;
    // The answer decides both the result and the row's status ("T" on Yes, "N" on No); the Yes
    // control is hidden again afterwards.
    EXPECT_EQ(s.term->realizuj_platnosc(k), tak);
    EXPECT_EQ(s.pytania, 1);
    EXPECT_EQ(s.statusy.front(), "Podpis klienta OK?");
    EXPECT_FALSE(s.tak.isVisible());
    EXPECT_EQ(s.zapis.wiersze.at(0).STATUS, tak ? "T" : "N");
    s.sprawdzSymulator();
  }
}

TEST(PolcardSim, SilentTerminalTimesOutWithoutRecording) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Cisza);
  long double k = 15.00L;
  // Silence ends in a timeout message and no row.
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Upłynął czas oczekiwania!"});
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

TEST(PolcardSim, DroppedConnectionShowsTheErrorWithoutRecording) {
  Stanowisko s(Protokol::Polcard, Scenariusz::Zerwanie);
  long double k = 15.00L;
  EXPECT_FALSE(s.term->realizuj_platnosc(k));
  EXPECT_EQ(s.komunikaty, std::vector<std::string>{"Terminal zamknął połączenie."});
  EXPECT_TRUE(s.zapis.wiersze.empty());
}

TEST(PolcardSim, AmountTypedForTheTerminalIsReadInTheProgramsFormat) {
  // Whatever the machine's locale: "1,500" is one złoty fifty, "1 234,5" has
  // a blank between thousands.
  const QLocale przed;
  for (const QLocale maszyna :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(maszyna);
    // The amount is sent in hundredths in every locale. "1,500" becomes 150, " 1 234,5 " (padded,
    // with a blank between thousands) becomes 123450, and "2.25" becomes 225. The field before
    // each value matches its digit count, 003 or 006.
    for (const auto& [wpisane, wyslane] :
         {std::pair{"1,500", "|2821000|02|003|150|"}, std::pair{" 1 234,5 ", "|2821000|02|006|123450|"},
          std::pair{"2.25", "|2821000|02|003|225|"}}) {
      SCOPED_TRACE(maszyna.name().toStdString() + " " + wpisane);
      Stanowisko s(Protokol::Polcard, Scenariusz::Kwota);
      // When the send control appears, the typed text is set and the send click is posted 50 ms
      // later from the event loop. Hiding the control does nothing.
      s.przeslij.onChange = [&s, w = std::string(wpisane)] {
        if (!s.przeslij.isVisible()) return;
        QTimer::singleShot(50, [&s, w] {
          s.wprowadz.setText(w);
          s.term->przeslijClick();
        });
      };
      long double k = 15.00L;
      EXPECT_TRUE(s.term->realizuj_platnosc(k));
      const std::vector<std::string> d = s.sym->dziennik();
      // The simulator's log marks received messages with "<- ", so the exact message sent must
      // appear there.
      EXPECT_NE(std::find(d.begin(), d.end(), std::string("<- ") + wyslane), d.end());
      s.sprawdzSymulator();
    }
  }
  QLocale::setDefault(przed);
}
