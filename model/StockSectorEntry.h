/*
 * Declares a sector record that adds a single text, with its setter, to what CEntryBase holds.
 */
#pragma once
// CStockSectorEntry: one row of table "StockSectors".

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CStockSectorEntry : public CEntryBase {
 public:
  CStockSectorEntry();
  ~CStockSectorEntry() override;

  void SetStockSector(CKeelString sector) { StockSector = sector; }

  CKeelString StockSector;
};
