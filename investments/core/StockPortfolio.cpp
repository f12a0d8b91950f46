#include "investments/core/StockPortfolio.h"

#include "investments/core/StockArithmetic.h"

CStockPortfolio::CStockPortfolio(CLedgerineDatabaseInterface* db, double* coreCash)
    : m_db(db), m_coreCash(coreCash) {}

StockWriteResult CStockPortfolio::SetCoreCash(double value) {
  if (!m_db->SetCoreAccountBalance(value)) return kStockWriteCashFailed;
  *m_coreCash = value;
  return kStockWriteDone;
}

StockWriteResult CStockPortfolio::MoveCash(double change) {
  return SetCoreCash(*m_coreCash + change);
}

StockWriteResult CStockPortfolio::AddOpenPosition(const OpenPositionInput& input,
                                                  const StockQuoteInfo& quote, int64_t* newId) {
  const OpenPositionAmounts a =
      ComputeOpenPositionAmounts(input.shares, input.sharePrice, input.targetPrice);
  const double lastPrice = quote.found && quote.price > 0.0 ? quote.price : 0.0;
  const CKeelString description = quote.found ? quote.companyName : CKeelString();
  if (!m_db->AddStockOpenPosition(input.openDate, input.ticker, description, input.sectorId,
                                  input.shares, input.sharePrice, input.targetPrice, lastPrice,
                                  a.costBasis, a.targetReturn, a.targetYield, input.notes,
                                  newId)) {
    return kStockWritePositionFailed;
  }
  return MoveCash(-a.costBasis);
}

StockWriteResult CStockPortfolio::EditOpenPosition(const CStockOpenPositionEntry& position,
                                                   const OpenPositionInput& input,
                                                   const StockQuoteInfo& quote) {
  const OpenPositionAmounts a =
      ComputeOpenPositionAmounts(input.shares, input.sharePrice, input.targetPrice);
  CKeelString description = position.StockDescription;
  double lastPrice = position.LastPrice;
  if (quote.found && !quote.companyName.IsEmpty()) description = quote.companyName;
  if (quote.found && quote.price > 0.0) lastPrice = quote.price;
  return m_db->UpdateStockOpenPosition(position.ID, input.openDate, input.ticker, description,
                                       input.sectorId, input.shares, input.sharePrice,
                                       input.targetPrice, lastPrice, a.costBasis, a.targetReturn,
                                       a.targetYield, input.notes)
             ? kStockWriteDone
             : kStockWritePositionFailed;
}

StockWriteResult CStockPortfolio::ClosePosition(const CStockOpenPositionEntry& p,
                                                const ClosePositionInput& input) {
  const ClosePositionAmounts a = ComputeClose(p, input.shares, input.sellPrice, input.sellFee);
  int64_t closedId = -1;
  if (!m_db->AddStockClosedPosition(p.OpenDate, input.closeDate, p.Stock, p.StockDescription,
                                    p.SectorID, a.sharesSold, p.PurchasePrice, p.TargetPrice,
                                    input.sellPrice, input.sellFee, a.costBasis, p.TargetReturn,
                                    a.actualNet, a.actualYield, a.percentTargetRealized,
                                    input.notes, &closedId)) {
    return kStockWritePositionFailed;
  }
  const bool openWritten =
      a.closesWhole
          ? m_db->DeleteStockOpenPosition(p.ID)
          : m_db->UpdateStockOpenPosition(p.ID, p.OpenDate, p.Stock, p.StockDescription,
                                          p.SectorID, a.remainingShares, p.PurchasePrice,
                                          p.TargetPrice, p.LastPrice, a.remainingCostBasis,
                                          a.remainingTargetReturn, p.TargetYield, p.Notes);
  if (!openWritten) {
    return m_db->DeleteStockClosedPosition(closedId) ? kStockWritePositionFailed
                                                     : kStockWriteRollbackFailed;
  }
  return MoveCash(a.netSale);
}

StockWriteResult CStockPortfolio::EditClosedPosition(const CStockClosedPositionEntry& p,
                                                     const ClosePositionInput& input) {
  const ClosedEditAmounts a = ComputeClosedEdit(p, input.sellPrice, input.sellFee);
  if (!m_db->UpdateStockClosedPosition(p.ID, p.OpenDate, input.closeDate, p.Stock,
                                       p.StockDescription, p.SectorID, p.Shares, p.PurchasePrice,
                                       p.TargetPrice, input.sellPrice, input.sellFee, a.costBasis,
                                       p.TargetReturn, a.actualNet, a.actualYield,
                                       a.percentTargetRealized, input.notes)) {
    return kStockWritePositionFailed;
  }
  return MoveCash(a.cashChange);
}
