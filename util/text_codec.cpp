/*
 * Converts between UTF-8 and single-byte code pages using 128-entry tables for the bytes
 * 0x80–0xFF. Bytes below 0x80 pass through unchanged in both directions. Encoding looks each
 * character up in a reverse map, while decoding indexes the table directly. One convert routine
 * serves strict and lenient encoding; they differ only in whether a failure throws EncodingError
 * or writes '?'.
 */
#include "util/text_codec.h"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "platform/code_pages.h"

namespace vardum::util {
namespace {

const char16_t* highTable(CodePage cp) {
  switch (cp) {
    case CodePage::Windows1250:
      return platform::kWindows1250High;
    case CodePage::Iso8859_2:
      return platform::kIso8859_2High;
    case CodePage::UsAscii:
      // US-ASCII has no upper half, so there is no table and every byte from 0x80 up decodes to
      // U+FFFD.
      return nullptr;
  }
  return nullptr;
}

const char* codePageName(CodePage cp) {
  switch (cp) {
    case CodePage::Windows1250:
      return "Windows-1250";
    case CodePage::Iso8859_2:
      return "ISO-8859-2";
    case CodePage::UsAscii:
      return "US-ASCII";
  }
  return "?";
}

// Reverse look-up: Unicode code point -> byte of the code page.
const std::unordered_map<char32_t, unsigned char>& reverseTable(CodePage cp) {
  static const auto build = [](const char16_t* table) {
    std::unordered_map<char32_t, unsigned char> map;
    if (table != nullptr) {
      for (int i = 0; i < 128; ++i) {
        // Table entries of U+FFFD mark bytes the code page leaves undefined. Skipping them keeps
        // U+FFFD from encoding to one of those bytes. If two bytes hold the same character,
        // emplace keeps the first, lower byte.
        if (table[i] != 0xFFFD) map.emplace(table[i], static_cast<unsigned char>(0x80 + i));
      }
    }
    return map;
  };
  // These are function-local statics, so the first call builds both maps, whatever code page it
  // asks for, and later calls reuse them.
  static const std::unordered_map<char32_t, unsigned char> win = build(platform::kWindows1250High);
  static const std::unordered_map<char32_t, unsigned char> iso = build(platform::kIso8859_2High);
  static const std::unordered_map<char32_t, unsigned char> none;
  switch (cp) {
    case CodePage::Windows1250:
      return win;
    case CodePage::Iso8859_2:
      return iso;
    case CodePage::UsAscii:
      return none;
  }
  return none;
}

std::string convert(std::string_view utf8, CodePage cp, bool strict) {
  const auto& reverse = reverseTable(cp);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // `start` is kept for the error message, because nextCodePoint moves pos.
    const std::size_t start = pos;
    char32_t ch = 0;
    if (!platform::nextCodePoint(utf8, pos, ch)) {
      if (strict) {
        throw EncodingError("malformed UTF-8 at byte " + std::to_string(start));
      }
      // Lenient mode writes '?' and carries on from wherever nextCodePoint left pos.
      out += '?';
      continue;
    }
    // The range below 0x80 is the same in all three code pages and in UTF-8.
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    const auto it = reverse.find(ch);
    if (it != reverse.end()) {
      out += static_cast<char>(it->second);
      continue;
    }
    if (strict) {
      char code[16];
      // %04X pads to at least four hex digits, so U+00E9 prints in that form and code points above
      // U+FFFF print with more digits.
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
      throw EncodingError(std::string("character ") + code + " cannot be written in " + codePageName(cp));
    }
    out += '?';
  }
  return out;
}

}  // namespace

std::string fromUtf8(std::string_view utf8, CodePage cp) { return convert(utf8, cp, true); }

std::string fromUtf8Lossy(std::string_view utf8, CodePage cp) { return convert(utf8, cp, false); }

std::string toUtf8(std::string_view bytes, CodePage cp) {
  const char16_t* table = highTable(cp);
  std::string out;
  // The reserve adds a quarter, since upper-half bytes grow to several UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // b - 0x80 indexes the 128-entry table. Entries of U+FFFD come through as U+FFFD, the same
      // as every upper-half byte without a table.
      platform::appendUtf8(out, table != nullptr ? char32_t{table[b - 0x80]} : char32_t{0xFFFD});
    }
  }
  return out;
}

}  // namespace vardum::util
