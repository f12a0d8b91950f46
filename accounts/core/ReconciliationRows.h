#pragma once
// The rows of the reconciliation result list without its window: one row per transaction of
// the solutions, in load order, with the columns Index, Date, Check/Type, Payee, Category,
// Memo, Payment, Deposit and Reconciled, and with exactly one solution a last "Totals" row
// (payments, deposits and the magnitude of their difference). The rows come from the
// solutions alone, never from the rows the ledger happens to display.

#include <cstdint>
#include <vector>

#include "accounts/core/Reconciliation.h"
#include "foundation/KeelString.h"

class CLedgerNames;

struct SReconcileRow {
  const CTransactionEntry* record = nullptr;  // null for the totals row
  std::vector<CKeelString> cells;
};

// Titles of the nine columns.
std::vector<CKeelString> GetReconciliationColumnTitles();
std::vector<SReconcileRow> BuildReconciliationRows(const SReconcileSetup& setup,
                                                   const std::vector<SReconcileSolution>& solutions,
                                                   const std::vector<const CTransactionEntry*>& loaded,
                                                   CLedgerNames* names);
