/*
 * Derives monthly budget figures from past transactions and lays them out as report rows. A period
 * reaching twelve months back is fixed first; the calendar months spanned by the budget
 * transactions in it then serve as the divisor for the averages. The rows set each item's budgeted
 * amount against its average and close with totals and savings, while the planning function
 * proposes items from sums of the same kind. Transaction amounts are added up in cents and divided
 * only at the end, so rounding errors do not build up.
 */
#include "reports/core/BudgetManagement.h"

#include <algorithm>
#include <cmath>

#include "accounts/core/LedgerMoney.h"
#include "foundation/Comparisons.h"
#include "foundation/DateTime.h"
#include "model/IncomeExpenseType.h"

namespace {

const uint32_t kBlue = 0x00DC0000u;        // RGB(0, 0, 220)
const uint32_t kOrange = 0x000041E1u;      // RGB(225, 65, 0)
const uint32_t kGreen = 0x00008000u;       // RGB(0, 128, 0)
const uint32_t kLossRed = 0x000000DCu;     // RGB(220, 0, 0)
const uint32_t kMarkRed = 0x000000FFu;     // RGB(255, 0, 0)
const uint32_t kIncomeLine[2] = {0x00FF9393u, 0x00DC0000u};   // RGB(147,147,255), RGB(0,0,220)
const uint32_t kExpenseLine[2] = {0x002DACFFu, 0x000041FFu};  // RGB(255,172,45), RGB(255,65,0)

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  return narrow != nullptr ? narrow : "";
}

std::string Currency(double amount) { return Narrow(FormatCurrency(amount)); }

bool InBudget(const CTransactionFigures& t, const BudgetPeriod& period, CReportHost* host) {
  // Both ends of the period count, and a transaction without a category (-1) is left out before
  // the host is asked about it.
  return t.CategoryID != -1 && IsCategoryIncluded(host, t.CategoryID, kIncludedInBudget) &&
         t.ServiceDate >= period.start && t.ServiceDate <= period.end;
}

// Appends rows of four cells to the caller's vector, which must outlive the builder. A separator
// is requested ahead of the row it belongs to: SeparatorNext only stores its colours, and the next
// Add puts them on its row and clears the request, so one request marks one row.
class CBudgetRowBuilder {
 public:
  explicit CBudgetRowBuilder(std::vector<BudgetRow>* rows) : m_rows(rows) {}
  // The reference points into the vector and holds only until the next Add, which may move the
  // rows.
  BudgetRow& Add() {
    BudgetRow row;
    row.report.cells.assign(4, std::string());
    if (m_separator) {
      row.separatorAbove = true;
      row.separatorColours[0] = m_separatorColours[0];
      row.separatorColours[1] = m_separatorColours[1];
      m_separator = false;
    }
    m_rows->push_back(row);
    return m_rows->back();
  }
  void Spacer() { Add(); }
  void Heading(const char* text, uint32_t colour) {
    BudgetRow& row = Add();
    row.report.cells[0] = text;
    row.report.SetColour(0, colour);
    row.report.labelFont = kReportHeadingFont;
    row.report.labelFontColumns = 1u << 0;
  }
  void Summary(const char* text, double amount, uint32_t colour) {
    BudgetRow& row = Add();
    row.report.total = true;
    row.report.cells[0] = text;
    row.report.cells[3] = Currency(amount);
    row.report.SetColour(0, colour);
    row.report.SetColour(3, colour);
    row.report.labelFont = kReportTotalFont;
    row.report.labelFontColumns = (1u << 0) | (1u << 3);
  }
  void SeparatorNext(const uint32_t colours[2]) {
    m_separator = true;
    m_separatorColours[0] = colours[0];
    m_separatorColours[1] = colours[1];
  }

 private:
  std::vector<BudgetRow>* m_rows;
  bool m_separator = false;
  uint32_t m_separatorColours[2] = {0, 0};
};

}  // namespace

BudgetPeriod GetBudgetPeriod(bool hasLatest, int64_t latest, int64_t now) {
  BudgetPeriod period;
  // A latest date after now is cut back to now, so future entries do not shift the period. The
  // start then goes back to the beginning of its day, so that the whole first day counts.
  period.end = hasLatest && latest <= now ? latest : now;
  period.start = GetStartOfDay(AddMonths(period.end, -12));
  return period;
}

int32_t CountCalendarMonths(int64_t first, int64_t last) {
  // November 2023 to February 2024 gives 1 * 12 + (2 - 11) + 1 = 4: both end months count in full,
  // however few days they hold. The floor of 1 covers a last date before the first.
  const int32_t months = (GetLocalYear(last) - GetLocalYear(first)) * 12 + (GetLocalMonth(last) - GetLocalMonth(first)) + 1;
  return std::max(1, months);
}

BudgetSpan GetBudgetSpan(const std::vector<CTransactionFigures>& transactions, const BudgetPeriod& period,
                         CReportHost* host) {
  BudgetSpan span;
  for (const CTransactionFigures& t : transactions) {
    if (!InBudget(t, period, host)) continue;
    span.earliest = span.any ? std::min(span.earliest, t.ServiceDate) : t.ServiceDate;
    span.latest = span.any ? std::max(span.latest, t.ServiceDate) : t.ServiceDate;
    span.any = true;
  }
  if (span.any) span.months = CountCalendarMonths(span.earliest, span.latest);
  return span;
}

int32_t ComputeBudgetMonths(const std::vector<CTransactionFigures>& transactions, const BudgetPeriod& period,
                            CReportHost* host) {
  return GetBudgetSpan(transactions, period, host).months;
}

CBudgetAverages::CBudgetAverages(const std::vector<CTransactionFigures>& transactions,
                                 const BudgetPeriod& period, int32_t months, CReportHost* host)
    : m_months(months) {
  for (const CTransactionFigures& t : transactions) {
    if (t.ServiceDate < period.start || t.ServiceDate > period.end) continue;
    const int32_t kind = GetIncomeExpenseType(host->GetAccount(t.AccountID), t);
    // The kind is used as an index into m_cents, so other types must be dropped here.
    if (kind == CBudgetItem::kIncome || kind == CBudgetItem::kExpense) {
      m_cents[kind][t.CategoryID] += AmountToCents(t.Amount);
    }
  }
}

double CBudgetAverages::Of(const CBudgetItem& item) const {
  if (item.ItemType != CBudgetItem::kIncome && item.ItemType != CBudgetItem::kExpense) return 0.0;
  const auto found = m_cents[item.ItemType].find(item.CategoryID);
  const double amount = found != m_cents[item.ItemType].end() ? CentsToAmount(found->second) : 0.0;
  // 120000 cents over 4 months gives 300.00 a month; without a positive month count the whole sum
  // is returned, which avoids a division by zero.
  return m_months > 0 ? amount / m_months : amount;
}

// Items must come grouped by type with income first, because the income total and the Expenses
// heading are written where the type changes. The rows keep pointers to the items, which must
// outlive them.
std::vector<BudgetRow> BudgetRows(const std::vector<const CBudgetItem*>& items,
                                  const std::vector<CTransactionFigures>& transactions,
                                  const BudgetPeriod& period, int32_t months, CReportHost* host) {
  std::vector<BudgetRow> rows;
  if (items.empty()) return rows;
  double income = 0.0, expense = 0.0;
  bool hasIncome = false, hasExpense = false;
  for (const CBudgetItem* item : items) {
    if (item->ItemType == CBudgetItem::kIncome) {
      income += item->Amount;
      hasIncome = true;
    } else if (item->ItemType == CBudgetItem::kExpense) {
      expense += item->Amount;
      hasExpense = true;
    }
  }
  const CBudgetAverages averages(transactions, period, months, host);
  CBudgetRowBuilder b(&rows);
  if (hasIncome) {
    b.Spacer();
    b.Heading("Income", kBlue);
    b.SeparatorNext(kIncomeLine);
  }
  // Starting at income makes a list that opens with an expense count as a change at once, so the
  // Expenses heading is written before its first row.
  int32_t previousType = CBudgetItem::kIncome;
  for (size_t index = 0; index < items.size(); ++index) {
    const CBudgetItem* item = items[index];
    if (item->ItemType != previousType) {
      if (hasIncome) {
        b.SeparatorNext(kIncomeLine);
        b.Summary("Total Income", income, kBlue);
      }
      if (hasExpense) {
        b.Spacer();
        b.Heading("Expenses", kOrange);
        b.SeparatorNext(kExpenseLine);
      }
      previousType = item->ItemType;
    }
    const bool isIncome = item->ItemType == CBudgetItem::kIncome;
    const double average = averages.Of(*item);
    BudgetRow& row = b.Add();
    row.item = item;
    row.report.line = static_cast<int64_t>(index);
    row.image = isIncome ? kBudgetImageMoneyIn : kBudgetImageMoneyOut;
    const CCategoryEntry* category = host->GetCategory(item->CategoryID);
    row.report.cells[0] = category != nullptr ? Narrow(category->Name) : std::string();
    row.report.cells[1] = isIncome ? "Income" : "Expense";
    // Marked are income averaging below its budget and spending averaging above it: an average of
    // 450 against 500 is marked for income but not for an expense. An average of about zero is not
    // marked.
    const bool off = std::fabs(average) >= 1e-8 && !AreNearlyEqual(average, item->Amount, 0.01) &&
                     (isIncome ? average < item->Amount : average > item->Amount);
    if (off) row.report.SetColour(1, kMarkRed);
    row.report.cells[2] = Currency(std::fabs(average) >= 1e-8 ? average : item->Amount);
    if (std::fabs(item->Amount) >= 1e-8) row.report.cells[3] = Currency(item->Amount);
    row.report.SetColour(3, isIncome ? kBlue : kOrange);
  }
  // A list of income alone has no change of type in the loop, so its total is written here.
  if (hasIncome && !hasExpense) {
    b.SeparatorNext(kIncomeLine);
    b.Summary("Total Income", income, kBlue);
  }
  if (hasExpense) {
    b.SeparatorNext(kExpenseLine);
    b.Summary("Total Expenses", expense, kOrange);
  }
  b.Spacer();
  const double difference = income - expense;
  const bool savings = expense < income;
  b.Summary(savings ? "Total Monthly Savings" : "Total Monthly Loss", difference,
            savings ? kGreen : kLossRed);
  b.Spacer();
  b.Summary(savings ? "Total Yearly Savings" : "Total Yearly Loss", difference * 12,
            savings ? kGreen : kLossRed);
  return rows;
}

std::vector<BudgetPlanItem> PlanBudget(const std::vector<CTransactionFigures>& transactions,
                                       const BudgetPeriod& period, int32_t months,
                                       CReportHost* host) {
  struct Sum {
    int64_t categoryId;
    int64_t cents;
  };
  std::vector<Sum> sums[2];  // income, expense, each in the order categories are first met
  std::unordered_map<int64_t, size_t> sumOf[2];
  for (const CTransactionFigures& t : transactions) {
    if (!InBudget(t, period, host) || host->GetCategory(t.CategoryID) == nullptr) continue;
    const int32_t type = GetIncomeExpenseType(host->GetAccount(t.AccountID), t);
    if (type != CBudgetItem::kIncome && type != CBudgetItem::kExpense) continue;
    // The map holds positions in sums: emplace offers the next free one and keeps the old one for
    // a category already met. The third new category gets 2, and the push that follows fills that
    // place.
    const auto found = sumOf[type].emplace(t.CategoryID, sums[type].size());
    if (found.second) sums[type].push_back({t.CategoryID, 0});
    sums[type][found.first->second].cents += AmountToCents(t.Amount);
  }
  std::vector<BudgetPlanItem> plan;
  for (int32_t type : {CBudgetItem::kIncome, CBudgetItem::kExpense}) {
    for (const Sum& s : sums[type]) {
      BudgetPlanItem item;
      item.categoryId = s.categoryId;
      item.itemType = type;
      // A category whose amounts cancel out still yields an item, with amount 0.
      item.amount = s.cents != 0 ? CentsToAmount(s.cents) / std::max(1, months) : 0.0;
      plan.push_back(item);
    }
  }
  return plan;
}
