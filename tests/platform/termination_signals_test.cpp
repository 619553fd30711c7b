// SIGTERM/SIGINT become one Qt signal each on the main thread, also when
// they arrive before the event loop runs or after another handler was set.
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/termination_signals.h"

namespace {

void obcyHandler(int) {}

TEST(TerminationSignals, DeliveredOnTheEventLoopAfterAnotherHandlerAndRestoredAfter) {
  struct sigaction przedTerm {
  }, przedInt{};
  ::sigaction(SIGTERM, nullptr, &przedTerm);
  ::sigaction(SIGINT, nullptr, &przedInt);
  std::vector<int> odebrane;
  {
    vardum::platform::TerminationSignals sygnaly;
    QObject::connect(&sygnaly, &vardum::platform::TerminationSignals::received,
                     [&](int s) { odebrane.push_back(s); });
    std::raise(SIGTERM);  // kept until the event loop runs
    EXPECT_TRUE(odebrane.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return odebrane.size() == 1; }, 5000));

    // Another library takes SIGINT over; install() takes it back.
    std::signal(SIGINT, obcyHandler);
    sygnaly.install();
    std::raise(SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return odebrane.size() == 2; }, 5000));
  }
  EXPECT_EQ(odebrane, (std::vector<int>{SIGTERM, SIGINT}));
  // The handlers from before the object are back.
  struct sigaction sa {};
  ::sigaction(SIGTERM, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, przedTerm.sa_handler);
  ::sigaction(SIGINT, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, przedInt.sa_handler);
}

}  // namespace
