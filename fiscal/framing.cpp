/*
 * Implements the protocol checksums, frame building, body checks and a byte-by-byte frame parser.
 * Appending and checking share one hex helper, so a body check recomputes the checksum over the
 * payload and compares it with the exact upper-case digits an append would write. FrameParser
 * keeps a partial start sequence in pending_, the frame so far in body_, and the bytes dropped by
 * the last call in rejected_. body() stays readable after a Frame until the next feed clears it.
 */
#include "fiscal/framing.h"

namespace vardum::fiscal::framing {
namespace {

QByteArray hex(unsigned value, int digits) {
  // Pads with zeros to `digits`. rightJustified does not truncate, so a wider value keeps all its
  // digits.
  return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

bool isUpperHex(QByteArrayView text) {
  // Empty digits are refused outright.
  if (text.isEmpty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace

std::uint16_t crc16Xmodem(QByteArrayView data) {
  std::uint16_t crc = 0;
  for (char ch : data) {
    // Works most significant bit first: each byte enters the top of the register, and each shift
    // that drops a set top bit applies 0x1021.
    crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(ch)) << 8;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

std::uint16_t crc16Arc(QByteArrayView data) {
  std::uint16_t crc = 0;
  for (char ch : data) {
    // Works least significant bit first: bytes enter the low end and shift right.
    crc ^= static_cast<std::uint8_t>(ch);
    for (int bit = 0; bit < 8; ++bit) {
      crc =
          (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

std::uint8_t xorFF(QByteArrayView data) {
  std::uint8_t x = 0xFF;
  for (char ch : data) x ^= static_cast<std::uint8_t>(ch);
  return x;
}

// For example, payload "X" becomes "X#" plus four hex digits; checkPosnetBody expects exactly this
// layout.
QByteArray appendPosnetCrc(const QByteArray& payload) { return payload + '#' + hex(crc16Xmodem(payload), 4); }

QByteArray appendThermalCrc(const QByteArray& payload) { return payload + hex(xorFF(payload), 2); }

QByteArray appendElzabStxCrc(const QByteArray& payload) { return payload + hex(crc16Arc(payload), 4); }

QByteArray posnetStart() { return QByteArray(1, STX); }
QByteArray posnetStop() { return QByteArray(1, ETX); }
QByteArray thermalStart() { return QByteArray("\x1bP", 2); }
QByteArray thermalStop() { return QByteArray("\x1b\\", 2); }

QByteArray buildFrame(const QByteArray& start, const QByteArray& payload, const TFuncCRC& crc,
                      const QByteArray& stop, bool bezCRC) {
  QByteArray frame = start;
  // With an empty crc function or bezCRC set, the payload goes out unchanged.
  frame += (crc && !bezCRC) ? crc(payload) : payload;
  frame += stop;
  return frame;
}

std::optional<QByteArray> checkPosnetBody(const QByteArray& body) {
  const qsizetype hash = body.lastIndexOf('#');
  // Only the last '#' counts and it must be followed by exactly four characters, so a '#' inside
  // the payload does not disturb the check.
  if (hash < 0 || body.size() - hash != 5) return std::nullopt;
  const QByteArray payload = body.left(hash);
  const QByteArrayView digits = QByteArrayView(body).sliced(hash + 1);
  if (!isUpperHex(digits) || digits != hex(crc16Xmodem(payload), 4)) return std::nullopt;
  return payload;
}

std::optional<QByteArray> checkThermalBody(const QByteArray& body) {
  if (body.size() < 2) return std::nullopt;
  // The last two characters are taken as the checksum, so a body of exactly two characters yields
  // an empty payload.
  const QByteArray payload = body.left(body.size() - 2);
  const QByteArrayView digits = QByteArrayView(body).sliced(body.size() - 2);
  if (!isUpperHex(digits) || digits != hex(xorFF(payload), 2)) return std::nullopt;
  return payload;
}

std::optional<QByteArray> checkElzabStxBody(const QByteArray& body) {
  if (body.size() < 4) return std::nullopt;
  const QByteArray payload = body.left(body.size() - 4);
  const QByteArrayView digits = QByteArrayView(body).sliced(body.size() - 4);
  if (!isUpperHex(digits) || digits != hex(crc16Arc(payload), 4)) return std::nullopt;
  return payload;
}

FrameParser::FrameParser(QByteArray start, QByteArray stop, int maxBody)
    : start_(std::move(start)), stop_(std::move(stop)), maxBody_(maxBody) {}

void FrameParser::reset() {
  pending_.clear();
  body_.clear();
  inFrame_ = false;
  complete_ = false;
}

FrameParser::Result FrameParser::feed(char byte) {
  // rejected_ reports only the bytes dropped by this call.
  rejected_.clear();
  // After a Frame, body_ is kept for the caller until the next byte arrives.
  if (complete_) {
    body_.clear();
    complete_ = false;
  }
  if (!inFrame_) {
    pending_ += byte;
    // Bytes are collected while they form a prefix of start_. With ESC "P", an ESC waits and a
    // following P opens the frame.
    if (start_.startsWith(pending_)) {
      if (pending_.size() == start_.size()) {
        pending_.clear();
        body_.clear();
        inFrame_ = true;
      }
      return Result::NeedMore;
    }
    // Not a start: drop what was pending, but keep this byte when it may
    // begin a start sequence of its own.
    if (pending_.size() > 1 && !start_.isEmpty() && byte == start_.front()) {
      rejected_ = pending_.left(pending_.size() - 1);
      pending_ = QByteArray(1, byte);
      if (pending_ == start_) {
        pending_.clear();
        body_.clear();
        inFrame_ = true;
      }
    } else {
      rejected_ = pending_;
      pending_.clear();
    }
    return Result::Error;
  }

  body_ += byte;
  // The first occurrence of the stop sequence ends the frame, so a frame body can never contain
  // it.
  if (!stop_.isEmpty() && body_.endsWith(stop_)) {
    body_.chop(stop_.size());
    inFrame_ = false;
    complete_ = true;
    return Result::Frame;
  }
  if (!start_.isEmpty() && body_.endsWith(start_)) {
    // A new frame began before the old one ended: the old one is lost.
    rejected_ = start_ + body_.left(body_.size() - start_.size());
    // The parser stays inside a frame with an empty body, so the frame that just started is
    // collected.
    body_.clear();
    return Result::Error;
  }
  // Past maxBody_ bytes, the frame so far is rejected together with its start, and the parser goes
  // back to looking for a start.
  if (body_.size() > maxBody_) {
    rejected_ = start_ + body_;
    reset();
    return Result::Error;
  }
  return Result::NeedMore;
}

}  // namespace vardum::fiscal::framing
