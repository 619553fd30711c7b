/*
 * Tests how raw serial bytes become card codes. decodeCardBlock turns one block into text,
 * CardBlockCollector cuts a stream of chunks into blocks, and serialPortPath maps port names to
 * device paths. The collector returns at most one block per add(), so callers drain it with
 * add({}) until nothing comes. finish() flushes what is left once the reader falls quiet.
 */
#include "platform/card_reader.h"
#include "platform/serial_port_name.h"

#include <gtest/gtest.h>

#include <random>

using namespace vardum::platform;

TEST(CardReader, BlocksBecomePlainCodes) {
  struct Case {
    QByteArray block;
    const char* code;
  } cases[] = {
      {QByteArray("\x02"
                  "12345678\r\x03"),
       "12345678"},                                       // framing and the carriage return go
      {QByteArray("  ABC  "), "ABC"},                     // no framing: trimmed text
      {QByteArray("\x02\x01\xA0\x33\x03", 5), "01A033"},  // non-printable: hexadecimal of every byte
      {QByteArray("AB\x05"
                  "C"),
       "41420543"},
      {QByteArray("ABC\x05"), "ABC"},  // the last byte may be anything
      {QByteArray("\x02\x03"), ""},
      {QByteArray(" \r\n"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeCardBlock(c.block), QString::fromLatin1(c.code)) << c.code;
}

TEST(CardReader, CollectorSplitsAtEtxQuietGapOrLimit) {
  CardBlockCollector z;
  EXPECT_FALSE(
      z.add("\x02"
            "1234"));
  EXPECT_FALSE(z.add("56"));
  auto block = z.add(
      "78\x03\x02"
      "99");
  ASSERT_TRUE(block);
  EXPECT_EQ(decodeCardBlock(*block), "12345678");
  // A reader without ETX: the quiet gap ends the block.
  auto rest = z.finish();
  ASSERT_TRUE(rest);
  EXPECT_EQ(*rest, QByteArray("\x02"
                              "99"));
  EXPECT_FALSE(z.finish());
  // Two cards in one read come out one after the other.
  block = z.add(
      "A\x03"
      "B\x03");
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, "A\x03");
  // An empty add() hands out a block already buffered from the previous chunk.
  block = z.add({});
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, "B\x03");
  EXPECT_TRUE(z.empty());
}

TEST(CardReader, CollectorStaysBoundedOnGarbage) {
  std::mt19937 rng(7);
  CardBlockCollector z;
  for (int i = 0; i < 20000; ++i) {
    QByteArray chunk;
    // About one byte in five is an ETX, so blocks end often; the rest are random bytes, many of
    // them non-printable.
    for (int n = rng() % 40; n > 0; --n) chunk.append(static_cast<char>(rng() % 5 == 0 ? 0x03 : rng() % 256));
    auto block = z.add(chunk);
    while (block) {
      // Garbage that never reaches an ETX is cut at kMaxBlock instead of growing without end.
      EXPECT_LE(block->size(), CardBlockCollector::kMaxBlock);
      decodeCardBlock(*block);
      block = z.add({});
    }
  }
  if (auto rest = z.finish()) {
    EXPECT_LE(rest->size(), CardBlockCollector::kMaxBlock);
  }
}

TEST(SerialPortName, WindowsNamesMapToTheBuiltInPorts) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"},           {" COM12 ", "/dev/ttyS11"},
      {"COM0", "COM0"},       {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(serialPortPath(QString::fromLatin1(c.name)), c.path) << c.name;
}
