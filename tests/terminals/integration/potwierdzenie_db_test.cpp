// Confirmation rows in the database: committed on their own while the
// caller's transaction stays open on the same attachment.
#include "terminals/potwierdzenie_db.h"
#include "db/connection.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace vardum;
using namespace vardum::terminals;

TEST(PotwierdzenieDb, RowIsCommittedWhileTheSettlementStaysOpen) {
  vardum::testing::TestDatabase baza;
  auto dm = baza.openStation();
  // Rolling back this open transaction later must not remove the confirmation rows, which shows
  // they were committed separately.
  db::Transaction rozliczenie = dm->newTransaction(db::TxKind::Write);  // the settlement, left open

  TDokumentPotwierdzenia dok;
  dok.root.ustawAtrybut("Protokol", "PEP");
  dok.root.ustawAtrybut("Status", "0");
  auto& e = dok.root.dodaj("TLV");
  e.ustawAtrybut("Tag", "DF02");
  e.tekst = "1500";
  // Two rows go in: an approved one with the XML document and 15.00, and a declined one with no
  // document and 3.00.
  TZapisPotwierdzeniaDb zapis(*dm);
  zapis.zapisz({5, "00-11-22-33-44-55", "P", 321, dok.toXml(), 15.0L, "T"});
  zapis.zapisz({5, "00-11-22-33-44-55", "P", 321, {}, 3.0L, "N"});
  rozliczenie.rollback();

  // The card window's query sees only approved rows.
  db::Value suma;
  // Only the "T" row counts, so the sum is 15.00, not 18.00.
  ASSERT_TRUE(
      dm->oneValue("select coalesce(sum(KWOTA), 0) from KARTA_POTW_ZAPL where RODZAJ = :RODZAJ and "
                   "ID_POW = :ID_POW and STATUS = 'T'",
                   "RODZAJ;ID_POW", {"P", 321}, suma));
  EXPECT_DOUBLE_EQ(static_cast<double>(suma.toNumber()), 15.0);

  db::Value wiersz;
  ASSERT_TRUE(
      dm->oneValue("select OPERATOR, KOMP, RODZAJ, ID_POW, POTW, KWOTA, STATUS from KARTA_POTW_ZAPL "
                   "where STATUS = 'T'",
                   "", {}, wiersz));
  // A single row comes back as a value array in the select's column order, so index 4 is `POTW`
  // and 6 is `STATUS`.
  const auto& w = std::get<db::ValueArray>(wiersz.storage());
  EXPECT_EQ(w[0].toInt(), 5);
  EXPECT_EQ(w[1].toString(), "00-11-22-33-44-55");
  EXPECT_EQ(w[2].toString(), "P");
  EXPECT_EQ(w[3].toInt(), 321);
  EXPECT_NE(w[4].toString().find("<TLV Tag=\"DF02\">1500</TLV>"), std::string::npos);
  EXPECT_EQ(w[6].toString(), "T");
}
