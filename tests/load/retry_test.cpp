// Which failures of a load station's step are tried again, and the report
// line a station process ends with.
#include "tools/load/load_report.h"
#include "tools/load/load_retry.h"

#include "db/db_error.h"

#include <gtest/gtest.h>

namespace vardum::load {
namespace {

// Only a lock conflict is tried again, at most the given number of times (here 3). The hook runs
// once before each new try with that try's number.
TEST(LoadRetry, OnlyConflictsAreTriedAgainAndOnlyAsOftenAsAllowed) {
  struct Case {
    db::DbErrorKind kind;
    int failures;  // tries that throw before one succeeds
    bool ok;
    int retries;
  };
  // Two conflicts then a success give 2 retries. Four conflicts run out after 3 retries. Every
  // other error kind fails at once with no retry.
  for (const Case c :
       {Case{db::DbErrorKind::LockConflict, 2, true, 2}, Case{db::DbErrorKind::LockConflict, 4, false, 3},
        Case{db::DbErrorKind::Other, 1, false, 0}, Case{db::DbErrorKind::DuplicateKey, 1, false, 0},
        Case{db::DbErrorKind::ConnectionLost, 1, false, 0}}) {
    int tries = 0;
    std::vector<int> hooks;
    const StepResult r = retryOnConflict(
        3,
        [&]() -> Attempt {
          // tries is incremented before the message is built, so each message names the try that
          // threw it.
          if (tries++ < c.failures) throw db::DbError(c.kind, "blad " + std::to_string(tries));
          return {true, {}};
        },
        [&](int n) { hooks.push_back(n); });
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.retries, c.retries);
    EXPECT_EQ(static_cast<int>(hooks.size()), c.retries);
    if (!r.ok) {
      // rfind with position 0 checks for a prefix: the report must start with the last thrown
      // message.
      EXPECT_EQ(r.message.rfind("blad " + std::to_string(tries), 0), 0u) << r.message;
    }
  }
}

TEST(LoadRetry, AFailureWithoutAServerErrorIsNotTriedAgain) {
  int tries = 0;
  // The call leaves out the hook.
  const StepResult r = retryOnConflict(5, [&]() -> Attempt {
    ++tries;
    return {false, {}};
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(tries, 1);
  // A refusal that throws no server error is not tried again, and it gets a fixed message.
  EXPECT_EQ(r.message, "refused without a message");
}

TEST(LoadReport, LinesRoundTripWithTheMessageOnOneLine) {
  const StationReport failed{false, 7, 2, 11, 3, "settling table 203", "Błąd transakcji\r\nlock conflict"};
  const std::string line = reportLine(failed);
  // The message's CRLF is replaced by " / ", so the report stays on one line.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto back = parseReport(line);
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->ok);
  EXPECT_EQ(back->settled, 7);
  EXPECT_EQ(back->left, 2);
  EXPECT_EQ(back->refusals, 11);
  EXPECT_EQ(back->retries, 3);
  EXPECT_EQ(back->step, "settling table 203");
  EXPECT_EQ(back->message, "Błąd transakcji / lock conflict");

  const auto done = parseReport(reportLine({true, 100, 0, 5, 1, {}, {}}));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->ok);
  EXPECT_EQ(done->settled, 100);
  // A line without the report's fields, and an empty line, both fail to parse.
  EXPECT_FALSE(parseReport("FAILED no connection to the database"));
  EXPECT_FALSE(parseReport(""));
}

}  // namespace
}  // namespace vardum::load
