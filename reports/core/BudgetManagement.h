#pragma once
// The budget panel's window-free part: the twelve months of transactions the budget is measured
// against, how many months they span, each item's monthly average, the rows of the budget list
// (income and expense items with their totals and the monthly and yearly savings or loss), and
// the items that Create Budget makes from the transactions.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/BudgetItem.h"
#include "reports/core/ExpenseReport.h"

struct BudgetPeriod {
  int64_t start = 0;
  int64_t end = 0;
};

// Ends at the newest transaction (never after now; now when there is none) and starts at 00:00
// of the day twelve months before.
BudgetPeriod GetBudgetPeriod(bool hasLatest, int64_t latestTransactionDate, int64_t now);

// The span of the budget's transactions (with a category included in budgets, inside the
// period): the earliest and the latest date and the calendar months from the earliest one's
// month to the latest one's, both included, the divisor of the monthly averages. Transactions
// on the 15th of January to December span 12 months, from 18 December to 18 December a year
// later 13 (its 13 monthly payments), within one month 1; without any transaction the count is
// 1 too.
struct BudgetSpan {
  bool any = false;
  int64_t earliest = 0;
  int64_t latest = 0;
  int32_t months = 1;
};
BudgetSpan GetBudgetSpan(const std::vector<CTransactionFigures>& transactions,
                         const BudgetPeriod& period, CReportHost* host);
int32_t ComputeBudgetMonths(const std::vector<CTransactionFigures>& transactions,
                            const BudgetPeriod& period, CReportHost* host);
// The calendar months from the local month of one date to that of a later one, both included;
// 1 for dates in one month (and for a last date before the first).
int32_t CountCalendarMonths(int64_t first, int64_t last);

// Each category's income and expense in the period, summed in one pass: a budget of many items
// does not walk the transactions once per item.
class CBudgetAverages {
 public:
  CBudgetAverages(const std::vector<CTransactionFigures>& transactions, const BudgetPeriod& period,
                  int32_t months, CReportHost* host);
  // The item's category's income or expense (by the item's kind) in the period, per month.
  double Of(const CBudgetItem& item) const;

 private:
  std::unordered_map<int64_t, int64_t> m_cents[2];  // by kind, then category
  int32_t m_months;
};

// Row images of budget items, as the transaction list numbers them.
const int32_t kBudgetImageMoneyOut = 1;
const int32_t kBudgetImageMoneyIn = 2;

struct BudgetRow {
  ReportRow report;  // cells: Category, Type, Monthly Average, Budget Amount; line: the item's index
  const CBudgetItem* item = nullptr;
  int32_t image = -1;
  // A line drawn above the row in two colours (upper, lower).
  bool separatorAbove = false;
  uint32_t separatorColours[2] = {0, 0};
};

// The list of the budget panel; items come ordered by kind, then category name.
std::vector<BudgetRow> BudgetRows(const std::vector<const CBudgetItem*>& items,
                                  const std::vector<CTransactionFigures>& transactions,
                                  const BudgetPeriod& period, int32_t months, CReportHost* host);

// An item that Create Budget writes: each category's income or expense over the months.
struct BudgetPlanItem {
  int64_t categoryId = -1;
  int32_t itemType = CBudgetItem::kExpense;
  double amount = 0.0;
};
// Income items first, then expense items, each in the order their categories were first met.
std::vector<BudgetPlanItem> PlanBudget(const std::vector<CTransactionFigures>& transactions,
                                       const BudgetPeriod& period, int32_t months,
                                       CReportHost* host);
