/*
 * Builds and keeps the data behind a chart: account transactions read from the database, and
 * series of bins laid over a date range or over budget items. A load replaces the accounts held,
 * and SpanLoadedAccounts then derives the date range and may pick a finer interval, values that
 * GetOrCreateDateSeries can take to lay out its bins. The manager owns both series and account
 * entries, but the entries point at series with raw pointers, so a series is detached before it is
 * destroyed. Hiding bins affects a later sort by first visible bin, which reads the Visible flags.
 */
#include "reports/core/ChartDataManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/Comparisons.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"

namespace {

// File times count in units of 100 nanoseconds, 10000000 to the second.
const int64_t kTwoHours = 2LL * 3600 * 10000000;

bool LocalFields(int64_t date, OsSystemTime* local) { return FileTimeToLocalSystemTime(date, local); }

}  // namespace

bool IsCategoryIncluded(CReportHost* host, int64_t categoryId, ChartCategoryFlag flag) {
  const CCategoryEntry* c = host != nullptr ? host->GetCategory(categoryId) : nullptr;
  if (c == nullptr) return false;
  switch (flag) {
    case kIncludedInIncome: return c->IncludeIncome;
    case kIncludedInWorth: return c->IncludeWorth;
    case kIncludedInInvestment: return c->IncludeInvestment;
    case kIncludedInPayee: return c->IncludePayee;
    case kIncludedInTotal: return c->IncludeTotal;
    case kIncludedInBudget: return c->IncludeBudget;
    case kIncludedInReports: return c->IncludeReports;
  }
  return false;
}

bool CountsUnderFlag(CReportHost* host, int64_t categoryId, ChartCategoryFlag flag) {
  // An identifier of -1 is let through before the lookup, so it counts under every flag, even with
  // a null host.
  return categoryId == -1 || IsCategoryIncluded(host, categoryId, flag);
}

CChartDataManager::CChartDataManager(CReportHost* host) : m_host(host) { ResetFilter(); }

CChartDataManager::~CChartDataManager() {
  ResetFilter();
  ClearAll();
}

void CChartDataManager::ResetFilter() {
  m_filter = ChartFilter();
  m_filter.start = m_filter.end = GetCurrentFileTime();
}

CChartDataSeriesEntry* CChartDataManager::GetSeries(int64_t key) const {
  for (const auto& s : m_series) {
    if (s->Key == key) return s.get();
  }
  return nullptr;
}

bool CChartDataManager::AddSeries(std::unique_ptr<CChartDataSeriesEntry> series) {
  if (!series || GetSeries(series->Key) != nullptr) return false;
  m_series.push_back(std::move(series));
  return true;
}

bool CChartDataManager::RemoveSeries(CChartDataSeriesEntry* series) {
  for (auto it = m_series.begin(); it != m_series.end(); ++it) {
    if (it->get() == series) {
      // Must come before the erase, which destroys the series that account entries may point at.
      DetachSeries(series);
      m_series.erase(it);
      return true;
    }
  }
  return false;
}

bool CChartDataManager::DetachSeries(CChartDataSeriesEntry* series) {
  bool any = false;
  for (const auto& a : m_accounts) {
    if (a->Series == series) {
      a->Series = nullptr;
      any = true;
    }
  }
  return any;
}

void CChartDataManager::ClearAll() {
  m_trend.reset();
  for (const auto& s : m_series) DetachSeries(s.get());
  m_series.clear();
}

void CChartDataManager::MoveSeriesToFront(const std::vector<int64_t>& keys) {
  std::vector<std::unique_ptr<CChartDataSeriesEntry>> front;
  for (int64_t key : keys) {
    for (auto& s : m_series) {
      // A moved series leaves a null pointer behind, so a key listed twice takes its series once
      // and the loop below picks up just the rest. Keys 7, 3 on the order 3, 5, 7 give 7, 3, 5.
      if (s && s->Key == key) front.push_back(std::move(s));
    }
  }
  for (auto& s : m_series) {
    if (s) front.push_back(std::move(s));
  }
  m_series = std::move(front);
}

// Moves a date to 02:00 on its local day, so dates within one day compare equal. A date that has
// no local fields comes back unchanged; if only the conversion back fails, two hours are added to
// the start of the day.
int64_t CChartDataManager::NormalizeTransactionDate(int64_t date) {
  OsSystemTime local;
  if (!LocalFields(date, &local)) return date;
  local.wHour = 2;
  local.wMinute = local.wSecond = local.wMilliseconds = 0;
  int64_t normal = date;
  return LocalSystemTimeToFileTime(local, &normal) ? normal : GetStartOfDay(date) + kTwoHours;
}

// Steps index intervals from start, then snaps to the beginning of the interval reached, or to
// 02:00 for days. A monthly start of 15 March with index 2 goes to 15 May and then to 1 May. The
// result can be earlier than start when index is 0.
int64_t CChartDataManager::GetIntervalStart(int64_t start, int32_t index, int32_t interval) {
  switch (interval) {
    case kChartIntervalDay: return NormalizeTransactionDate(AddDays(start, index));
    case kChartIntervalWeek: return GetStartOfWeek(AddWeeks(start, index));
    case kChartIntervalMonth: return GetStartOfMonth(AddMonths(start, index));
    case kChartIntervalYear: return GetStartOfYear(AddYears(start, index));
    default: return GetCurrentFileTime();
  }
}

int32_t CChartDataManager::GetIntervalCount(int64_t start, int64_t end, int32_t interval) {
  switch (interval) {
    case kChartIntervalDay: return GetDaysBetween(start, end);
    // Rounds up so that a part week still counts: 8 days give (8 + 6) / 7 = 2, and 7 days give 1.
    case kChartIntervalWeek: return (GetDaysBetween(start, end) + 6) / 7;
    case kChartIntervalMonth: return GetMonthsBetween(start, end);
    case kChartIntervalYear: return GetYearsBetween(start, end) + 1;
    default: return 0;
  }
}

CKeelString CChartDataManager::FormatBinLabel(int64_t date, int32_t interval) {
  OsSystemTime t;
  if (interval < kChartIntervalDay || interval > kChartIntervalYear || !LocalFields(date, &t)) {
    return CKeelString();
  }
  char text[64];
  if (interval <= kChartIntervalWeek) {
    KeelFormat(text, sizeof text, "%02d/%02d/%04d", t.wMonth, t.wDay, t.wYear);
  } else {
    KeelFormat(text, sizeof text, "%02d/%04d", t.wMonth, t.wYear);
  }
  return CKeelString(text);
}

bool CChartDataManager::IsSameLocalDay(int64_t a, int64_t b) {
  OsSystemTime x, y;
  if (!LocalFields(a, &x) || !LocalFields(b, &y)) return false;
  // Calendar fields are compared rather than elapsed time, as a local day can last 23 or 25 hours
  // when the clocks change.
  return x.wYear == y.wYear && x.wMonth == y.wMonth && x.wDay == y.wDay;
}

double CChartDataManager::GetPeriodsPerYear(int32_t interval) {
  switch (interval) {
    case kChartIntervalDay: return 365.0;
    case kChartIntervalWeek: return 52.0;
    case kChartIntervalMonth: return 12.0;
    default: return 1.0;
  }
}

bool CChartDataManager::GetYearRange(int32_t year, int64_t* start, int64_t* end) {
  OsSystemTime t = {};
  t.wYear = static_cast<uint16_t>(year);
  t.wMonth = 1;
  t.wDay = 1;
  int64_t date = 0;
  if (!LocalSystemTimeToFileTime(t, &date)) date = GetCurrentFileTime();
  *start = GetStartOfYear(date);
  *end = GetEndOfYear(date);
  return true;
}

// Swaps an interval too coarse for the span for a finer one, and returns false with start
// untouched when no rule applies. Up to 14 days give days, 15 to 120 turn months and years into
// weeks, and 121 to 300 turn years into months. A yearly chart over 200 days becomes monthly,
// while a weekly one over 60 days stays weekly.
bool CChartDataManager::ChooseInterval(int64_t* start, int64_t end, int32_t* interval) {
  if (m_keepInterval) return false;
  int days = 0, hours = 0, minutes = 0, seconds = 0;
  if (!SplitTimeSpan(GetTimeSpan(*start, end), &days, &hours, &minutes, &seconds)) return false;
  int32_t chosen = *interval;
  if (days <= 14) {
    chosen = kChartIntervalDay;
  } else if (days <= 120) {
    if (*interval != kChartIntervalMonth && *interval != kChartIntervalYear) return false;
    chosen = kChartIntervalWeek;
  } else if (days <= 300) {
    if (*interval != kChartIntervalYear) return false;
    chosen = kChartIntervalMonth;
  } else {
    return false;
  }
  *interval = chosen;
  if (m_intervalListener) m_intervalListener(chosen);
  const int64_t aligned = GetIntervalStart(*start, 0, chosen);
  // Start only moves back, so aligning cannot cut off early transactions. For days the aligned
  // time is 02:00, later than a midnight start, which therefore stays.
  if (aligned < *start) *start = aligned;
  return true;
}

CChartDataSeriesEntry* CChartDataManager::GetOrCreateDateSeries(const CKeelString& label,
                                                                int64_t key, int64_t start,
                                                                int64_t end, int32_t interval) {
  if (key == -1) return nullptr;
  // An existing series is returned with the bins it has; the range and interval passed in are not
  // looked at.
  if (CChartDataSeriesEntry* existing = GetSeries(key)) return existing;
  auto owned = std::make_unique<CChartDataSeriesEntry>();
  CChartDataSeriesEntry* series = owned.get();
  series->Key = key;
  series->SetLabel(label);
  if (!AddSeries(std::move(owned))) return nullptr;

  const int32_t n = GetIntervalCount(start, end, interval);
  int64_t last = start;
  for (int32_t i = 0; i < n; ++i) {
    auto bin = std::make_unique<CChartDataHistogramEntry>();
    bin->Date = GetIntervalStart(start, i, interval);
    bin->SetLabel(FormatBinLabel(bin->Date, interval));
    bin->Id = static_cast<int64_t>(series->BinCount());
    last = bin->Date;
    const CChartDataHistogramEntry* previous = series->LastBin();
    // A bin with the same date as the one before is dropped. Identifiers come from the bin count,
    // so the bins made in this loop stay numbered without gaps.
    if (previous == nullptr || previous->Date != bin->Date) series->AddBin(std::move(bin));
  }
  if (last >= end) return series;
  if (IsSameLocalDay(last, end)) {
    if (CChartDataHistogramEntry* lastBin = series->LastBin()) {
      lastBin->Date = GetIntervalStart(start, n - 1, interval);
    }
    return series;
  }
  const int64_t s = GetIntervalStart(end, 0, interval);
  // The loop can stop short of end. With bins for January and February and an end of 10 March,
  // last is 1 February and s is 1 March, so a closing bin is added. If s equals last, end already
  // lies in the last interval.
  if (s == last || end <= s) return series;
  auto bin = std::make_unique<CChartDataHistogramEntry>();
  // With a count of 0, last is still the unaligned start, so s can share its day yet differ in
  // time; the bin then takes the start of end's day.
  bin->Date = IsSameLocalDay(s, last) ? GetStartOfDay(end) : s;
  bin->SetLabel(FormatBinLabel(end, interval));
  bin->Id = n;
  series->AddBin(std::move(bin));
  return series;
}

CChartDataSeriesEntry* CChartDataManager::GetOrCreateBudgetSeries(const CKeelString& label,
                                                                  int64_t key, bool income) {
  if (key == -1 || m_host == nullptr) return nullptr;
  if (CChartDataSeriesEntry* existing = GetSeries(key)) return existing;
  auto owned = std::make_unique<CChartDataSeriesEntry>();
  CChartDataSeriesEntry* series = owned.get();
  series->Key = key;
  series->SetLabel(label);
  // A series the map would not take is not handed out: nobody would own it.
  if (!AddSeries(std::move(owned))) return nullptr;
  for (const CBudgetItem* item : m_host->GetBudgetItems()) {
    if (item->ItemType != (income ? CBudgetItem::kIncome : CBudgetItem::kExpense)) continue;
    const CCategoryEntry* category = m_host->GetCategory(item->CategoryID);
    if (category == nullptr) continue;
    auto bin = std::make_unique<CChartDataHistogramEntry>();
    bin->SetLabel(category->Name);
    bin->BudgetItem = item;
    // The record identifier lets GetBin find an item's bin directly. Walks that count up from 0,
    // as in HideLeadingEmptyBins, stop at the first number that is no item's identifier.
    bin->Id = item->ID;
    series->AddBin(std::move(bin));
  }
  return series;
}

// Replaces the accounts loaded before with those that choose accepts. The entries keep the host's
// account pointers, which must stay valid while they are in use. True means that an account was
// chosen, not that it has transactions.
bool CChartDataManager::LoadAccounts(const std::function<bool(const CAccountEntry*)>& choose,
                                     bool inRange, int64_t start, int64_t end) {
  FreeAccountData();
  if (m_host == nullptr) return false;
  std::vector<int64_t> ids;
  const std::vector<const CAccountEntry*> accounts = m_host->GetAccounts();
  for (const CAccountEntry* account : accounts) {
    if (!choose(account)) continue;
    m_accounts.push_back(std::make_unique<CChartAccountDataEntry>(account));
    ids.push_back(account->ID);
  }
  // One select for all the chosen accounts, handed out by account. When every account is
  // chosen the select names none: the whole table is read without walking the account index,
  // and rows of no known account find no entry below.
  std::vector<CTransactionFigures> loaded;
  CLedgerineDatabaseInterface* db = m_host->GetDatabase();
  const bool everyAccount = ids.size() == accounts.size();
  if (db != nullptr && !ids.empty()) db->LoadTransactionFigures(everyAccount ? nullptr : &ids, inRange, start, end, &loaded);
  std::unordered_map<int64_t, std::vector<CTransactionFigures>> byAccount;
  for (const CTransactionFigures& t : loaded) byAccount[t.AccountID].push_back(t);
  for (const auto& entry : m_accounts) {
    auto found = byAccount.find(entry->Account->ID);
    if (found != byAccount.end()) entry->TakeTransactions(std::move(found->second));
  }
  return !m_accounts.empty();
}

bool CChartDataManager::LoadAllAccounts() {
  return LoadAccounts([](const CAccountEntry*) { return true; }, false, 0, 0);
}

bool CChartDataManager::LoadAllAccountsInRange(int64_t start, int64_t end) {
  return LoadAccounts([](const CAccountEntry*) { return true; }, true, start, end);
}

bool CChartDataManager::LoadInvestmentAccounts() {
  return LoadAccounts(
      [](const CAccountEntry* a) { return a->AccountType == CAccountEntry::kInvestment; }, false,
      0, 0);
}

bool CChartDataManager::LoadInvestmentAccount(const CAccountEntry* account) {
  if (account == nullptr || account->AccountType != CAccountEntry::kInvestment) return false;
  return LoadAccounts([account](const CAccountEntry* a) { return a->ID == account->ID; }, false,
                      0, 0);
}

// The filter's dates decide which accounts were active, whether or not rangeOn is set. The load
// itself is not limited to those dates, so balances run from an account's first transaction.
bool CChartDataManager::LoadSelectedInvestmentAccounts(const std::set<int64_t>& ids) {
  const ChartFilter filter = m_filter;
  return LoadAccounts(
      [&](const CAccountEntry* a) {
        return ids.count(a->ID) != 0 && a->AccountType == CAccountEntry::kInvestment &&
               a->IsActiveDuring(filter.start, filter.end);
      },
      false, 0, 0);
}

// Takes the result of a load as its first argument. LoadInvestmentAccount can refuse before it
// frees the earlier accounts, so they are freed here and the outputs stay unwritten. Otherwise the
// span has to be known before ChooseInterval, which goes by its length.
bool CChartDataManager::SpanLoadedAccounts(bool loaded, int64_t* start, int64_t* end,
                                           int32_t* interval) {
  if (!loaded) {
    FreeAccountData();
    return false;
  }
  GetAccountDataSpan(start, end, true);
  ChooseInterval(start, *end, interval);
  return true;
}

bool CChartDataManager::FreeAccountData() {
  if (m_accounts.empty()) return false;
  m_accounts.clear();
  return true;
}

void CChartDataManager::ClampToFilter(int64_t* start, int64_t* end) const {
  if (!m_filter.rangeOn) return;
  // The test is by day, but the value set is the filter's exact time. With a filter start of 5
  // March 15:00, a start of 5 March 00:00 stays and 1 March becomes 5 March 15:00. Each end is
  // tested alone, so data wholly before the filter leaves start after end.
  if (*start < GetStartOfDay(m_filter.start)) *start = m_filter.start;
  if (*end > GetEndOfDay(m_filter.end)) *end = m_filter.end;
}

// Scans the whole list, so its order does not matter. The any flag keeps the initial current time
// out of the minimum and maximum. An empty list returns false and gives the whole of today, before
// any clamping.
bool CChartDataManager::GetTransactionSpan(const std::vector<CTransactionFigures>& transactions,
                                           int64_t* start, int64_t* end, bool clamp) const {
  bool any = false;
  *start = *end = GetCurrentFileTime();
  for (const CTransactionFigures& t : transactions) {
    *start = any ? std::min(*start, t.ServiceDate) : t.ServiceDate;
    *end = any ? std::max(*end, t.ServiceDate) : t.ServiceDate;
    any = true;
  }
  FinishSpan(start, end, clamp);
  return any;
}

bool CChartDataManager::GetAccountDataSpan(int64_t* start, int64_t* end, bool clamp) const {
  bool any = false;
  *start = *end = GetCurrentFileTime();
  // Each account's transactions are in date order: its first and last give its span.
  for (const auto& a : m_accounts) {
    const std::vector<CTransactionFigures>& list = a->Transactions();
    if (list.empty()) continue;
    *start = any ? std::min(*start, list.front().ServiceDate) : list.front().ServiceDate;
    *end = any ? std::max(*end, list.back().ServiceDate) : list.back().ServiceDate;
    any = true;
  }
  FinishSpan(start, end, clamp);
  return !m_accounts.empty();
}

void CChartDataManager::FinishSpan(int64_t* start, int64_t* end, bool clamp) const {
  *start = GetStartOfDay(*start);
  *end = GetEndOfDay(*end);
  if (clamp) ClampToFilter(start, end);
}

bool CChartDataManager::GetFilterRange(int64_t* start, int64_t* end) const {
  *start = *end = GetCurrentFileTime();
  if (m_filter.rangeOn) {
    *start = GetStartOfDay(m_filter.start);
    *end = GetEndOfDay(m_filter.end);
  }
  return false;
}

bool CChartDataManager::SortSeriesByLabel() {
  if (m_series.size() < 2) return false;
  std::stable_sort(m_series.begin(), m_series.end(), [](const auto& a, const auto& b) {
    return CompareNatural(a->Label, b->Label) < 0;
  });
  return true;
}

bool CChartDataManager::SortSeriesByFirstVisibleBin() {
  if (m_series.size() < 2) return false;
  std::stable_sort(m_series.begin(), m_series.end(), [](const auto& a, const auto& b) {
    const int32_t x = a->GetFirstVisibleBinIndex();
    const int32_t y = b->GetFirstVisibleBinIndex();
    // A series with no visible bin gives -1 and so sorts ahead of those that have one.
    if (x != y) return x < y;
    return CompareNatural(a->Label, b->Label) < 0;
  });
  return true;
}

// Hides bins from identifier 0 up to the first with a count. Counts of 0, 0, 3, 0 hide bins 0 and
// 1, and GetFirstVisibleBinIndex then gives 2. Visible is not set back to true here, so bins
// hidden earlier stay hidden.
bool CChartDataManager::HideLeadingEmptyBins() {
  for (const auto& s : m_series) {
    for (int64_t id = 0;; ++id) {
      CChartDataHistogramEntry* bin = s->GetBin(id);
      if (bin == nullptr || bin->Count != 0) break;
      bin->Visible = false;
    }
  }
  return false;
}

bool CChartDataManager::HideTrailingEmptyBins() {
  // Only an interval that has not begun yet is empty: one in the past that no transaction
  // reached holds a real zero (a month without spending, a worth of nothing), which is drawn.
  const int64_t now = GetCurrentFileTime();
  for (const auto& s : m_series) {
    const auto& bins = s->Bins();
    for (size_t i = bins.size(); i-- > 0;) {
      CChartDataHistogramEntry* bin = bins[i].get();
      if (bin->Count != 0 || bin->Date <= now) break;
      // A future bin can hold a value without a count; it stays visible, and the scan still goes
      // on to the bins before it.
      if (AreNearlyEqual(bin->Value, 0.0, 1e-6)) bin->Visible = false;
    }
  }
  return false;
}
