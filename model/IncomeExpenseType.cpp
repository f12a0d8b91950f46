/*
 * Sorts a transaction into income or expense; both record overloads pass their TransactionType to
 * the one switch over the account's type.
 */
#include "model/IncomeExpenseType.h"

int32_t GetIncomeExpenseType(const CAccountEntry* account, int32_t type) {
  if (account == nullptr) return kExpenseKind;
  switch (account->AccountType) {
    case CAccountEntry::kChecking:
    case CAccountEntry::kSavings:
    case CAccountEntry::kInvestment:
      return type == CTransactionEntry::kDeposit ? kIncomeKind : kExpenseKind;
    // The reverse of a checking account: here a deposit is an expense, while on a checking account
    // it is income.
    case CAccountEntry::kCredit:
      return type == CTransactionEntry::kWithdrawal ? kIncomeKind : kExpenseKind;
    case CAccountEntry::kLoan:
      return type == CTransactionEntry::kPrincipal ? kIncomeKind : kExpenseKind;
    default:
      return kExpenseKind;
  }
}

int32_t GetIncomeExpenseType(const CAccountEntry* account, const CTransactionEntry& t) {
  return GetIncomeExpenseType(account, t.TransactionType);
}

int32_t GetIncomeExpenseType(const CAccountEntry* account, const CTransactionFigures& t) {
  return GetIncomeExpenseType(account, t.TransactionType);
}
