/*
 * Encodes bytes as standard base64, optionally wrapped into CR LF lines, and decodes them back.
 * Decoding first drops whitespace and records the byte offset where each remaining character
 * began, so an error can quote the whole character. It then checks that the length is a multiple
 * of 4, strips up to two trailing "=" and feeds 6-bit values through a bit buffer.
 */
#include "util/base64.h"

#include <vector>

#include "platform/code_pages.h"

namespace vardum::util {
namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives an alphabet character's 6-bit value, or -1 for anything else, "=" included.
int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// `at` is a byte offset; nextCodePoint moves `end` past the character, and an invalid sequence is
// quoted as its single byte.
[[noreturn]] void badCharacter(std::string_view text, std::size_t at) {
  // The whole character, also when it takes several bytes of UTF-8.
  std::size_t end = at;
  char32_t cp = 0;
  if (!platform::nextCodePoint(text, end, cp)) end = at + 1;
  throw Base64Error("Nieprawidłowy znak '" + std::string(text.substr(at, end - at)) + "'.");
}

}  // namespace

std::string Base64Encode(std::string_view bytes, int lineLength) {
  std::string plain;
  plain.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    // Missing bytes count as zero, and the one or two output characters they would produce become
    // "=". For example, "M" (0x4D) encodes as "TQ==".
    const unsigned triple = (b0 << 16) | (b1 << 8) | b2;
    plain += kAlphabet[(triple >> 18) & 63];
    plain += kAlphabet[(triple >> 12) & 63];
    plain += i + 1 < bytes.size() ? kAlphabet[(triple >> 6) & 63] : '=';
    plain += i + 2 < bytes.size() ? kAlphabet[triple & 63] : '=';
  }
  if (lineLength <= 0) return plain;
  std::string out;
  const auto line = static_cast<std::size_t>(lineLength);
  // CR LF goes only between chunks, so the last line may be shorter and no break trails the
  // output.
  for (std::size_t i = 0; i < plain.size(); i += line) {
    if (i > 0) out += "\r\n";
    out += plain.substr(i, line);
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  // Characters, not bytes: a letter such as "ż" counts once.
  std::string chars;  // ASCII characters; 0x80 stands for any other character
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    char32_t cp = 0;
    // Invalid UTF-8 becomes U+FFFD and every non-ASCII character is stored as one 0x80 byte, which
    // valueOf later rejects.
    if (!platform::nextCodePoint(text, i, cp)) cp = 0xFFFD;
    if (cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n') continue;
    chars += cp < 0x80 ? static_cast<char>(cp) : '\x80';
    positions.push_back(start);
  }
  if (chars.size() % 4 != 0) throw Base64Error(kBase64LengthError);
  std::size_t padding = 0;
  while (padding < 2 && padding < chars.size() && chars[chars.size() - 1 - padding] == '=') ++padding;
  std::string out;
  out.reserve(chars.size() / 4 * 3);
  unsigned buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i + padding < chars.size(); ++i) {
    const int v = valueOf(chars[i]);
    if (v < 0) badCharacter(text, positions[i]);
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    // A byte is emitted as soon as 8 bits have gathered. Only the low bits are read, so older bits
    // shifting out of `buffer` do no harm. With "TQ==", T and Q give 12 bits, which yield 0x4D and
    // leave 4 bits that are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace vardum::util
