#pragma once

// Single-byte code page tables and UTF-8 primitives. The conversions of
// util/text_codec.h are built on these; the ini reader uses them to take old
// Windows-1250 files.

#include <string>
#include <string_view>

namespace vardum::platform {

// Unicode of the bytes 0x80..0xFF (index byte - 0x80); U+FFFD where undefined.
extern const char16_t kWindows1250High[128];
extern const char16_t kIso8859_2High[128];

// Decodes the code point starting at `pos` and advances `pos`. Returns false
// for a malformed sequence (overlong forms, surrogates, values above U+10FFFF,
// truncated sequences); `pos` then moves past the first byte only.
bool nextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& cp);
void appendUtf8(std::string& out, char32_t cp);
bool isValidUtf8(std::string_view text);

// Windows-1250 bytes to UTF-8 (undefined bytes become U+FFFD).
std::string windows1250ToUtf8(std::string_view bytes);

}  // namespace vardum::platform
