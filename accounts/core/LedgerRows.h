#pragma once
// CLedgerRows: the window-free ledger of one account. It takes the account's transactions in
// load order (the data model's transaction order), resolves each payee name once, runs the
// balance in cents, builds each row's cell texts for the account type's columns, and keeps the
// display order through sorting, the today line and the text filter. The ledger list shows
// what it holds; it keeps no pointers of its own into the transactions.
//
// Rows are numbered from 0 in load order; the Index column shows the number plus 1. The
// running balance runs in load order whatever the display order, so a filtered or re-sorted
// row keeps the balance it has over all of the account's transactions.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "accounts/core/AccountLayout.h"
#include "accounts/core/TextFilter.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"

class CLedgerineHost;
class CTransactionEntry;

// Names that the rows show but that the ledger does not own: category names come from the
// main frame's category map.
class CLedgerNames {
 public:
  virtual ~CLedgerNames();
  // Empty for -1 or an unknown category.
  virtual CKeelString GetCategoryName(int64_t categoryId) = 0;
};

struct SLedgerRow {
  CTransactionEntry* record = nullptr;
  int64_t number = 0;
  int32_t image = kRowImageNone;
  int64_t balanceCents = 0;
  // The texts of the row's cells, made on their first read (CLedgerRows::GetCells): a ledger of
  // 100,000 rows shows a few dozen at a time. Empty until then and after a change.
  mutable std::vector<CKeelString> cells;
  mutable bool built = false;
};

// The display position above which the today line stands, for rows in display order sorted by
// Index or Date (null: a row without a record, passed over); -1 for no line. Ascending: above
// the first row dated after now. Descending: above the first row dated up to now that follows
// a row dated after now.
int64_t FindTodayLine(const std::vector<const CTransactionEntry*>& shown, bool ascending, int64_t now);

class CLedgerRows {
 public:
  CLedgerRows();
  ~CLedgerRows();

  void SetAccountType(int32_t accountType) { m_nAccountType = accountType; }
  int32_t GetAccountType() const { return m_nAccountType; }
  const std::vector<SLedgerColumn>& GetColumns() const { return m_columns; }

  // Takes the transactions of a load in the map's order (not owned; they must outlive the rows
  // or be replaced by the next SetTransactions). Clears the rows and the payee index.
  void SetTransactions(CKeelOptimizedMap* loaded);
  void SetTransactions(const std::vector<CTransactionEntry*>& loaded);
  const std::vector<CTransactionEntry*>& GetTransactions() const { return m_transactions; }

  // Looks every payee name up once through the host (cached in the transaction).
  void ResolvePayeeNames(CLedgerineHost* host);
  // The last transaction in load order whose payee has that name (letter case ignored); null
  // when there is none. The index of each name's last transaction is made on the first call
  // after a load or a change.
  CTransactionEntry* FindLatestByPayee(const CKeelString& payeeName) const;

  // Runs the balance in load order: each transaction's RunningBalance is set (exactly 0.0 for
  // a zero balance), the final balance and, in a checking account, the check number of the
  // last transaction with one are kept. An unknown account type leaves every balance 0.
  void UpdateBalances();
  int64_t GetCurrentBalanceCents() const { return m_nCurrentBalanceCents; }
  double GetCurrentBalance() const;
  int32_t GetLatestCheckNumber() const { return m_nLatestCheck; }
  // The balance after the transaction before this one in load order (the transaction order),
  // whatever the display's sort or filter; 0 for the first one. False when the transaction is
  // not loaded.
  bool GetBalanceBeforeCents(int64_t transactionId, int64_t* cents) const;

  // One row per transaction in load order, its cells to be written for the account type when
  // first read (category names then come from names, which must outlive the rows); the display
  // shows every row, sorted by Index ascending; the filter is cleared.
  void FillRows(CLedgerNames* names);
  // The row's cells are written again from its record when next read (the number and the
  // image stay).
  bool UpdateRow(int64_t rowNumber, CLedgerNames* names);
  size_t GetRowCount() const { return m_rows.size(); }
  // A row's cell texts, written on first read.
  const std::vector<CKeelString>& GetCells(size_t rowNumber) const;
  // One cell's text; empty for a row or column out of range.
  const CKeelString& GetCell(size_t rowNumber, int32_t column) const;
  // Whether a cell of the row matches the filter, as the filter matches GetCells; a row whose
  // texts were not read yet is not written for it: its name and memo are read from the record
  // and the other cells made one at a time until one matches.
  // The memo keeps what a payee's or a category's name gave for one filter, so that each name
  // is tested once per pass.
  struct SMatchMemo {
    std::unordered_map<int64_t, bool> payees;
    std::unordered_map<int64_t, bool> categories;
  };
  bool RowMatches(size_t rowNumber, const CPreparedTextFilter& filter, SMatchMemo* memo = nullptr) const;

  // The width a cell's text measures, as width measures GetCell's text (0 for an empty one); a
  // row whose texts were not read yet is not written for it: a column's widths over every row
  // (its contents' width) would otherwise keep nine texts for each of 100,000 rows. The memo
  // keeps what a payee's, a category's and a day's text measured in one pass.
  struct SWidthMemo {
    std::unordered_map<int64_t, int32_t> payees;
    std::unordered_map<int64_t, int32_t> categories;
    int64_t dayStart = 0;
    int32_t dayWidth = 0;
    // A figure's text is written over the block of its length: no string is made per cell.
    std::vector<CKeelString> figures;
  };
  int32_t MeasureCell(size_t rowNumber, int32_t column, const std::function<int32_t(const CKeelString&)>& width,
                      SWidthMemo* memo) const;

  // --- Changes without a new load (the payee names must be resolved in the records) ---
  // Places the transaction (not owned) in transaction order, after every loaded one that it
  // does not precede, runs the balances again and writes the cells of every row from its place
  // on (their numbers moved). The display gets the new row at its end. Returns its row number.
  size_t InsertTransaction(CTransactionEntry* transaction, CLedgerNames* names);
  // Moves a loaded transaction whose values changed to its place in transaction order and
  // writes the rows again from the first place that changed. Returns that row number, or
  // GetRowCount() when the transaction is not loaded.
  size_t RepositionTransaction(CTransactionEntry* transaction, CLedgerNames* names);
  // Takes the transactions out of the rows and the display (they are not deleted); the rows
  // after the first one removed are renumbered and written again. Returns the first row number
  // that changed (GetRowCount() when none was loaded).
  size_t RemoveTransactions(const std::vector<const CTransactionEntry*>& gone, CLedgerNames* names);
  const SLedgerRow& GetRow(size_t i) const { return m_rows[i]; }

  // --- Display order ---
  size_t GetDisplayCount() const { return m_display.size(); }
  const SLedgerRow& GetDisplayRow(size_t position) const { return m_rows[m_display[position]]; }
  // The display position of the first row showing the record; -1 when none does.
  int64_t FindDisplayPosition(const CTransactionEntry* record) const;
  // Sorts the displayed rows by a column, stably. Number columns compare their values, the
  // date column the service date, text columns in natural order (case ignored, numbers by
  // value); Check/Type by check number, then its text.
  void Sort(int32_t column, bool ascending);
  int32_t GetSortColumn() const { return m_nSortColumn; }
  bool IsSortAscending() const { return m_bSortAscending; }
  // The display position above which the today line stands, or -1 for no line: only sorted by
  // Index or Date; ascending above the first row dated after now, descending above the first
  // row dated up to now that follows a row dated after now.
  int64_t GetTodayLinePosition(int64_t now) const;
  // Removes the displayed rows that do not match. When none matches, nothing is removed and
  // the result is false (the caller shows BuildNoMatchMessage).
  bool ApplyTextFilter(const STextFilter& filter);
  bool IsFiltered() const { return m_bFiltered; }
  // Every row displayed again, in Index order; the filter is cleared.
  void ShowAll();

 private:
  void BuildCells(const SLedgerRow& row) const;
  CKeelString MakeCell(const SLedgerRow& row, LedgerField field) const;
  // The text of a cell that shows a figure (the index, a check number, an amount, the balance)
  // into out (48 bytes), empty for an amount the row does not show; false for a check/type cell
  // without a check number and for the fields of names, dates and memos.
  bool WriteFigureCell(const SLedgerRow& row, LedgerField field, char* out) const;
  // The cell's text as GetCells would give it, without writing the row's other cells.
  CKeelString CellText(const SLedgerRow& row, int32_t column) const;
  // Whether an amount column shows the transaction's amount (not empty).
  bool ShowsAmount(const CTransactionEntry* t, LedgerField field) const;
  int64_t NumericKey(const SLedgerRow& row, LedgerField field, int32_t column) const;
  const CKeelString& FormatDayCached(int64_t date) const;
  void ClearPayeeIndex();
  void BuildPayeeIndex() const;
  // The place in load order before which the transaction goes (after its equals).
  size_t FindPlace(CTransactionEntry* transaction) const;
  // Balances of every row, numbers and cells from this row on; the payee index is made again
  // when next asked for.
  void RewriteFrom(size_t from, CLedgerNames* names);

  int32_t m_nAccountType;
  CLedgerNames* m_pNames;  // category names for the cells; not owned
  std::vector<SLedgerColumn> m_columns;
  std::vector<CTransactionEntry*> m_transactions;  // load order, not owned
  mutable CKeelOptimizedMap m_latestByPayee;  // hash of the lower-cased payee name -> transaction
  std::vector<SLedgerRow> m_rows;      // index = row number
  std::vector<size_t> m_display;       // row numbers in display order
  int64_t m_nCurrentBalanceCents;
  int32_t m_nLatestCheck;
  int32_t m_nSortColumn;
  bool m_bSortAscending;
  bool m_bFiltered;
  mutable bool m_bPayeeIndexBuilt;  // m_latestByPayee is made on first use
  // The last day FormatDayCached wrote (local day bounds as UTC) and its text.
  mutable int64_t m_nDayStart;
  mutable int64_t m_nDayEnd;
  mutable CKeelString m_dayText;

  CLedgerRows(const CLedgerRows&) = delete;
  CLedgerRows& operator=(const CLedgerRows&) = delete;
};
