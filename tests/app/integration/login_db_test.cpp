// The log-in and the rights check against a fresh database.
#include <gtest/gtest.h>

#include "session/login_db.h"
#include "app/main_window.h"
#include "tests/support/test_database.h"
#include "util/password_hash.h"

using namespace vardum;
using namespace vardum::app;
using namespace vardum::session;

namespace {

class LogowanieBaza : public vardum::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Both operators share the hash of "TAJNE"; operator 2 is disabled with 'T', and only operator
    // 1 receives right 150.
    const std::string hash = util::operatorPasswordHash("TAJNE");
    exec(
        "insert into OPERATORZY (ID, NAZWISKO, FK_PREFIX, EMIAL, HASLO, KARTA, KOD, WYLACZONE) values "
        "(1, 'Kowalski Jan', 'JK', 'jk@example.pl', '" +
        hash + "', '0A1B2C3D', '$1234567', 'N')");
    exec(
        "insert into OPERATORZY (ID, NAZWISKO, FK_PREFIX, HASLO, KARTA, WYLACZONE) values "
        "(2, 'Wyłączony', 'WY', '" +
        hash + "', '99', 'T')");
    exec("insert into OPERATORZY_PRAWA (ID_OPERATORA, ID_PRAWA) values (1, 150)");
  }
  // Logs in through session::zaloguj with a fixed station id and today's date, and records any
  // message in dialogi.
  R_oper zaloguj(const QString& pole, int cel = cel::kStanowisko) {
    BazaOperatorow baza(station());
    return session::zaloguj(pole, cel, "00-11-22-33-44-55", QDate::currentDate(), baza, dialogi);
  }
  int ileLogowan() {
    db::Value v;
    // Counts the log rows; each accepted log-in adds one, so refusals can be checked by the count
    // staying at zero.
    station().oneValue("select count(*) from OPERATORZY_LOGOWANIA", "", {}, v);
    return v.toInt();
  }
  ScriptedDialogs dialogi;
};

}  // namespace

TEST_F(LogowanieBaza, EachEntryFormFindsTheOperator) {
  // Five entry forms must reach operator 1: a lower-case and a padded password, * with the card, :
  // with the card's byte pairs in reverse order followed by ?, and the $ code.
  for (const char* pole : {"tajne", " TAJNE ", "*0A1B2C3D", ":3D2C1B0A?", "$1234567"}) {
    const R_oper r = zaloguj(QString::fromUtf8(pole));
    EXPECT_EQ(r.id, 1) << pole;
    EXPECT_EQ(r.nazwisko, "Kowalski Jan") << pole;
    EXPECT_EQ(r.fk_prefix, "JK") << pole;
  }
  EXPECT_TRUE(dialogi.teksty().isEmpty());
  EXPECT_EQ(ileLogowan(), 5);
  db::Value v;
  ASSERT_TRUE(station().oneValue(
      "select ID_OPERATORA || RODZAJ || KOMPUTER || PROGRAM || CEL from OPERATORZY_LOGOWANIA rows 1", "", {},
      v));
  // The first log row joins operator 1, one kind letter, the station id given to zaloguj, the
  // program letter and target 561.
  EXPECT_EQ(v.toString(), "1P00-11-22-33-44-55S561");
}

TEST_F(LogowanieBaza, RefusedEntries) {
  // Wrong password, a disabled operator's card, a password Windows-1250
  // cannot hold, an empty card.
  for (const char* pole : {"zle", "*99", "\xe2\x82\xac\xe4\xb8\xad", "*"}) {
    dialogi.wyczysc();
    const R_oper r = zaloguj(QString::fromUtf8(pole));
    EXPECT_EQ(r.id, -2) << pole;
    EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8(komunikat::kZleHaslo)}) << pole;
  }
  // Refused attempts write no log rows.
  EXPECT_EQ(ileLogowan(), 0);
}

TEST_F(LogowanieBaza, ExpiryAndStaffCalendar) {
  exec("update OPERATORZY set WAZNOSC_HASLA = current_date - 1 where ID = 1");
  // A password that expired yesterday is refused.
  EXPECT_EQ(zaloguj("tajne").id, -2);
  exec("update OPERATORZY set WAZNOSC_HASLA = current_date + 2 where ID = 1");
  dialogi.wyczysc();
  EXPECT_EQ(zaloguj("tajne").id, 1);
  // A password that expires in two days still logs in, but with the expiry warning.
  EXPECT_EQ(dialogi.teksty(), QStringList{QString::fromUtf8(komunikat::kHasloWygasa)});

  // From here the operator is tied to employee 10, so the employee's calendar takes part in the
  // log-in.
  exec(
      "update OPERATORZY set WAZNOSC_HASLA = null, ID_PRACOWNIKA = 10, UHPNO = 'N', PRACOWNIK_VARDUM = 'N' "
      "where ID = 1");
  struct Case {
    const char* sql;
    int id;
    const char* komunikat;
  } cases[] = {
      {"", -2, komunikat::kPozaCzasemPracy},
      {"insert into PRACOWNICY_CZAS_PR_DEF (ID_PRACOWNIKA, DZIEN, OD_, DO_, RODZAJ) values "
       "(10, current_date, '00:00:00', '23:59:59', 'R')",
       1, nullptr},
      {"insert into PRACOWNICY_URLOPY (ID_PRACOWNIKA, OD_, DO_, PLAN_URLOP) values "
       "(10, current_date - 1, current_date + 1, 'U')",
       -2, komunikat::kUrlop},
      {"insert into PRACOWNICY_CHOROBOWE (ID_PRACOWNIKA, OD_, DO_) values (10, current_date, current_date)",
       -2, komunikat::kZwolnienie},
      {"update OPERATORZY set PRACOWNIK_VARDUM = 'T'", 1, nullptr},
  };
  // The cases build on one another and no row is removed: with a schedule, leave and sick leave
  // all in place, the sick-leave message is expected, and setting PRACOWNIK_VARDUM to 'T' then
  // lets the log-in through despite all three.
  for (const auto& c : cases) {
    if (*c.sql) exec(c.sql);
    dialogi.wyczysc();
    EXPECT_EQ(zaloguj("tajne").id, c.id) << c.sql;
    EXPECT_EQ(dialogi.teksty(), c.komunikat ? QStringList{QString::fromUtf8(c.komunikat)} : QStringList{})
        << c.sql;
  }
}

TEST_F(LogowanieBaza, RightsQuery) {
  BazaOperatorow baza(station());
  EXPECT_TRUE(baza.maPrawo(1, {149, 150}));
  EXPECT_FALSE(baza.maPrawo(1, {215}));
  // The disabled operator 2 has no right 150.
  EXPECT_FALSE(baza.maPrawo(2, {150}));
  QList<int> duzo;
  for (int i = 1; i <= 600; ++i) duzo << i;
  EXPECT_TRUE(baza.maPrawo(1, duzo));
  // The 600 ids, which include 150, are split into three groups joined by two ors, and the right
  // is still found.
  EXPECT_EQ(QString::fromStdString(filtrListy("P.ID_PRAWA", duzo)).count(" or "), 2);
}

TEST_F(LogowanieBaza, WindowLookUps) {
  BazaOknaDb b(station());
  EXPECT_FALSE(b.kaucjeZdefiniowane(3));
  EXPECT_FALSE(b.paragonOtwarty(-1, "BAR1"));
  EXPECT_FALSE(b.otwarteStoliki("BAR1", "Kowalski Jan"));

  // Inserts one basket line for the given sale point, table and operator name.
  auto wiersz = [&](const char* punkt, int stolik, const char* operator_) {
    exec(
        std::string("insert into JXT_KOSZYK (ID_SPRZEDAZY, STOLIK, ILOSC, CENA, NAZWA, OPERATOR) values ('") +
        punkt + "', " + std::to_string(stolik) + ", 1, 10, 'Kawa', '" + operator_ + "')");
  };
  // The receipt tables (the station's, below 0, and 0) and other operators'
  // or other sale points' tables are no open table of this operator.
  wiersz("BAR1", -1, "Kowalski Jan");
  wiersz("BAR1", 0, "Kowalski Jan");
  wiersz("BAR1", 5, "Nowak Anna");
  wiersz("KAW1", 6, "Kowalski Jan");
  // This operator's lines at BAR1 are on tables -1 and 0, and its table 6 is at KAW1, so none of
  // them counts; the other operator's table 5 at BAR1 does.
  EXPECT_FALSE(b.otwarteStoliki("BAR1", "Kowalski Jan"));
  EXPECT_TRUE(b.otwarteStoliki("BAR1", "Nowak Anna"));
  wiersz("BAR1", 7, "Kowalski Jan");
  EXPECT_TRUE(b.otwarteStoliki("BAR1", "Kowalski Jan"));

  // The receipt picture looks at its own table of its own sale point.
  EXPECT_TRUE(b.paragonOtwarty(-1, "BAR1"));
  EXPECT_FALSE(b.paragonOtwarty(-2, "BAR1"));
  // Receipt table -1 is open only at BAR1, and -2 has no line.
  EXPECT_FALSE(b.paragonOtwarty(-1, "KAW1"));

  // Only deposit definitions in use, of this warehouse, count.
  exec("insert into DEF_KAUCJE (ID, ID_MAG_SPIS, WYLACZONY) values (1, 3, 'T')");
  exec("insert into DEF_KAUCJE (ID, ID_MAG_SPIS, WYLACZONY) values (2, 4, 'N')");
  EXPECT_FALSE(b.kaucjeZdefiniowane(3));
  // Warehouse 3's only definition is switched off and warehouse 4's is in use.
  EXPECT_TRUE(b.kaucjeZdefiniowane(4));
}
