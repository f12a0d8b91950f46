// Stored dates at the edges: dates that cannot be a transaction's, a schedule's or a position's are
// refused on the way in, and ranges of any start and end select what lies between them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "foundation/DateTime.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockWatchListEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// An ordinary date, well inside the accepted range, for rows that must be stored.
const int64_t kT0 = 130000000000000000LL;
// The first instant of the year 10000, UTC.
const int64_t kYear10000 = 2650467744000000000LL;
// The ends of the integer type itself, to show that the date checks and range comparisons hold for
// them without overflow.
const int64_t kMin = std::numeric_limits<int64_t>::min();
const int64_t kMax = std::numeric_limits<int64_t>::max();

// Gives each test an open database with a single account. Add varies nothing but the date, so a
// refusal can only come from the date.
class TransactionDatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
  }
  bool Add(int64_t date, int64_t* id) {
    return t.db.AddTransaction(checking, date, 0, "", 0, -1, -1, 1.0, 0, "", id);
  }
  // Runs the same range twice, over all accounts and over checking alone. Since checking is the
  // only account, both loads must agree on the result and on the number of rows. A second account
  // with transactions in the range would break that comparison.
  size_t CountInRange(int64_t from, int64_t to, bool* ok) {
    OwnedMap<CTransactionEntry> map;
    *ok = t.db.LoadTransactionsInRange(&map.map, from, to);
    OwnedMap<CTransactionEntry> account;
    bool accountOk = t.db.LoadAccountTransactionsInRange(checking, &account.map, from, to);
    EXPECT_EQ(*ok, accountOk);
    EXPECT_EQ(map.map.GetCount(), account.map.GetCount());
    return static_cast<size_t>(map.map.GetCount());
  }

  ModelTestDatabase t;
  int64_t checking = -1;
};

}  // namespace

TEST_F(TransactionDatesTest, DatesThatCannotBeATransactionsAreRefused) {
  int64_t id = 0;
  ASSERT_TRUE(Add(kT0, &id));
  const int64_t good = id;
  // The accepted dates run from 1 to kYear10000 - 1. These values are the nearest ones outside on
  // either side, 0 and kYear10000, and others further out.
  for (int64_t bad : {int64_t{0}, int64_t{-1}, kMin, kYear10000, kMax}) {
    SCOPED_TRACE(bad);
    // Reset to 0 so that the -1 expected below is known to have been written by the refused call.
    id = 0;
    EXPECT_FALSE(Add(bad, &id));
    EXPECT_EQ(-1, id);
    // The same date is refused for a row that already exists; the load after the loop shows that
    // the row kept kT0.
    EXPECT_FALSE(t.db.UpdateTransaction(good, checking, bad, 0, "", 0, -1, -1, 1.0, 0, ""));
  }
  CTransactionEntry e;
  ASSERT_TRUE(t.db.LoadTransaction(good, &e));
  EXPECT_EQ(kT0, e.ServiceDate);
  OwnedMap<CTransactionEntry> all;
  ASSERT_TRUE(t.db.LoadAllTransactions(&all.map));
  // One row means that no refused add left anything behind.
  EXPECT_EQ(1, all.map.GetCount());
  // The edges themselves are dates.
  EXPECT_TRUE(Add(1, &id));
  EXPECT_TRUE(Add(kYear10000 - 1, &id));
}

TEST_F(TransactionDatesTest, RangesOfAnyStartAndEnd) {
  int64_t id = 0;
  // One row at each edge of the accepted dates and one between them.
  ASSERT_TRUE(Add(1, &id));
  ASSERT_TRUE(Add(kT0, &id));
  ASSERT_TRUE(Add(kYear10000 - 1, &id));
  // Both ends of a range are included. For example, 2 to kT0 leaves out the row dated 1 and takes
  // the one dated kT0, which gives 1. The last case has a stored date at each end, yet selects
  // nothing because its start lies after its end.
  struct Case {
    int64_t from, to;
    size_t count;
  } cases[] = {
      {kMin, kMax, 3},           {-1, kMax, 3},       {0, kYear10000 - 1, 3},
      {1, 1, 1},                 {2, kT0, 1},         {kT0, kT0, 1},
      {kT0 + 1, kMax, 1},        {kMin, 0, 0},        {kYear10000, kMax, 0},
      {kT0, kT0 - 1, 0},         {kMax, kMin, 0},     {kYear10000 - 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
    bool ok = false;
    EXPECT_EQ(c.count, CountInRange(c.from, c.to, &ok));
    // A load returns true only when it found a row, so an empty or inverted range gives false just
    // as a failure would.
    EXPECT_EQ(c.count > 0, ok);
  }
}

TEST_F(TransactionDatesTest, LatestDateHoldsForTheLargestDate) {
  int64_t id = 0;
  ASSERT_TRUE(Add(kT0, &id));
  // The largest date is added second of three, so neither the first nor the last row added can
  // pass for the latest one.
  ASSERT_TRUE(Add(kYear10000 - 1, &id));
  ASSERT_TRUE(Add(1, &id));
  int64_t date = 0;
  ASSERT_TRUE(t.db.GetLatestTransactionDate(&date));
  EXPECT_EQ(kYear10000 - 1, date);
  ASSERT_TRUE(t.db.GetLatestAccountTransactionDate(checking, &date));
  EXPECT_EQ(kYear10000 - 1, date);
}

TEST_F(TransactionDatesTest, SchedulesAndPositionsRefuseDatesThatCannotBeStored) {
  int64_t schedule = -1, open = -1, closed = -1, watch = -1;
  // One valid row of each kind. The loop below tries to change these rows and to add others beside
  // them.
  ASSERT_TRUE(t.db.AddMemorizedTransaction(checking, 0, -1, -1, 2, kT0, 0, "", &schedule));
  ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, "O", "", -1, 1, 1, 1, 1, 1, 1, 1, "", &open));
  ASSERT_TRUE(t.db.AddStockClosedPosition(kT0, kT0, "C", "", -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "",
                                          &closed));
  ASSERT_TRUE(t.db.AddStockWatchListEntry(kT0, "W", "", -1, "", &watch));
  for (int64_t bad : {int64_t{0}, int64_t{-1}, kMin, kYear10000, kMax}) {
    SCOPED_TRACE(bad);
    int64_t id = 0;
    EXPECT_FALSE(t.db.AddMemorizedTransaction(checking, 0, -1, -1, 2, bad, 0, "", &id));
    EXPECT_EQ(-1, id);
    EXPECT_FALSE(t.db.UpdateMemorizedTransaction(schedule, checking, 0, -1, -1, 2, bad, 0, ""));
    // A schedule's date can be set in three ways, by add, by update and by this setter, and each
    // must refuse it.
    EXPECT_FALSE(t.db.SetMemorizedTransactionLastServiceDate(schedule, bad));
    id = 0;
    EXPECT_FALSE(t.db.AddStockOpenPosition(bad, "X", "", -1, 1, 1, 1, 1, 1, 1, 1, "", &id));
    EXPECT_EQ(-1, id);
    EXPECT_FALSE(t.db.UpdateStockOpenPosition(open, bad, "O", "", -1, 1, 1, 1, 1, 1, 1, 1, ""));
    // Either date of a closed position.
    EXPECT_FALSE(t.db.AddStockClosedPosition(bad, kT0, "X", "", -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                             "", &id));
    // Here the opening date is valid and only the closing date is bad, so this fails unless both
    // dates are checked.
    EXPECT_FALSE(t.db.AddStockClosedPosition(kT0, bad, "X", "", -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                             "", &id));
    EXPECT_FALSE(t.db.UpdateStockClosedPosition(closed, bad, kT0, "C", "", -1, 1, 1, 1, 1, 1, 1, 1,
                                                1, 1, 1, ""));
    EXPECT_FALSE(t.db.UpdateStockClosedPosition(closed, kT0, bad, "C", "", -1, 1, 1, 1, 1, 1, 1, 1,
                                                1, 1, 1, ""));
    EXPECT_FALSE(t.db.AddStockWatchListEntry(bad, "X", "", -1, "", &id));
    EXPECT_FALSE(t.db.UpdateStockWatchListEntry(watch, bad, "W", "", -1, ""));
  }
  // Nothing refused was written: one row each, every date still the first one.
  OwnedMap<CMemorizedTransactionEntry> schedules;
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(checking, &schedules.map));
  // The count is asserted first, so the lookup by id that follows is made only when exactly one
  // row was loaded.
  ASSERT_EQ(1, schedules.map.GetCount());
  EXPECT_EQ(kT0, schedules.Find(schedule)->LastServiceDate);
  OwnedMap<CStockOpenPositionEntry> opens;
  ASSERT_TRUE(t.db.LoadStockOpenPositions(&opens.map));
  ASSERT_EQ(1, opens.map.GetCount());
  EXPECT_EQ(kT0, opens.Find(open)->OpenDate);
  OwnedMap<CStockClosedPositionEntry> closeds;
  ASSERT_TRUE(t.db.LoadStockClosedPositions(&closeds.map));
  ASSERT_EQ(1, closeds.map.GetCount());
  EXPECT_EQ(kT0, closeds.Find(closed)->OpenDate);
  EXPECT_EQ(kT0, closeds.Find(closed)->CloseDate);
  OwnedMap<CStockWatchListEntry> watches;
  ASSERT_TRUE(t.db.LoadStockWatchList(&watches.map));
  ASSERT_EQ(1, watches.map.GetCount());
  EXPECT_EQ(kT0, watches.Find(watch)->Date);
  // The edges themselves are dates.
  EXPECT_TRUE(t.db.SetMemorizedTransactionLastServiceDate(schedule, 1));
  // The schedule took the lowest date, 1, and the position takes the highest, one unit before
  // kYear10000.
  EXPECT_TRUE(t.db.UpdateStockOpenPosition(open, kYear10000 - 1, "O", "", -1, 1, 1, 1, 1, 1, 1, 1,
                                           ""));
}
