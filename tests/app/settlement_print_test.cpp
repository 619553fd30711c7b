/*
 * Checks that wydrukRozliczenia turns the station settings, the operator and a day into a
 * settlement printout job.
 */
#include "app/settlement_print.h"

#include <gtest/gtest.h>

namespace vardum::app {
namespace {

TEST(SettlementPrintout, JobFromTheStationAndTheOperator) {
  session::StationSettings s;
  s.bar = "BAR1 taras";
  // Spaces around the printer name are dropped.
  s.drukarkaRozliczenie = " RAPORTY ";
  s.drukarkaRozliczenieKopii = 2;
  s.drukarkaRozliczeniePodglad = false;
  session::R_oper op;
  op.id = 7;
  op.nazwisko = QStringLiteral("Anna Kowalska");
  op.fk_prefix = QStringLiteral("PA");
  const QDate dzien(2024, 5, 10);

  util::TWydruk td = wydrukRozliczenia(s, op, dzien, "stopka");
  EXPECT_EQ(td.id_tabeli, 7);
  EXPECT_EQ(td.drukarka, "RAPORTY");
  EXPECT_EQ(td.kopi, 2);
  EXPECT_FALSE(td.podglad);
  EXPECT_EQ(td.tlo, "Anna Kowalska");
  EXPECT_EQ(td.pytanie, "PA");  // the operator's prefix
  // Only "BAR1" of the bar "BAR1 taras" reaches the title.
  EXPECT_EQ(td.tytul, "BAR1");
  EXPECT_EQ(td.podpis_wydruku, "stopka");
  // Both ends of the range fall at midnight of the given day.
  EXPECT_EQ(td.dt1, QDateTime(dzien, QTime(0, 0)));
  EXPECT_EQ(td.dt2, td.dt1);
  EXPECT_EQ(td.handle_db, nullptr);

  // The expected value shows only the first two letters of the forced series are used.
  s.wymusPrefix = "PBX";  // a forced series wins
  EXPECT_EQ(wydrukRozliczenia(s, op, dzien, "").pytanie, "PB");
}

}  // namespace
}  // namespace vardum::app
