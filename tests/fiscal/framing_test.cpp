/*
 * Checks the checksum helpers against the standard "123456789" check string, how appended
 * checksums are formatted in hex, and how frames are built with and without a checksum. It also
 * covers the body checks, which return the body only when its trailing checksum matches.
 * FrameParser is fed one byte at a time and answers NeedMore, Frame or Error; body() then gives
 * the last complete body. Its tests cover stray bytes, a restart inside a frame, frames over the
 * length limit and random input.
 */
#include "fiscal/framing.h"

#include <gtest/gtest.h>

#include <random>

namespace vardum::fiscal::framing {
namespace {

// 0x31C3 and 0xBB3D are the published check values of CRC-16/XMODEM and CRC-16/ARC. Posnet appends
// '#' and four hex digits, the thermal form two digits, and Elzab STX four digits with no
// separator.
TEST(Framing, ChecksumsOfTheCheckString) {
  EXPECT_EQ(crc16Xmodem("123456789"), 0x31C3);
  EXPECT_EQ(xorFF("123456789"), 0xCE);
  EXPECT_EQ(crc16Arc("123456789"), 0xBB3D);
  EXPECT_EQ(appendPosnetCrc("123456789"), QByteArray("123456789#31C3"));
  EXPECT_EQ(appendThermalCrc("123456789"), QByteArray("123456789CE"));
  EXPECT_EQ(appendElzabStxCrc("123456789"), QByteArray("123456789BB3D"));
}

TEST(Framing, HexDigitsArePaddedAndUpperCase) {
  // A checksum below 0x10 keeps its leading zero.
  QByteArray payload("\xF0", 1);  // 0xFF ^ 0xF0 = 0x0F
  EXPECT_EQ(appendThermalCrc(payload), payload + "0F");
}

TEST(Framing, FrameWithAndWithoutChecksum) {
  // mid(2) drops the two payload bytes "#v", leaving only the checksum digits between the payload
  // and the stop bytes.
  EXPECT_EQ(buildFrame(thermalStart(), "#v", &appendThermalCrc, thermalStop()),
            QByteArray("\x1bP#v") + appendThermalCrc("#v").mid(2) + "\x1b\\");
  // With the last argument true, the checksum is left out even though an appender is given.
  EXPECT_EQ(buildFrame(thermalStart(), "23#s", &appendThermalCrc, thermalStop(), true),
            QByteArray("\x1bP23#s\x1b\\"));
  EXPECT_EQ(buildFrame(QByteArray(1, ESC), "#", nullptr, QByteArray()), QByteArray("\x1b#"));
}

// The Posnet body is accepted only with '#' and the matching upper-case CRC, and the part before
// '#' is returned. A wrong CRC or a missing '#' gives nullopt.
TEST(Framing, BodyChecks) {
  EXPECT_EQ(checkPosnetBody("sid\t#" +
                            QByteArray::number(crc16Xmodem("sid\t"), 16).toUpper().rightJustified(4, '0')),
            std::optional<QByteArray>("sid\t"));
  EXPECT_FALSE(checkPosnetBody("sid\t#0000"));
  EXPECT_FALSE(checkPosnetBody("sid\t"));
  EXPECT_EQ(checkThermalBody("123456789CE"), std::optional<QByteArray>("123456789"));
  // Lower-case hex digits are rejected, and so is a body too short to hold two checksum digits.
  EXPECT_FALSE(checkThermalBody("123456789ce"));
  EXPECT_FALSE(checkThermalBody("C"));
}

// The two bytes "xx" before the first start sequence each give Error. Frames delivered byte by
// byte still come out whole.
TEST(FrameParser, FrameSplitOverBytesAndStrayBytes) {
  FrameParser p(thermalStart(), thermalStop());
  const QByteArray stream = QByteArray("xx\x1bP0#Z\x1b\\\x1bP1#Z\x1b\\");
  std::vector<QByteArray> frames;
  int errors = 0;
  for (char c : stream) {
    switch (p.feed(c)) {
      case FrameParser::Result::Frame:
        frames.push_back(p.body());
        break;
      case FrameParser::Result::Error:
        ++errors;
        break;
      case FrameParser::Result::NeedMore:
        break;
    }
  }
  EXPECT_EQ(errors, 2);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], "0#Z");
  EXPECT_EQ(frames[1], "1#Z");
}

// The limit is 8 body bytes. A start byte inside a frame reports Error and begins a new frame, so
// only "d" survives. The ninth 'z' passes the limit, reports Error and leaves the parser outside
// any frame.
TEST(FrameParser, RestartInsideFrameAndOverlongFrame) {
  FrameParser p(posnetStart(), posnetStop(), 8);
  for (char c : QByteArray("\x02"
                           "abc"))
    p.feed(c);
  EXPECT_EQ(p.feed('\x02'), FrameParser::Result::Error);  // the old frame is lost
  p.feed('d');
  EXPECT_EQ(p.feed('\x03'), FrameParser::Result::Frame);
  EXPECT_EQ(p.body(), "d");
  p.feed('\x02');
  FrameParser::Result last = FrameParser::Result::NeedMore;
  for (int i = 0; i < 9; ++i) last = p.feed('z');
  EXPECT_EQ(last, FrameParser::Result::Error);
  EXPECT_FALSE(p.inFrame());
}

// The fixed seed makes the run repeatable. However bytes arrive, a reported body never exceeds the
// 64-byte limit.
TEST(FrameParser, SurvivesRandomGarbage) {
  std::mt19937 rng(42);
  for (auto [start, stop] :
       {std::pair{thermalStart(), thermalStop()}, std::pair{posnetStart(), posnetStop()}}) {
    FrameParser p(start, stop, 64);
    for (int i = 0; i < 200000; ++i) {
      // Bias towards protocol bytes so that frames, restarts and overflows all occur.
      const int r = static_cast<int>(rng() % 10);
      const char c = r == 0 ? start[0] : r == 1 ? stop[0] : r == 2 ? stop.back() : static_cast<char>(rng());
      const auto res = p.feed(c);
      if (res == FrameParser::Result::Frame) {
        ASSERT_LE(p.body().size(), 64);
      }
    }
  }
}

}  // namespace
}  // namespace vardum::fiscal::framing
