/*
 * Runs IsPlausibleAmount over a table of amounts: 999999999999.99 passes and 1e12 fails, with
 * either sign, and the infinities and NaN fail too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/AmountBounds.h"

TEST(AmountBounds, RefusesOverflowNaNAndImplausibleMagnitudes) {
  const struct {
    double amount;
    bool plausible;
  } cases[] = {
      {0.0, true},
      {-45.10, true},
      {999999999999.99, true},
      {-999999999999.99, true},
      {1e12, false},
      {-1e12, false},
      {1e300, false},
      {-1e300, false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  // The amount is streamed so that a failure names its case, as all cases share this line.
  for (const auto& c : cases) EXPECT_EQ(IsPlausibleAmount(c.amount), c.plausible) << c.amount;
}
