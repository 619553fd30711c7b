/*
 * Checks the journal writer dopisz_pozycje_dziennika: one HISTORIA row with operator, action,
 * place, station id, program version and an entry time; texts cut to their columns in UTF-8
 * characters rather than bytes; and a false answer with no row left when the write fails.
 */
#include "db/journal.h"
#include "tests/db/integration/ops_fixture.h"

#include <gtest/gtest.h>

namespace vardum::db {
namespace {

using testops::OpsTest;

class JournalOps : public OpsTest {};

TEST_F(JournalOps, WritesOneLineWithStationAndVersion) {
  EXPECT_TRUE(dopisz_pozycje_dziennika(station(), ctx, "Nowak", "Wyłączono powiązaną", "USŁUGI"));
  EXPECT_EQ(count("HISTORIA"), 1);
  const Value row = one("select OPERATOR, CO_ZROBIONO, GDZIE, KOMPUTER, WERSJA, DATA_WPISU from HISTORIA");
  ASSERT_EQ(row.array().size(), 6u);
  EXPECT_EQ(row.array()[0].toString(), "Nowak");
  EXPECT_EQ(row.array()[1].toString(), "Wyłączono powiązaną");
  EXPECT_EQ(row.array()[2].toString(), "USŁUGI");
  EXPECT_EQ(row.array()[3].toString(), station().stationId());
  EXPECT_EQ(row.array()[4].toString(), "3.0.140");
  EXPECT_FALSE(row.array()[5].isNull());
}

TEST_F(JournalOps, CutsEveryTextToItsColumnInCharacters) {
  // 29 + 2 = 31 characters, one over the 30 kept; a byte cut could split "ą" in half.
  const std::string op = std::string(29, 'o') + "ąę";      // 31 characters
  const std::string co = std::string(99, 'c') + "źż";      // 101 characters
  const std::string gdzie = std::string(28, 'g') + "śćń";  // 31 characters
  // The station id written to KOMPUTER is cut too: 31 'K' become 30.
  station().setStationId(std::string(31, 'K'));
  EXPECT_TRUE(dopisz_pozycje_dziennika(station(), ctx, op, co, gdzie));
  const Value row = one("select OPERATOR, CO_ZROBIONO, GDZIE, KOMPUTER from HISTORIA");
  EXPECT_EQ(row.array()[0].toString(), std::string(29, 'o') + "ą");
  EXPECT_EQ(row.array()[1].toString(), std::string(99, 'c') + "ź");
  EXPECT_EQ(row.array()[2].toString(), std::string(28, 'g') + "ść");
  EXPECT_EQ(row.array()[3].toString(), std::string(30, 'K'));
}

TEST_F(JournalOps, FailureRollsBackAndAnswersFalse) {
  // After psuj on HISTORIA the write fails; a count of 0 shows the rollback left no row.
  psuj("HISTORIA");
  EXPECT_FALSE(dopisz_pozycje_dziennika(station(), ctx, "Nowak", "coś", "JXT"));
  EXPECT_EQ(count("HISTORIA"), 0);
}

TEST(JournalText, FirstCharactersOfUtf8) {
  EXPECT_EQ(pierwszeZnaki("zażółć", 3), "zaż");
  // Zero characters gives an empty text; a count past the end returns the whole text.
  EXPECT_EQ(pierwszeZnaki("zażółć", 0), "");
  EXPECT_EQ(pierwszeZnaki("abc", 10), "abc");
}

}  // namespace
}  // namespace vardum::db
