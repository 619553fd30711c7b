/*
 * Byte helpers and a receive parser for a protocol whose frames are ESC, a command byte and a body
 * whose layout depends on the command. Integers are little-endian, quantities are scaled by 10000
 * and trimmed to the fewest decimals, VAT letters map to numeric codes, and texts are padded or
 * cut to fixed widths. In the parser, each command byte selects a fixed length, a line end, a
 * pause or no body at all. A frame ends through feed, except the pause-ended kind, which ends only
 * through pauza.
 */
#include "fiscal/framing_elzab_esc.h"

#include "fiscal/framing.h"
#include "util/rounding.h"

#include <cmath>
#include <limits>

namespace vardum::fiscal::framing::elzabesc {

QByteArray le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  QByteArray b(4, '\0');
  // Byte i holds bits 8i to 8i+7, so le32(0x01020304) gives 04 03 02 01. Negative values go
  // through their unsigned two's-complement form.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}

QByteArray le16(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  QByteArray b(2, '\0');
  b[0] = static_cast<char>(u & 0xFF);
  b[1] = static_cast<char>((u >> 8) & 0xFF);
  return b;
}

std::int32_t czytajLe32(const QByteArray& b, int pos) {
  std::uint32_t u = 0;
  // Shifts bytes in from the highest down, the reverse of le32. Bytes pos to pos+3 must lie inside
  // b.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(b.at(pos + i));
  return static_cast<std::int32_t>(u);
}

std::int16_t czytajLe16(const QByteArray& b, int pos) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::uint8_t>(b.at(pos)) |
                                            (static_cast<std::uint8_t>(b.at(pos + 1)) << 8));
  return static_cast<std::int16_t>(u);
}

std::uint8_t kodVat(const QString& litera) {
  // Anything but a single character gives 0, as does any unlisted letter. G and Z share code 5,
  // and E and F follow with 6 and 7.
  if (litera.size() != 1) return 0;
  switch (litera.at(0).unicode()) {
    case 'A':
      return 1;
    case 'B':
      return 2;
    case 'C':
      return 3;
    case 'D':
      return 4;
    case 'E':
      return 6;
    case 'F':
      return 7;
    case 'G':
    case 'Z':
      return 5;
    default:
      return 0;
  }
}

QByteArray dopasuj(const QByteArray& tekst, int n) {
  if (n <= 0) return QByteArray();
  // Longer texts are cut and shorter ones padded with spaces to exactly n bytes.
  if (tekst.size() >= n) return tekst.left(n);
  return tekst + QByteArray(n - tekst.size(), ' ');
}

std::optional<Ilosc> ilosc(long double wartosc) {
  // The value is scaled to ten-thousandths and rounded to a whole number. For example, 1.5 becomes
  // mantysa 15 with 1 place, 2 becomes 2 with 0 places, and 0 becomes 0 with 0 places. A
  // non-finite value, or one outside int32 after scaling, gives nothing.
  const long double m = util::RoundStep(wartosc * 10000.0L, 1.0L);
  if (!std::isfinite(static_cast<double>(m)) || m > std::numeric_limits<std::int32_t>::max() ||
      m < std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  Ilosc w{static_cast<std::int32_t>(m), 4};
  while (w.miejsca > 0 && w.mantysa % 10 == 0) {
    w.mantysa /= 10;
    --w.miejsca;
  }
  return w;
}

void Parser::reset() {
  stan_ = Stan::Poza;
  oczekiwana_ = 0;
  body_.clear();
  complete_ = false;
}

Parser::Result Parser::blad() {
  // The ESC that opened the frame is put back in front of the body, so rejected() shows the bytes
  // as received.
  rejected_ = QByteArray(1, ESC) + body_;
  reset();
  return Result::Error;
}

Parser::Result Parser::bladNowy() {
  const Result r = blad();
  // When an ESC arrives inside a variable body, the old frame is rejected and this ESC is taken as
  // the start of the next frame.
  stan_ = Stan::PoEsc;
  return r;
}

Parser::Result Parser::pauza() {
  rejected_.clear();
  // The pause completes only a tax-number body holding at least one byte after the command byte;
  // in any other state it is ignored.
  if (stan_ != Stan::DoPauzy || body_.size() < 2) return Result::NeedMore;
  stan_ = Stan::Poza;
  complete_ = true;
  return Result::Frame;
}

Parser::Result Parser::feed(char byte) {
  rejected_.clear();
  // After a Frame, body_ is kept until the next byte arrives.
  if (complete_) {
    body_.clear();
    complete_ = false;
  }
  switch (stan_) {
    case Stan::Poza:
      if (byte == ESC) {
        stan_ = Stan::PoEsc;
        return Result::NeedMore;
      }
      rejected_ = QByteArray(1, byte);
      return Result::Error;

    case Stan::PoEsc:
      // The command byte stays as the first byte of body_ in every frame.
      body_ = QByteArray(1, byte);
      switch (byte) {
        // These commands carry no body: ESC plus the command byte is the whole frame.
        case kCzysc:
        case kStart:
        case kKoniec:
        case kRaportDobowy:
        case kStatusLinii:
        case kStatus:
          stan_ = Stan::Poza;
          complete_ = true;
          return Result::Frame;
        case kLinia:
          oczekiwana_ = kDlugoscLinii;
          break;
        case kKaucja:
          oczekiwana_ = kDlugoscKaucji;
          break;
        case kPodsumowanie:
          oczekiwana_ = kDlugoscPodsumowania;
          break;
        case kPlatnosc:
          oczekiwana_ = kDlugoscPlatnosci;
          break;
        case kInformacja:
          stan_ = Stan::DoLf;
          return Result::NeedMore;
        case kNip:
          stan_ = Stan::DoPauzy;
          return Result::NeedMore;
        default:
          return blad();
      }
      stan_ = Stan::Stala;
      return Result::NeedMore;

    case Stan::Stala: {
      body_ += byte;
      const int pos = static_cast<int>(body_.size()) - 1;
      // Fixed bytes inside the layouts.
      const char k = body_.at(0);
      // Offsets count from the command byte at 0. A wrong fixed byte rejects the frame at once
      // instead of waiting for its full length.
      if (k == kLinia &&
          ((pos == 1 && byte != 0x20) || (pos == 30 && byte != 0x30) || (pos == 44 && byte != ESC))) {
        return blad();
      }
      if (k == kKaucja && ((pos == 1 && byte != 0x20) || (pos == 2 && byte != 'S' && byte != 'Z')))
        return blad();
      // oczekiwana_ includes the command byte, so the frame ends when body_ reaches that length.
      if (body_.size() < oczekiwana_) return Result::NeedMore;
      stan_ = Stan::Poza;
      complete_ = true;
      return Result::Frame;
    }

    case Stan::DoLf:
      if (byte == ESC) return bladNowy();
      body_ += byte;
      // The '\n' stays at the end of the body.
      if (byte == '\n') {
        stan_ = Stan::Poza;
        complete_ = true;
        return Result::Frame;
      }
      // Without a '\n', the body may hold at most kMaksZmienna bytes, command byte included.
      if (body_.size() > kMaksZmienna) return blad();
      return Result::NeedMore;

    case Stan::DoPauzy:
      // The station waits for the reply to a tax number before it sends
      // anything else: an ESC here means the command was cut short.
      if (byte == ESC) return bladNowy();
      // Bytes keep accumulating, since only pauza() can end this frame.
      body_ += byte;
      if (body_.size() > kMaksZmienna) return blad();
      return Result::NeedMore;
  }
  return Result::Error;
}

}  // namespace vardum::fiscal::framing::elzabesc
