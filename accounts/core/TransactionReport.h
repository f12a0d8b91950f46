#pragma once
// The quick report of one account: the transactions that the ledger has loaded, narrowed to one
// payee, one category and a date range, with the totals of the two amount columns. The report
// shows the ledger's columns without the running balance, which means nothing over a selection.

#include <cstdint>
#include <vector>

#include "accounts/core/AccountLayout.h"
#include "foundation/KeelString.h"

class CTransactionEntry;

struct STransactionReportFilter {
  CKeelString payeeName;  // empty: any payee; otherwise equal ignoring case
  int64_t categoryId = -1;  // -1: any category
  bool rangeApplies = false;
  int64_t start = 0;  // both ends included
  int64_t end = 0;
};

struct STransactionReport {
  std::vector<CTransactionEntry*> taken;  // in load order
  // The totals of the first and the second amount column in cents: asset accounts withdrawals
  // and deposits, credit accounts charges and payments, loans principal and payments.
  int64_t firstTotalCents = 0;
  int64_t secondTotalCents = 0;
};

// The transactions (in load order, payee names resolved) that the filter takes and their totals.
// An amount of magnitude below 1e-8 is listed but adds nothing.
STransactionReport BuildTransactionReport(int32_t accountType, const std::vector<CTransactionEntry*>& loaded,
                                          const STransactionReportFilter& filter);

// The report's columns: the ledger's of the account type without "Balance".
std::vector<SLedgerColumn> GetTransactionReportColumns(int32_t accountType);
// A ledger row's cells (one per ledger column) as the report shows them (the balance cell gone).
std::vector<CKeelString> ToTransactionReportCells(int32_t accountType, const std::vector<CKeelString>& ledgerCells);
// The total row, numbered after the transactions' rows: its number in the Index column, "Total"
// in the third column, the two totals (zeros shown) in the amount columns.
std::vector<CKeelString> TransactionReportTotalCells(int32_t accountType, int64_t rowNumber,
                                                     const STransactionReport& report);

// The payee names of the loaded transactions, one per name ignoring case (the spelling of the
// name's last transaction in load order), empty names left out, in the order of each name's
// first appearance.
std::vector<CKeelString> DistinctPayeeNames(const std::vector<CTransactionEntry*>& loaded);

// "TransReportCheckingAccount", ..., "TransReportLoanAccount"; empty for another type.
CKeelString GetTransactionReportWidthsKey(int32_t accountType);
