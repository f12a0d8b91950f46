#pragma once
// The in-memory model of one chart: series of bins (date intervals, categories or budget items)
// carrying counts and values, and the accounts with their transactions that builders read.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/KeelString.h"
#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/TransactionEntry.h"
#include "model/TransactionFigures.h"

class CLedgerineDatabaseInterface;

// COLORREF layout, 0x00BBGGRR.
inline uint32_t ChartRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

class CChartDataEntryBase {
 public:
  static const int32_t kSeries = 1;
  static const int32_t kBin = 2;

  virtual ~CChartDataEntryBase() {}
  void SetLabel(const CKeelString& label) { Label = label; }

  int32_t Kind = 0;
  CKeelString Label;
  // A bin's position in its series, or a budget item's record identifier.
  int64_t Id = -1;
};

class CChartDataHistogramEntry : public CChartDataEntryBase {
 public:
  CChartDataHistogramEntry() { Reset(); }
  void Reset();
  // An exact copy of the bin's date, label, identifier and visibility: what a trend line needs.
  void CopyPlacementFrom(const CChartDataHistogramEntry& other);

  int32_t Count;
  double ReturnValue;
  double TrendValue;
  double Value;
  double PreviousValue;
  double SecondValue;
  double InitialDeposit;
  int64_t Date;
  bool Visible;
  uint32_t Colour;
  bool OwnColour;
  // One value per account, keyed by account identifier (balances carried through the bins).
  std::map<int64_t, double> PerKeyValues;
  bool ZeroBalanceMark;
  const CBudgetItem* BudgetItem;
  int32_t Days;
  bool BudgetFlag;
  double FirstIntervalChange;
};

class CChartAccountDataEntry;

class CChartDataSeriesEntry : public CChartDataEntryBase {
 public:
  CChartDataSeriesEntry() { Kind = kSeries; }

  // Adds the bin under its identifier; false for a null bin or an identifier already present.
  bool AddBin(std::unique_ptr<CChartDataHistogramEntry> bin);
  CChartDataHistogramEntry* GetBin(int64_t id) const;
  // Deletes every bin; false when there were none.
  bool RemoveAllBins();
  // The bins in insertion order.
  const std::vector<std::unique_ptr<CChartDataHistogramEntry>>& Bins() const { return m_bins; }
  size_t BinCount() const { return m_bins.size(); }
  CChartDataHistogramEntry* LastBin() const { return m_bins.empty() ? nullptr : m_bins.back().get(); }
  // The smallest identifier 0, 1, 2, ... of a visible bin, stopping at the first gap; -1 when none.
  int32_t GetFirstVisibleBinIndex() const;
  // The bin whose local day starts at or before date, the last such; null before the first bin.
  // Bins are made in ascending date order; the day starts are computed once per bin.
  CChartDataHistogramEntry* FindBin(int64_t date) const;
  // The bin after the given one, the bin itself when it is the last; null when it is not here.
  CChartDataHistogramEntry* GetNextBin(const CChartDataHistogramEntry* bin) const;

  // The chart control's own object for this series, opaque here.
  uintptr_t KitSeries = 0;
  int64_t Key = -1;
  bool OwnColour = false;
  uint32_t Colour = ChartRgb(0, 128, 0);
  int32_t LineDash = 0;
  CChartAccountDataEntry* AccountBeingFilled = nullptr;
  int32_t Presentation = 0;

 private:
  std::vector<std::unique_ptr<CChartDataHistogramEntry>> m_bins;
  std::unordered_map<int64_t, size_t> m_byId;
  mutable std::vector<int64_t> m_dayStarts;  // local day start of each bin, built on first search
};

// One account and all or some of its transactions in the transaction order's numeric keys
// (date, deposits first, check number), each holding the account's running balance after it in
// its RunningBalance.
class CChartAccountDataEntry {
 public:
  explicit CChartAccountDataEntry(const CAccountEntry* account) : Account(account) {}
  virtual ~CChartAccountDataEntry();

  bool LoadTransactions(CLedgerineDatabaseInterface* db);
  bool LoadTransactionsInRange(CLedgerineDatabaseInterface* db, int64_t start, int64_t end);
  // Takes the account's loaded transactions, puts them in order and works out their running
  // balances; false when there are none.
  bool TakeTransactions(std::vector<CTransactionFigures> transactions);
  // False when there were none.
  bool FreeTransactions();
  // The balance rules of the account's type; a zero balance is stored as exactly 0.0.
  void ComputeRunningBalances();
  const std::vector<CTransactionFigures>& Transactions() const { return m_transactions; }

  const CAccountEntry* Account;
  CChartDataSeriesEntry* Series = nullptr;

 private:
  std::vector<CTransactionFigures> m_transactions;
};

// The balance change of one transaction in an account of the given type: the amount added,
// subtracted, or 0 for a transaction type that does not move that kind of account.
double SignedBalanceChange(int32_t accountType, const CTransactionFigures& transaction);
