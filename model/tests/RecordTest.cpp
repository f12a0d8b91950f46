/*
 * Checks the record classes in memory: their defaults, what Reset leaves alone, and the small
 * questions they answer about themselves. No database is opened; where a record needs a payee
 * name, FakeHost supplies it from its map.
 */
#include <gtest/gtest.h>

#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/StockClosedPositionEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/FakeHost.h"

TEST(RecordTest, NewRecordsHoldTheirDefaults) {
  // The clock is read before and after construction, so the default ServiceDate must fall between
  // the two readings.
  const int64_t before = GetCurrentFileTime();
  CTransactionEntry t;
  EXPECT_EQ(-1, t.ID);
  EXPECT_EQ(-1, t.PayeeID);
  EXPECT_EQ(-1, t.CategoryID);
  EXPECT_EQ(-1, t.AccountID);
  EXPECT_EQ(0, t.FitID);
  EXPECT_EQ(0, t.Check);
  EXPECT_EQ(0, t.TransactionType);
  EXPECT_GE(t.ServiceDate, before);
  EXPECT_LE(t.ServiceDate, GetCurrentFileTime());

  CMemorizedTransactionEntry m;
  EXPECT_EQ(2, m.PeriodType);
  EXPECT_EQ(0, m.TwiceAMonthType);
  EXPECT_EQ(-1, m.PayeeID);

  CBudgetItem b;
  EXPECT_EQ(-1, b.CategoryID);
  EXPECT_EQ(1, b.ItemType);

  CAccountEntry a;
  EXPECT_TRUE(a.Active);
  EXPECT_EQ(0, a.AccountType);
  EXPECT_FALSE(CCategoryEntry().HasExclusions());
}

TEST(RecordTest, ResetKeepsIdentityAndCachedPayee) {
  CStockClosedPositionEntry c;
  c.ID = 7;
  c.Shares = 10.5;
  c.DaysHeld = 30;
  c.Notes = "x";
  c.Reset();
  EXPECT_EQ(7, c.ID);
  EXPECT_EQ(0.0, c.Shares);
  EXPECT_EQ(0, c.DaysHeld);
  EXPECT_TRUE(c.Notes.IsEmpty());

  CTransactionEntry t;
  t.ID = 3;
  t.PayeeName = "kept";
  t.Amount = 5.0;
  // Reset clears the amount but leaves ID and PayeeName, so a record reused for another row
  // carries the earlier ones until they are assigned.
  t.Reset();
  EXPECT_EQ(3, t.ID);
  EXPECT_EQ(0.0, t.Amount);
  EXPECT_TRUE(t.PayeeName == CKeelString("kept"));
}

TEST(RecordTest, AssetAccountsByType) {
  // Types 0 to 2 count as assets; the other values tried, including -1, do not.
  const struct {
    int32_t type;
    bool asset;
  } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {-1, false}};
  for (const auto& c : cases) {
    CAccountEntry a;
    a.AccountType = c.type;
    EXPECT_EQ(c.asset, a.IsAssetAccount()) << c.type;
  }
}

TEST(RecordTest, ActiveDuringCountsEqualInstants) {
  CAccountEntry a;
  // The account is active from 1000 to 2000 with both ends included, and a period counts if it
  // overlaps that span.
  a.CreationTime = 1000;
  a.LatestTransactionDate = 2000;
  EXPECT_TRUE(a.IsActiveDuring(500, 1000));    // ends exactly at creation
  EXPECT_TRUE(a.IsActiveDuring(2000, 3000));   // starts exactly at the last transaction
  EXPECT_FALSE(a.IsActiveDuring(100, 999));    // ends before creation
  EXPECT_FALSE(a.IsActiveDuring(2001, 3000));  // starts after the last transaction
}

TEST(RecordTest, AnyClearedFlagIsAnExclusion) {
  for (int i = 0; i < 7; ++i) {
    // A fresh entry in each round means that exactly one flag is cleared, so each flag has to
    // count by itself.
    CCategoryEntry c;
    bool* flags[] = {&c.IncludeIncome, &c.IncludeWorth, &c.IncludeInvestment, &c.IncludePayee,
                     &c.IncludeTotal,  &c.IncludeBudget, &c.IncludeReports};
    *flags[i] = false;
    EXPECT_TRUE(c.HasExclusions()) << i;
  }
}

TEST(RecordTest, PayeeNameComesFromTheHostEveryTime) {
  FakeHost host;
  host.payees[4] = "Grocer";
  CTransactionEntry t;
  t.PayeeID = 4;
  EXPECT_TRUE(t.GetPayeeName(nullptr).IsEmpty());
  EXPECT_TRUE(t.GetPayeeName(&host) == CKeelString("Grocer"));
  // The same record must show the new name, which it could not do if it returned a name remembered
  // from the first call.
  host.payees[4] = "Baker";
  EXPECT_TRUE(t.GetPayeeName(&host) == CKeelString("Baker"));
  t.PayeeID = 9;
  EXPECT_TRUE(t.GetPayeeName(&host).IsEmpty());

  CMemorizedTransactionEntry m;
  m.PayeeID = 4;
  EXPECT_TRUE(m.GetPayeeName(&host) == CKeelString("Baker"));
  EXPECT_TRUE(m.GetPayeeName(nullptr).IsEmpty());
}
