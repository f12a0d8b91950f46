// What the fields of the selected-transaction totals show: grouped counts, currency amounts
// with the sign in front, empty fields for nothing, and the difference only when both columns
// hold money.
#include <gtest/gtest.h>

#include <string>

#include "shell/core/TotalsFigures.h"

namespace {

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

TEST(TotalsFigures, AmountsShowTheCurrencyTextOfTheMagnitudeWithTheSignInFront) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {
      {300.0, "$300.00"},          {1234567.891, "$1,234,567.89"}, {-200.0, "-$200.00"},
      {0.0, ""},                   {1e-9, ""},                      {-1e-9, ""},
      {0.004, "$0.00"},            {-0.004, "$0.00"},               {-0.005, "-$0.01"},
      {0.1 + 0.2, "$0.30"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Text(FormatTotalsAmount(c.amount))) << c.amount;
}

TEST(TotalsFigures, AColumnShowsItsGroupedCountAndItsFourAmounts) {
  STotalsColumn payments;
  payments.count = 1234;
  payments.total = 40.0;
  payments.average = 20.0;
  payments.high = 30.0;
  payments.low = 10.0;
  const STotalsColumnTexts texts = FormatTotalsColumn(payments);
  EXPECT_EQ("1,234", Text(texts.count));
  EXPECT_EQ("$40.00", Text(texts.total));
  EXPECT_EQ("$20.00", Text(texts.average));
  EXPECT_EQ("$30.00", Text(texts.high));
  EXPECT_EQ("$10.00", Text(texts.low));

  // An empty column: count 0 and empty amounts.
  const STotalsColumnTexts none = FormatTotalsColumn(STotalsColumn());
  EXPECT_EQ("0", Text(none.count));
  EXPECT_EQ("", Text(none.total));
  EXPECT_EQ("", Text(none.low));
}

TEST(TotalsFigures, TheDifferenceShowsOnlyWhenBothColumnsHoldMoney) {
  STotalsColumn payments, deposits;
  payments.total = 300.0;
  EXPECT_FALSE(ShowsTotalsDifference(payments, deposits));
  deposits.total = 100.0;
  EXPECT_TRUE(ShowsTotalsDifference(payments, deposits));
  EXPECT_EQ("-$200.00", Text(FormatTotalsDifference(payments, deposits)));
  EXPECT_EQ("$200.00", Text(FormatTotalsDifference(deposits, payments)));
  // Summed in cents: 0.1 + 0.2 against 0.3 is no difference, and never "-$0.00".
  payments.total = 0.1 + 0.2;
  deposits.total = 0.3;
  EXPECT_EQ("$0.00", Text(FormatTotalsDifference(payments, deposits)));
  EXPECT_EQ("$0.00", Text(FormatTotalsDifference(deposits, payments)));
}

}  // namespace
