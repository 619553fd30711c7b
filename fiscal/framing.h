#pragma once

// Framing of the fiscal printer protocols as pure functions: checksums, frame
// building and a byte parser that answers frame / need more / error. Nothing
// here touches a device; the transport (transport.h) puts these frames on the
// wire and the drivers speak only in payloads.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <optional>

namespace vardum::fiscal {

// Checksum function of a protocol: receives the payload and returns the
// payload with the device's checksum appended.
using TFuncCRC = std::function<QByteArray(const QByteArray& buf)>;

namespace framing {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ESC = 0x1B;
inline constexpr char DLE = 0x10;
inline constexpr char TAB = 0x09;
inline constexpr char CR = 0x0D;

// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
std::uint16_t crc16Xmodem(QByteArrayView data);
// CRC-16/ARC: polynomial 0x8005 reflected, initial 0, no final XOR.
std::uint16_t crc16Arc(QByteArrayView data);
// XOR of 0xFF and every byte.
std::uint8_t xorFF(QByteArrayView data);

// Checksum functions of the protocols (TFuncCRC shape).
// Posnet: payload + "#" + 4 upper-case hex digits of CRC-16/XMODEM.
QByteArray appendPosnetCrc(const QByteArray& payload);
// Posnet Thermal and Novitus: payload + 2 upper-case hex digits of xorFF.
QByteArray appendThermalCrc(const QByteArray& payload);
// Elzab STX: payload + 4 upper-case hex digits of CRC-16/ARC.
QByteArray appendElzabStxCrc(const QByteArray& payload);

// Start and stop strings of the protocols.
QByteArray posnetStart();   // STX
QByteArray posnetStop();    // ETX
QByteArray thermalStart();  // ESC "P"
QByteArray thermalStop();   // ESC "\"

// start + (crc ? crc(payload) : payload) + stop. The checksum is left out
// when `crc` is empty or `bezCRC` is set.
QByteArray buildFrame(const QByteArray& start, const QByteArray& payload, const TFuncCRC& crc,
                      const QByteArray& stop, bool bezCRC = false);

// Splits the body of a Posnet frame (what lies between STX and ETX) into its
// payload and checks "#" + CRC. Nothing when the checksum part is missing,
// malformed or wrong.
std::optional<QByteArray> checkPosnetBody(const QByteArray& body);
// The same for a Thermal body: the last two characters are the XOR checksum.
std::optional<QByteArray> checkThermalBody(const QByteArray& body);
// The same for an Elzab STX body: the last four characters are CRC-16/ARC.
std::optional<QByteArray> checkElzabStxBody(const QByteArray& body);

// Incremental parser of a byte stream into frames delimited by a start and a
// stop sequence. Bytes are fed one at a time; the parser never throws and
// never grows beyond `maxBody` bytes.
class FrameParser {
 public:
  enum class Result { Frame, NeedMore, Error };

  FrameParser(QByteArray start, QByteArray stop, int maxBody = 4096);

  // Frame: a whole frame ended with this byte, body() holds what lay between
  // start and stop. Error: the byte cannot belong to a frame (outside a frame
  // and not a possible start, or the frame grew too long); the parser has
  // reset and rejected() tells which bytes it dropped.
  Result feed(char byte);
  const QByteArray& body() const { return body_; }
  const QByteArray& rejected() const { return rejected_; }
  bool inFrame() const { return inFrame_; }
  void reset();

 private:
  QByteArray start_;
  QByteArray stop_;
  int maxBody_;
  QByteArray pending_;  // bytes of a start sequence seen so far
  QByteArray body_;
  QByteArray rejected_;
  bool inFrame_ = false;
  bool complete_ = false;
};

}  // namespace framing
}  // namespace vardum::fiscal
