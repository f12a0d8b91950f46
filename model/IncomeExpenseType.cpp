#include "model/IncomeExpenseType.h"

int32_t GetIncomeExpenseType(const CAccountEntry* account, const CTransactionEntry& t) {
  if (account == nullptr) return kExpenseKind;
  switch (account->AccountType) {
    case CAccountEntry::kChecking:
    case CAccountEntry::kSavings:
    case CAccountEntry::kInvestment:
      return t.TransactionType == CTransactionEntry::kDeposit ? kIncomeKind : kExpenseKind;
    case CAccountEntry::kCredit:
      return t.TransactionType == CTransactionEntry::kWithdrawal ? kIncomeKind : kExpenseKind;
    case CAccountEntry::kLoan:
      return t.TransactionType == CTransactionEntry::kPrincipal ? kIncomeKind : kExpenseKind;
    default:
      return kExpenseKind;
  }
}
