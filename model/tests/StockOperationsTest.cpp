/*
 * Checks the stock tables and the two single amounts by writing through t.db and reading back. The
 * table tests add rows, load them into an OwnedMap and look entries up by the id that the add call
 * returned. Updates and deletes are then tried on rows that exist, and some of them on ids that do
 * not, where the call must return false.
 */
#include <gtest/gtest.h>

#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockSectorEntry.h"
#include "model/StockWatchListEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kT0 = 130000000000000000LL;

class StockOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t.OpenCopy()); }
  ModelTestDatabase t;
};

// Lists the symbols in the order InOrder gives, so a test can compare the order of the rows as
// well as their content.
template <class T>
std::vector<std::string> Symbols(OwnedMap<T>* map) {
  std::vector<std::string> symbols;
  for (T* e : map->InOrder()) symbols.push_back(Text(e->Stock));
  return symbols;
}

}  // namespace

TEST_F(StockOperationsTest, OpenPositions) {
  int64_t zzz = -1;
  int64_t id = -1;
  // The amounts all differ, so a value stored in the wrong column shows up below. The rows go in
  // as ZZZ, AAA, MMM and must come back sorted by symbol.
  ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, "ZZZ", "Zed", 3, 10.5, 1, 2, 3, 4, 5, 6, "n", &zzz));
  ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, "AAA", "", -1, 1, 1, 1, 1, 1, 1, 1, "", &id));
  // This reuses id, which from here on names the MMM row; the delete further down therefore leaves
  // AAA.
  ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, "MMM", "", -1, 1, 1, 1, 1, 1, 1, 1, "", &id));
  ASSERT_TRUE(t.db.SetStockOpenPositionLastPrice(zzz, 33.25));
  EXPECT_FALSE(t.db.SetStockOpenPositionLastPrice(-1, 1.0));
  OwnedMap<CStockOpenPositionEntry> map;
  ASSERT_TRUE(t.db.LoadStockOpenPositions(&map.map));
  EXPECT_EQ((std::vector<std::string>{"AAA", "MMM", "ZZZ"}), Symbols(&map));
  const CStockOpenPositionEntry* z = map.Find(zzz);
  EXPECT_EQ(kT0, z->OpenDate);
  EXPECT_EQ("Zed", Text(z->StockDescription));
  EXPECT_EQ(3, z->SectorID);
  EXPECT_EQ(10.5, z->Shares);
  EXPECT_EQ(1.0, z->PurchasePrice);
  EXPECT_EQ(2.0, z->TargetPrice);
  // Added as 3 and then changed on its own to 33.25; the neighbouring amounts keep their first
  // values.
  EXPECT_EQ(33.25, z->LastPrice);
  EXPECT_EQ(4.0, z->CostBasis);
  EXPECT_EQ(5.0, z->TargetReturn);
  EXPECT_EQ(6.0, z->TargetYield);
  EXPECT_EQ("n", Text(z->Notes));

  ASSERT_TRUE(t.db.UpdateStockOpenPosition(zzz, kT0, "ZZY", "", -1, 2, 2, 2, 2, 2, 2, 2, ""));
  EXPECT_FALSE(t.db.UpdateStockOpenPosition(-1, kT0, "X", "", -1, 2, 2, 2, 2, 2, 2, 2, ""));
  ASSERT_TRUE(t.db.DeleteStockOpenPosition(id));
  EXPECT_FALSE(t.db.DeleteStockOpenPosition(id));
  // The map still holds the entries of the first load, so it is emptied before it is filled again.
  map.Clear();
  ASSERT_TRUE(t.db.LoadStockOpenPositions(&map.map));
  EXPECT_EQ((std::vector<std::string>{"AAA", "ZZY"}), Symbols(&map));
}

TEST_F(StockOperationsTest, ClosedPositions) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddStockClosedPosition(kT0, kT0 + 9, "BBB", "Bee", 2, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                          10, "x", &id));
  OwnedMap<CStockClosedPositionEntry> map;
  ASSERT_TRUE(t.db.LoadStockClosedPositions(&map.map));
  const CStockClosedPositionEntry* e = map.Find(id);
  ASSERT_NE(nullptr, e);
  const double values[] = {e->Shares,    e->PurchasePrice, e->TargetPrice, e->SellPrice,
                           e->SellFee,   e->CostBasis,     e->TargetReturn, e->ActualNet,
                           e->ActualYield, e->PercentTargetRealized};
  // The amounts were passed as 1 to 10 in this order, so values[0], Shares, is 1 and values[9],
  // PercentTargetRealized, is 10.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i + 1.0, values[i]) << i;
  EXPECT_EQ(kT0 + 9, e->CloseDate);
  // Loading again into a map that already holds the row returns false.
  EXPECT_FALSE(t.db.LoadStockClosedPositions(&map.map));
  ASSERT_TRUE(t.db.UpdateStockClosedPosition(id, kT0, kT0, "C", "", -1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, ""));
  ASSERT_TRUE(t.db.DeleteStockClosedPosition(id));
  EXPECT_FALSE(t.db.DeleteStockClosedPosition(-1));
}

TEST_F(StockOperationsTest, WatchListAndSectors) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddStockWatchListEntry(kT0, "QQQ", "q", 1, "watch", &id));
  OwnedMap<CStockWatchListEntry> map;
  ASSERT_TRUE(t.db.LoadStockWatchList(&map.map));
  EXPECT_EQ("watch", Text(map.Find(id)->Notes));
  EXPECT_FALSE(t.db.LoadStockWatchList(&map.map));
  ASSERT_TRUE(t.db.UpdateStockWatchListEntry(id, kT0, "QQQ", "q", 1, "changed"));
  ASSERT_TRUE(t.db.DeleteStockWatchListEntry(id));
  EXPECT_FALSE(t.db.DeleteStockWatchListEntry(id));

  int64_t sector = -1;
  // Unlike a payee, a sector may have an empty name.
  ASSERT_TRUE(t.db.AddStockSector("", &sector));
  OwnedMap<CStockSectorEntry> sectors;
  ASSERT_TRUE(t.db.LoadStockSectors(&sectors.map));
  EXPECT_EQ(sector, sectors.InOrder()[0]->ID);
  EXPECT_TRUE(sectors.InOrder()[0]->StockSector.IsEmpty());
}

TEST_F(StockOperationsTest, SingleRowAmounts) {
  double value = -1.0;
  ASSERT_TRUE(t.db.SetCoreAccountBalance(1234.5));
  ASSERT_TRUE(t.db.GetCoreAccountBalance(&value));
  EXPECT_EQ(1234.5, value);
  ASSERT_TRUE(t.db.SetInvestmentAmount(-20.0));
  ASSERT_TRUE(t.db.GetInvestmentAmount(&value));
  EXPECT_EQ(-20.0, value);
  // The first amount must survive both the write of the second one and a reopen.
  ASSERT_TRUE(t.Reopen());
  ASSERT_TRUE(t.db.GetCoreAccountBalance(&value));
  EXPECT_EQ(1234.5, value);
  t.db.Close();
  // A marker value: a failed read must leave the caller's variable untouched.
  value = 7.0;
  EXPECT_FALSE(t.db.GetCoreAccountBalance(&value));
  EXPECT_EQ(7.0, value);
}
