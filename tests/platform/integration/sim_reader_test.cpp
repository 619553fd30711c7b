// The virtual RFID reader over its pseudo-terminal: the station's card
// reader receives each code held to it as one card, also when the reader
// was started before the station opened its port.
#include "tools/sim-reader/sim_reader.h"
#include "platform/card_reader.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using vardum::platform::CardReader;
using vardum::tools::sim::blokKarty;
using vardum::tools::sim::SimCzytnik;

TEST(SimReader, EachCodeArrivesAsOneCard) {
  SimCzytnik czytnik;
  ASSERT_TRUE(czytnik.otworz());
  ASSERT_TRUE(czytnik.sciezka().startsWith("/dev/"));
  CardReader reader;
  ASSERT_TRUE(reader.open(czytnik.sciezka(), 9600));
  QSignalSpy cards(&reader, &CardReader::cardRead);
  for (const char* kod : {"04CC000001", "04AA000003"}) {
    ASSERT_TRUE(czytnik.przyloz(kod));
    ASSERT_TRUE(cards.wait(5000)) << kod;
    EXPECT_EQ(cards.takeFirst().at(0).toString(), kod);
  }
  // A blank line sends nothing; blanks around a code are not part of it.
  EXPECT_FALSE(czytnik.przyloz("   "));
  ASSERT_TRUE(czytnik.przyloz(" 1005 \n"));
  ASSERT_TRUE(cards.wait(5000));
  EXPECT_EQ(cards.takeFirst().at(0).toString(), "1005");
  // The station closes its port between two windows and opens it again.
  reader.close();
  ASSERT_TRUE(reader.open(czytnik.sciezka(), 9600));
  ASSERT_TRUE(czytnik.przyloz("04CC000002"));
  ASSERT_TRUE(cards.wait(5000));
  EXPECT_EQ(cards.takeLast().at(0).toString(), "04CC000002");
}

TEST(SimReader, BlockIsFramedWithStxAndEtx) {
  EXPECT_EQ(blokKarty("04CC"), QByteArray("\x02"
                                          "04CC\x03"));
  EXPECT_FALSE(SimCzytnik().przyloz("04CC"));  // not opened
}
