/*
 * Tests the print-history calls against a fresh database from the shared-operation fixture.
 * wydruk_rozpocznij writes a WYD_HIS row, stores its id as the current printout (read back by
 * biezacyWydruk) and, for some kinds only, a WYD_HIS_PARAM row. The later calls
 * (wydruk_wydrukowano, wydruk_podglad, wydruk_eksport, wydruk_zapis_pliku, wydruk_drukarka) take
 * no printout id: they add WYD_HIS_DRUKARKA rows under the current one, so they must follow a
 * begin call.
 */
#include "db/print_history.h"
#include "tests/db/integration/ops_fixture.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testops::OpsTest;

class PrintHistory : public OpsTest {};

TEST_F(PrintHistory, BeginWritesTheRowAndItsParameters) {
  util::TWydruk p;
  p.id_tabeli = 7;
  p.tlo = "Nowak";
  p.dt1 = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  const int id = wydruk_rozpocznij(station(), ctx, p, kWydrukRaportDzienny);
  ASSERT_GT(id, 0);
  EXPECT_EQ(biezacyWydruk(), id);
  const Value r =
      one("select NR_WYD, ID_OPERATORA, KOMPUTER, ID_POWIAZANE, RODZAJ_POWIAZANE, WERSJA, WERSJA_PG "
          "from WYD_HIS where ID = " +
          std::to_string(id));
  // Seven columns are selected, so the single row comes back as one array of seven values.
  ASSERT_EQ(r.array().size(), 7u);
  EXPECT_EQ(r.array()[0].toInt(), 30000);
  EXPECT_EQ(r.array()[1].toInt(), 7);
  EXPECT_EQ(r.array()[2].toString(), station().stationId());
  // With no related id given, ID_POWIAZANE is -1 and RODZAJ_POWIAZANE is '@'.
  EXPECT_EQ(r.array()[3].toInt(), -1);
  EXPECT_EQ(r.array()[4].toString(), "@");
  EXPECT_EQ(r.array()[5].toInt(), 30140);
  EXPECT_EQ(r.array()[6].toString(), "3.0.140");
  const Value x = one("select PARAMETRY from WYD_HIS_PARAM where ID_WYD_HIS = " + std::to_string(id));
  EXPECT_EQ(x.toBytes().data, parametryWydrukuXml(p, 1));
}

TEST_F(PrintHistory, OperatorFallsBackToTheLoggedInOneThenTheUnknown) {
  struct Case {
    int given;
    int loggedIn;
    int expected;
  };
  // The cases trace the fallback. A positive operator (12) is stored as given. 0 takes the
  // logged-in ctx.idOperatora (7). -1 with no one logged in (0) ends at 109999. The related id 55
  // is stored in every case.
  for (const Case& c : {Case{12, 7, 12}, Case{0, 7, 7}, Case{-1, 0, 109999}}) {
    ctx.idOperatora = c.loggedIn;
    const int id = wydruk_rozpocznij(station(), ctx, {}, kWydrukBon, '@', c.given, 55);
    EXPECT_EQ(one("select ID_OPERATORA from WYD_HIS where ID = " + std::to_string(id)).toInt(), c.expected);
    EXPECT_EQ(one("select ID_POWIAZANE from WYD_HIS where ID = " + std::to_string(id)).toInt(), 55);
  }
}

TEST_F(PrintHistory, OtherKindsStoreNoParameters) {
  const int id = wydruk_rozpocznij(station(), ctx, {}, kWydrukStolik, 'X');
  ASSERT_GT(id, 0);
  EXPECT_EQ(count("WYD_HIS_PARAM"), 0);
}

TEST_F(PrintHistory, PrinterAndExportRecordsGoToTheCurrentPrintout) {
  wydruk_rozpocznij(station(), ctx, {}, kWydrukStolik);
  const int id = wydruk_rozpocznij(station(), ctx, {}, kWydrukSprzedazWgPlatnosci);
  wydruk_wydrukowano(station(), {"Kuchnia", "Bar"}, 1, 2);
  wydruk_wydrukowano(station(), {"Kuchnia"}, 5, 1);
  wydruk_podglad(station(), "Kuchnia", 1);
  wydruk_eksport(station(), "/home/bar/raporty/dzienny.pdf", true, false, ZrodloEksportu::PodgladPoczta);
  wydruk_zapis_pliku(station(), "/tmp/raport.qrp");
  wydruk_drukarka(station(), std::string(140, 'd'), 1, 'W');
  // Both begin calls run, but every record goes under the second id. The unfiltered listing below
  // also holds just these six rows, so none went to the first printout.
  EXPECT_EQ(count("WYD_HIS_DRUKARKA where ID_NAG = " + std::to_string(id)), 6);
  Query q = station().newQuery(TxKind::ReadOnly,
                               "select DRUKARKA, KOPII, RODZAJ from WYD_HIS_DRUKARKA order by ID");
  q.open();
  std::vector<std::string> got;
  for (q.first(); !q.eof(); q.next())
    got.push_back(q.field("DRUKARKA").toString() + "|" + q.field("KOPII").toString() + "|" +
                  q.field("RODZAJ").toString());
  // The index picks a name from the list: 1 in {"Kuchnia", "Bar"} gives "Bar", while 5, past the
  // end of a one-name list, is stored as "5". Export and file-save rows keep only the file name,
  // with 0 copies. A 140-character printer name is cut to 130.
  EXPECT_EQ(got, (std::vector<std::string>{"Bar|2|W", "5|1|W", "Kuchnia|1|P", "dzienny.pdf|0|m",
                                           "raport.qrp|0|C", std::string(130, 'd') + "|1|W"}));
}

}  // namespace
}  // namespace vardum::db
