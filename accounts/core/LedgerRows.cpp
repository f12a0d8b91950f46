/*
 * Turns an account's transactions into the rows, cell texts and balances a ledger list shows.
 * SetTransactions takes the records, UpdateBalances writes running balances into them, and
 * FillRows then makes one row per record, copying those balances. Sort and ApplyTextFilter work on
 * m_display, a list of row numbers, and leave m_rows and m_transactions alone. Cells are made when
 * first read, while measuring and filtering can work from the record without building them.
 * Inserting, repositioning and removing adjust all three lists, then renumber through RewriteFrom.
 */
#include "accounts/core/LedgerRows.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "accounts/core/LedgerMoney.h"
#include "foundation/Comparisons.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSortManager.h"
#include "model/TransactionEntry.h"

namespace {

int64_t PayeeKey(const CKeelString& name) {
  CKeelString lower(name);
  lower.MakeLower();
  return lower.GetHash();
}

int CompareInt(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The text lower-cased, the form natural compares read.
std::string NaturalKey(const CKeelString& text) {
  const char* raw = text.IsWide() ? nullptr : text.GetBuffer();
  std::string key;
  if (raw != nullptr) {
    key = raw;
  } else {
    CKeelString copy(text);
    key = copy.GetNarrowText();
  }
  // std::tolower is undefined for negative values other than EOF, so a byte above 127 must pass
  // through unsigned char first.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Natural order of two keys: runs of digits compare by value (leading zeros ignored), the rest
// character by character; an empty text sorts first.
int CompareNaturalKeys(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      size_t ia = i;
      size_t jb = j;
      while (ia < a.size() && a[ia] == '0') ++ia;
      while (jb < b.size() && b[jb] == '0') ++jb;
      size_t ea = ia;
      size_t eb = jb;
      while (ea < a.size() && IsDigit(a[ea])) ++ea;
      while (eb < b.size() && IsDigit(b[eb])) ++eb;
      // With leading zeros skipped, the longer run is the larger number, so runs of any length
      // compare without conversion or overflow: "store 2" against "store 010" leaves "2" and "10",
      // one digit against two, and "store 2" comes first.
      if (ea - ia != eb - jb) return ea - ia < eb - jb ? -1 : 1;
      const int c = a.compare(ia, ea - ia, b, jb, eb - jb);
      if (c != 0) return c < 0 ? -1 : 1;
      // Equal runs may differ in length, as "7" and "007" do, so each index moves to the end of
      // its own run.
      i = ea;
      j = eb;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

CLedgerNames::~CLedgerNames() {}

CLedgerRows::CLedgerRows()
    : m_nAccountType(-1),
      m_pNames(nullptr),
      m_nCurrentBalanceCents(0),
      m_nLatestCheck(0),
      m_nSortColumn(0),
      m_bSortAscending(true),
      m_bFiltered(false),
      m_bPayeeIndexBuilt(false),
      m_nDayStart(0),
      m_nDayEnd(0) {}

CLedgerRows::~CLedgerRows() { ClearPayeeIndex(); }

void CLedgerRows::ClearPayeeIndex() {
  m_latestByPayee.RemoveAll();
  m_bPayeeIndexBuilt = false;
}

// The map's iteration order becomes the transaction order, on which the running balances and the
// binary search in FindPlace depend.
void CLedgerRows::SetTransactions(CKeelOptimizedMap* loaded) {
  std::vector<CTransactionEntry*> all;
  all.reserve(loaded->GetCount());
  for (void* v = loaded->GetFirst(); v != nullptr; v = loaded->GetNext()) {
    all.push_back(static_cast<CTransactionEntry*>(v));
  }
  loaded->EndIteration();
  SetTransactions(all);
}

// Rows and display stay empty until FillRows. The pointers are copied, not the records, so the
// records must live as long as they are listed here.
void CLedgerRows::SetTransactions(const std::vector<CTransactionEntry*>& loaded) {
  ClearPayeeIndex();
  m_rows.clear();
  m_display.clear();
  m_bFiltered = false;
  m_transactions = loaded;
  m_nCurrentBalanceCents = 0;
  m_nLatestCheck = 0;
}

void CLedgerRows::ResolvePayeeNames(CLedgerineHost* host) {
  ClearPayeeIndex();
  for (CTransactionEntry* t : m_transactions) t->GetPayeeName(host);
}

void CLedgerRows::BuildPayeeIndex() const {
  m_latestByPayee.RemoveAll();
  m_latestByPayee.InitHashTableForCount(static_cast<int32_t>(m_transactions.size()));
  for (const CTransactionEntry* t : m_transactions) {
    if (t->PayeeName.IsEmpty()) continue;
    const int64_t key = PayeeKey(t->PayeeName);
    // Dropping the earlier entry first leaves the last transaction in list order under the key:
    // with one payee at positions 3 and 9, a lookup gives the one at 9.
    m_latestByPayee.RemoveKey(key);
    m_latestByPayee.Add(key, const_cast<CTransactionEntry*>(t));
  }
  m_bPayeeIndexBuilt = true;
}

CTransactionEntry* CLedgerRows::FindLatestByPayee(const CKeelString& payeeName) const {
  if (payeeName.IsEmpty()) return nullptr;
  // Only the transaction dialog asks, and not on every open: the index waits for the first
  // question after a load or a change.
  if (!m_bPayeeIndexBuilt) BuildPayeeIndex();
  return static_cast<CTransactionEntry*>(m_latestByPayee.Lookup(PayeeKey(payeeName)));
}

// Adds up signed whole cents from the first transaction on. With an unknown account type the
// balance stays 0 throughout. A change of order, amount or type leaves later balances stale until
// this runs again.
void CLedgerRows::UpdateBalances() {
  int64_t balance = 0;
  int32_t latestCheck = 0;
  const bool known = IsKnownAccountType(m_nAccountType);
  for (CTransactionEntry* t : m_transactions) {
    if (known) {
      const int32_t sign = GetBalanceSign(m_nAccountType, t->TransactionType);
      balance += sign * AmountToCents(t->Amount);
    }
    t->RunningBalance = CentsToAmount(balance);
    // The last check in transaction order wins, not the highest number: 101, 105, 103 gives 103.
    if (m_nAccountType == 0 && t->Check > 0) latestCheck = t->Check;
  }
  m_nCurrentBalanceCents = balance;
  m_nLatestCheck = latestCheck;
  // Filled rows get the new balance, but a text already built from the old one stays until the
  // row's cells are cleared.
  for (SLedgerRow& row : m_rows) {
    if (row.record != nullptr) row.balanceCents = AmountToCents(row.record->RunningBalance);
  }
}

double CLedgerRows::GetCurrentBalance() const { return CentsToAmount(m_nCurrentBalanceCents); }

// Takes the running balance of the entry ahead in transaction order, whatever the display shows,
// and 0 for the first entry. An ID not found gives false and leaves *cents untouched.
bool CLedgerRows::GetBalanceBeforeCents(int64_t transactionId, int64_t* cents) const {
  for (size_t i = 0; i < m_transactions.size(); ++i) {
    if (m_transactions[i]->ID != transactionId) continue;
    *cents = i == 0 ? 0 : AmountToCents(m_transactions[i - 1]->RunningBalance);
    return true;
  }
  return false;
}

// The names object is kept and asked later, when a category cell is first made, so it must stay
// valid while the rows are in use. Any sort order or filter is reset by ShowAll.
void CLedgerRows::FillRows(CLedgerNames* names) {
  m_pNames = names;
  m_columns = GetLedgerColumns(m_nAccountType);
  m_rows.clear();
  m_rows.resize(m_transactions.size());
  for (size_t i = 0; i < m_transactions.size(); ++i) {
    SLedgerRow& row = m_rows[i];
    row.record = m_transactions[i];
    row.number = static_cast<int64_t>(i);
    row.balanceCents = AmountToCents(row.record->RunningBalance);
    const int32_t image = GetRowImage(m_nAccountType, row.record->TransactionType);
    if (image >= 0) row.image = image;
  }
  ShowAll();
}

// Refreshes one row in place after its record changed; its cells are made again on the next read.
// The balance is only copied from the record, so UpdateBalances must come first when an amount
// changed.
bool CLedgerRows::UpdateRow(int64_t rowNumber, CLedgerNames* names) {
  if (rowNumber < 0 || static_cast<size_t>(rowNumber) >= m_rows.size()) return false;
  SLedgerRow& row = m_rows[rowNumber];
  if (row.record == nullptr) return false;
  m_pNames = names;
  row.balanceCents = AmountToCents(row.record->RunningBalance);
  row.cells.clear();
  row.built = false;
  return true;
}

const std::vector<CKeelString>& CLedgerRows::GetCells(size_t rowNumber) const {
  const SLedgerRow& row = m_rows[rowNumber];
  if (!row.built) BuildCells(row);
  return row.cells;
}

const CKeelString& CLedgerRows::GetCell(size_t rowNumber, int32_t column) const {
  static const CKeelString empty;
  if (rowNumber >= m_rows.size() || column < 0 || static_cast<size_t>(column) >= m_columns.size()) return empty;
  const std::vector<CKeelString>& cells = GetCells(rowNumber);
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : empty;
}

// The reference is to one shared member: a call for another day overwrites the text, so copy it
// before asking again.
const CKeelString& CLedgerRows::FormatDayCached(int64_t date) const {
  // Transactions come in date order and many share a day: the day's text is made once, and
  // with one conversion to local time (under Wine each one can cost microseconds).
  if (m_nDayStart == 0 || date < m_nDayStart || date > m_nDayEnd) {
    OsSystemTime local;
    int64_t start = 0, end = 0;
    if (date != 0 && GetLocalDay(date, &local, &start, &end)) {
      m_nDayStart = start;
      m_nDayEnd = end;
      m_dayText = FormatLocalDay(local);
    } else {
      // A start of 0 marks the cache as empty: the next call converts again, and MeasureCell does
      // not use its day memo.
      m_nDayStart = 0;
      m_dayText = FormatDate(date, false, false);
    }
  }
  return m_dayText;
}

bool CLedgerRows::ShowsAmount(const CTransactionEntry* t, LedgerField field) const {
  // Tested in cents, so an amount that rounds to nothing, such as 0.004, leaves the cell empty.
  if (t == nullptr || AmountToCents(t->Amount) == 0) return false;
  if (field == kFieldFirstAmount) return t->TransactionType == GetFirstAmountType(m_nAccountType);
  if (field == kFieldSecondAmount) return t->TransactionType == GetSecondAmountType(m_nAccountType);
  return false;
}

// True means the cell is a figure and out holds its text, empty when the amount does not belong in
// this column; false means the caller must take the text from elsewhere. The buffer needs 48
// bytes.
bool CLedgerRows::WriteFigureCell(const SLedgerRow& row, LedgerField field, char* out) const {
  const CTransactionEntry* t = row.record;
  out[0] = 0;
  switch (field) {
    case kFieldIndex:
      KeelFormat(out, 48, "%I64d", row.number + 1);
      return true;
    case kFieldCheckOrKind:
      if (t->Check < 1) return false;
      KeelFormat(out, 48, "%ld", t->Check);
      return true;
    case kFieldFirstAmount:
    case kFieldSecondAmount:
      if (ShowsAmount(t, field)) {
        const int64_t cents = AmountToCents(t->Amount);
        KeelFormat(out, 48, "%s", FormatCurrencyCentsNarrow(cents < 0 ? -cents : cents).c_str());
      }
      return true;
    case kFieldBalance:
      // A transaction of a type foreign to the layout shows no amount but still its balance
      // in the Balance column.
      KeelFormat(out, 48, "%s", FormatCurrencyCentsNarrow(row.balanceCents).c_str());
      return true;
    default:
      return false;
  }
}

CKeelString CLedgerRows::MakeCell(const SLedgerRow& row, LedgerField field) const {
  const CTransactionEntry* t = row.record;
  char figure[48];
  if (WriteFigureCell(row, field, figure)) return CKeelString(figure);
  CKeelString cell;
  switch (field) {
    case kFieldDate:
      cell = FormatDayCached(t->ServiceDate);
      break;
    case kFieldCheckOrKind:
      cell = t->EletronicPaymentType;
      break;
    case kFieldPayee:
      cell = t->PayeeName;
      break;
    case kFieldCategory:
      if (m_pNames != nullptr && t->CategoryID != -1) cell = m_pNames->GetCategoryName(t->CategoryID);
      break;
    case kFieldMemo:
      cell = t->Memo;
      break;
    default:
      break;
  }
  return cell;
}

void CLedgerRows::BuildCells(const SLedgerRow& row) const {
  row.cells.clear();
  row.cells.reserve(m_columns.size());
  for (const SLedgerColumn& column : m_columns) row.cells.push_back(MakeCell(row, column.field));
  row.built = true;
}

// Finds a cell's width without building the row's texts. Payees, categories and days that repeat
// are measured once and then read from the memo. Its widths belong to one width function, so
// measuring in another font needs a fresh memo.
int32_t CLedgerRows::MeasureCell(size_t rowNumber, int32_t column,
                                 const std::function<int32_t(const CKeelString&)>& width, SWidthMemo* memo) const {
  if (rowNumber >= m_rows.size() || column < 0 || static_cast<size_t>(column) >= m_columns.size()) return 0;
  const SLedgerRow& row = m_rows[rowNumber];
  const auto measure = [&](const CKeelString& text) { return text.IsEmpty() ? 0 : width(text); };
  if (row.built || row.record == nullptr) return measure(GetCell(rowNumber, column));
  const CTransactionEntry* t = row.record;
  const LedgerField field = m_columns[static_cast<size_t>(column)].field;
  switch (field) {
    case kFieldPayee: {
      if (t->PayeeID < 0) return measure(t->PayeeName);
      auto known = memo->payees.find(t->PayeeID);
      if (known == memo->payees.end()) known = memo->payees.emplace(t->PayeeID, measure(t->PayeeName)).first;
      return known->second;
    }
    case kFieldCategory: {
      if (t->CategoryID == -1) return 0;
      auto known = memo->categories.find(t->CategoryID);
      if (known == memo->categories.end()) {
        known = memo->categories.emplace(t->CategoryID, measure(MakeCell(row, field))).first;
      }
      return known->second;
    }
    case kFieldDate: {
      const CKeelString& day = FormatDayCached(t->ServiceDate);
      if (m_nDayStart == 0) return measure(day);
      if (memo->dayStart != m_nDayStart) {
        memo->dayStart = m_nDayStart;
        memo->dayWidth = measure(day);
      }
      return memo->dayWidth;
    }
    case kFieldMemo:
      return measure(t->Memo);
    default: {
      char figure[48];
      if (!WriteFigureCell(row, field, figure)) return measure(t->EletronicPaymentType);
      const size_t length = strlen(figure);
      if (length == 0) return 0;
      // One buffer per text length is reused, so that figures do not need a new string per row:
      // "$5.00" goes into slot 5, and the next five-character figure overwrites it.
      if (memo->figures.size() <= length) memo->figures.resize(length + 1);
      CKeelString& text = memo->figures[length];
      if (text.GetLength() != (int32_t)length || text.IsWide()) text.Allocate((int32_t)length + 1);
      text.CopyIntoBuffer(figure);
      return measure(text);
    }
  }
}

// Stops at the first column that matches and leaves unbuilt rows unbuilt. With a memo, the answer
// for a payee or category ID is kept and reused, so a memo must not be carried over to another
// filter.
bool CLedgerRows::RowMatches(size_t rowNumber, const CPreparedTextFilter& filter, SMatchMemo* memo) const {
  const SLedgerRow& row = m_rows[rowNumber];
  if (row.built || row.record == nullptr) return filter.Matches(GetCells(rowNumber));
  if (m_columns.empty()) return false;
  const CTransactionEntry* t = row.record;
  const bool figures = filter.MayMatchFigures();
  for (const SLedgerColumn& column : m_columns) {
    switch (column.field) {
      case kFieldPayee: {
        if (memo == nullptr || t->PayeeID < 0) {
          if (filter.MatchesCell(t->PayeeName)) return true;
          break;
        }
        auto known = memo->payees.find(t->PayeeID);
        if (known == memo->payees.end()) known = memo->payees.emplace(t->PayeeID, filter.MatchesCell(t->PayeeName)).first;
        if (known->second) return true;
        break;
      }
      case kFieldMemo:
        if (filter.MatchesCell(t->Memo)) return true;
        break;
      case kFieldDate:
        if (filter.MayMatchDates() && filter.MatchesCell(FormatDayCached(t->ServiceDate))) return true;
        break;
      case kFieldCheckOrKind:
        // The cell shows either the payment type or the check number; the number is formatted only
        // when the filter could match a figure.
        if (t->Check < 1 ? filter.MatchesCell(t->EletronicPaymentType)
                         : figures && filter.MatchesCell(MakeCell(row, column.field))) {
          return true;
        }
        break;
      case kFieldCategory: {
        if (memo == nullptr) {
          if (filter.MatchesCell(MakeCell(row, column.field))) return true;
          break;
        }
        auto known = memo->categories.find(t->CategoryID);
        if (known == memo->categories.end()) {
          known = memo->categories.emplace(t->CategoryID, filter.MatchesCell(MakeCell(row, column.field))).first;
        }
        if (known->second) return true;
        break;
      }
      case kFieldIndex:
      case kFieldFirstAmount:
      case kFieldSecondAmount:
      case kFieldBalance:
        if (figures && filter.MatchesCell(MakeCell(row, column.field))) return true;
        break;
    }
  }
  return false;
}

CKeelString CLedgerRows::CellText(const SLedgerRow& row, int32_t column) const {
  if (row.built) return row.cells[static_cast<size_t>(column)];
  return MakeCell(row, m_columns[static_cast<size_t>(column)].field);
}

// Binary search over a list already in transaction order; an entry that compares equal to others
// goes in behind them. Take four entries and a transaction that belongs after the second: it sorts
// before entry 2, so high becomes 2; it does not sort before entry 1, so low becomes 2, the
// result.
size_t CLedgerRows::FindPlace(CTransactionEntry* transaction) const {
  // Transaction order compares payee names by their sort keys, which a load empties once it
  // has sorted: the keys of the entries compared are set for the compare only.
  CLedgerineSortManager order;
  auto keyed = [](CTransactionEntry* t) {
    t->PayeeSortKey.Reset();
    t->PayeeSortKey.SetText(t->PayeeName);
    t->PaymentTypeSortKey.Reset();
    t->PaymentTypeSortKey.SetText(t->EletronicPaymentType);
  };
  keyed(transaction);
  size_t low = 0;
  size_t high = m_transactions.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    CTransactionEntry* other = m_transactions[middle];
    keyed(other);
    const bool before = order.Compare(transaction, other) < 0;
    other->PayeeSortKey.Reset();
    if (before) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  transaction->PayeeSortKey.Reset();
  return low;
}

// Brings the rows from the given number on back in step with m_transactions, which must already
// have the same length as m_rows. Balances are computed first because the loop copies them into
// the rows.
void CLedgerRows::RewriteFrom(size_t from, CLedgerNames* names) {
  m_pNames = names;
  UpdateBalances();
  for (size_t i = from; i < m_rows.size(); ++i) {
    SLedgerRow& row = m_rows[i];
    row.record = m_transactions[i];
    row.number = static_cast<int64_t>(i);
    row.balanceCents = AmountToCents(row.record->RunningBalance);
    // The row may have held another record before, whose image must not stay when the new type has
    // none.
    row.image = kRowImageNone;
    const int32_t image = GetRowImage(m_nAccountType, row.record->TransactionType);
    if (image >= 0) row.image = image;
    row.cells.clear();
    row.built = false;
  }
  ClearPayeeIndex();
}

// The new row goes to the end of the display whatever the sort order or filter, so a caller that
// wants it in place sorts again. With display 2, 0, 1 and place 1, the old numbers become 3, 0, 2
// and the result is 3, 0, 2, 1.
size_t CLedgerRows::InsertTransaction(CTransactionEntry* transaction, CLedgerNames* names) {
  const size_t place = FindPlace(transaction);
  m_transactions.insert(m_transactions.begin() + static_cast<std::ptrdiff_t>(place), transaction);
  m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(place), SLedgerRow());
  for (size_t& number : m_display) {
    if (number >= place) ++number;
  }
  m_display.push_back(place);
  RewriteFrom(place, names);
  return place;
}

size_t CLedgerRows::RepositionTransaction(CTransactionEntry* transaction, CLedgerNames* names) {
  size_t at = m_transactions.size();
  for (size_t i = 0; i < m_transactions.size(); ++i) {
    if (m_transactions[i] == transaction) {
      at = i;
      break;
    }
  }
  // The row count as a result means the record is not listed and nothing was changed.
  if (at == m_transactions.size()) return m_rows.size();
  // Taken out before the search, since an entry out of order would mislead it; the place found is
  // then also the final index.
  m_transactions.erase(m_transactions.begin() + static_cast<std::ptrdiff_t>(at));
  const size_t place = FindPlace(transaction);
  m_transactions.insert(m_transactions.begin() + static_cast<std::ptrdiff_t>(place), transaction);
  // The rows between the two places move by one; the display keeps showing the same records.
  if (place != at) {
    // Moving row 1 to place 3 turns the numbers 0, 1, 2, 3 into 0, 3, 1, 2: the moved row gets 3
    // and the two it passed step down by one. A move the other way steps them up.
    const size_t low = std::min(at, place);
    const size_t high = std::max(at, place);
    for (size_t& number : m_display) {
      if (number == at) {
        number = place;
      } else if (number >= low && number <= high) {
        number = at < place ? number - 1 : number + 1;
      }
    }
  }
  // Even with the place unchanged the rows from here on are rewritten, as a changed amount shifts
  // the balances after it.
  const size_t from = std::min(at, place);
  RewriteFrom(from, names);
  return from;
}

// Returns the first row rewritten, or the old row count when none of the entries was listed. The
// records must stay alive until it returns, because UpdateBalances still reads through the old
// rows before RewriteFrom replaces them.
size_t CLedgerRows::RemoveTransactions(const std::vector<const CTransactionEntry*>& gone, CLedgerNames* names) {
  std::vector<const CTransactionEntry*> sorted(gone);
  std::sort(sorted.begin(), sorted.end());
  std::vector<size_t> newNumber(m_rows.size(), SIZE_MAX);
  std::vector<CTransactionEntry*> kept;
  kept.reserve(m_transactions.size());
  size_t from = m_rows.size();
  for (size_t i = 0; i < m_transactions.size(); ++i) {
    if (std::binary_search(sorted.begin(), sorted.end(), static_cast<const CTransactionEntry*>(m_transactions[i]))) {
      from = std::min(from, i);
      continue;
    }
    // Maps old row numbers to new ones: with rows 1 and 3 of five gone, 0, 2, 4 become 0, 1, 2 and
    // the gone ones keep SIZE_MAX, so a display of 4, 3, 0 becomes 2, 0.
    newNumber[i] = kept.size();
    kept.push_back(m_transactions[i]);
  }
  if (from == m_rows.size()) return from;
  m_transactions.swap(kept);
  std::vector<size_t> display;
  display.reserve(m_display.size());
  for (size_t number : m_display) {
    if (newNumber[number] != SIZE_MAX) display.push_back(newNumber[number]);
  }
  m_display.swap(display);
  m_rows.resize(m_transactions.size());
  RewriteFrom(from, names);
  return from;
}

// Gives a position in the display, not a row number; a record hidden by a filter gives -1.
int64_t CLedgerRows::FindDisplayPosition(const CTransactionEntry* record) const {
  for (size_t i = 0; i < m_display.size(); ++i) {
    if (m_rows[m_display[i]].record == record) return static_cast<int64_t>(i);
  }
  return -1;
}

// Orders only the rows now displayed, so a filter stays in force. A column out of range is
// remembered but leaves the order alone.
void CLedgerRows::Sort(int32_t column, bool ascending) {
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return;
  const LedgerField field = m_columns[column].field;
  // Keys are built once per row; the compares then touch only the keys. Rows share few texts
  // (100,000 rows name 2,000 payees and 50 categories): each distinct text is put in natural
  // order once, and the rows compare the rank of their text.
  if (field == kFieldPayee || field == kFieldCategory || field == kFieldMemo ||
      field == kFieldCheckOrKind) {
    std::unordered_map<std::string, uint32_t> seen;
    std::vector<const std::string*> distinct;
    std::vector<uint32_t> textOf(m_rows.size(), 0);
    std::vector<int64_t> numbers(m_rows.size(), 0);
    for (size_t number : m_display) {
      auto found = seen.emplace(NaturalKey(CellText(m_rows[number], column)), (uint32_t)distinct.size());
      // Pointers to the map's keys stay valid while it grows, as rehashing an unordered_map does
      // not move its elements.
      if (found.second) distinct.push_back(&found.first->first);
      textOf[number] = found.first->second;
      const CTransactionEntry* t = m_rows[number].record;
      // Check numbers compare by value ahead of the text; rows without one keep 0, so in ascending
      // order they come first, sorted by payment type.
      if (field == kFieldCheckOrKind && t != nullptr && t->Check > 0) numbers[number] = t->Check;
    }
    std::vector<uint32_t> inOrder(distinct.size());
    for (uint32_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
    std::sort(inOrder.begin(), inOrder.end(),
              [&](uint32_t a, uint32_t b) { return CompareNaturalKeys(*distinct[a], *distinct[b]) < 0; });
    // Texts that compare equal ("Store 2", "store 02") share a rank, so that their rows keep
    // the order they had.
    std::vector<uint32_t> rank(distinct.size(), 0);
    // For "store 10", "store 2" and "store 02", the last two come first and share rank 0, and
    // "store 10" gets rank 1.
    for (size_t i = 1; i < inOrder.size(); ++i) {
      const bool same = CompareNaturalKeys(*distinct[inOrder[i - 1]], *distinct[inOrder[i]]) == 0;
      rank[inOrder[i]] = rank[inOrder[i - 1]] + (same ? 0 : 1);
    }
    std::stable_sort(m_display.begin(), m_display.end(), [&](size_t x, size_t y) {
      int c = CompareInt(numbers[x], numbers[y]);
      if (c == 0) c = CompareInt(rank[textOf[x]], rank[textOf[y]]);
      // Descending turns the compare round instead of reversing the result, so equal rows keep
      // their order both ways.
      return ascending ? c < 0 : c > 0;
    });
    return;
  }
  std::vector<int64_t> keys(m_rows.size(), 0);
  for (size_t number : m_display) keys[number] = NumericKey(m_rows[number], field, column);
  std::stable_sort(m_display.begin(), m_display.end(), [&](size_t x, size_t y) {
    return ascending ? keys[x] < keys[y] : keys[x] > keys[y];
  });
}

int64_t CLedgerRows::NumericKey(const SLedgerRow& row, LedgerField field, int32_t column) const {
  const CTransactionEntry* t = row.record;
  switch (field) {
    case kFieldDate:
      return t != nullptr ? t->ServiceDate : 0;
    case kFieldFirstAmount:
    case kFieldSecondAmount:
      // An empty amount cell sorts before every amount.
      return ShowsAmount(t, field) ? AmountToCents(t->Amount) : -1;
    case kFieldBalance:
      return row.balanceCents;
    default:
      return row.number;
  }
}

// Ascending, the line falls at the first entry later than now; descending, at the first one not
// later that follows a later one. With now at 6, dates 1, 5, 9 give 2 and dates 9, 5, 1 give 1.
// When all entries are past, the result is -1.
int64_t FindTodayLine(const std::vector<const CTransactionEntry*>& shown, bool ascending, int64_t now) {
  bool seenFuture = false;
  for (size_t i = 0; i < shown.size(); ++i) {
    const CTransactionEntry* t = shown[i];
    if (t == nullptr) continue;
    const bool future = t->ServiceDate > now;
    if (ascending) {
      if (future) return static_cast<int64_t>(i);
    } else if (future) {
      seenFuture = true;
    } else if (seenFuture) {
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

int64_t CLedgerRows::GetTodayLinePosition(int64_t now) const {
  if (m_nSortColumn != 0 && m_nSortColumn != 1) return -1;
  std::vector<const CTransactionEntry*> shown;
  shown.reserve(m_display.size());
  for (size_t number : m_display) shown.push_back(m_rows[number].record);
  return FindTodayLine(shown, m_bSortAscending, now);
}

// Filters what is displayed now, so a second filter narrows the first until ShowAll starts over.
// When no record matches, the display stays as it was and the result is false. Rows without a
// record are kept but do not count as a match.
bool CLedgerRows::ApplyTextFilter(const STextFilter& filter) {
  const CPreparedTextFilter prepared(filter);
  SMatchMemo memo;
  std::vector<size_t> kept;
  bool anyMatch = false;
  for (size_t number : m_display) {
    const SLedgerRow& row = m_rows[number];
    if (row.record == nullptr || RowMatches(number, prepared, &memo)) {
      if (row.record != nullptr) anyMatch = true;
      kept.push_back(number);
    }
  }
  if (!anyMatch) return false;
  m_display.swap(kept);
  m_bFiltered = true;
  return true;
}

// Row numbers follow transaction order, so counting 0, 1, 2 restores that order, and the sort
// state is set to column 0 ascending to agree with it.
void CLedgerRows::ShowAll() {
  m_display.resize(m_rows.size());
  for (size_t i = 0; i < m_rows.size(); ++i) m_display[i] = i;
  m_nSortColumn = 0;
  m_bSortAscending = true;
  m_bFiltered = false;
}
