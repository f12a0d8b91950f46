/*
 * Checks the rules behind the stock dialogs: which missing value is reported, when a share count
 * draws a warning, and how fields are read and shown. The tests call free functions on plain
 * values and share no state.
 */
#include <gtest/gtest.h>

#include "investments/core/StockDialogRules.h"

TEST(StockDialogRules, TheLastMissingValueIsTheOneReported) {
  struct Case {
    const char* ticker;
    double shares, price, target;
    StockInputProblem expected;
  } cases[] = {
      {"AAPL", 10, 20, 25, kStockInputComplete},
      {"", 10, 20, 25, kStockInputNoTicker},
      {"", 0, 20, 25, kStockInputNoShares},
      {"AAPL", 0, 0, 0, kStockInputNoTargetPrice},  // every later check replaces an earlier one
      {"AAPL", 10, 0, 25, kStockInputNoSharePrice},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, CheckOpenPositionInput(c.ticker, c.shares, c.price, c.target)) << c.ticker << c.shares;
  }
  EXPECT_EQ(kStockInputComplete, CheckSaleInput(40, 24));
  EXPECT_EQ(kStockInputNoShares, CheckSaleInput(0, 24));
  EXPECT_EQ(kStockInputNoSellPrice, CheckSaleInput(0, 0));
  // Selling more than is held sells what is held.
  EXPECT_EQ(100.0, ClampSharesSold(150, 100));
  EXPECT_EQ(40.0, ClampSharesSold(40, 100));
}

// A warning needs at least one whole share plus a noticeable fraction: 0.5 has no whole part, and
// the 0.001 of 7.001 is too small to count.
TEST(StockDialogRules, PartialSharesWarnOnlyBesideWholeShares) {
  struct Case {
    double shares;
    bool warns;
  } cases[] = {{125.5, true}, {12.75, true}, {1125.25, true}, {5.25, true}, {1.5, true},
               {100, false}, {0.5, false}, {7.001, false}};
  for (const Case& c : cases) EXPECT_EQ(c.warns, HasPartialShares(c.shares)) << c.shares;
}

TEST(StockDialogRules, FieldTexts) {
  EXPECT_EQ("100", FormatClosedShares(100));
  EXPECT_EQ("12.50", FormatClosedShares(12.5));
  EXPECT_EQ("-$250.50", FormatSignedMoney(-250.5));
  EXPECT_EQ("$1,234.00", FormatSignedMoney(1234));
  // The amount rounds to zero, so the minus sign goes too.
  EXPECT_EQ("$0.00", FormatSignedMoney(-0.001));
  EXPECT_EQ(12.5, ReadNumberField("12.5"));
  EXPECT_EQ(0.0, ReadNumberField(""));
  EXPECT_EQ(0.0, ReadNumberField("abc"));
  EXPECT_EQ("MSFT", UpperTicker("msft"));
  EXPECT_EQ("BRK.B", UpperTicker("brk.b"));
}
