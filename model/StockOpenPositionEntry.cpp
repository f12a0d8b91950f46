/*
 * Gives an open position its defaults through Reset, which the constructor shares; Reset leaves
 * the row's ID alone.
 */
#include "model/StockOpenPositionEntry.h"

#include "foundation/DateTime.h"

CStockOpenPositionEntry::CStockOpenPositionEntry() { Reset(); }

CStockOpenPositionEntry::~CStockOpenPositionEntry() {}

void CStockOpenPositionEntry::Reset() {
  OpenDate = GetCurrentFileTime();
  Stock = "";
  StockDescription = "";
  SectorID = -1;
  Shares = PurchasePrice = TargetPrice = LastPrice = 0.0;
  CostBasis = TargetReturn = TargetYield = 0.0;
  DaysHeld = 0;
  Notes = "";
}
