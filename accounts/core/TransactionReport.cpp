/*
 * Builds the transaction report from loaded ledger transactions. BuildTransactionReport filters
 * them and sums the two amount columns, while the column and cell functions derive the report's
 * layout from the ledger's by dropping the balance, so both must drop the same positions.
 * TransactionReportTotalCells lays the sums out in those columns. DistinctPayeeNames collects the
 * payees, and GetTransactionReportWidthsKey gives the report's column widths a key apart from the
 * ledger's.
 */
#include "accounts/core/TransactionReport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "accounts/core/LedgerMoney.h"
#include "model/TransactionEntry.h"

namespace {

bool Takes(const CTransactionEntry& t, const STransactionReportFilter& filter) {
  // Both ends of the range are included.
  if (filter.rangeApplies && (t.ServiceDate < filter.start || t.ServiceDate > filter.end)) return false;
  if (filter.categoryId != -1 && t.CategoryID != filter.categoryId) return false;
  // An empty payee name takes every payee; otherwise the whole name must match, ignoring case.
  return filter.payeeName.IsEmpty() || t.PayeeName.CompareNoCase(filter.payeeName) == 0;
}

// Lowers a copy, so that names differing only in case share one map key while the original
// spelling stays available for display.
std::u16string LowerKey(const CKeelString& name) {
  CKeelString lower(name);
  lower.MakeLower();
  const char16_t* text = lower.GetWideText();
  return std::u16string(text != nullptr ? text : u"");
}

}  // namespace

STransactionReport BuildTransactionReport(int32_t accountType, const std::vector<CTransactionEntry*>& loaded,
                                          const STransactionReportFilter& filter) {
  STransactionReport report;
  const int32_t firstType = GetFirstAmountType(accountType);
  const int32_t secondType = GetSecondAmountType(accountType);
  for (CTransactionEntry* t : loaded) {
    if (t == nullptr || !Takes(*t, filter)) continue;
    // Added before the amount is looked at, so transactions with a zero amount or a type of
    // neither column are still listed, just not summed. The report holds the loaded pointers and
    // does not own them.
    report.taken.push_back(t);
    if (std::fabs(t->Amount) < 1e-8) continue;
    if (t->TransactionType == firstType) {
      // Each amount is converted to cents before adding, so the total is a sum of whole cents and
      // gathers no floating-point error.
      report.firstTotalCents += AmountToCents(t->Amount);
    } else if (t->TransactionType == secondType) {
      report.secondTotalCents += AmountToCents(t->Amount);
    }
  }
  return report;
}

std::vector<SLedgerColumn> GetTransactionReportColumns(int32_t accountType) {
  std::vector<SLedgerColumn> columns;
  for (const SLedgerColumn& column : GetLedgerColumns(accountType)) {
    if (column.field != kFieldBalance) columns.push_back(column);
  }
  return columns;
}

std::vector<CKeelString> ToTransactionReportCells(int32_t accountType, const std::vector<CKeelString>& ledgerCells) {
  std::vector<CKeelString> cells;
  const std::vector<SLedgerColumn> columns = GetLedgerColumns(accountType);
  for (size_t c = 0; c < ledgerCells.size(); ++c) {
    // The index runs over the ledger's columns, not the report's, because the incoming cells still
    // include the balance. Cells beyond the known columns are kept.
    if (c < columns.size() && columns[c].field == kFieldBalance) continue;
    cells.push_back(ledgerCells[c]);
  }
  return cells;
}

std::vector<CKeelString> TransactionReportTotalCells(int32_t accountType, int64_t rowNumber,
                                                     const STransactionReport& report) {
  std::vector<CKeelString> cells;
  for (const SLedgerColumn& column : GetTransactionReportColumns(accountType)) {
    switch (column.field) {
      case kFieldFirstAmount: cells.push_back(FormatCurrencyCents(report.firstTotalCents)); break;
      case kFieldSecondAmount: cells.push_back(FormatCurrencyCents(report.secondTotalCents)); break;
      default: cells.push_back(CKeelString()); break;
    }
  }
  // Position 0 takes the row number and position 2 the label, replacing whatever the loop put
  // there, so a layout with fewer than three columns gets neither.
  if (cells.size() > 2) {
    char number[24];
    // The row number counts from zero and is shown from one: 41 gives "42". The buffer holds any
    // 64-bit value, at most 20 characters and the terminator.
    snprintf(number, sizeof number, "%lld", (long long)(rowNumber + 1));
    cells[0] = CKeelString(number);
    cells[2] = CKeelString("Total");
  }
  return cells;
}

std::vector<CKeelString> DistinctPayeeNames(const std::vector<CTransactionEntry*>& loaded) {
  std::vector<CKeelString> names;
  std::unordered_map<std::u16string, size_t> index;
  for (const CTransactionEntry* t : loaded) {
    if (t == nullptr || t->PayeeName.IsEmpty()) continue;
    // The map stores each name's position in the result. A key already present is left alone and
    // its old position comes back.
    const auto found = index.emplace(LowerKey(t->PayeeName), names.size());
    if (found.second) {
      names.push_back(t->PayeeName);
    } else {
      // The latest spelling replaces the earlier one in its place: "Shop", "Cafe", "SHOP" gives
      // "SHOP", "Cafe".
      names[found.first->second] = t->PayeeName;
    }
  }
  return names;
}

CKeelString GetTransactionReportWidthsKey(int32_t accountType) {
  const CKeelString ledgerKey = GetColumnWidthsKey(accountType);
  // An empty ledger key stays empty, so the prefix never stands as a key by itself.
  if (ledgerKey.IsEmpty()) return ledgerKey;
  CKeelString key("TransReport");
  key += ledgerKey;
  return key;
}
