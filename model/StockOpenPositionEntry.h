#pragma once
// CStockOpenPositionEntry: one row of table "StockOpenPositions".

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CStockOpenPositionEntry : public CEntryBase {
 public:
  CStockOpenPositionEntry();
  ~CStockOpenPositionEntry() override;

  // Columns and DaysHeld back to their defaults, the open date read again.
  void Reset();
  void SetStock(CKeelString stock) { Stock = stock; }
  void SetStockDescription(CKeelString description) { StockDescription = description; }
  void SetNotes(CKeelString notes) { Notes = notes; }

  int64_t OpenDate;
  CKeelString Stock;
  CKeelString StockDescription;
  int64_t SectorID;
  double Shares;
  double PurchasePrice;
  double TargetPrice;
  double LastPrice;
  double CostBasis;
  double TargetReturn;
  double TargetYield;
  // Days the position has been held, set by the stock ledger; not stored.
  int32_t DaysHeld;
  CKeelString Notes;
};
