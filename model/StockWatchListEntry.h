#pragma once
// CStockWatchListEntry: one row of table "StockWatchList".

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CStockWatchListEntry : public CEntryBase {
 public:
  CStockWatchListEntry();
  ~CStockWatchListEntry() override;

  // Columns back to their defaults, the date read again.
  void Reset();
  void SetStock(CKeelString stock) { Stock = stock; }
  void SetStockDescription(CKeelString description) { StockDescription = description; }
  void SetNotes(CKeelString notes) { Notes = notes; }

  int64_t Date;
  CKeelString Stock;
  CKeelString StockDescription;
  int64_t SectorID;
  CKeelString Notes;
};
