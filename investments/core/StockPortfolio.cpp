/*
 * Carries out the ledger's changes to positions, watch list and cash as a series of database
 * writes, asking a shared gate before each one. Where a change takes several writes and a later
 * one fails, the earlier ones are reversed by further writes, and the result tells whether that
 * worked. The cash balance in memory follows the database only after a successful write. The
 * computed amounts come from the arithmetic helpers; this code decides their order and what to
 * undo. The last functions store fetched prices and prepare ticker lists.
 */
#include "investments/core/StockPortfolio.h"

#include <algorithm>
#include <unordered_set>

#include "investments/core/StockArithmetic.h"
#include "investments/core/StockFormats.h"
#include "investments/core/StockQuote.h"

StockWriteGate& StockWriteGateSeam() {
  // One gate for the whole program, created empty on first use. It is returned by reference so
  // that a caller can install or clear a function.
  static StockWriteGate gate;
  return gate;
}

// Both pointers are kept and used without a null check, so the database and the cash variable must
// outlive this object.
CStockPortfolio::CStockPortfolio(CLedgerineDatabaseInterface* db, double* coreCash)
    : m_db(db), m_coreCash(coreCash) {}

bool CStockPortfolio::Allowed(StockWriteKind kind) const {
  const StockWriteGate& gate = StockWriteGateSeam();
  // An empty gate allows all writes; otherwise its answer for this kind of write decides.
  return !gate || gate(kind);
}

// kStockWriteFailed means the earlier writes were reversed; kStockWriteUndoFailed means that part
// of the change may still be stored.
StockWriteResult CStockPortfolio::AfterUndo(bool undone) {
  return undone ? kStockWriteFailed : kStockWriteUndoFailed;
}

StockWriteResult CStockPortfolio::SetCoreCash(double value) {
  // The database is written first. On refusal or failure the function returns before the
  // assignment, so the balance in memory keeps its old value.
  if (!Allowed(kStockWriteCoreCash) || !m_db->SetCoreAccountBalance(value)) return kStockWriteFailed;
  *m_coreCash = value;
  return kStockWriteDone;
}

StockWriteResult CStockPortfolio::SetInvestmentAmount(double value) {
  return Allowed(kStockWriteInvestment) && m_db->SetInvestmentAmount(value) ? kStockWriteDone
                                                                            : kStockWriteFailed;
}

// The change is signed and relative to the balance in memory: 1000 with a change of -250 is stored
// as 750.
StockWriteResult CStockPortfolio::MoveCash(double change) {
  return SetCoreCash(*m_coreCash + change);
}

// Removes the row without touching cash, which lets AddOpenPosition use it as its undo step and
// ClosePosition as its last one.
bool CStockPortfolio::DeleteOpenPosition(int64_t id) {
  return Allowed(kStockWriteDeleteOpen) && m_db->DeleteStockOpenPosition(id);
}

bool CStockPortfolio::DeleteClosedPosition(int64_t id) {
  return Allowed(kStockWriteDeleteClosed) && m_db->DeleteStockClosedPosition(id);
}

bool CStockPortfolio::DeleteWatchListEntry(int64_t id) {
  return Allowed(kStockWriteDeleteWatch) && m_db->DeleteStockWatchListEntry(id);
}

StockWriteResult CStockPortfolio::AddOpenPosition(const OpenPositionInput& input,
                                                  const StockQuoteInfo& quote, int64_t* newId) {
  const OpenPositionAmounts a =
      ComputeOpenPositionAmounts(input.shares, input.sharePrice, input.targetPrice);
  // Without a positive quoted price the position is stored with a last price of 0.
  const double lastPrice = quote.found && quote.price > 0.0 ? quote.price : 0.0;
  const CKeelString description = quote.found ? quote.companyName : CKeelString();
  int64_t id = -1;
  if (!Allowed(kStockWriteAddOpen) ||
      !m_db->AddStockOpenPosition(input.openDate, input.ticker, description, input.sectorId,
                                  input.shares, input.sharePrice, input.targetPrice, lastPrice,
                                  a.costBasis, a.targetReturn, a.targetYield, input.notes, &id)) {
    return kStockWriteFailed;
  }
  // Buying takes the cost basis out of cash. If that write fails, the new row is deleted again so
  // that no position remains unpaid.
  if (MoveCash(-a.costBasis) != kStockWriteDone) return AfterUndo(DeleteOpenPosition(id));
  // Set only on full success, so a caller's variable is untouched after a failure. A null pointer
  // means the identifier is not wanted.
  if (newId != nullptr) *newId = id;
  return kStockWriteDone;
}

// Writes just the position row, so there is nothing to undo. The core cash is not adjusted here,
// even when the new input changes the cost basis.
StockWriteResult CStockPortfolio::EditOpenPosition(const CStockOpenPositionEntry& position,
                                                   const OpenPositionInput& input,
                                                   const StockQuoteInfo& quote) {
  const OpenPositionAmounts a =
      ComputeOpenPositionAmounts(input.shares, input.sharePrice, input.targetPrice);
  CKeelString description = position.StockDescription;
  double lastPrice = position.LastPrice;
  // A quote replaces the stored description or last price only where it has a usable value;
  // otherwise the old one is kept.
  if (quote.found && !quote.companyName.IsEmpty()) description = quote.companyName;
  if (quote.found && quote.price > 0.0) lastPrice = quote.price;
  return Allowed(kStockWriteUpdateOpen) &&
                 m_db->UpdateStockOpenPosition(position.ID, input.openDate, input.ticker,
                                               description, input.sectorId, input.shares,
                                               input.sharePrice, input.targetPrice, lastPrice,
                                               a.costBasis, a.targetReturn, a.targetYield,
                                               input.notes)
             ? kStockWriteDone
             : kStockWriteFailed;
}

// Runs in three steps: add the closed row, pay the net sale into cash, then delete or shrink the
// open row. A failure at any step reverses the steps before it.
StockWriteResult CStockPortfolio::ClosePosition(const CStockOpenPositionEntry& p,
                                                const ClosePositionInput& input) {
  const ClosePositionAmounts a = ComputeClose(p, input.shares, input.sellPrice, input.sellFee);
  int64_t closedId = -1;
  if (!Allowed(kStockWriteAddClosed) ||
      !m_db->AddStockClosedPosition(p.OpenDate, input.closeDate, p.Stock, p.StockDescription,
                                    p.SectorID, a.sharesSold, p.PurchasePrice, p.TargetPrice,
                                    input.sellPrice, input.sellFee, a.costBasis, a.soldTargetReturn,
                                    a.actualNet, a.actualYield, a.percentTargetRealized,
                                    input.notes, &closedId)) {
    return kStockWriteFailed;
  }
  // The cash goes before the open row: a cash position is put back by one write, an open row
  // that was deleted could only come back under another identifier.
  const double cashBefore = *m_coreCash;
  if (MoveCash(a.netSale) != kStockWriteDone) return AfterUndo(DeleteClosedPosition(closedId));
  // A sale of the whole position deletes the open row. Otherwise the row keeps its identifier,
  // prices and target yield and gets the remaining amounts: 10 sold out of 25 leaves 15 shares.
  const bool openWritten =
      a.closesWhole
          ? DeleteOpenPosition(p.ID)
          : Allowed(kStockWriteUpdateOpen) &&
                m_db->UpdateStockOpenPosition(p.ID, p.OpenDate, p.Stock, p.StockDescription,
                                              p.SectorID, a.remainingShares, p.PurchasePrice,
                                              p.TargetPrice, p.LastPrice, a.remainingCostBasis,
                                              a.remainingTargetReturn, p.TargetYield, p.Notes);
  if (!openWritten) {
    // Both undo steps run before their results are combined. Joined in a single && expression, a
    // failed cash write would skip deleting the closed row.
    const bool cashBack = SetCoreCash(cashBefore) == kStockWriteDone;
    const bool closedBack = DeleteClosedPosition(closedId);
    return AfterUndo(cashBack && closedBack);
  }
  return kStockWriteDone;
}

// Shares, purchase price and target price stay as recorded; close date, sell price, fee and notes
// come from the input, and the dependent amounts are recomputed.
StockWriteResult CStockPortfolio::EditClosedPosition(const CStockClosedPositionEntry& p,
                                                     const ClosePositionInput& input) {
  const ClosedEditAmounts a = ComputeClosedEdit(p, input.sellPrice, input.sellFee);
  if (!Allowed(kStockWriteUpdateClosed) ||
      !m_db->UpdateStockClosedPosition(p.ID, p.OpenDate, input.closeDate, p.Stock,
                                       p.StockDescription, p.SectorID, p.Shares, p.PurchasePrice,
                                       p.TargetPrice, input.sellPrice, input.sellFee, a.costBasis,
                                       a.targetReturn, a.actualNet, a.actualYield,
                                       a.percentTargetRealized, input.notes)) {
    return kStockWriteFailed;
  }
  // Only the difference goes to cash, since the sale itself was booked when the position was
  // closed.
  if (MoveCash(a.cashChange) == kStockWriteDone) return kStockWriteDone;
  // The undo writes back the values held in p, so p must still be the record as it was before the
  // edit.
  const bool restored =
      Allowed(kStockWriteUpdateClosed) &&
      m_db->UpdateStockClosedPosition(p.ID, p.OpenDate, p.CloseDate, p.Stock, p.StockDescription,
                                      p.SectorID, p.Shares, p.PurchasePrice, p.TargetPrice,
                                      p.SellPrice, p.SellFee, p.CostBasis, p.TargetReturn,
                                      p.ActualNet, p.ActualYield, p.PercentTargetRealized, p.Notes);
  return AfterUndo(restored);
}

StockWriteResult CStockPortfolio::AddWatchListEntry(const WatchListInput& input,
                                                    const StockQuoteInfo& quote, int64_t* newId) {
  int64_t id = -1;
  if (!Allowed(kStockWriteAddWatch) ||
      !m_db->AddStockWatchListEntry(input.date, input.ticker, quote.companyName, input.sectorId,
                                    input.notes, &id)) {
    return kStockWriteFailed;
  }
  if (newId != nullptr) *newId = id;
  return kStockWriteDone;
}

StockWriteResult CStockPortfolio::EditWatchListEntry(const CStockWatchListEntry& entry,
                                                     const WatchListInput& input,
                                                     const StockQuoteInfo& quote) {
  // Keeps the stored description unless the quote was found and brings a company name.
  const CKeelString description =
      quote.found && !quote.companyName.IsEmpty() ? quote.companyName : entry.StockDescription;
  return Allowed(kStockWriteUpdateWatch) &&
                 m_db->UpdateStockWatchListEntry(entry.ID, input.date, input.ticker, description,
                                                 input.sectorId, input.notes)
             ? kStockWriteDone
             : kStockWriteFailed;
}

// Writes prices to the database only; the position objects are const and keep their old LastPrice.
// Returns the tickers that could not be stored.
std::vector<std::string> CStockPortfolio::StoreLastPrices(
    const std::vector<const CStockOpenPositionEntry*>& positions, const CStockQuote& quote) {
  std::vector<std::string> missed;
  for (const CStockOpenPositionEntry* p : positions) {
    if (p->Stock.IsEmpty()) continue;
    const CStockQuoteResult* result = quote.GetQuoteResult(p->Stock);
    // A missing quote, a price that is not positive, a refusal by the gate and a failed write all
    // count as missed. The null check has to come first.
    const bool stored = result != nullptr && result->Price > 0.0 &&
                        Allowed(kStockWriteLastPrice) &&
                        m_db->SetStockOpenPositionLastPrice(p->ID, result->Price);
    const std::string ticker = NarrowText(p->Stock);
    // Positions sharing a ticker are written separately, but a missed ticker is listed once, in
    // the order first met.
    if (!stored && std::find(missed.begin(), missed.end(), ticker) == missed.end()) {
      missed.push_back(ticker);
    }
  }
  return missed;
}

PriceUpdateReport ReportPriceUpdate(bool unreachable, bool anyPage, const std::vector<std::string>& notUpdated) {
  // Unreachable is reported only if no page arrived at all; after a partial success the list of
  // missed tickers decides.
  if (unreachable && !anyPage) return kPricesServiceUnreachable;
  return notUpdated.empty() ? kPricesAllUpdated : kPricesSomeNotUpdated;
}

std::string JoinDistinctTickers(const std::vector<const CStockOpenPositionEntry*>& positions) {
  std::string joined;
  std::unordered_set<int64_t> seen;
  for (const CStockOpenPositionEntry* p : positions) {
    // insert reports false in second for a hash already seen, so positions in AB, CD and AB give
    // "AB CD". Empty tickers are left out.
    if (p->Stock.IsEmpty() || !seen.insert(p->Stock.GetHash()).second) continue;
    if (!joined.empty()) joined += ' ';
    joined += NarrowText(p->Stock);
  }
  return joined;
}

std::string ListTickers(const std::vector<std::string>& tickers) {
  std::string list;
  for (const std::string& ticker : tickers) {
    // The separator goes before each ticker but the first, so an empty list gives an empty text.
    if (!list.empty()) list += ", ";
    list += ticker;
  }
  return list;
}
