// The builders of the investment charts: account balances and their sum, rates of return per
// interval and over the range, and one category's flows in chosen investment accounts.

#include <cmath>

#include "foundation/Comparisons.h"
#include "foundation/DateTime.h"
#include "model/TransactionEntry.h"
#include "reports/core/ChartDataManager.h"

namespace {

// Series keys by which the builders find and order their own series. ChartKinds.cpp repeats 12007,
// 12008, 12012 and 12013 to look the same series up for drawing, so a value changed here has to
// change there as well.
const int64_t kInvestmentBalanceKey = 12007;
const int64_t kCategoryTotalKey = 12008;
const int64_t kOverallAnnualizedKey = 12009;
const int64_t kOverallActualKey = 12010;
// Account series count up from this key, so a second and a third account take 12012 and 12013. The
// balance and return builders can do so because they add neither of the two series named below;
// BuildSelectedCategoryBalance adds both and numbers its accounts from 12016.
const int64_t kFirstAccountKey = 12011;
const int64_t kBalanceOverallKey = 12012;
const int64_t kRunningBalanceKey = 12013;
const int64_t kFirstCategoryAccountKey = 16;  // added to 12000: 12016, 12017, ...

// NearlyZero judges balances and bin values; the tighter IsZero judges single amounts, initial
// deposits and running balances.
bool NearlyZero(double v) { return AreNearlyEqual(v, 0.0, 1e-6); }
bool IsZero(double v) { return std::fabs(v) < 1e-8; }

}  // namespace

// Puts the balance the account had before the first bin's day into that bin. The last earlier
// transaction in list order gives the opening and the one before it the previous balance: after
// running balances of 100, 250 and 400, Value and SecondValue become 400 and PreviousValue 250.
// The result is right only for a list in date order. Without earlier transactions the figures are
// zero; a series of fewer than two bins is left as it is.
void CChartDataManager::SetAccountOpening(CChartDataSeriesEntry* series,
                                          const CChartAccountDataEntry& account) {
  if (series->BinCount() < 2) return;
  CChartDataHistogramEntry* first = series->Bins().front().get();
  const int64_t firstDay = GetStartOfDay(first->Date);
  double before = 0.0, opening = 0.0;
  for (const CTransactionFigures& t : account.Transactions()) {
    if (t.ServiceDate >= firstDay) continue;
    before = opening;
    opening = t.RunningBalance;
  }
  first->Value = first->SecondValue = opening;
  first->PreviousValue = before;
  // An opening balance counts as data even when no transaction falls into the bin, so that
  // SumSeries counts this series there.
  if (!NearlyZero(opening) && first->Count == 0) first->Count = 1;
}

// Posts the transactions to their bins, then turns the bins into running sums. In balance mode
// Value takes deposits and withdrawals of any category. In return mode it takes those of
// investment categories and the account's first deposit, while SecondValue follows the whole
// balance: a first deposit of 1000, 50 in an investment category and 200 in another leave 1050 in
// Value and 1250 in SecondValue. False when no transaction reached a bin.
bool CChartDataManager::FillAccountSeries(const CChartAccountDataEntry& account,
                                          CChartDataSeriesEntry* series, int64_t start,
                                          int64_t end, bool balanceMode, bool returnMode) {
  if (account.Account == nullptr || series->BinCount() == 0) return false;
  CChartDataHistogramEntry* first = series->Bins().front().get();
  const double opening = first->Value;
  if (first->Date < start) start = first->Date;
  bool any = false;
  int64_t number = -1;
  for (const CTransactionFigures& t : account.Transactions()) {
    // Counted before the skips below, so that 0 means the account's first transaction in the list
    // and not the first one in range.
    ++number;
    if (t.ServiceDate < start || t.ServiceDate > end || IsZero(t.Amount)) continue;
    CChartDataHistogramEntry* bin = series->FindBin(t.ServiceDate);
    if (bin == nullptr) continue;
    const bool inv = IsCategoryIncluded(m_host, t.CategoryID, kIncludedInInvestment);
    // The account was funded inside the range. The amount is kept apart so that the sums can take
    // it off again instead of showing it as a gain.
    if (returnMode && number == 0 && t.ServiceDate > start) bin->InitialDeposit += t.Amount;
    bin->Count++;
    any = true;
    if (t.TransactionType == CTransactionEntry::kWithdrawal) {
      // The withdrawal that empties the account sets the mark and leaves Value at its earlier
      // level: 500 taken from 500 keeps 500 in Value. AccumulateBins and SumSeries act on the
      // mark.
      if (IsZero(t.RunningBalance)) {
        bin->ZeroBalanceMark = true;
      } else if (inv || balanceMode) {
        bin->Value -= t.Amount;
      }
      if (returnMode) bin->SecondValue -= t.Amount;
    } else if (t.TransactionType == CTransactionEntry::kDeposit) {
      if (inv || balanceMode || number == 0) bin->Value += t.Amount;
      if (returnMode) bin->SecondValue += t.Amount;
    }
  }
  if (opening > 0.0) first->FirstIntervalChange = first->Value - opening;
  AccumulateBins(series);
  return any;
}

void CChartDataManager::AccumulateBins(CChartDataSeriesEntry* series) {
  const auto& bins = series->Bins();
  if (bins.size() < 2) return;
  // Moves the first bin's change into the second, so that the line starts at the opening balance.
  // With an opening of 1000, 50 added in the first bin and 20 in the second, 1050 and 20 become
  // 1000 and 70, which sum to 1000 and 1070. The sums from the second bin on are the same either
  // way; with just two bins the change stays where it is.
  if (bins.size() > 2) {
    const double change = bins[0]->FirstIntervalChange;
    bins[0]->Value -= change;
    bins[0]->SecondValue -= change;
    bins[1]->Value += change;
    bins[1]->SecondValue += change;
  }
  bool emptied = false;
  for (size_t i = 1; i < bins.size(); ++i) {
    bins[i]->Value += bins[i - 1]->Value;
    bins[i]->SecondValue += bins[i - 1]->SecondValue;
  }
  // Once an account has been emptied, the unmarked bins after it are hidden. The marked bin itself
  // stays visible if it counts more than the one transaction.
  for (const auto& bin : bins) {
    if (bin->ZeroBalanceMark) {
      emptied = true;
      if (bin->Count <= 1) bin->Visible = false;
    } else if (emptied) {
      bin->Visible = false;
    }
  }
}

bool CChartDataManager::AddInvestmentAccountSeries(int64_t start, int64_t end, int32_t interval,
                                                   bool returnMode) {
  bool any = false;
  int64_t key = kFirstAccountKey;
  for (const auto& a : m_accounts) {
    // An account skipped here uses up no key, so the keys of the series run on without gaps.
    if (!a->Account->IsActiveDuring(m_filter.start, m_filter.end)) continue;
    CChartDataSeriesEntry* series =
        GetOrCreateDateSeries(a->Account->Name, key++, start, end, interval);
    if (series == nullptr) continue;
    a->Series = series;
    // Has to come before the fill: it assigns the first bin's figures, and FillAccountSeries reads
    // them as the opening to add to.
    SetAccountOpening(series, *a);
    any = FillAccountSeries(*a, series, start, end, !returnMode, returnMode) || any;
  }
  return any;
}

// Adds the bins of the other series with the same number of bins to the total, position by
// position. With subtractInitialDeposits, a deposit is taken off from its own bin onwards: values
// of 0, 1000 and 1050 with an initial deposit of 1000 in the second bin add 0, 0 and 50.
bool CChartDataManager::SumSeries(CChartDataSeriesEntry* total, bool subtractInitialDeposits,
                                  bool useSecondValue) {
  bool any = false;
  const size_t n = total->BinCount();
  for (const auto& s : m_series) {
    if (s.get() == total || s->BinCount() != n || n == 0) continue;
    double deposits = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const CChartDataHistogramEntry* bin = s->Bins()[i].get();
      CChartDataHistogramEntry* sum = total->Bins()[i].get();
      // Collected before the visibility check, so that a deposit in a hidden bin still comes off
      // the later ones.
      if (!IsZero(bin->InitialDeposit)) deposits += bin->InitialDeposit;
      // A marked bin's Value still holds the money that the emptying withdrawal took out, so it
      // must not enter the sum.
      if (!bin->Visible || bin->ZeroBalanceMark) continue;
      if (bin->Count > 0) sum->Count++;
      sum->Value += useSecondValue ? bin->SecondValue : bin->Value;
      if (subtractInitialDeposits) sum->Value -= deposits;
      any = true;
    }
  }
  return any;
}

bool CChartDataManager::BuildInvestmentBalances(int32_t interval) {
  int64_t start = 0, end = 0;
  if (m_host == nullptr ||
      !SpanLoadedAccounts(LoadInvestmentAccounts(), &start, &end, &interval)) {
    return false;
  }
  bool any = AddInvestmentAccountSeries(start, end, interval, false);
  // Hiding and sorting come before the total is added: SumSeries passes over hidden bins, and the
  // total gets its place from MoveSeriesToFront.
  HideLeadingEmptyBins();
  HideTrailingEmptyBins();
  SortSeriesByFirstVisibleBin();
  CChartDataSeriesEntry* total = AddComputedSeries(
      "Investment Balance", kInvestmentBalanceKey, ChartRgb(2, 107, 193), start, end, interval);
  if (total != nullptr) any = SumSeries(total, false, false) || any;
  // Run again for the total, which did not exist at the first call.
  HideLeadingEmptyBins();
  MoveSeriesToFront({kInvestmentBalanceKey});
  AddTrendLine(total, kTrendValue);
  FreeAccountData();
  return any;
}

bool CChartDataManager::BuildInvestmentReturns(int32_t interval, const CAccountEntry* account,
                                               const std::set<int64_t>* accountIds,
                                               int64_t categoryId) {
  if (m_host == nullptr) return false;
  const bool allAccounts = account == nullptr && accountIds == nullptr;
  const bool loaded = account != nullptr      ? LoadInvestmentAccount(account)
                      : accountIds != nullptr ? LoadSelectedInvestmentAccounts(*accountIds)
                                              : LoadInvestmentAccounts();
  int64_t start = 0, end = 0;
  if (!SpanLoadedAccounts(loaded, &start, &end, &interval)) return false;
  // Read after SpanLoadedAccounts, which may have changed the interval.
  const double periods = GetPeriodsPerYear(interval);
  bool any = AddInvestmentAccountSeries(start, end, interval, true);
  HideLeadingEmptyBins();

  CChartDataSeriesEntry* balance = AddComputedSeries(
      "Investment Balance", kInvestmentBalanceKey, ChartRgb(2, 107, 193), start, end, interval);
  CChartDataSeriesEntry* annualized =
      AddComputedSeries("Overall Annualized Return", kOverallAnnualizedKey, ChartRgb(0, 200, 0),
                        start, end, interval);
  CChartDataSeriesEntry* actual = AddComputedSeries(
      "Overall Actual Return", kOverallActualKey, ChartRgb(0, 128, 0), start, end, interval);
  if (balance != nullptr) any = SumSeries(balance, false, true) || any;
  if (annualized != nullptr) any = SumSeries(annualized, allAccounts, false) || any;
  if (actual != nullptr) any = SumSeries(actual, allAccounts, false) || any;
  SortSeriesByLabel();
  MoveSeriesToFront({kInvestmentBalanceKey, kOverallAnnualizedKey, kOverallActualKey});

  // Return of each interval, scaled to a year. Bins without a usable change keep zero. The actual
  // return series passes through here too, but its figures are replaced by the overall one further
  // down.
  for (const auto& s : m_series) {
    if (s->Key == kOverallAnnualizedKey || s->Key == kInvestmentBalanceKey) continue;
    const auto& bins = s->Bins();
    for (size_t k = 0; k < bins.size(); ++k) {
      CChartDataHistogramEntry* bin = bins[k].get();
      bin->ReturnValue = 0.0;
      if (bins.size() == 1) continue;
      // No bin precedes the first one, so PreviousValue from SetAccountOpening serves as the
      // earlier balance.
      if (k == 0) {
        // A first bin whose own value is nearly zero has no return to divide out.
        if (!NearlyZero(bin->PreviousValue) && !NearlyZero(bin->Value)) {
          bin->ReturnValue = (bin->Value - bin->PreviousValue) / bin->Value * periods * 100.0;
        }
        continue;
      }
      const double v = bin->Value;
      const double before = bins[k - 1]->Value;
      const double d = v - before;
      if (NearlyZero(d) || NearlyZero(v) || NearlyZero(before) ||
          (AreNearlyEqual(std::fabs(d), before, 1e-6) && NearlyZero(v))) {
        continue;
      }
      // From 1000 to 1010 with 12 periods a year gives 10 / 1000 * 12 * 100 = 12 percent. The
      // check above keeps a zero out of the divisor.
      bin->ReturnValue = d / before * periods * 100.0;
    }
  }

  double startSum = 0.0, endSum = 0.0;
  for (const auto& s : m_series) {
    if (s->Key == kOverallAnnualizedKey || s->Key == kInvestmentBalanceKey ||
        s->Key == kOverallActualKey || s->BinCount() == 0) {
      continue;
    }
    double deposits = 0.0;
    if (allAccounts) {
      for (const auto& bin : s->Bins()) {
        if (!IsZero(bin->InitialDeposit)) deposits += bin->InitialDeposit;
      }
    }
    const CChartDataHistogramEntry* first = nullptr;
    // With all accounts the start is the first bin, and counts only if visible. Chosen accounts
    // start at their first visible bin with a value; when there is none, GetBin ends the loop with
    // null and the account adds nothing to the start sum.
    if (allAccounts) {
      first = s->GetBin(0);
    } else {
      for (int64_t id = 0; (first = s->GetBin(id)) != nullptr; ++id) {
        if (first->Visible && !NearlyZero(first->Value)) break;
      }
    }
    if (first != nullptr && first->Visible) {
      start = first->Date;
      startSum += first->Value - deposits;
    }
    const CChartDataHistogramEntry* last = s->GetBin(static_cast<int64_t>(s->BinCount()) - 1);
    if (last != nullptr && last->Visible) endSum += last->Value - deposits;
  }

  double gain = endSum - startSum;
  // -1 stands for no category: the gain is then the growth between the two sums. Otherwise it is
  // the category's deposits less its withdrawals.
  if (categoryId != -1) {
    gain = 0.0;
    for (const auto& a : m_accounts) {
      if (!a->Account->IsActiveDuring(m_filter.start, m_filter.end)) continue;
      for (const CTransactionFigures& t : a->Transactions()) {
        if (t.CategoryID != categoryId || t.ServiceDate < start || t.ServiceDate > end ||
            IsZero(t.Amount)) {
          continue;
        }
        if (t.TransactionType == CTransactionEntry::kWithdrawal) gain -= t.Amount;
        if (t.TransactionType == CTransactionEntry::kDeposit) gain += t.Amount;
      }
    }
  }
  const int32_t days = GetDaysBetween(start, end);
  double annualizedReturn = 0.0, actualReturn = 0.0;
  // No start sum or no days: no return rather than a division by zero.
  if (startSum > 0.0 && !NearlyZero(startSum) && days > 0) {
    actualReturn = gain / startSum * 100.0;
    // Scaled in proportion to the days, without compounding. A gain of 50 on 1000 is an actual
    // return of 5 percent; annualized it is 2.5 percent over 730 days and 25 percent over 73.
    annualizedReturn = days > 365 ? gain / startSum / (days / 365.0) * 100.0
                                  : gain / startSum * (365.0 / days) * 100.0;
  }
  if (annualized != nullptr) {
    // The same figure in each bin draws the overall return as a level line.
    for (const auto& bin : annualized->Bins()) bin->ReturnValue = annualizedReturn;
  }
  if (actual != nullptr) {
    for (const auto& bin : actual->Bins()) bin->ReturnValue = actualReturn;
  }
  HideLeadingEmptyBins();
  AddTrendLine(balance, kTrendValue);
  FreeAccountData();
  return any;
}

bool CChartDataManager::AddCategoryFlows(const CChartAccountDataEntry& account,
                                         CChartDataSeriesEntry* series, int64_t categoryId,
                                         int64_t start, int64_t end, double* total) {
  bool any = false;
  for (const CTransactionFigures& t : account.Transactions()) {
    if (t.CategoryID != categoryId || t.ServiceDate < start || t.ServiceDate > end) continue;
    const CAccountEntry* owner = m_host->GetAccount(t.AccountID);
    // Which type means money out depends on the owning account: a charge for credit accounts, a
    // withdrawal for the other types up to kLoan. Anything else is added as a positive amount.
    const bool withdrawal =
        owner != nullptr && owner->AccountType >= 0 && owner->AccountType <= CAccountEntry::kLoan &&
        t.TransactionType == (owner->AccountType == CAccountEntry::kCredit
                                   ? CTransactionEntry::kCharge
                                   : CTransactionEntry::kWithdrawal);
    if (!IsCategoryIncluded(m_host, t.CategoryID, kIncludedInInvestment)) continue;
    any = true;
    CChartDataHistogramEntry* bin = series->FindBin(t.ServiceDate);
    // An amount without a bin stays out of the total as well, so that the total agrees with the
    // sum of the bins.
    if (bin == nullptr) continue;
    const double amount = withdrawal ? -t.Amount : t.Amount;
    bin->Count++;
    bin->Value += amount;
    *total += amount;
  }
  return any;
}

bool CChartDataManager::BuildSelectedCategoryBalance(const std::set<int64_t>& accountIds,
                                                     int64_t categoryId, int32_t interval) {
  if (m_host == nullptr || categoryId == -1) return false;
  int64_t start = 0, end = 0;
  if (!SpanLoadedAccounts(LoadSelectedInvestmentAccounts(accountIds), &start, &end, &interval)) {
    return false;
  }
  const CCategoryEntry* category = m_host->GetCategory(categoryId);
  CChartDataSeriesEntry* all =
      GetOrCreateDateSeries(category != nullptr ? category->Name : CKeelString(),
                            kCategoryTotalKey, start, end, interval);
  bool any = false;
  double total = 0.0;
  if (all != nullptr) {
    all->OwnColour = true;
    all->Colour = ChartRgb(22, 144, 12);
    for (const auto& a : m_accounts) {
      any = AddCategoryFlows(*a, all, categoryId, start, end, &total) || any;
    }
  }
  int64_t key = 12000 + kFirstCategoryAccountKey;
  for (const auto& a : m_accounts) {
    if (!a->Account->IsActiveDuring(m_filter.start, m_filter.end)) continue;
    CChartDataSeriesEntry* one = GetOrCreateDateSeries(a->Account->Name, key++, start, end, interval);
    // The total was gathered in the pass over the combined series; adding to it here would count
    // the amounts twice.
    double unused = 0.0;
    if (one != nullptr) any = AddCategoryFlows(*a, one, categoryId, start, end, &unused) || any;
  }
  if (all != nullptr) {
    AddRunningAndOverall(all, "Running Balance", kRunningBalanceKey, "Balance Overall Total",
                         kBalanceOverallKey, total, start, end, interval);
  }
  SortSeriesByLabel();
  MoveSeriesToFront({kCategoryTotalKey, kRunningBalanceKey, kBalanceOverallKey});
  AddTrendLine(GetSeries(kRunningBalanceKey), kTrendValue);
  FreeAccountData();
  return any;
}
