// The investment tables: open and closed positions, the watch list, sectors, and the single
// rows of the core cash position and the invested amount.

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/MoneyRounding.h"
#include "model/EntryMapLoader.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineSchema.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockSectorEntry.h"
#include "model/StockWatchListEntry.h"
#include "model/StoredDate.h"

namespace {
// Stores the investment side of the book: open and closed positions, a watch list and sectors as
// ordinary tables, plus two tables that hold one balance each. The ordinary tables share one
// pattern: under the lock, dates are checked, a row is prepared, its columns are set and it is
// inserted or committed; loads select into m_results and copy into the caller's map. The two
// balances are read and written without an identifier and depend on a default row that the schema
// check inserts. Nothing is calculated here apart from rounding those balances.
const char kOpen[] = "StockOpenPositions";
const char kClosed[] = "StockClosedPositions";
const char kWatch[] = "StockWatchList";
const char kSectors[] = "StockSectors";
const char kCore[] = "StockCoreAccount";
const char kInvestment[] = "StockInvestmentAmount";
}  // namespace

// --- Open positions ---

bool CLedgerineDatabaseInterface::AddStockOpenPosition(
    int64_t openDate, CKeelString stock, CKeelString description, int64_t sectorId, double shares,
    double purchasePrice, double targetPrice, double lastPrice, double costBasis,
    double targetReturn, double targetYield, CKeelString notes, int64_t* newId) {
  // Held until the return, so that no other thread's call under the same lock comes between
  // preparing the row, filling it and inserting it.
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t n = 0;
  // The date is tested before the row is prepared, so a date that cannot be stored leaves nothing
  // half done.
  if (!IsStorableDate(openDate) || !PrepareNewRow(kOpen, &n)) return false;
  SetDateTimeValue(n, "OpenDate", openDate);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  // Stored as given; whether a sector with this identifier exists is not looked up.
  SetInt64Value(n, "SectorID", sectorId);
  // Shares and prices are not rounded, unlike the balances at the end: 2.5 shares at 10.1234 keep
  // all their digits.
  SetDoubleValue(n, "Shares", shares);
  SetDoubleValue(n, "PurchasePrice", purchasePrice);
  SetDoubleValue(n, "TargetPrice", targetPrice);
  SetDoubleValue(n, "LastPrice", lastPrice);
  // The caller's own figure, not shares times price. For 10 shares bought at 20.00 with a cost
  // basis of 205.00, the row keeps 205.00.
  SetDoubleValue(n, "CostBasis", costBasis);
  SetDoubleValue(n, "TargetReturn", targetReturn);
  SetDoubleValue(n, "TargetYield", targetYield);
  SetTextValue(n, "Notes", notes);
  *newId = InsertRowWithTimestamps(n);
  // The identifier doubles as the result: -1 from the insert is both what the caller finds in
  // newId and what makes this false.
  return *newId != -1;
}

// Overwrites all twelve columns, the last price among them, so a stale value passed here undoes an
// earlier change made by SetStockOpenPositionLastPrice.
bool CLedgerineDatabaseInterface::UpdateStockOpenPosition(
    int64_t id, int64_t openDate, CKeelString stock, CKeelString description, int64_t sectorId,
    double shares, double purchasePrice, double targetPrice, double lastPrice, double costBasis,
    double targetReturn, double targetYield, CKeelString notes) {
  CEngineLockScope lock(GetLock());
  int32_t n = 0;
  // All refusals come before the first column is set; after this line the row is filled and
  // committed without further checks.
  if (id == -1 || !IsStorableDate(openDate) || !PrepareRowForUpdate(kOpen, id, &n)) return false;
  SetDateTimeValue(n, "OpenDate", openDate);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  SetInt64Value(n, "SectorID", sectorId);
  SetDoubleValue(n, "Shares", shares);
  SetDoubleValue(n, "PurchasePrice", purchasePrice);
  SetDoubleValue(n, "TargetPrice", targetPrice);
  SetDoubleValue(n, "LastPrice", lastPrice);
  SetDoubleValue(n, "CostBasis", costBasis);
  SetDoubleValue(n, "TargetReturn", targetReturn);
  SetDoubleValue(n, "TargetYield", targetYield);
  SetTextValue(n, "Notes", notes);
  return CommitRowWithTimestamp(n);
}

// For price changes alone: the caller needs neither the other columns nor a loaded entry. Figures
// derived from the price are not brought up to date.
bool CLedgerineDatabaseInterface::SetStockOpenPositionLastPrice(int64_t id, double lastPrice) {
  return SetDoubleColumn(kOpen, id, "LastPrice", lastPrice);
}

bool CLedgerineDatabaseInterface::DeleteStockOpenPosition(int64_t id) {
  return DeleteRowById(kOpen, id);
}

// Returns false without touching the map when the pointer is null or the select fails.
bool CLedgerineDatabaseInterface::LoadStockOpenPositions(CKeelOptimizedMap* positions) {
  CEngineLockScope lock(GetLock());
  if (positions == nullptr || !SelectAll(kOpen, "Stock")) return false;
  // Mirrors the columns written by the add and the update; a new column has to be put into all
  // three, or it is stored and never loaded.
  auto read = [&](int32_t r, CStockOpenPositionEntry* e) {
    m_results.GetDateTimeValue(r, "OpenDate", &e->OpenDate);
    m_results.GetTextValue(r, "Stock", &e->Stock);
    m_results.GetTextValue(r, "StockDescription", &e->StockDescription);
    m_results.GetInt64Value(r, "SectorID", &e->SectorID);
    m_results.GetDoubleValue(r, "Shares", &e->Shares);
    m_results.GetDoubleValue(r, "PurchasePrice", &e->PurchasePrice);
    m_results.GetDoubleValue(r, "TargetPrice", &e->TargetPrice);
    m_results.GetDoubleValue(r, "LastPrice", &e->LastPrice);
    m_results.GetDoubleValue(r, "CostBasis", &e->CostBasis);
    m_results.GetDoubleValue(r, "TargetReturn", &e->TargetReturn);
    m_results.GetDoubleValue(r, "TargetYield", &e->TargetYield);
    m_results.GetTextValue(r, "Notes", &e->Notes);
  };
  // Runs the reader while the lock is still held, because it reads from m_results, which other
  // queries of this object fill as well.
  return FillEntryMap<CStockOpenPositionEntry>(m_results, positions, read);
}

// --- Closed positions ---

bool CLedgerineDatabaseInterface::AddStockClosedPosition(
    int64_t openDate, int64_t closeDate, CKeelString stock, CKeelString description,
    int64_t sectorId, double shares, double purchasePrice, double targetPrice, double sellPrice,
    double sellFee, double costBasis, double targetReturn, double actualNet, double actualYield,
    double percentTargetRealized, CKeelString notes, int64_t* newId) {
  // Writes to the closed table only. Closing a position therefore takes two calls, this one and
  // DeleteStockOpenPosition, and they are two separate changes: if the second fails, the position
  // stands in both tables.
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t n = 0;
  // Each date is tested on its own for being storable; the two are not compared with each other.
  if (!IsStorableDate(openDate) || !IsStorableDate(closeDate) || !PrepareNewRow(kClosed, &n))
    return false;
  SetDateTimeValue(n, "OpenDate", openDate);
  SetDateTimeValue(n, "CloseDate", closeDate);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  SetInt64Value(n, "SectorID", sectorId);
  SetDoubleValue(n, "Shares", shares);
  SetDoubleValue(n, "PurchasePrice", purchasePrice);
  SetDoubleValue(n, "TargetPrice", targetPrice);
  SetDoubleValue(n, "SellPrice", sellPrice);
  SetDoubleValue(n, "SellFee", sellFee);
  SetDoubleValue(n, "CostBasis", costBasis);
  SetDoubleValue(n, "TargetReturn", targetReturn);
  // The results of the sale come from the caller as well. They are not worked out from the sell
  // price, fee and cost basis set above, so the caller must keep them in step.
  SetDoubleValue(n, "ActualNet", actualNet);
  SetDoubleValue(n, "ActualYield", actualYield);
  SetDoubleValue(n, "PercentTargetRealized", percentTargetRealized);
  SetTextValue(n, "Notes", notes);
  *newId = InsertRowWithTimestamps(n);
  return *newId != -1;
}

// Overwrites all sixteen columns. A correction of the sell price or the fee must come with freshly
// calculated net, yield and percentage, or the row keeps results that belong to the old figures.
bool CLedgerineDatabaseInterface::UpdateStockClosedPosition(
    int64_t id, int64_t openDate, int64_t closeDate, CKeelString stock, CKeelString description,
    int64_t sectorId, double shares, double purchasePrice, double targetPrice, double sellPrice,
    double sellFee, double costBasis, double targetReturn, double actualNet, double actualYield,
    double percentTargetRealized, CKeelString notes) {
  CEngineLockScope lock(GetLock());
  int32_t n = 0;
  // Preparing the row comes last, so it is reached only with a usable identifier and two storable
  // dates.
  if (id == -1 || !IsStorableDate(openDate) || !IsStorableDate(closeDate) ||
      !PrepareRowForUpdate(kClosed, id, &n))
    return false;
  SetDateTimeValue(n, "OpenDate", openDate);
  SetDateTimeValue(n, "CloseDate", closeDate);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  SetInt64Value(n, "SectorID", sectorId);
  SetDoubleValue(n, "Shares", shares);
  SetDoubleValue(n, "PurchasePrice", purchasePrice);
  SetDoubleValue(n, "TargetPrice", targetPrice);
  SetDoubleValue(n, "SellPrice", sellPrice);
  SetDoubleValue(n, "SellFee", sellFee);
  SetDoubleValue(n, "CostBasis", costBasis);
  SetDoubleValue(n, "TargetReturn", targetReturn);
  SetDoubleValue(n, "ActualNet", actualNet);
  SetDoubleValue(n, "ActualYield", actualYield);
  SetDoubleValue(n, "PercentTargetRealized", percentTargetRealized);
  SetTextValue(n, "Notes", notes);
  return CommitRowWithTimestamp(n);
}

// Removes the closed row and nothing else; it does not turn the position back into an open one.
bool CLedgerineDatabaseInterface::DeleteStockClosedPosition(int64_t id) {
  return DeleteRowById(kClosed, id);
}

bool CLedgerineDatabaseInterface::LoadStockClosedPositions(CKeelOptimizedMap* positions) {
  CEngineLockScope lock(GetLock());
  if (positions == nullptr || !SelectAll(kClosed, "Stock")) return false;
  // Hands out the net, yield and percentage as stored, so an entry shows what was saved at the
  // time, not a new calculation.
  auto read = [&](int32_t r, CStockClosedPositionEntry* e) {
    m_results.GetDateTimeValue(r, "OpenDate", &e->OpenDate);
    m_results.GetDateTimeValue(r, "CloseDate", &e->CloseDate);
    m_results.GetTextValue(r, "Stock", &e->Stock);
    m_results.GetTextValue(r, "StockDescription", &e->StockDescription);
    m_results.GetInt64Value(r, "SectorID", &e->SectorID);
    m_results.GetDoubleValue(r, "Shares", &e->Shares);
    m_results.GetDoubleValue(r, "PurchasePrice", &e->PurchasePrice);
    m_results.GetDoubleValue(r, "TargetPrice", &e->TargetPrice);
    m_results.GetDoubleValue(r, "SellPrice", &e->SellPrice);
    m_results.GetDoubleValue(r, "SellFee", &e->SellFee);
    m_results.GetDoubleValue(r, "CostBasis", &e->CostBasis);
    m_results.GetDoubleValue(r, "TargetReturn", &e->TargetReturn);
    m_results.GetDoubleValue(r, "ActualNet", &e->ActualNet);
    m_results.GetDoubleValue(r, "ActualYield", &e->ActualYield);
    m_results.GetDoubleValue(r, "PercentTargetRealized", &e->PercentTargetRealized);
    m_results.GetTextValue(r, "Notes", &e->Notes);
  };
  return FillEntryMap<CStockClosedPositionEntry>(m_results, positions, read);
}

// --- Watch list and sectors ---

bool CLedgerineDatabaseInterface::AddStockWatchListEntry(int64_t date, CKeelString stock,
                                                         CKeelString description, int64_t sectorId,
                                                         CKeelString notes, int64_t* newId) {
  // The same steps as for a position, but an entry has one date and no amounts, so the date is the
  // only value that can be refused.
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t n = 0;
  if (!IsStorableDate(date) || !PrepareNewRow(kWatch, &n)) return false;
  SetDateTimeValue(n, "Date", date);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  SetInt64Value(n, "SectorID", sectorId);
  SetTextValue(n, "Notes", notes);
  *newId = InsertRowWithTimestamps(n);
  return *newId != -1;
}

// Replaces all five columns, the date included, so the caller passes the old date again if it is
// to stay.
bool CLedgerineDatabaseInterface::UpdateStockWatchListEntry(int64_t id, int64_t date,
                                                            CKeelString stock,
                                                            CKeelString description,
                                                            int64_t sectorId, CKeelString notes) {
  CEngineLockScope lock(GetLock());
  int32_t n = 0;
  if (id == -1 || !IsStorableDate(date) || !PrepareRowForUpdate(kWatch, id, &n)) return false;
  SetDateTimeValue(n, "Date", date);
  SetTextValue(n, "Stock", stock);
  SetTextValue(n, "StockDescription", description);
  SetInt64Value(n, "SectorID", sectorId);
  SetTextValue(n, "Notes", notes);
  return CommitRowWithTimestamp(n);
}

bool CLedgerineDatabaseInterface::DeleteStockWatchListEntry(int64_t id) {
  return DeleteRowById(kWatch, id);
}

// Entries are selected afresh at each call; changes made to the loaded ones reach the table only
// through UpdateStockWatchListEntry.
bool CLedgerineDatabaseInterface::LoadStockWatchList(CKeelOptimizedMap* entries) {
  CEngineLockScope lock(GetLock());
  if (entries == nullptr || !SelectAll(kWatch, "Stock")) return false;
  auto read = [&](int32_t r, CStockWatchListEntry* e) {
    m_results.GetDateTimeValue(r, "Date", &e->Date);
    m_results.GetTextValue(r, "Stock", &e->Stock);
    m_results.GetTextValue(r, "StockDescription", &e->StockDescription);
    m_results.GetInt64Value(r, "SectorID", &e->SectorID);
    m_results.GetTextValue(r, "Notes", &e->Notes);
  };
  return FillEntryMap<CStockWatchListEntry>(m_results, entries, read);
}

// Does not look for a sector of the same name. The schema check calls it once for each default
// sector and needs only one of them to succeed.
bool CLedgerineDatabaseInterface::AddStockSector(CKeelString sector, int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t n = 0;
  if (!PrepareNewRow(kSectors, &n)) return false;
  SetTextValue(n, "StockSector", sector);
  *newId = InsertRowWithTimestamps(n);
  return *newId != -1;
}

bool CLedgerineDatabaseInterface::LoadStockSectors(CKeelOptimizedMap* sectors) {
  CEngineLockScope lock(GetLock());
  if (sectors == nullptr || !SelectAll(kSectors, "StockSector")) return false;
  // The reader takes only the name; the map is filled under the lock, as in the other loads.
  return FillEntryMap<CStockSectorEntry>(m_results, sectors, [&](int32_t r, CStockSectorEntry* e) {
    m_results.GetTextValue(r, "StockSector", &e->StockSector);
  });
}

// --- Single rows ---

bool CLedgerineDatabaseInterface::AddDefaultCoreAccountRow() {
  // Adds a row each time it is called, so it must run only while the table has none; the schema
  // check makes sure of that by the row count.
  CEngineLockScope lock(GetLock());
  int32_t n = 0;
  if (!PrepareNewRow(kCore, &n)) return false;
  SetDoubleValue(n, "CoreAccountBalance", 0.0);
  // The identifier is only compared and then dropped, as the getter and the setter for this
  // balance do not ask for one.
  return InsertRowWithTimestamps(n) != -1;
}

// Changes the existing row and so needs the default one to be there. The balance is rounded first:
// 1500.004 is stored as 1500.00.
bool CLedgerineDatabaseInterface::SetCoreAccountBalance(double balance) {
  return SetSingleRowDouble(kCore, "CoreAccountBalance", RoundToCents(balance));
}

bool CLedgerineDatabaseInterface::GetCoreAccountBalance(double* balance) {
  return GetSingleRowDouble(kCore, "CoreAccountBalance", balance);
}

// Starts the invested amount at zero, under the same condition as the core account row: the table
// must still be empty.
bool CLedgerineDatabaseInterface::AddDefaultInvestmentAmountRow() {
  CEngineLockScope lock(GetLock());
  int32_t n = 0;
  if (!PrepareNewRow(kInvestment, &n)) return false;
  SetDoubleValue(n, "InvestmentBalance", 0.0);
  return InsertRowWithTimestamps(n) != -1;
}

// Rounded like the core balance, so both single rows hold whole cents whatever the caller passes.
bool CLedgerineDatabaseInterface::SetInvestmentAmount(double amount) {
  return SetSingleRowDouble(kInvestment, "InvestmentBalance", RoundToCents(amount));
}

// The column is named InvestmentBalance although the table and the methods speak of an amount; the
// getter, the setter and the default row must all use that name.
bool CLedgerineDatabaseInterface::GetInvestmentAmount(double* amount) {
  return GetSingleRowDouble(kInvestment, "InvestmentBalance", amount);
}
