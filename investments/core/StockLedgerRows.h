#pragma once
// The rows of the stock ledger as data: one row per open position, closed position or watch-list
// entry with its computed cells and colours, and for positions a totals row that the list keeps
// at its bottom. The list window only shows what this builds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockWatchListEntry.h"

enum StockLedgerKind {
  kStockLedgerOpenPositions = 0,
  kStockLedgerClosedPositions = 1,
  kStockLedgerWatchList = 2,
};

enum StockColumnType { kStockColumnText = 0, kStockColumnDate = 1, kStockColumnNumber = 2 };

struct StockColumn {
  uint32_t titleId;
  const char* title;
  int32_t type;  // decides how the column sorts
};
// The columns of a kind, in order; empty for another kind.
const std::vector<StockColumn>& GetStockColumns(int32_t kind);
// The key of the kind's column widths in section ColumnWidths; empty for another kind.
const char* GetStockColumnWidthsKey(int32_t kind);

// Colours as COLORREF values (0x00BBGGRR); kStockDefaultColour leaves the list's own colour.
const uint32_t kStockDefaultColour = 0xFFFFFFFFu;
const uint32_t kStockNearTargetText = 0x000000E6u;     // RGB(230, 0, 0)
const uint32_t kStockTargetRealizedText = 0x0000B400u;  // RGB(0, 180, 0)
const uint32_t kStockLastPriceBackground = 0x00FFDCDCu;  // RGB(220, 220, 255)
// The line above the totals row: its upper and lower colour.
const uint32_t kStockTotalsSeparatorColours[2] = {0x00D5D0CEu, 0x00B8B1A9u};

struct StockCell {
  std::string text;
  uint32_t textColour = kStockDefaultColour;
  uint32_t background = kStockDefaultColour;
};

struct StockRow {
  int64_t recordId = -1;  // -1 for the totals row
  bool totals = false;
  std::vector<StockCell> cells;
};

// What the rows need besides the records.
struct StockLedgerContext {
  int64_t now = 0;
  // Closed positions: only those whose close date lies in the range (both ends) when it is on.
  bool rangeOn = false;
  int64_t rangeFrom = 0;
  int64_t rangeTo = 0;
  // The first cell of the totals row (the program's string table has it).
  std::string totalsLabel;
  // The name of a sector, empty for none.
  std::function<std::string(int64_t)> sectorName;
};

bool IsClosedPositionInRange(const CStockClosedPositionEntry& position,
                             const StockLedgerContext& context);
// Sum of ActualNet over the closed positions in the range.
double SumClosedActualNetInRange(const std::vector<CStockClosedPositionEntry*>& positions,
                                 const StockLedgerContext& context);

// The rows of each kind in record order, the totals row last when any row was made. The records'
// working fields (days held, annualised yield) are set, and open positions' descriptions are
// cleaned in place, as the list shows them.
std::vector<StockRow> BuildOpenPositionRows(const std::vector<CStockOpenPositionEntry*>& positions,
                                            const StockLedgerContext& context);
std::vector<StockRow> BuildClosedPositionRows(
    const std::vector<CStockClosedPositionEntry*>& positions, const StockLedgerContext& context);
std::vector<StockRow> BuildWatchListRows(const std::vector<CStockWatchListEntry*>& entries,
                                         const StockLedgerContext& context);
