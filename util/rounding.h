#pragma once

// Money and quantity rounding with the 0.5001 rule: a quotient whose fraction
// is at least 0.4999 rounds away from zero. Computed in long double.

namespace vardum::util {

long double RoundStep(long double x, long double step);
inline long double R2(long double x) { return RoundStep(x, 0.01L); }
inline long double R4(long double x) { return RoundStep(x, 0.0001L); }
// -1, 0 or 1 comparing a and b rounded to `step` with the same rule.
int CompareRounded(long double step, long double a, long double b);
// Whole grosze of an amount, rounded with R2's rule (the basket's rule).
long long ToGrosze(long double amount);
// Whole grosze of an amount, halves to the even neighbour (the card window
// and the payment terminals' frames), whatever rounding mode is current.
long long ToGroszeHalfEven(long double amount);

}  // namespace vardum::util
