// Amounts rounded to cents as they are stored.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/MoneyRounding.h"

TEST(MoneyRoundingTest, RoundsHalfAwayFromZeroAtTheWrittenDecimal) {
  // A double often lies just beside the decimal that was written: 1.005 is stored as about
  // 1.00499999999999989, yet must give 1.01. The tolerance for this has to stay small, since
  // 12.34499 must still give 12.34.
  const struct {
    double amount;
    double cents;
  } cases[] = {
      {12.345, 12.35},   {-12.345, -12.35}, {0.005, 0.01},      {-0.005, -0.01},
      {1.005, 1.01},     {2.675, 2.68},     {1.115, 1.12},      {8.345, 8.35},
      {12.344, 12.34},   {12.3449, 12.34},  {12.34499, 12.34},  {-12.3449, -12.34},
      {100.0, 100.0},    {7.9, 7.9},        {0.1 + 0.2, 0.3},   {92.1, 92.1},
      {1234567.895, 1234567.9}, {-99999999.995, -100000000.0},  {0.004, 0.0},
      {123456789.125, 123456789.13},
  };
  // EXPECT_EQ compares exactly, so the result must be the very double that the literal gives.
  for (const auto& c : cases) EXPECT_EQ(c.cents, RoundToCents(c.amount)) << c.amount;
}

TEST(MoneyRoundingTest, ZeroIsPositiveAndUnroundableValuesPassThrough) {
  // The sign bit is asked for because -0.0 == 0.0 holds and a comparison would not show it.
  EXPECT_FALSE(std::signbit(RoundToCents(-0.004)));
  EXPECT_FALSE(std::signbit(RoundToCents(-0.0)));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(inf, RoundToCents(inf));
  EXPECT_EQ(-inf, RoundToCents(-inf));
  EXPECT_TRUE(std::isnan(RoundToCents(std::nan(""))));
  EXPECT_EQ(1e300, RoundToCents(1e300));
}

// Rounding what was already rounded changes nothing, so a row saved again keeps its amount.
TEST(MoneyRoundingTest, IsStableOnWholeCents) {
  for (long long c = -200000; c <= 200000; c += 7) {
    const double amount = static_cast<double>(c) / 100.0;
    EXPECT_EQ(amount, RoundToCents(amount)) << c;
    // 0.004 is less than half a cent, so the inner call returns to c cents, also below zero:
    // -1999.996 gives -2000.00.
    EXPECT_EQ(amount, RoundToCents(RoundToCents(amount + 0.004)));
  }
}
