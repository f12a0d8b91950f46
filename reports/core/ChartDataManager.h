#pragma once
// CChartDataManager owns the model of one chart: its series in drawing and legend order, the
// trend line kept apart, and, while a builder runs, the accounts with their transactions. It
// holds the shared services of the builders: date bins by interval, bin look-up, labels, the
// choice of the display interval, spans, ordering and trimming.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "reports/core/ChartDataEntry.h"
#include "reports/core/ReportHost.h"

enum ChartIntervalType {
  kChartIntervalDay = 0,
  kChartIntervalWeek = 1,
  kChartIntervalMonth = 2,
  kChartIntervalYear = 3,
};

// The chart filter bar's choices that the builders read.
struct ChartFilter {
  int64_t start = 0;
  int64_t end = 0;
  int32_t preset = 0;
  bool rangeOn = false;
};

// Which value of the bins a trend line follows.
enum ChartTrendValue { kTrendCount = 0, kTrendReturn = 1, kTrendValue = 2 };

class CChartDataManager {
 public:
  explicit CChartDataManager(CReportHost* host);
  virtual ~CChartDataManager();

  CReportHost* GetHost() const { return m_host; }
  ChartFilter& Filter() { return m_filter; }
  // Both ends now, flags cleared.
  void ResetFilter();
  // Told the interval that ChooseInterval picked, so that the filter bar can show it.
  void SetIntervalListener(std::function<void(int32_t)> listener) {
    m_intervalListener = std::move(listener);
  }

  // --- Series ---
  const std::vector<std::unique_ptr<CChartDataSeriesEntry>>& Series() const { return m_series; }
  CChartDataSeriesEntry* GetTrendSeries() const { return m_trend.get(); }
  CChartDataSeriesEntry* GetSeries(int64_t key) const;
  // Removes and deletes the series; false when it is null or not in the map.
  bool RemoveSeries(CChartDataSeriesEntry* series);
  // Clears every account data entry's pointer to the series; true when any pointed to it.
  bool DetachSeries(CChartDataSeriesEntry* series);
  void ClearAll();
  // The series of the key, or a new one over the range in bins of the interval; null for key -1.
  CChartDataSeriesEntry* GetOrCreateDateSeries(const CKeelString& label, int64_t key,
                                               int64_t start, int64_t end, int32_t interval);
  // The series of the key, or a new one with a bin per income or expense budget item whose
  // category the host knows; null for key -1.
  CChartDataSeriesEntry* GetOrCreateBudgetSeries(const CKeelString& label, int64_t key,
                                                 bool income);
  // Series are kept in the map in the order given; builders put the ones they want first back
  // in front with this.
  void MoveSeriesToFront(const std::vector<int64_t>& keys);

  // --- Dates ---
  static int64_t GetIntervalStart(int64_t start, int32_t index, int32_t interval);
  static int32_t GetIntervalCount(int64_t start, int64_t end, int32_t interval);
  // "%m/%d/%Y" for days and weeks, "%m/%Y" for months and years, in local time.
  static CKeelString FormatBinLabel(int64_t date, int32_t interval);
  // Narrows the interval for short spans (days up to 14 days, weeks up to 120, months up to
  // 300) and then aligns start to the interval; false when nothing changed. An interval the
  // user picked (KeepInterval) is never changed.
  bool ChooseInterval(int64_t* start, int64_t end, int32_t* interval);
  // Whether the builds take their interval as given: the user picked it in the filter bar, and
  // narrowing it again would turn the choice back as soon as it was made.
  void KeepInterval(bool keep) { m_keepInterval = keep; }
  static bool GetYearRange(int32_t year, int64_t* start, int64_t* end);
  static bool IsSameLocalDay(int64_t a, int64_t b);
  static double GetPeriodsPerYear(int32_t interval);
  // 02:00 local time of the date's day, as transactions entered by hand are dated.
  static int64_t NormalizeTransactionDate(int64_t date);

  // --- Account data ---
  bool LoadAllAccounts();
  bool LoadAllAccountsInRange(int64_t start, int64_t end);
  bool LoadInvestmentAccounts();
  bool LoadInvestmentAccount(const CAccountEntry* account);
  bool LoadSelectedInvestmentAccounts(const std::set<int64_t>& accountIds);
  bool FreeAccountData();
  const std::vector<std::unique_ptr<CChartAccountDataEntry>>& AccountData() const {
    return m_accounts;
  }

  // --- Spans ---
  bool GetTransactionSpan(const std::vector<CTransactionFigures>& transactions, int64_t* start,
                          int64_t* end, bool clamp) const;
  bool GetAccountDataSpan(int64_t* start, int64_t* end, bool clamp) const;
  // Now and now, or the filter's first and last day when its range applies; always false.
  bool GetFilterRange(int64_t* start, int64_t* end) const;

  // --- Order and trimming ---
  bool SortSeriesByLabel();
  bool SortSeriesByFirstVisibleBin();
  bool HideLeadingEmptyBins();
  // Hides the empty bins at the end of each series that lie in the future; a past interval
  // without transactions keeps its zero.
  bool HideTrailingEmptyBins();

  // --- Builders (ChartBuilders.cpp): true when a bin received data ---
  bool BuildNetWorth(int32_t interval);
  bool BuildNetIncome(int32_t interval);
  bool BuildPayeeCategory(const CKeelString& payee, int64_t categoryId, int32_t interval,
                          bool income, bool balance, const CAccountEntry* account);
  bool BuildPayeeThreeYear(const CKeelString& payee, int64_t categoryId, int32_t interval);
  bool BuildTotals(int32_t interval, bool income);
  // Investment builders (ChartInvestmentBuilders.cpp).
  bool BuildInvestmentBalances(int32_t interval);
  // One account, or the chosen accounts (a set), or every investment account when both are null.
  bool BuildInvestmentReturns(int32_t interval, const CAccountEntry* account,
                              const std::set<int64_t>* accountIds, int64_t categoryId);
  bool BuildSelectedCategoryBalance(const std::set<int64_t>& accountIds, int64_t categoryId,
                                    int32_t interval);
  // Budget builders (ChartBudgetBuilders.cpp): a year's budget items against what was spent or
  // earned in their categories, and the year's budget status by month.
  bool BuildBudgetComparison(int32_t year, bool income);
  bool BuildBudgetStatus(int32_t year);
  // A straight line through the averages of the series' first and last third; null means the
  // first series.
  bool AddTrendLine(CChartDataSeriesEntry* series, int32_t valueKind);

 private:
  bool AddSeries(std::unique_ptr<CChartDataSeriesEntry> series);
  bool LoadAccounts(const std::function<bool(const CAccountEntry*)>& choose, bool inRange,
                    int64_t start, int64_t end);
  // After a load of account data: the span of its transactions within the filter, in the
  // interval the span calls for. False (and the data freed) when the load found no account.
  bool SpanLoadedAccounts(bool loaded, int64_t* start, int64_t* end, int32_t* interval);
  // Every transaction of the account data inside the range whose category is included in
  // budgets, with its income or expense kind.
  void ForEachBudgetTransaction(int64_t start, int64_t end,
                                const std::function<void(const CTransactionFigures&, int32_t)>& visit);
  void ClampToFilter(int64_t* start, int64_t* end) const;
  // Whole days from the start's to the end's, within the filter when clamp is set.
  void FinishSpan(int64_t* start, int64_t* end, bool clamp) const;
  bool AddAccountTypeSeries(int32_t accountType, const char* label, uint32_t colour,
                            int64_t start, int64_t end, int32_t interval);
  bool FillAccountTypeSeries(CChartDataSeriesEntry* series, int32_t accountType, int64_t start,
                             int64_t end);
  bool SumNetWorth(CChartDataSeriesEntry* netWorth);
  bool AddIncomeExpense(CChartDataSeriesEntry* total, bool income, int64_t start, int64_t end);
  // Investment account series: opening balance, fill in balance or return mode, running sums.
  void SetAccountOpening(CChartDataSeriesEntry* series, const CChartAccountDataEntry& account);
  bool FillAccountSeries(const CChartAccountDataEntry& account, CChartDataSeriesEntry* series,
                         int64_t start, int64_t end, bool balanceMode, bool returnMode);
  void AccumulateBins(CChartDataSeriesEntry* series);
  bool AddInvestmentAccountSeries(int64_t start, int64_t end, int32_t interval, bool returnMode);
  bool SumSeries(CChartDataSeriesEntry* total, bool subtractInitialDeposits, bool useSecondValue);
  bool AddCategoryFlows(const CChartAccountDataEntry& account, CChartDataSeriesEntry* series,
                        int64_t categoryId, int64_t start, int64_t end, double* total);
  bool AddBudgetSeries(const char* label, int64_t key, uint32_t colour, bool budgetFlag,
                       int64_t start, int64_t end, int32_t days, bool income);
  double GetBudgetItemActual(const CBudgetItem& item, int64_t start, int64_t end);
  CChartDataSeriesEntry* AddComputedSeries(const char* label, int64_t key, uint32_t colour,
                                           int64_t start, int64_t end, int32_t interval);
  bool LoadTransactions(const CAccountEntry* account, int64_t start, int64_t end,
                        std::vector<CTransactionFigures>* out);
  CKeelString PayeeCategoryLabel(const CKeelString& payee, int64_t categoryId);
  bool Matches(const CTransactionFigures& t, const CKeelString& payee, int64_t categoryId,
               std::unordered_map<int64_t, bool>* payees);
  void AddRunningAndOverall(CChartDataSeriesEntry* source, const char* runningLabel,
                            int64_t runningKey, const char* overallLabel, int64_t overallKey,
                            double overall, int64_t start, int64_t end, int32_t interval);

  CReportHost* m_host;
  ChartFilter m_filter;
  std::vector<std::unique_ptr<CChartDataSeriesEntry>> m_series;
  std::unique_ptr<CChartDataSeriesEntry> m_trend;
  std::vector<std::unique_ptr<CChartAccountDataEntry>> m_accounts;
  std::function<void(int32_t)> m_intervalListener;
  bool m_keepInterval = false;
};
