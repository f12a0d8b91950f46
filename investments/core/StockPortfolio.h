#pragma once
// The stock ledger's writes to the database: positions and the core cash position that they move.
//
// Positions are written first and the cash position is changed only when they were written, so a
// failure never leaves cash that no position explains. Closing writes the closed position and then
// shrinks or deletes the open one; when the second write fails the closed position is deleted
// again, so that no share is ever counted as both open and closed.

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"

enum StockWriteResult {
  kStockWriteDone = 0,
  kStockWritePositionFailed = 1,  // nothing changed
  kStockWriteCashFailed = 2,      // the positions were written, the cash position was not
  kStockWriteRollbackFailed = 3,  // closing failed half-way and the closed row could not be removed
};

// What a quote brought back for one ticker: nothing, a price, a company name or both.
struct StockQuoteInfo {
  bool found = false;
  double price = 0.0;
  CKeelString companyName;
};

// The values of the position dialog.
struct OpenPositionInput {
  int64_t openDate = 0;
  CKeelString ticker;
  int64_t sectorId = -1;
  double shares = 0.0;
  double sharePrice = 0.0;
  double targetPrice = 0.0;
  CKeelString notes;
};

// The values of the close dialog.
struct ClosePositionInput {
  int64_t closeDate = 0;
  double shares = 0.0;
  double sellPrice = 0.0;
  double sellFee = 0.0;
  CKeelString notes;
};

class CStockPortfolio {
 public:
  // coreCash is the panel's copy of the stored core cash position, kept in step with every change.
  CStockPortfolio(CLedgerineDatabaseInterface* db, double* coreCash);

  // Adds the position with the quote's name and price (empty and 0 without a quote), then lowers
  // the core cash position by its cost basis.
  StockWriteResult AddOpenPosition(const OpenPositionInput& input, const StockQuoteInfo& quote,
                                   int64_t* newId);
  // Rewrites the position from the dialog. A quote's name and a price above 0 replace the stored
  // description and last price; without them the stored ones stay (an offline edit loses nothing).
  // The cash position does not change.
  StockWriteResult EditOpenPosition(const CStockOpenPositionEntry& position,
                                    const OpenPositionInput& input, const StockQuoteInfo& quote);
  // Sells input.shares (at most all) of the position and raises the cash by the net sale.
  StockWriteResult ClosePosition(const CStockOpenPositionEntry& position,
                                 const ClosePositionInput& input);
  // Changes the sale of a closed position; the cash position moves by the change of its net sale.
  StockWriteResult EditClosedPosition(const CStockClosedPositionEntry& position,
                                      const ClosePositionInput& input);
  // Stores a new core cash position.
  StockWriteResult SetCoreCash(double value);

 private:
  StockWriteResult MoveCash(double change);

  CLedgerineDatabaseInterface* m_db;
  double* m_coreCash;
};
