/*
 * Fills a watch-list record with its defaults through Reset, at construction and on reuse.
 */
#include "model/StockWatchListEntry.h"

#include "foundation/DateTime.h"

CStockWatchListEntry::CStockWatchListEntry() { Reset(); }

CStockWatchListEntry::~CStockWatchListEntry() {}

void CStockWatchListEntry::Reset() {
  Date = GetCurrentFileTime();
  Stock = "";
  StockDescription = "";
  SectorID = -1;
  Notes = "";
}
