#pragma once
// CImportHost: what the statement importers ask of the program that owns the lists (the main
// frame, or CStandaloneImportHost where there is no window): the renaming rules, payees and
// categories by name with creation on first use, the category last used with a payee, which of
// some statement identifiers the account holds, date conversion and the insert itself. The
// importers keep no pointer into the host's lists beyond one call.

#include <cstdint>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

// One transaction as the importers insert it; the amount is a magnitude.
struct SImportedTransaction {
  int64_t accountId;
  int64_t serviceDate;
  int32_t check;
  CKeelString paymentKind;
  int32_t transactionType;
  int64_t payeeId;
  int64_t categoryId;
  double amount;
  int64_t fitId;
  CKeelString memo;
};

// A transaction of the account that holds a statement identifier an import asked for.
struct SHeldStatementRow {
  int64_t fitId;
  int64_t rowId;
  int64_t serviceDate;  // 0 unless the values were asked for
  double amount;        // the stored magnitude; 0.0 unless the values were asked for
};

class CImportHost {
 public:
  virtual ~CImportHost();

  // Once before an import's first look-up: the host may make ready what its look-ups and
  // inserts use. The default does nothing.
  virtual void BeginImport() {}
  // Every renaming rule (CRenamingRuleEntry*) in table order; null when there are none. The map
  // stays the host's; the importers only iterate it.
  virtual CKeelOptimizedMap* GetRenamingRules() = 0;
  // The payee of that name, letter case ignored, created when new; -1 for an empty name or
  // when the insert fails.
  virtual int64_t GetOrAddPayee(CKeelString name) = 0;
  // The first category of that name, letter case ignored; -1 when there is none.
  virtual int64_t FindCategoryByName(CKeelString name) = 0;
  // FindCategoryByName, else a new category of that name with every Include flag set; -1 for
  // an empty name or when the insert fails.
  virtual int64_t FindOrAddCategory(CKeelString name) = 0;
  // Of the statement identifiers asked for, the transactions of the account that hold them,
  // appended to rows in no order; with values, each row's service date and amount too (they cost
  // a read of the row). False when the look-up failed, and rows then tell nothing.
  virtual bool FindStatementIds(int64_t accountId, const std::vector<int64_t>& fitIds,
                                bool values, std::vector<SHeldStatementRow>* rows) = 0;
  // For each name, the category of the last transaction of the payees of that name (letter
  // case ignored), over every account, in the data model's transaction order: the latest
  // service date, at one instant a deposit before the other types, then check number, payee
  // name and payment type; rows equal in all of these by the accounts' order, then as stored.
  // -1 where they have none, for an empty name, or when the look-up failed.
  virtual void FindLastCategoriesOfPayees(const std::vector<CKeelString>& names,
                                          std::vector<int64_t>* categories) = 0;
  // A "YYYY-MM-DD" text to 12:00 local time of that day as UTC; false when it is no date.
  virtual bool ParseImportDate(CKeelString text, int64_t* date) = 0;
  // Inserts one transaction; false when the database refused it.
  virtual bool AddTransaction(const SImportedTransaction& transaction) = 0;
};
