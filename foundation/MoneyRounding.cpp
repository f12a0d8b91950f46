#include "foundation/MoneyRounding.h"

#include <cfloat>
#include <cmath>

double RoundToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  const double magnitude = std::fabs(amount);
  const double scaled = magnitude * 100.0;
  if (scaled >= 4503599627370496.0) return amount;  // 2^52: no fraction left to round
  double cents = std::floor(scaled);
  const double fraction = scaled - cents;
  // The decimal the amount was written as differs from its double, and the product by 100
  // adds a rounding of its own: together at most a few units in the last place of the scaled
  // value. A fraction that close to one half was written as an exact half.
  const double tolerance = 4.0 * DBL_EPSILON * (scaled > 1.0 ? scaled : 1.0);
  if (fraction >= 0.5 - tolerance) cents += 1.0;
  if (cents == 0.0) return 0.0;
  const double rounded = cents / 100.0;
  return amount < 0 ? -rounded : rounded;
}
