/*
 * Works out the amounts of buying, selling and re-editing stock positions, and sums up the returns
 * of a selection. The two return functions reduce open or closed records to the same gain, cost
 * and days samples, which one shared summary turns into totals, averages and yields. Nothing here
 * changes a record; results go back by value.
 */
#include "investments/core/StockArithmetic.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateTime.h"
#include "investments/core/StockFormats.h"

namespace {

struct ReturnSample {
  double gain;
  double cost;
  int32_t daysHeld;
};

TotalReturnFigures Summarise(const std::vector<ReturnSample>& samples, int64_t first,
                             int64_t last, int64_t now) {
  TotalReturnFigures f = {};
  f.positions = static_cast<int32_t>(samples.size());
  // Leaves every figure at 0 for an empty selection, before front() and the divisions by the
  // number of positions.
  if (samples.empty()) return f;
  double cost = 0.0;
  int64_t days = 0;
  f.high = f.low = samples.front().gain;
  for (const ReturnSample& s : samples) {
    f.totalReturn += s.gain;
    cost += s.cost;
    days += s.daysHeld;
    f.high = std::max(f.high, s.gain);
    f.low = std::min(f.low, s.gain);
  }
  f.average = f.totalReturn / f.positions;
  f.averageDays = static_cast<int32_t>(days / f.positions);
  f.totalDays = DaysActive(first, last);
  f.dayOfYear = GetDaysBetween(GetStartOfYear(now), now);
  // The yield is taken on the summed cost, so large positions weigh more than in a mean of single
  // yields.
  f.yieldPercent = StockRatio(f.totalReturn, cost) * 100.0;
  // A gain of 100 on a cost of 1000 over 73 days yields 10 percent, or 365 / 73 x 10 = 50
  // annualized. DaysActive keeps the divisor at 1 or more.
  f.annualizedPercent = 365.0 / f.totalDays * f.yieldPercent;
  return f;
}

}  // namespace

int32_t DaysActive(int64_t from, int64_t to) { return std::max(1, GetDaysBetween(from, to)); }

OpenPositionAmounts ComputeOpenPositionAmounts(double shares, double price, double targetPrice) {
  OpenPositionAmounts a;
  a.costBasis = shares * price;
  a.targetReturn = shares * (targetPrice - price);
  a.targetYield = FiniteOrZero(StockRatio(a.targetReturn, a.costBasis));
  return a;
}

// Selling 40 of 100 shares bought at 10 with target 15, at 13 and a fee of 5, gives a net sale of
// 515, an actual net of 115 and 3 / 5 = 0.6 of the target. The 60 shares left keep a cost basis of
// 600 and a target return of 300.
ClosePositionAmounts ComputeClose(const CStockOpenPositionEntry& position, double sharesSold,
                                  double sellPrice, double sellFee) {
  ClosePositionAmounts a;
  const double p = position.PurchasePrice;
  a.sharesSold = std::min(sharesSold, position.Shares);
  a.remainingShares = position.Shares - a.sharesSold;
  // Fractional share counts can leave a tiny rounding remainder, which must count as nothing left
  // or a position of almost no shares would stay open.
  a.closesWhole = std::fabs(a.remainingShares) < 1e-8;
  if (a.closesWhole) a.remainingShares = 0.0;
  a.costBasis = a.sharesSold * p;
  a.netSale = a.sharesSold * sellPrice - sellFee;
  a.actualNet = a.netSale - a.costBasis;
  a.actualYield = FiniteOrZero(StockRatio(a.actualNet, a.costBasis));
  a.percentTargetRealized = FiniteOrZero(StockRatio(sellPrice - p, position.TargetPrice - p));
  // The sold shares' share of the target, not the whole position's: the closed and the
  // remaining positions' targets add up to the position's, and the closed one's target matches
  // the shares its percent target realized is worked on.
  a.soldTargetReturn = a.sharesSold * (position.TargetPrice - p);
  a.remainingCostBasis = p * a.remainingShares;
  a.remainingTargetReturn = a.remainingShares * (position.TargetPrice - p);
  return a;
}

ClosedEditAmounts ComputeClosedEdit(const CStockClosedPositionEntry& position, double sellPrice,
                                    double sellFee) {
  ClosedEditAmounts a;
  const double s = position.Shares;
  const double p = position.PurchasePrice;
  const double oldNet = s * position.SellPrice - position.SellFee;
  const double newNet = s * sellPrice - sellFee;
  // Only the difference goes to cash: 40 shares changed from 13 to 14 with the same fee of 5 move
  // the net sale from 515 to 555, so cash changes by 40.
  a.cashChange = newNet - oldNet;
  a.costBasis = p * s;
  // Worked again from the position's own shares rather than kept: a stored record that holds
  // the whole open position's target is put right by its next edit.
  a.targetReturn = s * (position.TargetPrice - p);
  a.actualNet = newNet - a.costBasis;
  a.actualYield = FiniteOrZero(StockRatio(a.actualNet, a.costBasis));
  a.percentTargetRealized = FiniteOrZero(StockRatio(sellPrice - p, position.TargetPrice - p));
  return a;
}

TotalReturnFigures ComputeCurrentReturn(const std::vector<const CStockOpenPositionEntry*>& open,
                                        int64_t now) {
  std::vector<ReturnSample> samples;
  // Starting from now, the minimum ends at the earliest open date, so the summary's total days
  // span the oldest position.
  int64_t first = now;
  for (const CStockOpenPositionEntry* p : open) {
    samples.push_back({p->LastPrice * p->Shares - p->CostBasis, p->CostBasis,
                       GetDaysBetween(p->OpenDate, now)});
    first = std::min(first, p->OpenDate);
  }
  return Summarise(samples, first, now, now);
}

TotalReturnFigures ComputeActualReturn(
    const std::vector<const CStockClosedPositionEntry*>& closed, int64_t now) {
  std::vector<ReturnSample> samples;
  // These extremes give way to the first record's dates; with no records the summary returns
  // before using them.
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (const CStockClosedPositionEntry* p : closed) {
    samples.push_back({p->ActualNet, p->CostBasis, GetDaysBetween(p->OpenDate, p->CloseDate)});
    first = std::min(first, p->OpenDate);
    last = std::max(last, p->CloseDate);
  }
  return Summarise(samples, first, last, now);
}

// With a total value of 12000, an investment of 10000 and a closed return of 500, the adjustment
// is 1500 (300 percent) and the adjusted amount 2000 (20 percent).
PortfolioHeaderFigures ComputePortfolioHeader(double totalValue, double investment,
                                              double closedReturn) {
  PortfolioHeaderFigures f;
  f.adjustment = totalValue - investment - closedReturn;
  f.adjustmentPercent = StockRatio(f.adjustment, closedReturn) * 100.0;
  f.adjusted = f.adjustment + closedReturn;
  f.adjustedPercent = StockRatio(f.adjusted, investment) * 100.0;
  return f;
}
