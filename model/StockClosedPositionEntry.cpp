/*
 * Gives a closed position its defaults; the constructor goes through Reset, so new and reset
 * records start alike.
 */
#include "model/StockClosedPositionEntry.h"

#include "foundation/DateTime.h"

CStockClosedPositionEntry::CStockClosedPositionEntry() { Reset(); }

CStockClosedPositionEntry::~CStockClosedPositionEntry() {}

void CStockClosedPositionEntry::Reset() {
  OpenDate = GetCurrentFileTime();
  // Copied, not read again, so both dates are the same instant.
  CloseDate = OpenDate;
  Stock = "";
  StockDescription = "";
  SectorID = -1;
  Shares = PurchasePrice = TargetPrice = SellPrice = SellFee = 0.0;
  CostBasis = TargetReturn = ActualNet = ActualYield = 0.0;
  AnnualizedYield = PercentTargetRealized = 0.0;
  DaysHeld = 0;
  Notes = "";
}
