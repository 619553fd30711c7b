#pragma once

// Text and number clean-up shared by all windows. Texts are UTF-8; lengths
// count characters, not bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::util {

// Characters (code points) of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// Removes control characters and blanks at both ends.
std::string Trim(std::string_view text);

// The trimmed text read as a whole decimal number; 0 when it is not one
// ("23" gives 23; "zw" and "np" give 0).
int VatRate(std::string_view text);

// Keeps the characters 0-9.
std::string DigitsOnly(std::string_view text);
// Keeps 0-9 and the decimal separator ",".
std::string DigitsAndSeparator(std::string_view text);

// Left-pads with "0" to at least `minLength` characters.
std::string PadLeftZeros(std::string_view text, std::size_t minLength);
// Right-pads with blanks, or cuts, to exactly `length` characters.
std::string PadRight(std::string_view text, std::size_t length);
// Trims, then replaces each run of blanks by one blank.
std::string CollapseBlanks(std::string_view text);

// a + separator + b when both are non-empty, else a + b.
std::string Join(std::string_view a, std::string_view separator, std::string_view b);
// Folds the list with Join.
std::string JoinList(const std::vector<std::string>& parts, std::string_view separator);

// "<font color="c" size="n">text</font>"; the colour attribute is left out
// without a colour, the size attribute unless the size is above 0.
std::string HtmlFont(std::string_view text, std::string_view color = {}, int size = 0);

// Polish plural: |n| = 1 the first form; 11..19 the third; |n| mod 10 in
// 2..4 the second; otherwise the third.
std::string PolishPlural(long long n, std::string_view one, std::string_view twoToFour,
                         std::string_view many);

// Tagged values ("<!--ID:12]-->"): the text after the first occurrence of
// `tag` up to the next "]" (to the end without one), trimmed; `def` when the
// tag is missing.
std::string TaggedValue(std::string_view text, std::string_view tag, std::string_view def = {});
// The same as an integer; -1 when missing, empty or not a number.
long long TaggedInteger(std::string_view text, std::string_view tag);
// Index of the first line whose tagged value equals `value`; -1 if none.
int FindTagged(const std::vector<std::string>& lines, std::string_view tag, std::string_view value);

}  // namespace vardum::util
