/*
 * Tests the choice of investment accounts for a report: which ones are offered, how a choice is
 * written as text, and how it grows. The first two tests use a small book of accounts, the last a
 * bare list of identifiers.
 */
#include "reports/core/AccountSelection.h"

#include <gtest/gtest.h>

#include "reports/core/tests/ChartTestBook.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

TEST(AccountSelectionTest, OnlyActiveInvestmentAccountsAreOffered) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t broker = book.Account("Broker", CAccountEntry::kInvestment);
  book.Account("Checking", 0);
  const int64_t old = book.Account("Old Broker", CAccountEntry::kInvestment);
  const int64_t pension = book.Account("Pension", CAccountEntry::kInvestment);
  // Deactivated only after all accounts exist, so the expected list also shows that the inactive
  // one is skipped without ending the search: Pension, added later, is still offered.
  book.accounts.Find(old)->Active = false;
  std::vector<int64_t> offered;
  for (const CAccountEntry* a : SelectableInvestmentAccounts(&book)) offered.push_back(a->ID);
  EXPECT_EQ((std::vector<int64_t>{broker, pension}), offered);
  EXPECT_TRUE(SelectableInvestmentAccounts(nullptr).empty());
}

TEST(AccountSelectionTest, TextNamesTheChosenInOrderAndStopsAtAnUnknownAccount) {
  ChartTestBook book;
  ASSERT_TRUE(book.ok);
  const int64_t a = book.Account("Broker", CAccountEntry::kInvestment);
  const int64_t b = book.Account("Pension", CAccountEntry::kInvestment);
  const int64_t c = book.Account("College Fund", CAccountEntry::kInvestment);
  struct Case {
    std::vector<int64_t> chosen;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{c, a, b}, "College Fund, Broker, Pension"},
      {{a, 999, c}, "Broker"},
      {{999, a}, ""},
  };
  // No account has the identifier 999. After Broker it ends the text without a trailing comma, and
  // in first place it leaves the text empty.
  for (const Case& k : cases) EXPECT_EQ(k.text, Narrow(AccountSelectionText(k.chosen, &book)));
}

TEST(AccountSelectionTest, AnIdentifierIsChosenOnceInTheOrderOfFirstChoice) {
  std::vector<int64_t> chosen;
  EXPECT_TRUE(AddToAccountSelection(&chosen, 5));
  EXPECT_TRUE(AddToAccountSelection(&chosen, 3));
  // Refusing the second 5 must also leave it in first place, not move it behind 3.
  EXPECT_FALSE(AddToAccountSelection(&chosen, 5));
  EXPECT_EQ((std::vector<int64_t>{5, 3}), chosen);
}

}  // namespace
