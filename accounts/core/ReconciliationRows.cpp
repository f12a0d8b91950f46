/*
 * Formats the solutions of a reconciliation search as cell text, taking the merged transactions
 * from GetSolutionTransactions and the sums from GetSolutionTotals. Cells are matched to titles by
 * position alone, so the title list and both cell lists have to change together. The setup passed
 * in must be the one the solutions were found with, because a solution holds indexes into its
 * candidates.
 */
#include "accounts/core/ReconciliationRows.h"

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/LedgerRows.h"
#include "foundation/DateFormat.h"
#include "model/TransactionEntry.h"

std::vector<CKeelString> GetReconciliationColumnTitles() {
  return {"Index", "Date", "Check/Type", "Payee", "Category", "Memo", "Payment", "Deposit",
          "Reconciled"};
}

std::vector<SReconcileRow> BuildReconciliationRows(const SReconcileSetup& setup,
                                                   const std::vector<SReconcileSolution>& solutions,
                                                   const std::vector<const CTransactionEntry*>& loaded,
                                                   CLedgerNames* names) {
  std::vector<SReconcileRow> rows;
  if (solutions.empty()) return rows;
  int64_t number = 0;
  for (const CTransactionEntry* t : GetSolutionTransactions(setup, solutions, loaded)) {
    SReconcileRow row;
    row.record = t;
    CKeelString index;
    // Counts from 1 and carries on into the totals row, so three transactions put 4 on the totals.
    index.Format("%I64d", ++number);
    CKeelString check;
    // A check number of 1 or more is shown itself; 0 or below falls back to the payment type text.
    if (t->Check >= 1) {
      check.Format("%ld", t->Check);
    } else {
      check = t->EletronicPaymentType;
    }
    const int64_t cents = AmountToCents(t->Amount);
    const CKeelString amount = cents == 0 ? CKeelString() : FormatCurrencyCents(cents);
    row.cells = {index,
                 FormatDate(t->ServiceDate, false, false),
                 check,
                 t->PayeeName,
                 names != nullptr && t->CategoryID != -1 ? names->GetCategoryName(t->CategoryID)
                                                         : CKeelString(),
                 t->Memo,
                 t->TransactionType == 0 ? amount : CKeelString(),
                 t->TransactionType == 1 ? amount : CKeelString(),
                 CKeelString()};
    rows.push_back(row);
  }
  // With several solutions the rows above are a union whose sum need not equal the difference, so
  // totals are added for a single solution only.
  if (solutions.size() == 1) {
    const SReconcileTotals totals = GetSolutionTotals(setup, solutions[0]);
    SReconcileRow row;
    CKeelString index;
    index.Format("%I64d", ++number);
    row.cells = {index, "Totals", "", "", "", "",
                 FormatCurrencyCents(totals.paymentCents), FormatCurrencyCents(totals.depositCents),
                 FormatCurrencyCents(totals.reconciledCents)};
    rows.push_back(row);
  }
  return rows;
}
