#pragma once
// CStockClosedPositionEntry: one row of table "StockClosedPositions".

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/EntryBase.h"

class CStockClosedPositionEntry : public CEntryBase {
 public:
  CStockClosedPositionEntry();
  ~CStockClosedPositionEntry() override;

  // Columns and working values back to their defaults, the dates read again.
  void Reset();
  void SetStock(CKeelString stock) { Stock = stock; }
  void SetStockDescription(CKeelString description) { StockDescription = description; }
  void SetNotes(CKeelString notes) { Notes = notes; }

  int64_t OpenDate;
  int64_t CloseDate;
  CKeelString Stock;
  CKeelString StockDescription;
  int64_t SectorID;
  double Shares;
  double PurchasePrice;
  double TargetPrice;
  double SellPrice;
  double SellFee;
  double CostBasis;
  double TargetReturn;
  double ActualNet;
  double ActualYield;
  // Set by the stock ledger; not stored.
  double AnnualizedYield;
  double PercentTargetRealized;
  // Set by the stock ledger; not stored.
  int32_t DaysHeld;
  CKeelString Notes;
};
