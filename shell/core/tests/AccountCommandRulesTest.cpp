/*
 * Checks that the account type list is ordered by type code and that an edit is refused only when
 * it changes the type of an account that has transactions.
 */
#include <gtest/gtest.h>

#include "shell/core/AccountCommandRules.h"

namespace {

TEST(AccountCommandRulesTest, ListPositionIsTheTypeCode) {
  // A type's position doubles as its code, so reordering the choices fails here.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(i, kAccountTypeChoices[i].type);
  EXPECT_EQ(6030, kAccountTypeChoices[4].stringId);  // "Loan"
}

TEST(AccountCommandRulesTest, OnlyAChangedTypeOnAnAccountWithTransactionsIsRefused) {
  const struct {
    int32_t from, to;
    bool hasTransactions;
    EAccountEditCheck expected;
  } cases[] = {
      {4, 3, false, kAccountEditAccepted},
      {4, 4, true, kAccountEditAccepted},
      {0, 3, true, kAccountTypeLocked},
      {2, 0, true, kAccountTypeLocked},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, CheckAccountEdit(c.from, c.to, c.hasTransactions)) << c.from << c.to;
}

}  // namespace
