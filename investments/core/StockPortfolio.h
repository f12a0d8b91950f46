#pragma once
// The stock ledger's writes to the database: positions, watch-list entries, last prices and the
// two stored amounts (the core cash position and the investment amount).
//
// A command that makes several writes either makes them all or takes back the ones it made:
// adding a position lowers the cash position, closing one adds the closed row, raises the cash
// and shrinks or deletes the open row, and editing a closed sale moves the cash by the change of
// its net sale. When a later write fails the earlier ones are undone in reverse order, so the
// user is told either that nothing changed or, when an undo fails too, that the stored records
// need looking at; a share is never counted as both open and closed without saying so.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/KeelString.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockWatchListEntry.h"

class CStockQuote;

enum StockWriteResult {
  kStockWriteDone = 0,
  kStockWriteFailed = 1,      // a write failed and nothing is changed
  kStockWriteUndoFailed = 2,  // a write failed, and what was written before it could not be undone
};

// The writes, as the test seam names them.
enum StockWriteKind {
  kStockWriteAddOpen,
  kStockWriteUpdateOpen,
  kStockWriteDeleteOpen,
  kStockWriteLastPrice,
  kStockWriteAddClosed,
  kStockWriteUpdateClosed,
  kStockWriteDeleteClosed,
  kStockWriteAddWatch,
  kStockWriteUpdateWatch,
  kStockWriteDeleteWatch,
  kStockWriteCoreCash,
  kStockWriteInvestment,
};

// Test seam: asked before each write with its kind; false makes that write fail as a database
// write fails, writing nothing. Empty in the program.
using StockWriteGate = std::function<bool(StockWriteKind)>;
StockWriteGate& StockWriteGateSeam();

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

// The values of the watch-list dialog.
struct WatchListInput {
  int64_t date = 0;
  CKeelString ticker;
  int64_t sectorId = -1;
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
  // The description is the quote's company name; an edit without one keeps the stored name.
  StockWriteResult AddWatchListEntry(const WatchListInput& input, const StockQuoteInfo& quote,
                                     int64_t* newId);
  StockWriteResult EditWatchListEntry(const CStockWatchListEntry& entry, const WatchListInput& input,
                                      const StockQuoteInfo& quote);
  // Deleting an open position leaves the cash position as it is.
  bool DeleteOpenPosition(int64_t id);
  bool DeleteClosedPosition(int64_t id);
  bool DeleteWatchListEntry(int64_t id);
  // Stores the price that the quote found for each position's ticker (a price above 0) and
  // returns the tickers, each once and in the positions' order, whose positions were not all
  // updated: no page, a page without a price, or a write that failed. A position without a price
  // keeps the one it has.
  std::vector<std::string> StoreLastPrices(const std::vector<const CStockOpenPositionEntry*>& positions,
                                           const CStockQuote& quote);
  // Stores a new core cash position.
  StockWriteResult SetCoreCash(double value);
  StockWriteResult SetInvestmentAmount(double value);

 private:
  bool Allowed(StockWriteKind kind) const;
  StockWriteResult MoveCash(double change);
  // Failed when every undo succeeded, UndoFailed otherwise.
  static StockWriteResult AfterUndo(bool undone);

  CLedgerineDatabaseInterface* m_db;
  double* m_coreCash;
};

// What the user is told after a price update: nothing when every ticker got its price; that the
// service could not be reached when it could not and no page came; otherwise the tickers that
// kept their old price (also when the service went away after some pages had come).
enum PriceUpdateReport { kPricesAllUpdated, kPricesServiceUnreachable, kPricesSomeNotUpdated };
PriceUpdateReport ReportPriceUpdate(bool unreachable, bool anyPage, const std::vector<std::string>& notUpdated);

// The distinct tickers of the positions joined by single blanks, in order; empty ones skipped.
std::string JoinDistinctTickers(const std::vector<const CStockOpenPositionEntry*>& positions);
// The tickers joined by ", " for a message.
std::string ListTickers(const std::vector<std::string>& tickers);
