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

// The months that the budget's transactions (with a category included in budgets, inside the
// period) cover, counted from the earliest one's day: twelve months of data count 12, not 13;
// data within one month counts 1; 1 when there is none.
int32_t CountBudgetMonths(const std::vector<CTransactionFigures>& transactions,
                          const BudgetPeriod& period, CReportHost* host);
// The months from one day to another, counted from the first day: the smallest m of at least 1
// for which the first day plus m months reaches the last day.
int32_t CountMonthsCovering(int64_t first, int64_t last);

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
  ReportRow report;  // cells: Category, Type, Monthly Average, Budget Amount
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
