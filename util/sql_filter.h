#pragma once

// Condition texts "column in (...)" for lists of values. Firebird limits an
// in-list, so every 251 values start a new in-list joined by " or ".

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::util {

// Values go into in-lists, trimmed, empty ones skipped. With `likeAllowed` a
// value holding "%" becomes a "column like '...'" part instead. With `quote`
// the in-list values are written as SQL strings (inner quotes doubled).
// Without `quote` every value must be a plain number: anything else throws
// std::invalid_argument, so that no outside text reaches the SQL unquoted.
// No values give "1=0".
std::string SqlListFilter(std::string_view column, const std::vector<std::string>& values, bool likeAllowed,
                          bool quote);
// Integer form: the numbers as text, both flags off.
std::string SqlListFilter(std::string_view column, const std::vector<long long>& values);

// A string as an SQL literal: in single quotes, inner quotes doubled.
std::string SqlQuote(std::string_view text);

}  // namespace vardum::util
