/*
 * Builds the ledger's three lists as rows of finished cell texts and colours. The position
 * builders walk the records once, computing figures, filling cells by column number and adding to
 * running sums, and then append a totals row made from those sums. Some computed figures are also
 * written back into the position records. The column tables fix the meaning of the cell numbers,
 * so a table and its builder have to change together.
 */
#include "investments/core/StockLedgerRows.h"

#include <algorithm>
#include <cmath>

#include "foundation/DateFormat.h"
#include "foundation/KeelFormat.h"
#include "investments/core/StockArithmetic.h"
#include "investments/core/StockFormats.h"

namespace {

// BuildOpenPositionRows addresses cells by their position in this table. Inserting or moving a
// column means renumbering its c[n] assignments, the totals cells and the list of coloured cells.
const std::vector<StockColumn> kOpenColumns = {
    {6423, "Open Date", kStockColumnDate},
    {6431, "Stock", kStockColumnText},
    {6432, "Description", kStockColumnText},
    {6427, "Sector", kStockColumnText},
    {6422, "Number Shares", kStockColumnNumber},
    {6426, "Purchase Price", kStockColumnNumber},
    {6419, "Last Price", kStockColumnNumber},
    {6433, "Target Price", kStockColumnNumber},
    {6416, "Current Value", kStockColumnNumber},
    {6413, "Cost Basis", kStockColumnNumber},
    {6414, "Current Return", kStockColumnNumber},
    {6415, "Current Return Percentage", kStockColumnNumber},
    {6434, "Target Return", kStockColumnNumber},
    {6435, "Target Yield", kStockColumnNumber},
    {6424, "Percent Target Achieved", kStockColumnNumber},
    {6418, "Days Active", kStockColumnNumber},
    {6421, "Notes", kStockColumnText},
};

// The numbering differs from the open table from the second column on, because Close Date comes in
// there; Stock is cell 2 here and cell 1 there.
const std::vector<StockColumn> kClosedColumns = {
    {6423, "Open Date", kStockColumnDate},
    {6412, "Close Date", kStockColumnDate},
    {6431, "Stock", kStockColumnText},
    {6432, "Description", kStockColumnText},
    {6427, "Sector", kStockColumnText},
    {6422, "Number Shares", kStockColumnNumber},
    {6426, "Purchase Price", kStockColumnNumber},
    {6433, "Target Price", kStockColumnNumber},
    {6413, "Cost Basis", kStockColumnNumber},
    {6429, "Sell Price", kStockColumnNumber},
    {6430, "Sell Total", kStockColumnNumber},
    {6428, "Sell Fee", kStockColumnNumber},
    {6420, "Net Sale", kStockColumnNumber},
    {6418, "Days Active", kStockColumnNumber},
    {6434, "Target Return", kStockColumnNumber},
    {6410, "Actual Return", kStockColumnNumber},
    {6411, "Actual Yield", kStockColumnNumber},
    {6409, "Annualized Yield", kStockColumnNumber},
    {6425, "Percent Target Realized", kStockColumnNumber},
    {6421, "Notes", kStockColumnText},
};

const std::vector<StockColumn> kWatchColumns = {
    {6417, "Date", kStockColumnDate},
    {6431, "Stock", kStockColumnText},
    {6432, "Description", kStockColumnText},
    {6427, "Sector", kStockColumnText},
    {6421, "Notes", kStockColumnText},
};

// GetStockColumns returns a reference, so an unknown kind needs an empty list that outlives the
// call.
const std::vector<StockColumn> kNoColumns;

std::string Date(int64_t date) { return NarrowText(FormatDate(date, false, false)); }

std::string Count(int64_t n) {
  char buffer[32];
  KeelFormat(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
  return buffer;
}

std::string Sector(const StockLedgerContext& context, int64_t id) {
  // An unset sectorName function gives an empty cell; calling an empty std::function would throw.
  return context.sectorName ? context.sectorName(id) : std::string();
}

// Cleans a copy so that the record keeps its notes as entered, line breaks included.
std::string CleanedCopy(const CKeelString& text) {
  CKeelString copy(text);
  return CleanDisplayText(&copy) ? NarrowText(copy) : std::string();
}

StockRow NewRow(int64_t id, size_t columns) {
  StockRow row;
  row.recordId = id;
  // Cells are created up front, so builders can assign by index, and cells left unset stay empty
  // in the list's own colours.
  row.cells.resize(columns);
  return row;
}

// Writes label and count into the first two cells, so the column table must have at least two
// entries. The remaining cells are left for the builder.
StockRow NewTotalsRow(size_t columns, int64_t count, const std::string& label) {
  StockRow row = NewRow(-1, columns);
  row.totals = true;
  row.cells[0].text = label;
  row.cells[1].text = Count(count);
  return row;
}

// "text (suffix)" where the suffix has a value; the text alone otherwise.
std::string WithSuffix(const std::string& text, const char* format, const std::string& value) {
  if (value.empty()) return text;
  char buffer[200];
  KeelFormat(buffer, sizeof buffer, format, value.c_str());
  return text + buffer;
}

}  // namespace

const std::vector<StockColumn>& GetStockColumns(int32_t kind) {
  switch (kind) {
    case kStockLedgerOpenPositions: return kOpenColumns;
    case kStockLedgerClosedPositions: return kClosedColumns;
    case kStockLedgerWatchList: return kWatchColumns;
    default: return kNoColumns;
  }
}

const char* GetStockColumnWidthsKey(int32_t kind) {
  switch (kind) {
    case kStockLedgerOpenPositions: return "StockOpenPositions";
    case kStockLedgerClosedPositions: return "StockClosedPositions";
    case kStockLedgerWatchList: return "StockWatchList";
    default: return "";
  }
}

bool IsClosedPositionInRange(const CStockClosedPositionEntry& p, const StockLedgerContext& c) {
  // Both ends count as inside. With the range on and rangeFrom later than rangeTo, no position
  // matches.
  return !c.rangeOn || (p.CloseDate >= c.rangeFrom && p.CloseDate <= c.rangeTo);
}

// Uses the same range test as BuildClosedPositionRows, so with the same context the sum matches
// the amount in that list's Actual Return total.
double SumClosedActualNetInRange(const std::vector<CStockClosedPositionEntry*>& positions,
                                 const StockLedgerContext& context) {
  double sum = 0.0;
  for (const CStockClosedPositionEntry* p : positions) {
    if (IsClosedPositionInRange(*p, context)) sum += p->ActualNet;
  }
  return sum;
}

std::vector<StockRow> BuildOpenPositionRows(const std::vector<CStockOpenPositionEntry*>& positions,
                                            const StockLedgerContext& context) {
  std::vector<StockRow> rows;
  const size_t columns = kOpenColumns.size();
  // The last three sums add up prices per share and serve only the percent-achieved total; the
  // others add up money amounts.
  double value = 0, cost = 0, current = 0, target = 0, last = 0, bought = 0, aimed = 0;
  for (CStockOpenPositionEntry* p : positions) {
    // Stored in the record as well as shown, which is why the records are not const.
    p->DaysHeld = DaysActive(p->OpenDate, context.now);
    const double worth = p->Shares * p->LastPrice;
    // The share of the way from purchase to target price already covered: bought at 10, target 15,
    // last 14.75 gives 4.75 / 5 = 0.95, shown as 95.00%. A target equal to the purchase price
    // gives NaN and an empty cell.
    const double achieved =
        StockRatio(p->LastPrice - p->PurchasePrice, p->TargetPrice - p->PurchasePrice);
    // Must run before the description cell is filled. The result can be ignored, since an empty
    // description is simply shown as empty.
    CleanDisplayText(&p->StockDescription);
    StockRow row = NewRow(p->ID, columns);
    std::vector<StockCell>& c = row.cells;
    c[0].text = Date(p->OpenDate);
    c[1].text = NarrowText(p->Stock);
    c[2].text = NarrowText(p->StockDescription);
    c[3].text = Sector(context, p->SectorID);
    c[4].text = FormatShares(p->Shares);
    c[5].text = FormatPrice3(p->PurchasePrice);
    c[6].text = FormatPrice3(p->LastPrice);
    c[6].background = kStockLastPriceBackground;
    c[7].text = FormatStockMoney(p->TargetPrice);
    c[8].text = FormatStockMoney(worth);
    c[9].text = FormatStockMoney(p->CostBasis);
    c[10].text = FormatStockMoney(worth - p->CostBasis);
    // 10 shares now at 12 with a cost basis of 100 are worth 120, a return of 20 and 20.00%. The
    // false keeps the field's leading blanks, as the totals row does for this column.
    c[11].text = FormatRatioPercent(StockRatio(worth - p->CostBasis, p->CostBasis), false);
    c[12].text = FormatStockMoney(p->TargetReturn);
    c[13].text = FormatRatioPercent(p->TargetYield);
    c[14].text = FormatRatioPercent(achieved);
    c[15].text = Count(p->DaysHeld);
    c[16].text = CleanedCopy(p->Notes);
    // Stock, description and percentage are coloured from 95% of the target gain upwards; an
    // undefined ratio leaves them alone.
    if (std::isfinite(achieved) && achieved >= 0.95) {
      for (int i : {1, 2, 14}) c[i].textColour = kStockNearTargetText;
    }
    rows.push_back(row);
    value += worth;
    cost += p->CostBasis;
    current += worth - p->CostBasis;
    target += p->TargetReturn;
    last += p->LastPrice;
    bought += p->PurchasePrice;
    aimed += p->TargetPrice;
  }
  // No positions means no totals row either, so the list is empty.
  if (rows.empty()) return rows;
  // The count is taken before the totals row is appended, so it covers positions only.
  StockRow totals = NewTotalsRow(columns, static_cast<int64_t>(rows.size()), context.totalsLabel);
  std::vector<StockCell>& c = totals.cells;
  c[8].text = FormatStockMoney(value);
  c[9].text = FormatStockMoney(cost);
  c[10].text = FormatStockMoney(current);
  c[11].text = FormatRatioPercent(StockRatio(current, cost), false);
  c[12].text = FormatStockMoney(target);
  // Computed from the sums rather than by averaging yields: target returns of 20 and 30 on costs
  // of 100 and 300 give 50 / 400 = 12.50%.
  c[13].text = FormatRatioPercent(StockRatio(target, cost));
  // A ratio of price sums, not weighted by shares.
  c[14].text = FormatRatioPercent(StockRatio(last - bought, aimed - bought));
  rows.push_back(totals);
  return rows;
}

std::vector<StockRow> BuildClosedPositionRows(
    const std::vector<CStockClosedPositionEntry*>& positions, const StockLedgerContext& context) {
  std::vector<StockRow> rows;
  const size_t columns = kClosedColumns.size();
  double cost = 0, sellTotal = 0, netSale = 0, target = 0, actual = 0, fees = 0;
  double sold = 0, bought = 0, aimed = 0;
  // Both ends start at now. earliest moves back to the oldest opening date, while latest moves
  // only for a close date after now, so the span for the annualized total reaches at least to now.
  int64_t earliest = context.now;
  int64_t latest = context.now;
  for (CStockClosedPositionEntry* p : positions) {
    // Positions outside the range are skipped before anything is written, so their working fields
    // keep their earlier values.
    if (!IsClosedPositionInRange(*p, context)) continue;
    p->DaysHeld = DaysActive(p->OpenDate, p->CloseDate);
    // Needs DaysHeld from the line above. A 5% yield earned in 73 days becomes 365 / 73 * 0.05 =
    // 25%.
    p->AnnualizedYield = 365.0 / p->DaysHeld * StockRatio(p->ActualNet, p->CostBasis);
    const double realized =
        StockRatio(p->SellPrice - p->PurchasePrice, p->TargetPrice - p->PurchasePrice);
    // The record stores 0 for an undefined ratio, but the cell below is made from realized itself,
    // so it stays empty instead of showing 0.00%.
    p->PercentTargetRealized = FiniteOrZero(realized);
    const double gross = p->Shares * p->SellPrice;
    char purchase[64];
    // Unlike the sell price, this text has no "$" and keeps three decimals: 12.5 shows 12.500.
    KeelFormat(purchase, sizeof purchase, "%.3lf", p->PurchasePrice);
    StockRow row = NewRow(p->ID, columns);
    std::vector<StockCell>& c = row.cells;
    c[0].text = Date(p->OpenDate);
    c[1].text = Date(p->CloseDate);
    c[2].text = NarrowText(p->Stock);
    c[3].text = NarrowText(p->StockDescription);
    c[4].text = Sector(context, p->SectorID);
    c[5].text = FormatShares(p->Shares);
    c[6].text = purchase;
    c[7].text = FormatStockMoney(p->TargetPrice);
    c[8].text = FormatStockMoney(p->CostBasis);
    c[9].text = FormatPrice3(p->SellPrice);
    c[10].text = FormatStockMoney(gross);
    c[11].text = FormatStockMoney(p->SellFee);
    c[12].text = FormatStockMoney(gross - p->SellFee);
    c[13].text = Count(p->DaysHeld);
    c[14].text = FormatStockMoney(p->TargetReturn);
    c[15].text = FormatStockMoney(p->ActualNet);
    c[16].text = FormatRatioPercent(p->ActualYield);
    c[17].text = FormatRatioPercent(p->AnnualizedYield);
    c[18].text = FormatRatioPercent(realized);
    c[19].text = CleanedCopy(p->Notes);
    // Coloured once the sell price has covered the full distance to the target, that is from 100%.
    if (std::isfinite(realized) && realized >= 1.0) {
      for (int i : {2, 3, 18}) c[i].textColour = kStockTargetRealizedText;
    }
    rows.push_back(row);
    cost += p->CostBasis;
    sellTotal += gross;
    netSale += gross - p->SellFee;
    target += p->TargetReturn;
    actual += p->ActualNet;
    fees += p->SellFee;
    sold += p->SellPrice;
    bought += p->PurchasePrice;
    aimed += p->TargetPrice;
    earliest = std::min(earliest, p->OpenDate);
    latest = std::max(latest, p->CloseDate);
  }
  if (rows.empty()) return rows;
  const int64_t n = static_cast<int64_t>(rows.size());
  // Total return over total cost, so larger positions weigh more than in an average of the yields.
  const double actualYield = StockRatio(actual, cost);
  StockRow totals = NewTotalsRow(columns, n, context.totalsLabel);
  std::vector<StockCell>& c = totals.cells;
  c[8].text = FormatStockMoney(cost);
  c[10].text = FormatStockMoney(sellTotal);
  // Fees of 10 against an actual return of 200 show "$10.00 (5.00% of Actual)". With a return near
  // zero the ratio is undefined and the fees stand alone.
  c[11].text = WithSuffix(FormatStockMoney(fees), " (%s of Actual)",
                          FormatRatioPercent(StockRatio(fees, actual)));
  c[12].text = FormatStockMoney(netSale);
  c[14].text = FormatStockMoney(target);
  // n is at least 1 here because an empty list has already returned. A return of 300 from three
  // positions shows "$300.00    (Avg: $100.00)".
  c[15].text = WithSuffix(FormatStockMoney(actual), "    (Avg: %s)",
                          FormatStockMoney(actual / static_cast<double>(n)));
  c[16].text = FormatRatioPercent(actualYield);
  // Annualizes over the whole span instead of combining the rows' own yields: 20% over 730 days
  // gives 10%. An undefined yield stays NaN and shows as empty.
  c[17].text = FormatRatioPercent(365.0 / DaysActive(earliest, latest) * actualYield);
  c[18].text = FormatRatioPercent(StockRatio(sold - bought, aimed - bought));
  rows.push_back(totals);
  return rows;
}

// Entries are only read here, and there is no totals row. Descriptions appear as stored, while
// notes are cleaned on a copy.
std::vector<StockRow> BuildWatchListRows(const std::vector<CStockWatchListEntry*>& entries,
                                         const StockLedgerContext& context) {
  std::vector<StockRow> rows;
  for (const CStockWatchListEntry* e : entries) {
    StockRow row = NewRow(e->ID, kWatchColumns.size());
    row.cells[0].text = Date(e->Date);
    row.cells[1].text = NarrowText(e->Stock);
    row.cells[2].text = NarrowText(e->StockDescription);
    row.cells[3].text = Sector(context, e->SectorID);
    row.cells[4].text = CleanedCopy(e->Notes);
    rows.push_back(row);
  }
  return rows;
}
