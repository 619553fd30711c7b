#include "util/rounding.h"

#include <cfenv>
#include <cmath>

namespace vardum::util {
namespace {

// For decimal steps (0.01, 0.0001, ...) the reciprocal is a whole number;
// multiplying and dividing by it keeps results at the closest long double to
// the decimal value instead of carrying the binary error of the step.
long double wholeReciprocal(long double step) {
  if (step <= 0.0L) return 0.0L;
  const long double inv = 1.0L / step;
  const long double whole = std::round(inv);
  if (whole >= 1.0L && std::fabs(inv - whole) <= whole * 1e-12L) return whole;
  return 0.0L;
}

long double quotient(long double x, long double step, long double inv) {
  return inv != 0.0L ? x * inv : x / step;
}

// Whole number of steps with the 0.5001 rule: away from zero once the
// fraction reaches 0.4999.
long double stepCount(long double q) { return q >= 0.0L ? std::trunc(q + 0.5001L) : std::trunc(q - 0.5001L); }

}  // namespace

long double RoundStep(long double x, long double step) {
  if (step == 0.0L) return x;
  const long double inv = wholeReciprocal(step);
  const long double n = stepCount(quotient(x, step, inv));
  return inv != 0.0L ? n / inv : n * step;
}

int CompareRounded(long double step, long double a, long double b) {
  if (step == 0.0L) return a < b ? -1 : (a > b ? 1 : 0);
  const long double inv = wholeReciprocal(step);
  const long double na = stepCount(quotient(a, step, inv));
  const long double nb = stepCount(quotient(b, step, inv));
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

long long ToGrosze(long double amount) { return static_cast<long long>(stepCount(amount * 100.0L)); }

long long ToGroszeHalfEven(long double amount) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long long g = std::llrint(amount * 100.0L);
  std::fesetround(mode);
  return g;
}

}  // namespace vardum::util
