// The builders of the budget charts: each budget item against the actual amount of its category
// over a year, and the year's budget status by month. Budget amounts are monthly figures.

#include <algorithm>

#include "foundation/DateTime.h"
#include "model/IncomeExpenseType.h"
#include "reports/core/ChartDataManager.h"

namespace {

// Fills the series of two budget charts from the accounts held in m_accounts. Both builders follow
// one path: they turn the year into a date range, load the accounts, measure the days their data
// spans, fill the series and free the account data last. The comparison chart has bins tied to
// budget items and scales the monthly budget up to those days; the status chart has monthly bins
// and scales the actual amounts down to a month instead. The helpers read m_accounts directly, so
// they belong between loading and freeing.
const int32_t kBarsPresentation = 6;
const uint32_t kWithinBudget = ChartRgb(0, 220, 0);
const uint32_t kOverBudget = ChartRgb(220, 0, 0);

}  // namespace

double CChartDataManager::GetBudgetItemActual(const CBudgetItem& item, int64_t start,
                                              int64_t end) {
  // An item whose category is left out of budgets gets an actual amount of 0, whatever its
  // transactions say.
  if (!IsCategoryIncluded(m_host, item.CategoryID, kIncludedInBudget)) return 0.0;
  double actual = 0.0;
  for (const auto& a : m_accounts) {
    for (const CTransactionFigures& t : a->Transactions()) {
      // Both ends of the range count. The kind comes from the transaction and its account, so an
      // expense row in the category of an income item adds nothing to that item.
      if (t.CategoryID == item.CategoryID && t.ServiceDate >= start && t.ServiceDate <= end &&
          GetIncomeExpenseType(m_host->GetAccount(t.AccountID), t) == item.ItemType) {
        actual += t.Amount;
      }
    }
  }
  return actual;
}

void CChartDataManager::ForEachBudgetTransaction(
    int64_t start, int64_t end, const std::function<void(const CTransactionFigures&, int32_t)>& visit) {
  for (const auto& a : m_accounts) {
    for (const CTransactionFigures& t : a->Transactions()) {
      if (t.ServiceDate < start || t.ServiceDate > end ||
          !IsCategoryIncluded(m_host, t.CategoryID, kIncludedInBudget)) {
        continue;
      }
      visit(t, GetIncomeExpenseType(m_host->GetAccount(t.AccountID), t));
    }
  }
}

bool CChartDataManager::AddBudgetSeries(const char* label, int64_t key, uint32_t colour,
                                        bool budgetFlag, int64_t start, int64_t end,
                                        int32_t days, bool income) {
  CChartDataSeriesEntry* series = GetOrCreateBudgetSeries(label, key, income);
  if (series == nullptr) return false;
  series->OwnColour = true;
  series->Colour = colour;
  series->Presentation = kBarsPresentation;
  bool any = false;
  for (const auto& bin : series->Bins()) {
    const CBudgetItem* item = bin->BudgetItem;
    if (item == nullptr) continue;
    // The monthly amount is spread over a 365-day year and multiplied by the days covered: 100 a
    // month over 73 days is 100 * 12 / 365 * 73 = 240.
    const double budgeted = item->Amount * 12.0 / 365.0 * days;
    const double actual = GetBudgetItemActual(*item, start, end);
    bin->OwnColour = true;
    bin->Days = days;
    // The two series hold the same pair of figures swapped: each draws its own figure as Value and
    // keeps the other as SecondValue.
    if (budgetFlag) {
      bin->Value = budgeted;
      bin->SecondValue = actual;
      bin->BudgetFlag = true;
      bin->Colour = colour;
    } else {
      bin->Value = actual;
      bin->SecondValue = budgeted;
      // Income should reach its budget and expenses should stay under it: against 240 budgeted, an
      // actual 250 is green for an income item and red for an expense item. An exact match is
      // green for both.
      const bool within = item->ItemType == CBudgetItem::kIncome ? actual >= budgeted
                                                                  : actual <= budgeted;
      bin->Colour = within ? kWithinBudget : kOverBudget;
    }
    any = true;
  }
  return any;
}

bool CChartDataManager::BuildBudgetComparison(int32_t year, bool income) {
  if (m_host == nullptr || m_host->GetBudgetItems().empty()) return false;
  int64_t start = 0, end = 0;
  GetYearRange(year, &start, &end);
  if (!LoadAllAccountsInRange(start, end)) {
    FreeAccountData();
    return false;
  }
  int64_t first = 0, last = 0;
  GetAccountDataSpan(&first, &last, false);
  // At least one day, since a span of zero days would scale every budget to zero.
  const int32_t days = std::max(1, GetDaysBetween(first, last));
  bool any = AddBudgetSeries("Budget", 6171, ChartRgb(0, 0, 220), true, start, end, days, income);
  // The call stands left of the || so that this series is built even when the first one succeeded.
  any = AddBudgetSeries("Actual", 6170, kWithinBudget, false, start, end, days, income) || any;
  SortSeriesByLabel();
  HideTrailingEmptyBins();
  FreeAccountData();
  return any;
}

bool CChartDataManager::BuildBudgetStatus(int32_t year) {
  if (m_host == nullptr) return false;
  const std::vector<const CBudgetItem*> items = m_host->GetBudgetItems();
  if (items.empty()) return false;
  int64_t start = 0, end = 0;
  GetYearRange(year, &start, &end);
  if (!LoadAllAccountsInRange(start, end)) {
    FreeAccountData();
    return false;
  }
  int64_t first = 0, last = 0;
  GetAccountDataSpan(&first, &last, false);
  // At least 1, because the actual totals are divided by it below.
  const double days = std::max(1, GetDaysBetween(first, last));
  double budgetIncome = 0.0, budgetExpense = 0.0;
  bool hasIncome = false, hasExpense = false;
  for (const CBudgetItem* item : items) {
    if (item->ItemType == CBudgetItem::kIncome) {
      budgetIncome += item->Amount;
      hasIncome = true;
    } else if (item->ItemType == CBudgetItem::kExpense) {
      budgetExpense += item->Amount;
      hasExpense = true;
    }
  }
  // The bins are months and budget amounts are monthly, so a figure goes into every bin unscaled.
  auto constant = [&](const char* label, int64_t key, uint32_t colour, double value) {
    CChartDataSeriesEntry* s =
        AddComputedSeries(label, key, colour, start, end, kChartIntervalMonth);
    if (s != nullptr) {
      for (const auto& bin : s->Bins()) bin->Value = value;
    }
  };
  double income = 0.0, expense = 0.0;
  auto actualSeries = [&](const char* label, int64_t key, uint32_t colour, int32_t kind,
                          bool net) {
    CChartDataSeriesEntry* s =
        AddComputedSeries(label, key, colour, start, end, kChartIntervalMonth);
    if (s == nullptr) return;
    ForEachBudgetTransaction(start, end, [&](const CTransactionFigures& t, int32_t type) {
      CChartDataHistogramEntry* bin = s->FindBin(t.ServiceDate);
      // With net set the kind filter is off and expenses are entered as negative: 3000 earned and
      // 1800 spent in one month leave 1200 in its bin.
      if ((!net && type != kind) || bin == nullptr) return;
      bin->Count++;
      bin->Value += net && type == kExpenseKind ? -t.Amount : t.Amount;
    });
  };
  if (hasIncome) {
    constant("Budget Income", 6173, ChartRgb(80, 175, 253), budgetIncome);
    actualSeries("Actual Income", 6165, ChartRgb(22, 144, 12), kIncomeKind, false);
  }
  if (hasExpense) {
    constant("Budget Expenses", 6172, ChartRgb(255, 145, 145), budgetExpense);
    actualSeries("Actual Expense", 6164, ChartRgb(224, 32, 0), kExpenseKind, false);
  }
  if (hasIncome && hasExpense) {
    actualSeries("Actual Savings", 6166, ChartRgb(17, 193, 185), kIncomeKind, true);
  }
  ForEachBudgetTransaction(start, end, [&](const CTransactionFigures& t, int32_t type) {
    (type == kIncomeKind ? income : expense) += t.Amount;
  });
  // The total becomes a daily rate and then a twelfth of a 365-day year: 3000 over 73 days is 1250
  // a month.
  const double monthlyIncome = income / days * 365.0 / 12.0;
  const double monthlyExpense = expense / days * 365.0 / 12.0;
  constant("Budget Savings", 6175, ChartRgb(239, 82, 252), budgetIncome - budgetExpense);
  constant("Annualized Actual Income", 6168, ChartRgb(5, 44, 226), monthlyIncome);
  constant("Annualized Actual Expenses", 6167, ChartRgb(250, 135, 20), monthlyExpense);
  constant("Annualized Actual Savings", 6169, ChartRgb(102, 204, 0),
           monthlyIncome - monthlyExpense);
  // Unlike the series before it, this one shows a yearly figure: monthly savings of 200 appear as
  // 2400.
  constant("Overall Projected Savings", 6174, ChartRgb(0, 138, 0),
           (monthlyIncome - monthlyExpense) * 12.0);
  SortSeriesByLabel();
  HideTrailingEmptyBins();
  FreeAccountData();
  // Budget items and loaded accounts are enough for a chart; the result does not depend on any
  // transaction having been counted.
  return true;
}
