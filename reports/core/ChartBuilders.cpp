// The builders of the net worth, net income, payee and category, three-year and totals charts,
// and the trend line they share.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "reports/core/ChartDataManager.h"
#include "reports/core/NetIncomeReport.h"

namespace {

// Turns transactions into date series for the worth, income, payee, three-year and totals charts.
// Each builder settles a range and an interval, creates series whose bins cover that range, drops
// each counted amount into the bin of its date, and then derives sums, averages or running values
// from the filled bins. Net worth and net income work on m_accounts and free it at the end, while
// the payee and totals charts read rows from the database into a local vector. Series are found
// again by key, so keys must stay distinct within one chart. The trend line is kept apart in
// m_trend and is computed after the series it follows is filled.
bool IsZero(double amount) { return std::fabs(amount) < 1e-8; }

struct AccountTypeSeries {
  const char* label;
  uint32_t colour;
};
// Indexed by account type: BuildNetWorth passes the position in this table as the type, so the
// order of the rows must follow the values of the account types.
const AccountTypeSeries kAccountTypeSeries[5] = {
    {"Checking", ChartRgb(214, 199, 20)}, {"Savings", ChartRgb(162, 222, 158)},
    {"Investment", ChartRgb(22, 144, 12)}, {"Credit", ChartRgb(255, 145, 145)},
    {"Loan", ChartRgb(232, 168, 216)},
};

// In the net worth chart this key stands beside the account type series, which use the types 0 to
// 4 as their keys, so computed series need keys outside that range.
const int64_t kNetWorthKey = 12000;
const int64_t kNetIncomeKey = 12001;
const int64_t kOverallNetIncomeKey = 12002;
const int64_t kTotalExpensesKey = 12003;
const int64_t kAverageExpensesKey = 12004;
const int64_t kTotalIncomeKey = 12005;
const int64_t kAverageIncomeKey = 12006;
const int64_t kBalanceOverallKey = 12012;
const int64_t kRunningBalanceKey = 12013;
const int64_t kOverallTotalKey = 12014;
const int64_t kRunningTotalKey = 12015;
const int32_t kAverageDash = 5;

const uint32_t kIncomeColour = ChartRgb(22, 144, 12);
const uint32_t kExpenseColour = ChartRgb(224, 32, 0);
const uint32_t kRunningColour = ChartRgb(94, 182, 253);
const uint32_t kOverallColour = ChartRgb(2, 107, 193);
const uint32_t kThreeYearColours[3] = {ChartRgb(249, 98, 234), ChartRgb(62, 193, 50),
                                       ChartRgb(47, 144, 222)};

// Both ends are included, so a transaction dated exactly at the start or the end counts.
bool InRange(const CTransactionFigures& t, int64_t start, int64_t end) {
  return t.ServiceDate >= start && t.ServiceDate <= end;
}

// Whether the transaction counts as income (or as an expense) in an account of this type: the
// net income report's rule, so that the chart's totals over a range are the report's.
bool CountsForNetIncome(int32_t accountType, const CTransactionFigures& t, bool income) {
  return NetIncomeKindOf(accountType, t) == (income ? kNetIncomeIncome : kNetIncomeExpense);
}

// The transaction's amount with the sign it has in a payee or category chart; false when it does
// not count at all.
bool PayeeChartAmount(const CAccountEntry* account, const CTransactionFigures& t, bool income,
                      bool balance, double* amount) {
  // A transaction of an unknown account, or of a type beyond the loan, has no income or expense
  // rule here: it counts in either chart with its amount as it is.
  if (account == nullptr || account->AccountType > CAccountEntry::kLoan) {
    *amount = t.Amount;
    return true;
  }
  const int32_t type = account->AccountType;
  // Credit accounts record spending as charges, the other types up to the loan as withdrawals.
  const int32_t spend = type == CAccountEntry::kCredit ? CTransactionEntry::kCharge
                                                       : CTransactionEntry::kWithdrawal;
  // In a balance chart every row counts and only spending is negative: a deposit of 100 and a
  // withdrawal of 40 in a checking account add up to 60.
  if (balance) {
    *amount = t.TransactionType == spend ? -t.Amount : t.Amount;
    return true;
  }
  if (income) {
    *amount = t.Amount;
    // Only deposits into checking, savings and investment accounts are income; a row that pays off
    // a credit card or a loan is not.
    return type <= CAccountEntry::kInvestment && t.TransactionType == CTransactionEntry::kDeposit;
  }
  *amount = t.Amount;
  return t.TransactionType == spend;
}

}  // namespace

CChartDataSeriesEntry* CChartDataManager::AddComputedSeries(const char* label, int64_t key,
                                                            uint32_t colour, int64_t start,
                                                            int64_t end, int32_t interval) {
  // May give null, which is passed on, so callers test the result before they use its bins.
  CChartDataSeriesEntry* s = GetOrCreateDateSeries(label, key, start, end, interval);
  if (s != nullptr) {
    s->OwnColour = true;
    s->Colour = colour;
  }
  return s;
}

// Fits a straight line through the average of the first third of the bins and that of the last
// third, which is steadier than joining the first and last bin. A null series stands for the first
// one in m_series. It returns false, leaving m_trend as it was, when there is no series or it has
// fewer than two bins.
bool CChartDataManager::AddTrendLine(CChartDataSeriesEntry* series, int32_t valueKind) {
  if (m_series.empty()) return false;
  if (series == nullptr) series = m_series.front().get();
  if (series->Kind != CChartDataEntryBase::kSeries || series->BinCount() < 2) return false;
  const int64_t n = static_cast<int64_t>(series->BinCount());
  // The trend gets bins of its own that take over the placement of the source bins, so writing
  // TrendValue leaves the source series untouched.
  m_trend = std::make_unique<CChartDataSeriesEntry>();
  m_trend->Key = -1;
  m_trend->SetLabel(series->Label);
  for (int64_t i = 0; i < n; ++i) {
    if (const CChartDataHistogramEntry* bin = series->GetBin(i)) {
      auto copy = std::make_unique<CChartDataHistogramEntry>();
      copy->CopyPlacementFrom(*bin);
      m_trend->AddBin(std::move(copy));
    }
  }
  auto value = [valueKind](const CChartDataHistogramEntry* b) {
    return valueKind == kTrendCount ? b->Count
           : valueKind == kTrendReturn ? b->ReturnValue
           : valueKind == kTrendValue  ? b->Value
                                       : 0.0;
  };
  // The size of each end group, at least one bin. With two bins or more the groups never overlap:
  // 2 bins give groups of 1, and 9 bins give groups of 3.
  const int64_t c = std::max<int64_t>(1, n / 3);
  double a = 0.0, b = 0.0;
  int64_t countA = 0, countB = 0;
  for (int64_t i = 0; i < c; ++i) {
    if (const CChartDataHistogramEntry* bin = series->GetBin(i)) {
      a += value(bin);
      ++countA;
    }
    // Counts the same number of bins from the far end, so i = 0 is the last bin.
    if (const CChartDataHistogramEntry* bin = series->GetBin(n - 1 - i)) {
      b += value(bin);
      ++countB;
    }
  }
  a = countA > 0 ? a / countA : 0.0;
  b = countB > 0 ? b / countB : 0.0;
  // The divisor cannot reach zero, as c is at most a third of n once n is 3 or more, and 2 bins
  // divide by 2. For six bins of 1, 3, 5, 7, 9 and 11, c is 2, a is 2, b is 10 and the slope is
  // (10 - 2) / (6 - 2) = 2.
  const double slope = (b - a) / static_cast<double>(n - 2 * (c / 2));
  for (int64_t j = 0; j < n; ++j) {
    if (CChartDataHistogramEntry* bin = m_trend->GetBin(j)) {
      // The line takes the value a at bin c / 2. In the six-bin example bin 1 gets 2, bin 0 gets 0
      // and bin 5 gets 10.
      bin->TrendValue = static_cast<double>(j - c / 2) * slope + a;
    }
  }
  return true;
}

// --- Net worth ---

bool CChartDataManager::FillAccountTypeSeries(CChartDataSeriesEntry* series, int32_t type,
                                              int64_t start, int64_t end) {
  bool any = false;
  const auto& bins = series->Bins();
  if (bins.empty()) return false;
  CChartDataHistogramEntry* first = bins.front().get();
  // Rows before this day form the opening balance. The day is that of the first bin, which can lie
  // before the start of the chosen range.
  const int64_t firstDay = GetStartOfDay(first->Date);
  // A bin shows the balances at the start of its interval and the last bin those at the end. A
  // single bin is both: it starts from the opening balances and takes the range's transactions,
  // so that a range inside one interval (a year chart of one calendar year) is not drawn empty.
  const bool single = bins.size() == 1;
  // Every transaction moves the balance, whatever its category: the balance after a row whose
  // category is left out of worth (or that has none, as imported rows) still holds that row, so
  // sampling only the included rows showed stale balances, or none at all.
  for (const auto& a : m_accounts) {
    if (a->Account->AccountType != type) continue;
    double opening = 0.0;
    for (const CTransactionFigures& t : a->Transactions()) {
      // The last row before the first day wins, so this relies on the account's rows being in the
      // order in which their running balances were formed.
      if (t.ServiceDate < firstDay) opening = t.RunningBalance;
    }
    first->Count++;
    // Stored even when it is zero, so that each account of the type has an entry in the first bin
    // to be carried forward from.
    first->PerKeyValues[a->Account->ID] = opening;
    // An account without activity in the range still holds its balance.
    if (!IsZero(opening)) any = true;
    // SumNetWorth finds the type series through this pointer, so it must be set before the net
    // worth is added up.
    a->Series = series;
    for (const CTransactionFigures& t : a->Transactions()) {
      if (!InRange(t, start, end)) continue;
      any = true;
      // A balance takes effect at the start of the following interval: with monthly bins, a row
      // from March goes to the April bin.
      CChartDataHistogramEntry* bin = series->GetNextBin(series->FindBin(t.ServiceDate));
      // With several bins the first one keeps its opening balances and is not overwritten by later
      // rows.
      if (bin == nullptr || (bin == first && !single)) continue;
      bin->Count++;
      // Assigned and not added: of several rows of one account that reach the same bin, the last
      // balance stands.
      bin->PerKeyValues[a->Account->ID] = t.RunningBalance;
    }
  }
  // Runs from left to right so that a balance crosses any number of quiet intervals. An account
  // with 500 in bin 0 and 300 in bin 3 gets 500 in bins 1 and 2, and 300 from bin 3 on.
  for (size_t i = 1; i < bins.size(); ++i) {
    for (const auto& [account, balance] : bins[i - 1]->PerKeyValues) {
      bins[i]->PerKeyValues.emplace(account, balance);  // only where the bin has none
    }
  }
  // Adds up the accounts only after the balances were carried forward; otherwise a quiet account
  // would drop out of the sum in every interval without a row.
  for (const auto& bin : bins) {
    for (const auto& [account, balance] : bin->PerKeyValues) bin->Value += balance;
  }
  return any;
}

bool CChartDataManager::AddAccountTypeSeries(int32_t type, const char* label, uint32_t colour,
                                             int64_t start, int64_t end, int32_t interval) {
  // The account type serves as the key of the series.
  CChartDataSeriesEntry* series = GetOrCreateDateSeries(label, type, start, end, interval);
  if (series == nullptr) return false;
  series->OwnColour = true;
  series->Colour = colour;
  // A type whose accounts neither moved in the range nor hold anything is left out.
  if (FillAccountTypeSeries(series, type, start, end)) return true;
  // The accounts already point at this series, so they are detached before it is removed;
  // SumNetWorth would otherwise follow a pointer to a series that is gone.
  DetachSeries(series);
  RemoveSeries(series);
  return false;
}

bool CChartDataManager::SumNetWorth(CChartDataSeriesEntry* netWorth) {
  const auto& bins = netWorth->Bins();
  // Tells a worth that adds up to zero from a bin that no account reached, which Value alone
  // cannot do.
  std::vector<bool> hasData(bins.size(), false);
  std::set<const CChartDataSeriesEntry*> seen;
  for (const auto& a : m_accounts) {
    const CChartDataSeriesEntry* s = a->Series;
    // All accounts of one type share one series. Without the set, three checking accounts would
    // add the checking series three times.
    if (s == nullptr || !seen.insert(s).second) continue;
    const bool asset = a->Account->IsAssetAccount();
    for (const auto& bin : s->Bins()) {
      CChartDataHistogramEntry* target = netWorth->FindBin(bin->Date);
      if (target == nullptr) continue;
      // What is owed lowers the worth: an asset series at 5000 and another at 1200 that is not an
      // asset give 3800.
      target->Value += asset ? bin->Value : -bin->Value;
      // Uses the bin's Id as its position, so the Ids of the net worth bins must run like their
      // indexes.
      if (!bin->PerKeyValues.empty()) hasData[static_cast<size_t>(target->Id)] = true;
    }
  }
  // A bin that no account reached carries the worth before it; a worth of exactly zero that
  // accounts did add up to stays zero.
  for (size_t i = 1; i < bins.size(); ++i) {
    if (!hasData[i]) bins[i]->Value = bins[i - 1]->Value;
  }
  return !seen.empty();
}

bool CChartDataManager::BuildNetWorth(int32_t interval) {
  int64_t start = 0, end = 0;
  // The range and the interval are passed by address, and all series below are built with the
  // values this call leaves, so their bins line up.
  if (m_host == nullptr || !SpanLoadedAccounts(LoadAllAccounts(), &start, &end, &interval)) {
    return false;
  }
  bool any = false;
  for (int32_t type = 0; type < 5; ++type) {
    // The call comes before the || so that each type gets its series even after an earlier one had
    // data.
    any = AddAccountTypeSeries(type, kAccountTypeSeries[type].label,
                               kAccountTypeSeries[type].colour, start, end, interval) ||
          any;
  }
  CChartDataSeriesEntry* netWorth =
      AddComputedSeries("Net Worth", kNetWorthKey, ChartRgb(80, 175, 253), start, end, interval);
  // Comes after the type series, because the net worth is summed from them and not from the
  // transactions.
  if (netWorth != nullptr) any = SumNetWorth(netWorth) || any;
  SortSeriesByLabel();
  HideTrailingEmptyBins();
  AddTrendLine(netWorth, kTrendValue);
  // Freed last, as SumNetWorth still needs the accounts and their series pointers.
  FreeAccountData();
  return any;
}

// --- Net income ---

bool CChartDataManager::AddIncomeExpense(CChartDataSeriesEntry* total, bool income,
                                         int64_t start, int64_t end) {
  bool any = false;
  for (const auto& a : m_accounts) {
    for (const CTransactionFigures& t : a->Transactions()) {
      // Zero amounts are left out altogether, so they neither raise the count of a bin nor make
      // the chart count as filled.
      if (!InRange(t, start, end) || IsZero(t.Amount)) continue;
      CChartDataHistogramEntry* bin = total->FindBin(t.ServiceDate);
      if (bin == nullptr || !CountsForNetIncome(a->Account->AccountType, t, income) ||
          !CountsUnderFlag(m_host, t.CategoryID, kIncludedInIncome)) {
        continue;
      }
      bin->Count++;
      // Expenses are added with the sign they are stored with; BuildNetIncome does the subtraction
      // later.
      bin->Value += t.Amount;
      any = true;
    }
  }
  return any;
}

namespace {

double SumOfValues(const CChartDataSeriesEntry* s) {
  double sum = 0.0;
  for (const auto& bin : s->Bins()) sum += bin->Value;
  return sum;
}

void SetEveryValue(CChartDataSeriesEntry* s, double value) {
  for (const auto& bin : s->Bins()) bin->Value = value;
}

}  // namespace

bool CChartDataManager::BuildNetIncome(int32_t interval) {
  int64_t start = 0, end = 0;
  if (m_host == nullptr || !SpanLoadedAccounts(LoadAllAccounts(), &start, &end, &interval)) {
    return false;
  }
  // The first bin starts where its interval does, which can lie before the chosen range: only
  // the range's transactions count, so that the totals are those of the net income report over
  // the same range.
  const int64_t counted = m_filter.rangeOn ? std::max(start, m_filter.start) : start;
  bool any = false;
  // Index 0 is expenses and 1 is income in this and in the arrays below, and the loop passes i ==
  // 1 as the income flag, so their order must stay the same.
  CChartDataSeriesEntry* totals[2] = {nullptr, nullptr};  // expenses, income
  const int64_t totalKeys[2] = {kTotalExpensesKey, kTotalIncomeKey};
  const int64_t averageKeys[2] = {kAverageExpensesKey, kAverageIncomeKey};
  const char* totalLabels[2] = {"Total Expenses", "Total Income"};
  const char* averageLabels[2] = {"Average Expenses", "Average Income"};
  const uint32_t totalColours[2] = {kExpenseColour, kIncomeColour};
  const uint32_t averageColours[2] = {ChartRgb(250, 131, 238), ChartRgb(50, 241, 113)};
  for (int i = 0; i < 2; ++i) {
    totals[i] = AddComputedSeries(totalLabels[i], totalKeys[i], totalColours[i], start, end,
                                  interval);
    CChartDataSeriesEntry* average = AddComputedSeries(averageLabels[i], averageKeys[i],
                                                       averageColours[i], start, end, interval);
    if (totals[i] == nullptr || average == nullptr) continue;
    average->LineDash = kAverageDash;
    any = AddIncomeExpense(totals[i], i == 1, counted, end) || any;
    if (average->BinCount() == totals[i]->BinCount() && totals[i]->BinCount() > 0) {
      // Divides by all bins, including those without a transaction: 1200 earned in 3 of 12 monthly
      // bins averages 100, not 400.
      SetEveryValue(average, SumOfValues(totals[i]) / static_cast<double>(totals[i]->BinCount()));
    }
  }
  CChartDataSeriesEntry* net = AddComputedSeries("Net Income", kNetIncomeKey,
                                                 ChartRgb(80, 175, 253), start, end, interval);
  CChartDataSeriesEntry* overall = AddComputedSeries(
      "Overall Net Income", kOverallNetIncomeKey, ChartRgb(2, 107, 193), start, end, interval);
  // The bins are paired by index, which is only valid when the three series have the same number
  // of them.
  if (net != nullptr && totals[0] != nullptr && totals[1] != nullptr &&
      net->BinCount() == totals[0]->BinCount() && net->BinCount() == totals[1]->BinCount()) {
    for (size_t i = 0; i < net->BinCount(); ++i) {
      net->Bins()[i]->Value = totals[1]->Bins()[i]->Value - totals[0]->Bins()[i]->Value;
    }
  }
  if (overall != nullptr && totals[0] != nullptr && totals[1] != nullptr) {
    // One flat line at the net of the whole range, where Net Income shows the net of each
    // interval.
    SetEveryValue(overall, SumOfValues(totals[1]) - SumOfValues(totals[0]));
  }
  SortSeriesByLabel();
  HideTrailingEmptyBins();
  AddTrendLine(net, kTrendValue);
  FreeAccountData();
  return any;
}

// --- Payee and category ---

bool CChartDataManager::LoadTransactions(const CAccountEntry* account, int64_t start,
                                         int64_t end, std::vector<CTransactionFigures>* out) {
  CLedgerineDatabaseInterface* db = m_host->GetDatabase();
  if (db == nullptr) return false;
  const std::vector<int64_t> one = {account != nullptr ? account->ID : -1};
  // Here the range is applied by the query for the one account. For a null account the rows are
  // filtered below.
  if (account != nullptr) return db->LoadTransactionFigures(&one, true, start, end, out);
  // Over the whole book the date index is no help: it holds no order, so a range walks all of
  // it and then reads the rows it found, while one pass over the rows, dated here, costs no
  // more than that pass alone.
  const size_t before = out->size();
  // The range is not used in this query, so the zeros stand in for the dates.
  if (!db->LoadTransactionFigures(nullptr, false, 0, 0, out)) return false;
  // Starts at the rows added by this call, so rows the caller already had in the vector are kept
  // whatever their dates.
  out->erase(std::remove_if(out->begin() + (std::ptrdiff_t)before, out->end(),
                            [&](const CTransactionFigures& t) { return t.ServiceDate < start || t.ServiceDate > end; }),
             out->end());
  // True only if a row inside the range was added; an empty range is reported like a failed load.
  return out->size() > before;
}

// Joins the two names, as in "Grocer / Food". With no payee the category stands alone, and an id
// of -1 or a category that is not found leaves just the payee.
CKeelString CChartDataManager::PayeeCategoryLabel(const CKeelString& payee, int64_t categoryId) {
  CKeelString label(payee);
  const CCategoryEntry* category = categoryId != -1 ? m_host->GetCategory(categoryId) : nullptr;
  if (category != nullptr) {
    if (!label.IsEmpty()) label.Append(" / ");
    label.Append(category->Name);
  }
  return label;
}

bool CChartDataManager::Matches(const CTransactionFigures& t, const CKeelString& payee,
                                int64_t categoryId, std::unordered_map<int64_t, bool>* payees) {
  // An id of -1 accepts any category and an empty payee any payee. The category is tested first
  // since it needs no name lookup.
  if (categoryId != -1 && t.CategoryID != categoryId) return false;
  if (payee.IsEmpty()) return true;
  // Each payee's name is compared once, not once per transaction.
  auto found = payees->find(t.PayeeID);
  if (found == payees->end()) {
    // Without a payee host the name is empty, which cannot match the payee asked for, as that one
    // is not empty here.
    CLedgerineHost* names = m_host->GetPayeeHost();
    const CKeelString name = names != nullptr ? names->GetPayeeName(t.PayeeID) : CKeelString();
    // The comparison ignores case and works on names, so different payee ids with the same name
    // all match. The map holds answers for one payee text only; a search for another needs a fresh
    // map.
    found = payees->emplace(t.PayeeID, name.CompareNoCase(payee) == 0).first;
  }
  return found->second;
}

void CChartDataManager::AddRunningAndOverall(CChartDataSeriesEntry* source,
                                             const char* runningLabel, int64_t runningKey,
                                             const char* overallLabel, int64_t overallKey,
                                             double overall, int64_t start, int64_t end,
                                             int32_t interval) {
  CChartDataSeriesEntry* running =
      AddComputedSeries(runningLabel, runningKey, kRunningColour, start, end, interval);
  CChartDataSeriesEntry* total =
      AddComputedSeries(overallLabel, overallKey, kOverallColour, start, end, interval);
  // The sums are written by index, so a running series with a different number of bins is left
  // unfilled.
  if (running != nullptr && running->BinCount() == source->BinCount()) {
    double sum = 0.0;
    for (size_t i = 0; i < source->BinCount(); ++i) {
      // Each bin holds everything up to and including itself: 10, -4 and 6 become 10, 6 and 12.
      sum += source->Bins()[i]->Value;
      running->Bins()[i]->Value = sum;
    }
  }
  if (total != nullptr) SetEveryValue(total, overall);
}

bool CChartDataManager::BuildPayeeCategory(const CKeelString& payee, int64_t categoryId,
                                           int32_t interval, bool income, bool balance,
                                           const CAccountEntry* account) {
  // At least one of the two must be given; with neither, Matches would accept every transaction.
  if (m_host == nullptr || (payee.IsEmpty() && categoryId == -1)) return false;
  int64_t start = 0, end = 0;
  GetFilterRange(&start, &end);
  // The range's transactions, not those of the days before it that the first interval's start
  // takes in.
  const int64_t rangeStart = start;
  ChooseInterval(&start, end, &interval);
  std::vector<CTransactionFigures> loaded;
  std::unordered_map<int64_t, bool> payees;  // payee -> whether its name matches
  // The result is not needed, since an empty vector ends the build on the next line.
  LoadTransactions(account, rangeStart, end, &loaded);
  if (loaded.empty()) return false;
  GetTransactionSpan(loaded, &start, &end, false);
  // Chosen a second time because the loaded rows may have changed the range, and the bins must fit
  // the range that is drawn.
  ChooseInterval(&start, end, &interval);
  CChartDataSeriesEntry* series =
      AddComputedSeries("", 0, income || balance ? kIncomeColour : kExpenseColour, start, end,
                        interval);
  if (series == nullptr) return false;
  series->SetLabel(PayeeCategoryLabel(payee, categoryId));
  // A chart for one account obeys the categories' investment flag, and a chart over all accounts
  // their payee flag.
  const ChartCategoryFlag flag = account != nullptr ? kIncludedInInvestment : kIncludedInPayee;
  bool any = false;
  double total = 0.0;
  for (const CTransactionFigures& t : loaded) {
    if (!InRange(t, start, end) || !Matches(t, payee, categoryId, &payees)) continue;
    double amount = 0.0;
    if (!PayeeChartAmount(m_host->GetAccount(t.AccountID), t, income, balance, &amount) ||
        !CountsUnderFlag(m_host, t.CategoryID, flag)) {
      continue;
    }
    any = true;
    if (CChartDataHistogramEntry* bin = series->FindBin(t.ServiceDate)) {
      bin->Count++;
      bin->Value += amount;
      // Added only where a bin took the amount, so the overall total agrees with the last value of
      // the running balance.
      total += amount;
    }
  }
  SortSeriesByLabel();
  if (balance) {
    // Created after the sort, so the sort does not move these two series.
    AddRunningAndOverall(series, "Running Balance", kRunningBalanceKey, "Balance Overall Total",
                         kBalanceOverallKey, total, start, end, interval);
  }
  // Names the series explicitly, because null would mean whichever one stands first.
  AddTrendLine(series, kTrendValue);
  return any;
}

bool CChartDataManager::BuildPayeeThreeYear(const CKeelString& payee, int64_t categoryId,
                                            int32_t interval) {
  if (m_host == nullptr || (payee.IsEmpty() && categoryId == -1)) return false;
  int64_t start = 0, end = 0;
  GetFilterRange(&start, &end);
  std::vector<CTransactionFigures> loaded;
  std::unordered_map<int64_t, bool> payees;  // payee -> whether its name matches
  // Loads from two years before the start, so one query covers all three rounds of the loop below.
  if (!LoadTransactions(nullptr, AddYears(start, -2), end, &loaded)) return false;
  GetTransactionSpan(loaded, &start, &end, true);
  // The first interval can start before the range; each year counts only its own part of the
  // range, as the payee chart of that range does.
  int64_t counted = start;
  ChooseInterval(&start, end, &interval);
  const CKeelString label = PayeeCategoryLabel(payee, categoryId);
  // A longer range is cut to the year that ends at its end; otherwise the three years would
  // overlap. The counted part then moves up with it.
  if (GetDaysBetween(start, end) > 365) start = AddYears(end, -1);
  counted = std::max(counted, start);
  int32_t y1 = GetLocalYear(start);
  int32_t y2 = GetLocalYear(end);
  bool any = false;
  for (int32_t j = 0; j < 3; ++j) {
    char text[600];
    CKeelString name(label);
    // A range inside one calendar year is labelled with that year, as in "Grocer 2024", and one
    // that crosses New Year with both, as in "Grocer 2023-2024".
    if (y1 == y2) {
      KeelFormat(text, sizeof text, "%s %ld", name.GetNarrowText(), y2);
    } else {
      KeelFormat(text, sizeof text, "%s %ld-%ld", name.GetNarrowText(), y1, y2);
    }
    // The key is the number of years back: 0 is the latest year and 2 the oldest. The overlay
    // below looks the series up by it.
    CChartDataSeriesEntry* series =
        AddComputedSeries(text, j, kThreeYearColours[j], start, end, interval);
    for (const CTransactionFigures& t : loaded) {
      if (series == nullptr || !InRange(t, counted, end) || !Matches(t, payee, categoryId, &payees)) {
        continue;
      }
      const CAccountEntry* account = m_host->GetAccount(t.AccountID);
      // Only spending counts: withdrawals up to investment accounts and charges on credit
      // accounts. Rows of the types after credit, and of unknown accounts, count whatever their
      // transaction type.
      const bool counts =
          account == nullptr ||
          (account->AccountType <= CAccountEntry::kInvestment &&
           t.TransactionType == CTransactionEntry::kWithdrawal) ||
          (account->AccountType == CAccountEntry::kCredit &&
           t.TransactionType == CTransactionEntry::kCharge) ||
          account->AccountType > CAccountEntry::kCredit;
      if (!counts || !CountsUnderFlag(m_host, t.CategoryID, kIncludedInPayee)) continue;
      if (CChartDataHistogramEntry* bin = series->FindBin(t.ServiceDate)) {
        bin->Count++;
        bin->Value += t.Amount;
        any = true;
      }
    }
    // The range, its counted part and the label years move back together, so each round compares
    // the same stretch of its own year.
    start = AddYears(start, -1);
    counted = AddYears(counted, -1);
    end = AddYears(end, -1);
    --y1;
    --y2;
  }
  SortSeriesByLabel();
  // The two earlier years are laid over the dates of the latest one, bin by bin.
  CChartDataSeriesEntry* latest = GetSeries(0);
  // Done only after all amounts are placed, since FindBin looks a bin up by date and these bins
  // are about to lose their own dates. Bins beyond the shorter series keep theirs.
  for (int64_t key = 1; latest != nullptr && key < 3; ++key) {
    CChartDataSeriesEntry* other = GetSeries(key);
    if (other == nullptr) continue;
    for (size_t i = 0; i < other->BinCount() && i < latest->BinCount(); ++i) {
      CChartDataHistogramEntry* base = latest->Bins()[i].get();
      CChartDataHistogramEntry* bin = other->Bins()[i].get();
      base->Date = GetStartOfDay(base->Date);
      bin->Date = base->Date;
      char text[32];
      // The label has month and day but no year, because the bin now stands for the same stretch
      // of three different years.
      KeelFormat(text, sizeof text, "%ld/%ld", GetLocalMonth(base->Date),
                 GetLocalDayOfMonth(base->Date));
      base->SetLabel(text);
      bin->SetLabel(text);
    }
  }
  HideTrailingEmptyBins();
  return any;
}

bool CChartDataManager::BuildTotals(int32_t interval, bool income) {
  if (m_host == nullptr) return false;
  int64_t start = 0, end = 0;
  GetFilterRange(&start, &end);
  std::vector<CTransactionFigures> loaded;
  // Stops here when no transaction lies in the range, so no series is created for an empty chart.
  if (!LoadTransactions(nullptr, start, end, &loaded)) return false;
  GetTransactionSpan(loaded, &start, &end, true);
  ChooseInterval(&start, end, &interval);
  CChartDataSeriesEntry* series =
      AddComputedSeries(income ? "Total Income" : "Total Expense", 0,
                        income ? kIncomeColour : kExpenseColour, start, end, interval);
  if (series == nullptr) return false;
  bool any = false;
  double total = 0.0;
  for (const CTransactionFigures& t : loaded) {
    const CAccountEntry* account = m_host->GetAccount(t.AccountID);
    // Unlike the payee charts, a row whose account is not found is skipped, as the rules below
    // depend on the account type.
    if (!InRange(t, start, end) || account == nullptr ||
        !CountsUnderFlag(m_host, t.CategoryID, kIncludedInTotal)) {
      continue;
    }
    bool counts = false;
    // Credit and loan accounts only ever add to the expense chart, through charges and
    // withdrawals; their other rows are not income.
    switch (account->AccountType) {
      case CAccountEntry::kCredit:
        counts = !income && t.TransactionType == CTransactionEntry::kCharge;
        break;
      case CAccountEntry::kLoan:
        counts = !income && t.TransactionType == CTransactionEntry::kWithdrawal;
        break;
      case CAccountEntry::kChecking:
      case CAccountEntry::kSavings:
      case CAccountEntry::kInvestment:
        counts = t.TransactionType ==
                 (income ? CTransactionEntry::kDeposit : CTransactionEntry::kWithdrawal);
        break;
      default:
        // Account types without a rule count in full, in the income chart as well as in the
        // expense chart.
        counts = true;
    }
    if (!counts) continue;
    if (CChartDataHistogramEntry* bin = series->FindBin(t.ServiceDate)) {
      bin->Count++;
      bin->Value += t.Amount;
      // Grows together with the bins, so the flat overall line meets the running total in the last
      // bin.
      total += t.Amount;
      any = true;
    }
  }
  SortSeriesByLabel();
  // Fills the running line from the bins of the series, so it has to follow the loop above.
  AddRunningAndOverall(series, "Running Total", kRunningTotalKey, "Overall Total",
                       kOverallTotalKey, total, start, end, interval);
  AddTrendLine(series, kTrendValue);
  return any;
}
