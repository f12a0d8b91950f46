/*
 * Keeps a series' bins findable by identifier and by date, and turns one account's transactions
 * into running balances. The bins stay in insertion order, with an identifier index and a lazily
 * built table of day starts beside them, and adding or clearing bins has to keep the three in
 * step. On the account side both loads end in TakeTransactions, which sorts before it sums,
 * because each balance depends on the rows ahead of it.
 */
#include "reports/core/ChartDataEntry.h"

#include <algorithm>
#include <cmath>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"

// Label and Id are left as they were, so a reset bin still answers to its identifier in the
// series.
void CChartDataHistogramEntry::Reset() {
  Kind = kBin;
  Count = 0;
  ReturnValue = TrendValue = Value = PreviousValue = SecondValue = InitialDeposit = 0.0;
  Date = GetCurrentFileTime();
  Visible = true;
  Colour = ChartRgb(0, 128, 0);
  OwnColour = false;
  PerKeyValues.clear();
  ZeroBalanceMark = false;
  BudgetItem = nullptr;
  Days = 0;
  BudgetFlag = false;
  FirstIntervalChange = 0.0;
}

void CChartDataHistogramEntry::CopyPlacementFrom(const CChartDataHistogramEntry& other) {
  Date = other.Date;
  Label = other.Label;
  Id = other.Id;
  Visible = other.Visible;
}

bool CChartDataSeriesEntry::AddBin(std::unique_ptr<CChartDataHistogramEntry> bin) {
  if (!bin || m_byId.count(bin->Id) != 0) return false;
  // The index is taken before the push, while the size is still the position the new bin will get.
  m_byId[bin->Id] = m_bins.size();
  m_bins.push_back(std::move(bin));
  m_dayStarts.clear();
  return true;
}

CChartDataHistogramEntry* CChartDataSeriesEntry::GetBin(int64_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : m_bins[it->second].get();
}

bool CChartDataSeriesEntry::RemoveAllBins() {
  if (m_bins.empty()) return false;
  m_bins.clear();
  m_byId.clear();
  m_dayStarts.clear();
  return true;
}

int32_t CChartDataSeriesEntry::GetFirstVisibleBinIndex() const {
  for (int64_t id = 0;; ++id) {
    const CChartDataHistogramEntry* bin = GetBin(id);
    if (bin == nullptr) return -1;
    if (bin->Visible) return static_cast<int32_t>(id);
  }
}

CChartDataHistogramEntry* CChartDataSeriesEntry::FindBin(int64_t date) const {
  if (m_bins.empty()) return nullptr;
  // Only the sizes are compared, so a Date changed after the first search goes unnoticed until a
  // bin is added or the bins are cleared.
  if (m_dayStarts.size() != m_bins.size()) {
    m_dayStarts.clear();
    for (const auto& bin : m_bins) m_dayStarts.push_back(GetStartOfDay(bin->Date));
  }
  // The last bin whose day starts at or before the date.
  auto after = std::upper_bound(m_dayStarts.begin(), m_dayStarts.end(), date);
  if (after == m_dayStarts.begin()) return nullptr;
  // With day starts 10, 20 and 30 and a date of 25, upper_bound stops at 30, position 2, so bin 1
  // is returned.
  return m_bins[static_cast<size_t>(after - m_dayStarts.begin()) - 1].get();
}

CChartDataHistogramEntry* CChartDataSeriesEntry::GetNextBin(
    const CChartDataHistogramEntry* bin) const {
  if (bin == nullptr) return nullptr;
  auto it = m_byId.find(bin->Id);
  // CopyPlacementFrom can give a bin elsewhere the same identifier, so the pointer is compared as
  // well.
  if (it == m_byId.end() || m_bins[it->second].get() != bin) return nullptr;
  return m_bins[std::min(it->second + 1, m_bins.size() - 1)].get();
}

CChartAccountDataEntry::~CChartAccountDataEntry() { FreeTransactions(); }

bool CChartAccountDataEntry::FreeTransactions() {
  if (m_transactions.empty()) return false;
  m_transactions.clear();
  return true;
}

bool CChartAccountDataEntry::TakeTransactions(std::vector<CTransactionFigures> transactions) {
  m_transactions = std::move(transactions);
  if (m_transactions.empty()) return false;
  SortTransactionFigures(&m_transactions);
  ComputeRunningBalances();
  return true;
}

bool CChartAccountDataEntry::LoadTransactions(CLedgerineDatabaseInterface* db) {
  if (Account == nullptr || db == nullptr) return false;
  FreeTransactions();
  const std::vector<int64_t> one = {Account->ID};
  std::vector<CTransactionFigures> loaded;
  db->LoadTransactionFigures(&one, false, 0, 0, &loaded);
  return TakeTransactions(std::move(loaded));
}

bool CChartAccountDataEntry::LoadTransactionsInRange(CLedgerineDatabaseInterface* db,
                                                     int64_t start, int64_t end) {
  if (Account == nullptr || db == nullptr) return false;
  FreeTransactions();
  const std::vector<int64_t> one = {Account->ID};
  std::vector<CTransactionFigures> loaded;
  db->LoadTransactionFigures(&one, true, start, end, &loaded);
  return TakeTransactions(std::move(loaded));
}

double SignedBalanceChange(int32_t accountType, const CTransactionFigures& t) {
  // An unknown account type gets -1 here and so yields 0. In a kCredit account a kCharge of 30
  // gives 30 and a kWithdrawal of 30 gives -30.
  const int32_t adds = accountType <= CAccountEntry::kInvestment ? CTransactionEntry::kDeposit
                       : accountType == CAccountEntry::kCredit   ? CTransactionEntry::kCharge
                       : accountType == CAccountEntry::kLoan     ? CTransactionEntry::kPrincipal
                                                                 : -1;
  if (adds < 0 || accountType < 0) return 0.0;
  if (t.TransactionType == CTransactionEntry::kWithdrawal) return -t.Amount;
  if (t.TransactionType == adds) return t.Amount;
  return 0.0;
}

void CChartAccountDataEntry::ComputeRunningBalances() {
  // In whole cents, as the ledger runs it: a chart's balance is the one the ledger shows, and a
  // zero balance is exactly 0.0.
  int64_t cents = 0;
  // Each change is rounded to cents before it is added: 0.10 + 0.20 - 0.30 leaves a tiny remainder
  // in doubles, while 10 + 20 - 30 is 0. The sum starts at zero with the first row held, so after
  // a range load it covers only the rows loaded.
  for (CTransactionFigures& t : m_transactions) {
    cents += AmountToCents(SignedBalanceChange(Account->AccountType, t));
    t.RunningBalance = CentsToAmount(cents);
  }
}
