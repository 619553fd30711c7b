#pragma once

// Conversions between the program's UTF-8 text and the single-byte code pages
// that the database (Windows-1250), the fiscal printers (Windows-1250) and the
// card terminals (ISO-8859-2, US-ASCII) speak. Our own tables: Qt 6 has no
// converters for these code pages.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vardum::util {

enum class CodePage { Windows1250, Iso8859_2, UsAscii };

// Thrown when a character cannot be represented in the target code page.
class EncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict: throws EncodingError for a character the code page cannot hold
// and for malformed UTF-8.
std::string fromUtf8(std::string_view utf8, CodePage cp);
// Lenient: replaces what the code page cannot hold by '?'.
std::string fromUtf8Lossy(std::string_view utf8, CodePage cp);
// Bytes of the code page to UTF-8; undefined bytes become U+FFFD.
std::string toUtf8(std::string_view bytes, CodePage cp);

inline std::string toCp1250(std::string_view utf8) { return fromUtf8(utf8, CodePage::Windows1250); }
inline std::string fromCp1250(std::string_view bytes) { return toUtf8(bytes, CodePage::Windows1250); }

}  // namespace vardum::util
