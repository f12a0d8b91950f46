#pragma once
// Whether a transaction is income or an expense, by its account's type and its transaction type.
// Everything is an expense except a deposit into a checking, savings or investment account, a
// withdrawal (a payment or refund) on a credit account, and a principal entry on a loan account.

#include <cstdint>

#include "model/AccountEntry.h"
#include "model/TransactionEntry.h"
#include "model/TransactionFigures.h"

enum IncomeExpenseKind { kIncomeKind = 0, kExpenseKind = 1 };

// Expense for a null or unknown account and for account types above loan.
int32_t GetIncomeExpenseType(const CAccountEntry* account, int32_t transactionType);
int32_t GetIncomeExpenseType(const CAccountEntry* account, const CTransactionEntry& transaction);
int32_t GetIncomeExpenseType(const CAccountEntry* account, const CTransactionFigures& transaction);
