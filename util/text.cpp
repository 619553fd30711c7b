/*
 * UTF-8 text helpers. Character counts walk the text one code point at a time through
 * platform::nextCodePoint, so padding and cutting work in characters. Trimming and the digit
 * filters work byte by byte. TaggedValue's scan for a tag is also used by the integer and
 * line-search forms.
 */
#include "util/text.h"

#include "platform/code_pages.h"
#include "platform/ini_file.h"
#include "util/formats.h"

namespace vardum::util {
namespace {

// Byte offset of the character number `count` (or the size when shorter).
std::size_t byteOffsetOfChar(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  char32_t cp = 0;
  // The loop stops at the end of the text, so a count past the last character gives the byte size.
  for (std::size_t i = 0; i < count && pos < text.size(); ++i) platform::nextCodePoint(text, pos, cp);
  return pos;
}

// Every byte up to 0x20 counts, so tabs, CR and LF as well as spaces. UTF-8 lead and continuation
// bytes are at least 0x80, so trimming never cuts a multibyte character.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t pos = 0;
  std::size_t count = 0;
  char32_t cp = 0;
  while (pos < text.size()) {
    platform::nextCodePoint(text, pos, cp);
    ++count;
  }
  return count;
}

std::string Trim(std::string_view text) {
  while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
  return std::string(text);
}

int VatRate(std::string_view text) {
  const auto value = platform::parseInteger(Trim(text));
  // A number outside the int range gives 0, just as a text parseInteger rejects does.
  if (!value || *value < -2147483647LL || *value > 2147483647LL) return 0;
  return static_cast<int>(*value);
}

std::string DigitsOnly(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

std::string DigitsAndSeparator(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || c == kDecimalSeparator) out += c;
  }
  return out;
}

std::string PadLeftZeros(std::string_view text, std::size_t minLength) {
  const std::size_t length = Utf8Length(text);
  // Example: "7" with minLength 3 gives "007". The character count, not the byte count, decides
  // the padding.
  return length >= minLength ? std::string(text) : std::string(minLength - length, '0') + std::string(text);
}

std::string PadRight(std::string_view text, std::size_t length) {
  const std::size_t current = Utf8Length(text);
  // The cut goes to the byte offset of the length-th character, so a multibyte character is never
  // split: "żółw" cut to 2 keeps "żó", which is 4 bytes.
  if (current >= length) return std::string(text.substr(0, byteOffsetOfChar(text, length)));
  return std::string(text) + std::string(length - current, ' ');
}

std::string CollapseBlanks(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string out;
  for (const char c : trimmed) {
    // Only spaces collapse. A tab inside the text stays, because control characters are removed
    // only at the ends.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::string Join(std::string_view a, std::string_view separator, std::string_view b) {
  // Example: Join("a", ", ", "") gives "a", and Join("", ", ", "b") gives "b".
  if (!a.empty() && !b.empty()) return std::string(a) + std::string(separator) + std::string(b);
  return std::string(a) + std::string(b);
}

std::string JoinList(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  // Empty parts add no separator: {"a", "", "b"} with ", " goes "a", then "a", then "a, b".
  for (const auto& part : parts) out = Join(out, separator, part);
  return out;
}

std::string HtmlFont(std::string_view text, std::string_view color, int size) {
  std::string out = "<font ";
  if (!color.empty()) out += "color=\"" + std::string(color) + "\"";
  if (size > 0) out += " size=\"" + std::to_string(size) + "\"";
  out += ">";
  // The text is inserted as it is, with no escaping, so callers pass text that is already HTML.
  out += text;
  out += "</font>";
  return out;
}

std::string PolishPlural(long long n, std::string_view one, std::string_view twoToFour,
                         std::string_view many) {
  const unsigned long long a =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  if (a == 1) return std::string(one);
  // The teens are checked before the last digit: 12 gives `many` even though it ends in 2, while
  // 22 gives `twoToFour`. 21 also gives `many`, because only exactly 1 gives `one`.
  if (a >= 11 && a <= 19) return std::string(many);
  const auto last = a % 10;
  if (last >= 2 && last <= 4) return std::string(twoToFour);
  return std::string(many);
}

std::string TaggedValue(std::string_view text, std::string_view tag, std::string_view def) {
  if (tag.empty()) return std::string(def);
  const auto at = text.find(tag);
  if (at == std::string_view::npos) return std::string(def);
  const std::string_view rest = text.substr(at + tag.size());
  // Example: "<!--ID:12]-->" with tag "ID:" gives "12". Without a "]", the rest of the text up to
  // the end is trimmed and returned.
  return Trim(rest.substr(0, rest.find(']')));
}

long long TaggedInteger(std::string_view text, std::string_view tag) {
  const auto value = platform::parseInteger(TaggedValue(text, tag, {}));
  // -1 is returned both for a missing tag and for a value that is not a number, so a stored -1
  // looks the same as either.
  return value ? *value : -1;
}

int FindTagged(const std::vector<std::string>& lines, std::string_view tag, std::string_view value) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The find check comes first, so a line without the tag never matches, even when `value`
    // equals the empty default.
    if (lines[i].find(tag) != std::string::npos && TaggedValue(lines[i], tag) == value)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace vardum::util
