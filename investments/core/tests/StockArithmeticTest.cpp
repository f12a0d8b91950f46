/*
 * Checks the portfolio's arithmetic on small hand-computed figures: opening, closing and editing
 * positions, total returns and the header amounts. Position builds an open entry whose derived
 * fields come from ComputeOpenPositionAmounts, so the close and return tests also rest on that
 * function. Ratios without a divisor are 0 in the amounts of a position, but NaN in the total and
 * header figures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/DateTime.h"
#include "investments/core/StockArithmetic.h"

namespace {

// A day in steps of 100 nanoseconds: 86,400 seconds times 10,000,000. The fixed kNow keeps the day
// counts independent of the clock.
const int64_t kDay = 864000000000LL;
const int64_t kNow = 133500000000000000LL;

CStockOpenPositionEntry Position(double shares, double price, double target, double last) {
  CStockOpenPositionEntry p;
  p.Shares = shares;
  p.PurchasePrice = price;
  p.TargetPrice = target;
  p.LastPrice = last;
  OpenPositionAmounts a = ComputeOpenPositionAmounts(shares, price, target);
  p.CostBasis = a.costBasis;
  p.TargetReturn = a.targetReturn;
  p.TargetYield = a.targetYield;
  return p;
}

}  // namespace

TEST(StockArithmetic, OpenAndClose) {
  OpenPositionAmounts open = ComputeOpenPositionAmounts(100, 20.0, 25.0);
  EXPECT_DOUBLE_EQ(2000.0, open.costBasis);
  EXPECT_DOUBLE_EQ(500.0, open.targetReturn);
  EXPECT_DOUBLE_EQ(0.25, open.targetYield);

  CStockOpenPositionEntry p = Position(100, 20.0, 25.0, 22.0);
  // Cost is 40 * 20 = 800 and net sale 40 * 24 - 5 = 955, so the net is 155 and the yield 155 /
  // 800 = 0.19375. The realized target leaves the fee out: (24 - 20) / (25 - 20) = 0.8, where 155
  // / 200 would give 0.775.
  ClosePositionAmounts part = ComputeClose(p, 40, 24.0, 5.0);
  EXPECT_FALSE(part.closesWhole);
  EXPECT_DOUBLE_EQ(800.0, part.costBasis);
  EXPECT_DOUBLE_EQ(955.0, part.netSale);
  EXPECT_DOUBLE_EQ(155.0, part.actualNet);
  EXPECT_DOUBLE_EQ(0.19375, part.actualYield);
  EXPECT_DOUBLE_EQ(0.8, part.percentTargetRealized);
  EXPECT_DOUBLE_EQ(60.0, part.remainingShares);
  EXPECT_DOUBLE_EQ(1200.0, part.remainingCostBasis);
  EXPECT_DOUBLE_EQ(300.0, part.remainingTargetReturn);
  EXPECT_DOUBLE_EQ(200.0, part.soldTargetReturn);  // the sold 40 shares' part of the 500

  ClosePositionAmounts whole = ComputeClose(p, 150, 24.0, 0.0);  // more than held sells all
  EXPECT_TRUE(whole.closesWhole);
  EXPECT_DOUBLE_EQ(100.0, whole.sharesSold);
  EXPECT_DOUBLE_EQ(0.0, whole.remainingShares);
}

TEST(StockArithmetic, RatiosWithoutDivisorAreStoredAsZero) {
  EXPECT_EQ(0.0, ComputeOpenPositionAmounts(100, 0.0, 5.0).targetYield);
  // Price and target of 0 make both the cost basis and the target return 0, the divisors of the
  // two ratios below.
  CStockOpenPositionEntry free = Position(10, 0.0, 0.0, 0.0);
  ClosePositionAmounts a = ComputeClose(free, 10, 3.0, 0.0);
  EXPECT_EQ(0.0, a.actualYield);
  EXPECT_EQ(0.0, a.percentTargetRealized);
  EXPECT_TRUE(std::isfinite(a.actualNet));
}

TEST(StockArithmetic, ClosedEditMovesCashByTheChangeOfItsNetSale) {
  CStockClosedPositionEntry c;
  c.Shares = 40;
  c.PurchasePrice = 20.0;
  c.TargetPrice = 25.0;
  c.SellPrice = 24.0;
  c.SellFee = 5.0;
  // Cash moves by 990 - 955 = 35. The net is 990 - 800 = 190, yet the target counts as fully
  // realized because the fee is left out of that ratio.
  ClosedEditAmounts a = ComputeClosedEdit(c, 25.0, 10.0);
  EXPECT_DOUBLE_EQ((40 * 25.0 - 10.0) - (40 * 24.0 - 5.0), a.cashChange);
  EXPECT_DOUBLE_EQ(800.0, a.costBasis);
  EXPECT_DOUBLE_EQ(200.0, a.targetReturn);
  EXPECT_DOUBLE_EQ(190.0, a.actualNet);
  EXPECT_DOUBLE_EQ(1.0, a.percentTargetRealized);
}

TEST(StockArithmetic, TotalReturns) {
  CStockOpenPositionEntry loss = Position(10, 20.0, 30.0, 15.0);  // -50
  loss.OpenDate = kNow - 10 * kDay;
  // A loss of 50 on a cost of 200 is -25 percent; over 10 days it annualizes to 36.5 * -25 =
  // -912.5. With one position, high and low are the same.
  TotalReturnFigures one = ComputeCurrentReturn({&loss}, kNow);
  EXPECT_EQ(1, one.positions);
  EXPECT_DOUBLE_EQ(-50.0, one.high);
  EXPECT_DOUBLE_EQ(-50.0, one.low);
  EXPECT_DOUBLE_EQ(-25.0, one.yieldPercent);
  EXPECT_EQ(10, one.totalDays);
  EXPECT_DOUBLE_EQ(365.0 / 10 * -25.0, one.annualizedPercent);

  CStockOpenPositionEntry gain = Position(10, 10.0, 20.0, 13.0);  // +30
  gain.OpenDate = kNow - 3 * kDay;
  // The total is -50 + 30 = -20 and the average is half of it.
  TotalReturnFigures two = ComputeCurrentReturn({&loss, &gain}, kNow);
  EXPECT_DOUBLE_EQ(-20.0, two.totalReturn);
  EXPECT_DOUBLE_EQ(30.0, two.high);
  EXPECT_DOUBLE_EQ(-50.0, two.low);
  EXPECT_DOUBLE_EQ(-10.0, two.average);
  EXPECT_EQ(6, two.averageDays);  // (10 + 3) / 2 in whole days
  EXPECT_EQ(GetDaysBetween(GetStartOfYear(kNow), kNow), two.dayOfYear);

  CStockClosedPositionEntry sameDay;
  // Opened and closed at the same moment, the position still counts as one day, so annualizing has
  // no zero divisor.
  sameDay.OpenDate = sameDay.CloseDate = kNow - 5 * kDay;
  sameDay.ActualNet = 10.0;
  sameDay.CostBasis = 0.0;
  TotalReturnFigures closed = ComputeActualReturn({&sameDay}, kNow);
  EXPECT_EQ(1, closed.totalDays);
  EXPECT_TRUE(std::isnan(closed.yieldPercent));  // no cost: no yield, never inf
  EXPECT_EQ(0, ComputeActualReturn({}, kNow).positions);
}

TEST(StockArithmetic, PortfolioHeader) {
  // 12000 - 10000 = 2000 is 20 percent of 10000; taking off the 500 as well leaves 1500, which is
  // 300 percent of 500.
  PortfolioHeaderFigures f = ComputePortfolioHeader(12000.0, 10000.0, 500.0);
  EXPECT_DOUBLE_EQ(1500.0, f.adjustment);
  EXPECT_DOUBLE_EQ(300.0, f.adjustmentPercent);
  EXPECT_DOUBLE_EQ(2000.0, f.adjusted);
  EXPECT_DOUBLE_EQ(20.0, f.adjustedPercent);
  // Both divisors are 0. The check uses isnan because NaN compares unequal even to itself.
  PortfolioHeaderFigures none = ComputePortfolioHeader(100.0, 0.0, 0.0);
  EXPECT_TRUE(std::isnan(none.adjustmentPercent));
  EXPECT_TRUE(std::isnan(none.adjustedPercent));
}
