#pragma once

// Base64 with the standard alphabet and "=" padding.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vardum::util {

// Carries the Polish message shown to the operator.
class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kBase64LengthError = "Nieprawidłowa długość danych wejściowych.";

// With a line length above 0, CR LF follows every full line except at the end.
std::string Base64Encode(std::string_view bytes, int lineLength = 0);
// Blanks, tabs and line breaks are ignored. Throws Base64Error with
// "Nieprawidłowa długość danych wejściowych." when the remaining characters
// are not a multiple of 4, and "Nieprawidłowy znak 'c'." for a character
// outside the alphabet ("=" counts only as one of the last two).
std::string Base64Decode(std::string_view text);

}  // namespace vardum::util
