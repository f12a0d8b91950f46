#pragma once
// The amounts of opening, closing and editing stock positions, and the total-return figures of
// a selection. Pure arithmetic over records; the portfolio (StockPortfolio.h) writes the results.

#include <cstdint>
#include <vector>

#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"

// Cost basis S x P, target return S x (T - P), target yield target return / cost basis (0 when
// there is no cost basis).
struct OpenPositionAmounts {
  double costBasis;
  double targetReturn;
  double targetYield;
};
OpenPositionAmounts ComputeOpenPositionAmounts(double shares, double price, double targetPrice);

// Selling Q shares of an open position at SP with fee F. Q above the position's shares sells
// them all. Ratios without a divisor are stored as 0.
struct ClosePositionAmounts {
  double sharesSold;
  double remainingShares;  // 0 when the position closes whole
  bool closesWhole;
  double costBasis;         // Q x P
  double netSale;           // Q x SP - F: what the core cash position gains
  double actualNet;         // net sale - cost basis
  double actualYield;       // actual net / cost basis
  double percentTargetRealized;  // (SP - P) / (T - P)
  double soldTargetReturn;       // Q x (T - P): the closed position's own target
  double remainingCostBasis;     // P x R
  double remainingTargetReturn;  // R x (T - P)
};
ClosePositionAmounts ComputeClose(const CStockOpenPositionEntry& position, double sharesSold,
                                  double sellPrice, double sellFee);

// A closed position's sale changed to SP2 and F2: the cash position gives back the old net sale
// and takes the new one.
struct ClosedEditAmounts {
  double cashChange;
  double costBasis;
  double targetReturn;  // S x (T - P), the target of the shares this position sold
  double actualNet;
  double actualYield;
  double percentTargetRealized;
};
ClosedEditAmounts ComputeClosedEdit(const CStockClosedPositionEntry& position, double sellPrice,
                                    double sellFee);

// The figures of the total-return dialog. Yields are in percent; a yield without a cost has no
// value (NaN, shown empty).
struct TotalReturnFigures {
  int32_t positions;
  int32_t totalDays;
  int32_t averageDays;
  int32_t dayOfYear;
  double totalReturn;
  double high;
  double low;
  double average;
  double yieldPercent;
  double annualizedPercent;
};
// Over open positions: each one's current return LastPrice x Shares - CostBasis, held from its
// open date to now.
TotalReturnFigures ComputeCurrentReturn(const std::vector<const CStockOpenPositionEntry*>& open,
                                        int64_t now);
// Over closed positions: each one's actual net, held from its open date to its close date.
TotalReturnFigures ComputeActualReturn(
    const std::vector<const CStockClosedPositionEntry*>& closed, int64_t now);

// Whole days from one date to another as the stock ledger counts them: a started day counts,
// and a position is active for at least one day.
int32_t DaysActive(int64_t from, int64_t to);

// The header of the stock ledger. Total value is what the open positions are worth at their last
// prices plus the core cash position; closedReturn is the actual net of the closed positions in
// the range. Percentages have no value when their divisor is 0.
struct PortfolioHeaderFigures {
  double adjustment;         // total value - investment - closed return
  double adjustmentPercent;  // adjustment / closed return x 100
  double adjusted;           // adjustment + closed return
  double adjustedPercent;    // adjusted / investment x 100
};
PortfolioHeaderFigures ComputePortfolioHeader(double totalValue, double investment,
                                              double closedReturn);
