/*
 * Checks how recurring payments and deposits get their next due date, their due state and their
 * expected amount, and how they are stored. The next due date is computed from the last service
 * date, the period code and, for twice-monthly schedules, a rule number. Amounts are not kept with
 * a schedule but looked up in an index built from past transactions. The store test joins these:
 * it computes a date, saves it through SetLastServiceDate and starts the next step from the
 * updated entry.
 */
#include <gtest/gtest.h>

#include "accounts/core/ScheduleDates.h"
#include "accounts/core/ScheduledAmounts.h"
#include "accounts/core/tests/LedgerTestSupport.h"
#include "foundation/tests/TimeZoneScope.h"
#include "model/AccountEntry.h"
#include "model/MemorizedTransactionEntry.h"

namespace {

// The service date in from is year, month, day; due is the expected local date and time as text.
// twice matters only for period 3.
struct DueCase {
  int32_t period, twice;
  int from[3];
  const char* due;
};

CMemorizedTransactionEntry Scheduled(int64_t accountId, int64_t payeeId, const char* payee,
                                     int64_t categoryId) {
  CMemorizedTransactionEntry s;
  s.AccountID = accountId;
  s.PayeeID = payeeId;
  s.PayeeName = payee;
  s.CategoryID = categoryId;
  return s;
}

}  // namespace

TEST(ScheduleDates, NextDueDateForEveryPeriod) {
  // The due hours are local times in the zone the table was written for, where the spring clock
  // change moves the weekly hour.
  const TimeZoneScope zone(kTestTimeZone);
  // Month-based periods keep the day and cut it to the length of the target month: 30 November
  // plus three months is 28 or 29 February. Since only the last date is known, a cut day is not
  // restored, and 28 February leads to 28 March even if the schedule began on the 31st. These
  // steps also keep the hour across the clock change, unlike weekly ones.
  const DueCase cases[] = {
      {0, 0, {2025, 2, 3}, "2025-02-10 02:00"},    // weekly
      {0, 0, {2025, 2, 26}, "2025-03-05 02:00"},   // across a month end
      {1, 0, {2024, 12, 25}, "2025-01-08 02:00"},  // bi-weekly across a year end
      {2, 0, {2025, 1, 31}, "2025-02-28 02:00"},   // monthly: day cut to February
      {2, 0, {2024, 1, 31}, "2024-02-29 02:00"},   // leap year
      {2, 0, {2025, 2, 28}, "2025-03-28 02:00"},   // the cut day carries on
      {4, 0, {2024, 11, 30}, "2025-02-28 02:00"},  // quarterly
      {4, 0, {2023, 11, 30}, "2024-02-29 02:00"},
      {5, 0, {2024, 8, 31}, "2025-02-28 02:00"},   // semi-annual
      {6, 0, {2024, 2, 29}, "2025-02-28 02:00"},   // annual from a leap day
      {7, 0, {2022, 2, 28}, "2024-02-28 02:00"},   // bi-annual
      {3, 0, {2025, 4, 14}, "2025-04-15 02:00"},   // 1st and 15th
      {3, 0, {2025, 4, 15}, "2025-05-01 02:00"},
      {3, 0, {2025, 12, 20}, "2026-01-01 02:00"},
      {3, 1, {2025, 4, 10}, "2025-04-15 02:00"},   // 15th and last day
      {3, 1, {2025, 4, 15}, "2025-04-30 02:00"},
      {3, 1, {2024, 2, 20}, "2024-02-29 02:00"},
      {3, 1, {2025, 4, 30}, "2025-05-15 02:00"},
      {3, 1, {2025, 12, 31}, "2026-01-15 02:00"},
      {3, 9, {2025, 4, 15}, "2025-05-01 02:00"},   // an unknown rule still moves on
  };
  for (const DueCase& c : cases) {
    const int64_t from = LocalDate(c.from[0], c.from[1], c.from[2]);
    // The last argument is the current time, returned only when no date can be worked out; passing
    // 0 would make such a fallback obvious here.
    EXPECT_EQ(LocalText(GetNextDueDate(c.period, c.twice, from, 0)), c.due)
        << "period " << c.period << " twice " << c.twice << " from " << LocalText(from);
  }
  // An unknown period is due now.
  EXPECT_EQ(GetNextDueDate(8, 0, LocalDate(2025, 1, 1), 12345), 12345);
  // A missing schedule is treated like an unknown period: it is due at the time passed in.
  EXPECT_EQ(GetNextDueDate(nullptr, 777), 777);
  // Weekly is exactly seven days of hours: across the spring clock change the hour moves.
  EXPECT_EQ(LocalText(GetNextDueDate(0, 0, LocalDate(2025, 3, 6), 0)), "2025-03-13 03:00");
}

// Whole days decide, not hours. With now at 15:00 on 7 March, 00:01 that day is still "soon"
// although it has passed, while 23:00 the day before is overdue. "Soon" reaches to the end of the
// third day ahead, 10 March.
TEST(ScheduleDates, DueStatesByCalendarDay) {
  const int64_t now = LocalDate(2025, 3, 7, 15);
  struct Case {
    int64_t due;
    DueState state;
  } cases[] = {
      {LocalDate(2025, 3, 6, 23), kDueOverdue}, {LocalDate(2025, 3, 7, 0, 1), kDueSoon},
      {LocalDate(2025, 3, 7, 23), kDueSoon},    {LocalDate(2025, 3, 10, 23), kDueSoon},
      {LocalDate(2025, 3, 11, 0, 1), kDueLater}, {LocalDate(2024, 12, 1), kDueOverdue},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDueState(c.due, now), c.state) << LocalText(c.due);
  EXPECT_EQ(GetPeriodName(3), CKeelString("Twice Per Month"));
  EXPECT_EQ(GetPeriodName(8), CKeelString());
  EXPECT_EQ(ParsePeriodName("bi-annual"), 7);
  // Text that names no period falls back to 0, weekly, whereas an unknown code has an empty name.
  EXPECT_EQ(ParsePeriodName("sometimes"), 0);
}

TEST(ScheduledAmounts, LastAmountByPayeeAndCategory) {
  TestLedger l;
  // The entries are all dated 0, so "last" can only mean last in load order.
  auto add = [&](int64_t account, const char* payee, int64_t category, double amount) {
    CTransactionEntry* t = l.Add(0, amount, 0, 0, payee);
    t->AccountID = account;
    t->CategoryID = category;
  };
  add(1, "Power", 5, 10.0);
  add(1, "Power", 6, 20.0);
  add(1, "POWER", 5, 30.0);  // the last of Power in 5
  // Payee and category must stay apart in the lookup: "Shop1" with 23 and "Shop12" with 3 would
  // both read "Shop123" if simply joined.
  add(1, "Shop1", 23, 40.0);
  add(1, "Shop12", 3, 50.0);
  add(2, "Power", 5, 99.0);  // another account
  CScheduledAmountIndex index;
  index.Build(l.All(), &l.host);

  struct Case {
    int64_t account;
    const char* payee;
    int64_t category;
    int64_t cents;
  } cases[] = {
      {1, "Power", 5, 3000},  {1, "Power", 6, 2000}, {1, "Power", 7, 0},
      // Without a category: of the latest per category, the one first in load order.
      {1, "Power", -1, 2000}, {1, "Shop1", 23, 4000}, {1, "Shop12", 3, 5000},
      {1, "Shop1", 3, 0},     {2, "Power", 5, 9900}, {3, "Power", 5, 0}, {1, "", -1, 0},
  };
  // For Power without a category, the latest per category are 30.00 in 5 (third entry) and 20.00
  // in 6 (second entry); the second was loaded first, so the answer is 2000. A payee, category or
  // account without a match gives 0.
  for (const Case& c : cases) {
    CMemorizedTransactionEntry s = Scheduled(c.account, l.PayeeId(c.payee), c.payee, c.category);
    EXPECT_EQ(index.GetLastAmountCents(&s, &l.host), c.cents)
        << c.account << " " << c.payee << " " << c.category;
  }
}

TEST(ScheduledAmounts, TotalsOfSelectedSchedules) {
  // The first two numbers of each triple decide which total it joins, if any. The first total
  // takes 5000 and 3000, the second 2000 and 100; the zero amount and the triple starting with -1
  // join neither, so they do not pull down the average or the low.
  const SSelectionTotals t = ComputeScheduledTotals({{0, 0, 5000},
                                                     {0, 1, 2000},
                                                     {3, 2, 3000},
                                                     {0, 0, 0},
                                                     {-1, 0, 7000},
                                                     {9, 0, 100}});
  EXPECT_EQ(t.first.count, 2);
  EXPECT_EQ(t.first.sumCents, 8000);
  EXPECT_EQ(t.first.AverageCents(), 4000);
  EXPECT_EQ(t.first.highCents, 5000);
  EXPECT_EQ(t.first.lowCents, 3000);
  EXPECT_EQ(t.second.count, 2);
  EXPECT_EQ(t.second.sumCents, 2100);
}

// A schedule's own payee must remain selectable even when the list lacks it, or editing would
// silently switch to another. Gamma is found at index 1, while Beta is added as a third name; its
// position is left open, so the test looks it up through selected. With no payee the first name is
// chosen, or -1 if there are none.
TEST(ScheduledAmounts, OwnPayeeStaysChosen) {
  const std::vector<CKeelString> names = {"Alpha", "Gamma"};
  SSchedulePayeeChoice c = ChooseSchedulePayee(names, "Gamma");
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(c.names.size(), 2u);
  c = ChooseSchedulePayee(names, "Beta");
  ASSERT_EQ(c.names.size(), 3u);
  EXPECT_EQ(c.names[c.selected], CKeelString("Beta"));
  EXPECT_EQ(ChooseSchedulePayee(names, "").selected, 0);
  EXPECT_EQ(ChooseSchedulePayee({}, "").selected, -1);
}

TEST(ScheduleStore, RecordSkipAndAllAccounts) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  int64_t used = -1, fresh = -1, closed = -1;
  ASSERT_TRUE(t.db.AddAccount("Used", "", 0, &used));
  ASSERT_TRUE(t.db.AddAccount("Fresh", "", 1, &fresh));
  ASSERT_TRUE(t.db.AddAccount("Closed", "", 0, &closed));
  // Called with the ID alone, this makes the account inactive, which is why its schedule is
  // missing from the load below.
  ASSERT_TRUE(t.db.SetAccountActive(closed));
  const int64_t payee = t.host.GetOrAddPayee("Landlord");
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddTransaction(used, LocalDate(2025, 1, 1), 0, "", 0, payee, -1, 900.0, 0, "",
                                  &id));
  int64_t rent = -1, saving = -1, old = -1;
  ASSERT_TRUE(t.db.AddMemorizedTransaction(used, 0, payee, -1, 0, LocalDate(2025, 2, 3), 0, "",
                                           &rent));
  ASSERT_TRUE(t.db.AddMemorizedTransaction(fresh, 1, payee, -1, 2, LocalDate(2025, 3, 3), 0, "",
                                           &saving));
  ASSERT_TRUE(t.db.AddMemorizedTransaction(closed, 0, payee, -1, 2, LocalDate(2025, 3, 3), 0, "",
                                           &old));

  OwnedMap<CAccountEntry> accounts;
  ASSERT_TRUE(t.db.LoadAccounts(&accounts.map));
  OwnedMap<CMemorizedTransactionEntry> scheduled;
  OwnedMap<CTransactionEntry> transactions;
  // One call fills both maps for the active accounts: schedules to show, and transactions from
  // which amounts can be taken. An account without transactions must still contribute its
  // schedules.
  ASSERT_TRUE(LoadActiveAccountSchedules(&t.db, &accounts.map, &scheduled.map, &transactions.map));
  EXPECT_NE(scheduled.Find(rent), nullptr);
  EXPECT_NE(scheduled.Find(saving), nullptr);  // an account without transactions
  EXPECT_EQ(scheduled.Find(old), nullptr);     // an inactive account
  EXPECT_EQ(transactions.InOrder().size(), 1u);

  // Skipping twice moves a weekly schedule two weeks on.
  CMemorizedTransactionEntry* weekly = scheduled.Find(rent);
  // Each pass starts from the date the previous one stored in the entry: 3 February becomes the
  // 10th, then the 17th.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(SetLastServiceDate(&t.db, weekly, GetNextDueDate(weekly, 0)));
  }
  EXPECT_EQ(LocalText(weekly->LastServiceDate), "2025-02-17 02:00");
  OwnedMap<CMemorizedTransactionEntry> again;
  // Reads the schedule afresh from the database, since the entry in memory alone would not show
  // that the date was saved.
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(used, &again.map));
  EXPECT_EQ(again.Find(rent)->LastServiceDate, weekly->LastServiceDate);

  // A date the database refuses leaves the entry as it was.
  ASSERT_TRUE(t.db.DeleteMemorizedTransaction(rent));
  const int64_t before = weekly->LastServiceDate;
  // The row is gone, so the update fails. The entry is changed only after a successful save;
  // otherwise the screen would show a date that was never stored.
  EXPECT_FALSE(SetLastServiceDate(&t.db, weekly, LocalDate(2025, 4, 1)));
  EXPECT_EQ(weekly->LastServiceDate, before);
}
