/*
 * Pins the exact text shown in stock cells and fields, and the handling of ratios that have no
 * value. Such a ratio leaves StockRatio as NaN; the percent formatter turns it into an empty text,
 * and FiniteOrZero turns it into 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "investments/core/StockFormats.h"

TEST(StockFormats, CellTexts) {
  struct Case {
    std::string got;
    const char* expected;
  } cases[] = {
      {FormatShares(100.0), "100"},
      {FormatShares(0.5), "0.500"},
      {FormatShares(7.004), "7"},
      {FormatShares(12.005), "12"},
      {FormatShares(125.5), "125.500"},
      {FormatPrice3(12.5), "$12.50"},
      {FormatPrice3(12.345), "$12.345"},
      {FormatPrice3(12.3), "$12.30"},
      {FormatPrice3(1234.5), "$1234.50"},
      {FormatStockMoney(1234.5), "$1,234.50"},
      {FormatStockMoney(-250.5), "$-250.50"},
      {FormatStockMoney(-0.004), "$0.00"},
      {FormatRatioPercent(0.95), "95.00%"},
      {FormatRatioPercent(0.075, false), "        7.50%"},  // twelve wide before the "%"
      {FormatRatioPercent(std::nan("")), ""},
      {FormatRatioPercent(StockRatio(5.0, 0.0)), ""},
      {FormatPercentField(7.5), "        7.50%"},
      {FormatNumberField(1500.0, 2), "1500.00"},
      {FormatNumberField(0.0, 2), ""},
      {FormatNumberField(10.125, 3), "10.125"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(StockFormats, RatiosWithoutDivisorHaveNoValue) {
  EXPECT_TRUE(std::isnan(StockRatio(1.0, 0.0)));
  // A divisor this close to zero counts as zero, instead of giving a ratio of about 1e9.
  EXPECT_TRUE(std::isnan(StockRatio(1.0, 1e-9)));
  EXPECT_EQ(0.5, StockRatio(1.0, 2.0));
  EXPECT_EQ(0.0, FiniteOrZero(StockRatio(1.0, 0.0)));
  EXPECT_EQ(0.0, FiniteOrZero(INFINITY));
}

TEST(StockFormats, CleanDisplayText) {
  struct Case {
    const char* in;
    bool result;
    const char* out;
  } cases[] = {
      {"AT&amp;t", true, "AT&T"},
      {"  Big\r\nBlue\nCorp \t", true, "Big Blue Corp"},
      {"&amp;co", true, "&co"},  // the "&" is the first character: nothing is raised
      {"A&b", true, "A&b"},      // nothing decoded: nothing is raised
      {" \r\n ", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    // The text is edited in place, and the result says whether anything is left after trimming.
    CKeelString text(c.in);
    EXPECT_EQ(c.result, CleanDisplayText(&text)) << c.in;
    EXPECT_EQ(c.out, NarrowText(text)) << c.in;
  }
}
