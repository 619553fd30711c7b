/*
 * Builds SQL condition texts from value lists. Each value is trimmed and then goes either to a
 * like-part or to an in-list. An in-list closes after kMaxInListValues entries and the next one is
 * joined with " or ". The like-parts come after the in-lists, inside one outer parenthesis.
 */
#include "util/sql_filter.h"

#include "util/text.h"

namespace vardum::util {
namespace {

constexpr int kMaxInListValues = 251;

// Accepts an optional sign, digits and at most one point, with at least one digit required: "-",
// "." and "" fail, while ".5" and "5." pass.
bool isPlainNumber(std::string_view v) {
  std::size_t pos = 0;
  if (pos < v.size() && (v[pos] == '-' || v[pos] == '+')) ++pos;
  bool digits = false;
  bool point = false;
  for (; pos < v.size(); ++pos) {
    if (v[pos] >= '0' && v[pos] <= '9') {
      digits = true;
    } else if (v[pos] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::string SqlQuote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // Each quote is doubled: it's becomes 'it''s'.
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string SqlListFilter(std::string_view column, const std::vector<std::string>& values, bool likeAllowed,
                          bool quote) {
  if (values.empty()) return "1=0";
  const std::string col(column);
  std::string result = "(" + col + " in (";
  std::string likePart;
  int inCurrent = 0;
  int inTotal = 0;
  for (const std::string& raw : values) {
    const std::string value = Trim(raw);
    if (value.empty()) continue;
    if (likeAllowed && value.find('%') != std::string::npos) {
      likePart += " or " + col + " like " + SqlQuote(value);
      continue;
    }
    if (!quote && !isPlainNumber(value)) {
      throw std::invalid_argument("value is not a number: " + value);
    }
    // A full list opens a new in-list for the next value, so 252 values give 251 in the first list
    // and 1 in a second.
    if (inCurrent == kMaxInListValues) {
      result += ") or " + col + " in (";
      inCurrent = 0;
    } else if (inCurrent > 0) {
      result += ",";
    }
    result += quote ? SqlQuote(value) : value;
    ++inCurrent;
    ++inTotal;
  }
  if (inTotal == 0 && likePart.empty()) return "1=0";
  // With only like-parts, substr(4) drops the leading " or " of the first one, giving "(col like
  // 'a%' or col like 'b%')".
  if (inTotal == 0) return "(" + likePart.substr(4) + ")";
  if (likePart.empty()) return result + "))";
  // With both kinds: "(col in (1,2) or col like 'a%')".
  return result + ")" + likePart + ")";
}

std::string SqlListFilter(std::string_view column, const std::vector<long long>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const long long v : values) texts.push_back(std::to_string(v));
  return SqlListFilter(column, texts, false, false);
}

}  // namespace vardum::util
