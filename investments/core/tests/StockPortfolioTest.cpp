#include <gtest/gtest.h>

#include "investments/core/StockPortfolio.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kT0 = 133000000000000000LL;

class StockPortfolioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(portfolio.SetCoreCash(10000.0) == kStockWriteDone);
  }
  std::vector<CStockOpenPositionEntry*> Open() {
    open.Clear();
    t.db.LoadStockOpenPositions(&open.map);  // false for an empty table
    return open.InOrder();
  }
  std::vector<CStockClosedPositionEntry*> Closed() {
    closed.Clear();
    t.db.LoadStockClosedPositions(&closed.map);  // false for an empty table
    return closed.InOrder();
  }
  double StoredCash() {
    double cash = -1;
    EXPECT_TRUE(t.db.GetCoreAccountBalance(&cash));
    return cash;
  }
  OpenPositionInput Input(const char* ticker, double shares, double price, double target) {
    OpenPositionInput in;
    in.openDate = kT0;
    in.ticker = ticker;
    in.shares = shares;
    in.sharePrice = price;
    in.targetPrice = target;
    return in;
  }

  ModelTestDatabase t;
  double cash = 0.0;
  CStockPortfolio portfolio{&t.db, &cash};
  OwnedMap<CStockOpenPositionEntry> open;
  OwnedMap<CStockClosedPositionEntry> closed;
};

}  // namespace

TEST_F(StockPortfolioTest, AddThenCloseInTwoParts) {
  StockQuoteInfo quote;
  quote.found = true;
  quote.price = 22.5;
  quote.companyName = "Acme Corp";
  int64_t id = -1;
  ASSERT_EQ(kStockWriteDone, portfolio.AddOpenPosition(Input("ACME", 100, 20, 25), quote, &id));
  EXPECT_DOUBLE_EQ(8000.0, cash);
  EXPECT_DOUBLE_EQ(8000.0, StoredCash());
  CStockOpenPositionEntry* p = Open().at(0);
  EXPECT_EQ("Acme Corp", Text(p->StockDescription));
  EXPECT_DOUBLE_EQ(22.5, p->LastPrice);
  EXPECT_DOUBLE_EQ(2000.0, p->CostBasis);

  ClosePositionInput sale;
  sale.closeDate = kT0 + 1;
  sale.shares = 40;
  sale.sellPrice = 24.0;
  sale.sellFee = 5.0;
  ASSERT_EQ(kStockWriteDone, portfolio.ClosePosition(*p, sale));
  EXPECT_DOUBLE_EQ(8955.0, StoredCash());
  p = Open().at(0);
  EXPECT_DOUBLE_EQ(60.0, p->Shares);
  EXPECT_DOUBLE_EQ(1200.0, p->CostBasis);
  EXPECT_DOUBLE_EQ(300.0, p->TargetReturn);
  CStockClosedPositionEntry* c = Closed().at(0);
  EXPECT_DOUBLE_EQ(40.0, c->Shares);
  EXPECT_DOUBLE_EQ(155.0, c->ActualNet);
  EXPECT_DOUBLE_EQ(0.19375, c->ActualYield);

  sale.shares = 500;  // more than is left: the rest is sold and the open position goes
  ASSERT_EQ(kStockWriteDone, portfolio.ClosePosition(*p, sale));
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(2u, Closed().size());
  EXPECT_DOUBLE_EQ(8955.0 + 60 * 24.0 - 5.0, StoredCash());
}

TEST_F(StockPortfolioTest, FailedCloseCountsNoShareTwiceAndLeavesCash) {
  CStockOpenPositionEntry ghost;  // a position whose row is gone
  ghost.ID = 987654;
  ghost.Stock = "GONE";
  ghost.Shares = 10;
  ghost.PurchasePrice = 5;
  ClosePositionInput sale;
  sale.closeDate = kT0;
  sale.shares = 4;
  sale.sellPrice = 6;
  EXPECT_EQ(kStockWritePositionFailed, portfolio.ClosePosition(ghost, sale));
  sale.shares = 10;
  EXPECT_EQ(kStockWritePositionFailed, portfolio.ClosePosition(ghost, sale));
  EXPECT_TRUE(Closed().empty());  // the closed rows were taken back
  EXPECT_DOUBLE_EQ(10000.0, cash);
  EXPECT_DOUBLE_EQ(10000.0, StoredCash());
}

TEST_F(StockPortfolioTest, OfflineEditKeepsDescriptionAndPrice) {
  StockQuoteInfo quote;
  quote.found = true;
  quote.price = 30.0;
  quote.companyName = "Widget Inc";
  int64_t id = -1;
  ASSERT_EQ(kStockWriteDone, portfolio.AddOpenPosition(Input("WDG", 10, 25, 40), quote, &id));
  CStockOpenPositionEntry* p = Open().at(0);
  ASSERT_EQ(kStockWriteDone,
            portfolio.EditOpenPosition(*p, Input("WDG", 20, 25, 40), StockQuoteInfo()));
  p = Open().at(0);
  EXPECT_EQ("Widget Inc", Text(p->StockDescription));
  EXPECT_DOUBLE_EQ(30.0, p->LastPrice);
  EXPECT_DOUBLE_EQ(500.0, p->CostBasis);
  EXPECT_DOUBLE_EQ(9750.0, StoredCash());  // an edit does not move cash
}

TEST_F(StockPortfolioTest, ClosedEditMovesCashOnlyWhenWritten) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddStockClosedPosition(kT0, kT0, "X", "", -1, 40, 20, 25, 24, 5, 800, 200, 155,
                                          0.19375, 0.8, "", &id));
  CStockClosedPositionEntry* c = Closed().at(0);
  ClosePositionInput edit;
  edit.closeDate = kT0 + 5;
  edit.sellPrice = 25.0;
  edit.sellFee = 5.0;
  ASSERT_EQ(kStockWriteDone, portfolio.EditClosedPosition(*c, edit));
  EXPECT_DOUBLE_EQ(10040.0, StoredCash());
  c = Closed().at(0);
  EXPECT_DOUBLE_EQ(195.0, c->ActualNet);

  CStockClosedPositionEntry gone(*c);
  gone.ID = 424242;
  EXPECT_EQ(kStockWritePositionFailed, portfolio.EditClosedPosition(gone, edit));
  EXPECT_DOUBLE_EQ(10040.0, StoredCash());
}
