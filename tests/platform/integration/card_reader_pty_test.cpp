// The card reader over a pseudo-terminal pair.
#include "platform/card_reader.h"
#include "tests/support/pty_pair.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vardum::platform;
using vardum::testing::PtyPair;

TEST(CardReaderPty, CardsKeepComingUntilClosed) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.isEmpty());
  CardReader reader;
  ASSERT_TRUE(reader.open(pty.path, 0));
  QSignalSpy cards(&reader, &CardReader::cardRead);

  // A card sent in two pieces is one code; a block without ETX ends when the
  // reader falls quiet.
  pty.write(
      "\x02"
      "00AB");
  pty.write("12\r\x03");
  ASSERT_TRUE(cards.wait(5000));
  EXPECT_EQ(cards.takeFirst().at(0).toString(), "00AB12");
  pty.write("CARD-2\r\n");
  ASSERT_TRUE(cards.wait(5000));
  EXPECT_EQ(cards.takeFirst().at(0).toString(), "CARD-2");
  EXPECT_TRUE(reader.isOpen());

  reader.close();
  EXPECT_FALSE(reader.isOpen());
  pty.write(
      "\x02"
      "99\x03");
  EXPECT_FALSE(cards.wait(300));
}

TEST(CardReaderPty, APortThatCannotBeOpenedOrABlankNameOpensNothing) {
  CardReader reader;
  EXPECT_FALSE(reader.open("/nonexistent/ttyX", 9600));
  EXPECT_FALSE(reader.open("  ", 9600));
  EXPECT_FALSE(reader.isOpen());
}
