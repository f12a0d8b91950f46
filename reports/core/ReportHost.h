#pragma once
// What the reports and the chart data model need of the program around them: the accounts,
// categories and budget items the main frame holds, its payee names and its database. The main
// frame implements it; tests give a small book.

#include <cstdint>
#include <vector>

#include "model/AccountEntry.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"

class CLedgerineDatabaseInterface;
class CLedgerineHost;

class CReportHost {
 public:
  virtual ~CReportHost() {}
  // Every account, active or not, in the order of the main frame's account map.
  virtual std::vector<const CAccountEntry*> GetAccounts() = 0;
  // Null for an identifier the main frame does not know.
  virtual const CAccountEntry* GetAccount(int64_t id) = 0;
  virtual const CCategoryEntry* GetCategory(int64_t id) = 0;
  // The budget items in the main frame's map order.
  virtual std::vector<const CBudgetItem*> GetBudgetItems() = 0;
  virtual CLedgerineDatabaseInterface* GetDatabase() = 0;
  // Resolves payee names of loaded transactions.
  virtual CLedgerineHost* GetPayeeHost() = 0;
};

// The category flags that reports and charts test; each is false for a category the host does
// not know (and so for transactions without a category).
enum ChartCategoryFlag {
  kIncludedInIncome,
  kIncludedInWorth,
  kIncludedInInvestment,
  kIncludedInPayee,
  kIncludedInTotal,
  kIncludedInBudget,
  kIncludedInReports,
};
bool IsCategoryIncluded(CReportHost* host, int64_t categoryId, ChartCategoryFlag flag);
// Whether transactions of the category count in a total that tests the flag: a transaction
// without a category (-1) always does, so that a chart's or a report's total is the sum of the
// ledgers' rows it covers (imported rows mostly come without one); a category by its flag.
bool CountsUnderFlag(CReportHost* host, int64_t categoryId, ChartCategoryFlag flag);
