#pragma once
// CImportHost: what the statement importers ask of the program that owns the lists (the main
// frame, or CStandaloneImportHost where there is no window): the renaming rules, payees and
// categories by name with creation on first use, the category last used with each payee, the
// account's statement identifiers, date conversion and the insert itself. The importers keep
// no pointer into the host's lists beyond one call.

#include <cstdint>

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

class CImportHost {
 public:
  virtual ~CImportHost();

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
  // For every payee name met in any account's transactions (lower-cased, hashed), the category
  // of the last transaction met with it, as an int64_t the caller frees (RemoveAndFreeAll).
  // Accounts are taken in the host's order and their transactions in load order. True when any
  // transaction was found.
  virtual bool GetLastCategoryPerPayee(CKeelOptimizedMap* out) = 0;
  // The statement identifiers (not 0) of the account's transactions, as keys of int64_t copies
  // the caller frees.
  virtual bool LoadStatementIds(int64_t accountId, CKeelOptimizedMap* out) = 0;
  // A "YYYY-MM-DD" text to 12:00 local time of that day as UTC; false when it is no date.
  virtual bool ParseImportDate(CKeelString text, int64_t* date) = 0;
  // Inserts one transaction; false when the database refused it.
  virtual bool AddTransaction(const SImportedTransaction& transaction) = 0;
};
