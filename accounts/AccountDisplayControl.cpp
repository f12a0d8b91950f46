/*
 * Shows one account's transactions as a list and runs the user's commands on them. The records
 * live in m_loaded, m_ledger orders them and works out their balances, and the list rows point at
 * both, so rows must be destroyed before records. m_rowsByNumber leads from a ledger row number to
 * its shown row, with null for a row that a filter hid. Commands that change transactions write to
 * the database first and then patch the loaded rows; when a patch is refused, RebuildGrid loads
 * the account again. The account's stored balance and check number follow the ledger after a whole
 * load.
 */
#include "accounts/AccountDisplayControl.h"

#include <algorithm>
#include <cstdio>

#include "accounts/CheckDialogs.h"
#include "accounts/CheckPrinting.h"
#include "accounts/BankReconciliationDialog.h"
#include "accounts/LedgerDialogs.h"
#include "accounts/TransactionReportDialog.h"
#include "accounts/ListPublishing.h"
#include "accounts/core/AccountLayout.h"
#include "accounts/core/CheckPrintUtility.h"
#include "accounts/core/LedgerCommands.h"
#include "accounts/core/LedgerMoney.h"
#include "accounts/core/SelectionTotals.h"
#include "accounts/core/TransactionForm.h"
#include "accounts/core/TransferFunds.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserText.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "platform/framework/Menu.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/ledger_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "shell/FindDialog.h"
#include "shell/MainFrame.h"
#include "shell/TotalsForTransactionsDialog.h"
#include "shell/core/Configuration.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/core/ShellServices.h"

// The command range hands ids from ID_ADD_TRANSACTION to ID_TRANSFER_FUNDS to OnListCommand. A new
// list command needs both an id inside that range and a case in the switch there; with an id
// outside the range this map would not deliver it.
BEGIN_MESSAGE_MAP(CAccountDisplayControl, CColumnViewControl)
  ON_WM_KEYDOWN()
  ON_WM_SIZE()
  ON_COMMAND_RANGE(ID_ADD_TRANSACTION, ID_TRANSFER_FUNDS, OnListCommand)
  ON_MESSAGE(CAccountDisplayControl::kTellUnreadMessage, OnTellUnread)
END_MESSAGE_MAP()

namespace {

const int kLedgerHelpTopic = 1009;

// Collects the selected rows into a plain vector, so that a command can go on working through them
// while it changes the list. The pointers are borrowed: the list still owns the rows, and a
// rebuild or a removal leaves them dangling.
class CSelectedRows : public CColumnViewSelectionVisitor {
 public:
  // The cast holds because AddTransactionRow and AddLedgerRow, which make this list's rows, create
  // this type.
  bool Visit(CColumnViewControlEntry* row) override {
    rows.push_back(static_cast<CAccountDisplayControlEntry*>(row));
    return true;
  }
  std::vector<CAccountDisplayControlEntry*> rows;
};

}  // namespace

// A row has one of two text sources. With m_pLedger set, the text is read from the ledger cell at
// the row's number; without it, the row uses the texts stored in itself. The record comparison
// guards the first case: if row 5 was built for one record and an insertion has put another at 5,
// the row reads empty until RefreshRowsFrom gives it its new number.
const CKeelString& CAccountDisplayControlEntry::PeekColumnText(int32_t column) const {
  if (m_pLedger == nullptr) return CColumnViewControlEntry::PeekColumnText(column);
  // Static because the function returns a reference, which must outlive the call.
  static const CKeelString empty;
  // Between a change of the ledger and the renumbering of the list's rows, a row whose number
  // shows another record reads nothing.
  if (m_nRowNumber < 0 || (size_t)m_nRowNumber >= m_pLedger->GetRowCount() ||
      m_pLedger->GetRow((size_t)m_nRowNumber).record != m_pRecord) {
    return empty;
  }
  return m_pLedger->GetCell((size_t)m_nRowNumber, column);
}

int32_t CAccountDisplayControlEntry::GetColumnCount() const {
  if (m_pLedger == nullptr) return CColumnViewControlEntry::GetColumnCount();
  return (int32_t)m_pLedger->GetColumns().size();
}

// The widths key and the publish title are starting values. RebuildGrid replaces the key with the
// one for the account's type, and InitColumns replaces the title with the account's name.
CAccountDisplayControl::CAccountDisplayControl() : m_columnWidthsKey("CheckingAccount"), m_publishTitle("Publish to PDF") {
  m_bMultiSelect = true;
  m_bMultiLine = true;
  m_bImageColumn = true;
  m_bAlternateRows = true;
  m_alternateTop = RGB(238, 247, 238);
  m_alternateBottom = RGB(224, 239, 224);
}

// Rows go while m_ledger and m_loaded still exist, since they point into both. The members are
// destroyed before the base class destructor runs, so leaving the rows to the base would have them
// outlive what they point at.
CAccountDisplayControl::~CAccountDisplayControl() {
  RemoveAllRows();
  ClearTransactions();
}

void CAccountDisplayControl::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

// Looks the account up by id at every call instead of keeping a pointer, so an account that has
// gone while a dialog was open comes back as null. A result other than null also proves that
// m_pFrame is set, and several methods here use the frame after testing the account alone.
CAccountEntry* CAccountDisplayControl::GetAccount() const {
  if (m_pFrame == nullptr || m_nAccountId < 0) return nullptr;
  return m_pFrame->GetAccount(m_nAccountId);
}

// The id -1 stands for no category, and it gives an empty name just as an id the frame does not
// know does.
CKeelString CAccountDisplayControl::GetCategoryName(int64_t categoryId) {
  if (m_pFrame == nullptr || categoryId == -1) return CKeelString();
  CCategoryEntry* category = m_pFrame->GetCategory(categoryId);
  return category != nullptr ? category->Name : CKeelString();
}

// ---- columns, images, widths -------------------------------------------------------------

bool CAccountDisplayControl::InitColumns() {
  // The result tells whether the account's layout has a balance column, not whether the columns
  // were made. False therefore means either no account or a layout without a balance.
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  bool balance = false;
  for (const SLedgerColumn& column : GetLedgerColumns(account->AccountType)) {
    const int32_t type = column.kind == kLedgerNumberColumn ? kColumnTypeNumber
                         : column.kind == kLedgerDateColumn ? kColumnTypeDate
                                                            : kColumnTypeText;
    AddColumn(StringTableText(column.titleId), type);
    if (column.field == kFieldBalance) balance = true;
  }
  m_publishTitle = account->Name;
  return balance;
}

bool CAccountDisplayControl::InitImageList() {
  return CreateImageListFromBitmap(IDB_LEDGER_ROW_IMAGES, &m_rowImages, 16);
}

// Filters the header's reports before the costly base layout runs. While m_bDeferColumnLayout is
// set the report is dropped at once, because OnStoredWidthsSetting makes a single closing call
// itself.
bool CAccountDisplayControl::OnColumnResized(int column) {
  if (m_bDeferColumnLayout) return false;
  // The header reports every change of an item, the sort arrow's too; only a change of width
  // lays the columns out and measures the rows again.
  std::vector<int32_t> widths;
  for (int32_t c = 0; c < GetColumnCount(); ++c) widths.push_back(GetColumnWidth(c));
  // Loading and automatic sizing get past this test even with equal widths, because their closing
  // call must lay the columns out whether or not a width differs from the last one seen.
  if (widths == m_seenWidths && !m_bLoadingWidths && !m_bAutoSizeBusy) return false;
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // The widths are read again after the base call, which may itself have changed them. Keeping the
  // ones read before it would make the next report look like a change.
  m_seenWidths.clear();
  for (int32_t c = 0; c < GetColumnCount(); ++c) m_seenWidths.push_back(GetColumnWidth(c));
  // Before a rebuild has loaded or sized the widths, a resize is the layout's, not the user's.
  if (changed && m_bWidthsSettled && !m_bLoadingWidths && !m_bAutoSizeBusy) {
    Guard guard(this);
    SaveColumnWidths();
  }
  return changed;
}

// Finds the widest text of a column and keeps it until the content generation moves on, so
// repeated fitting of an unchanged ledger does not measure again. The work goes to the base class
// when there is no window or no row, when the column is out of range, or when a row has its own
// texts or font. A lack of a measurer gives 0 and is not cached.
int CAccountDisplayControl::GetColumnContentWidth(int column) {
  if (!m_hWnd || column < 0 || column >= GetColumnCount() || m_display.empty()) {
    return CColumnViewControl::GetColumnContentWidth(column);
  }
  if ((int)m_contentWidths.size() <= column) m_contentWidths.resize((size_t)column + 1);
  SContentWidth& cached = m_contentWidths[(size_t)column];
  if (cached.width >= 0 && cached.generation == GetContentGeneration()) return cached.width;
  CColumnViewTextMeasurer* measurer = AcquireMeasurer();
  if (measurer == nullptr) return 0;
  measurer->SelectFont(-1);
  const auto width = [measurer](const CKeelString& text) { return (int32_t)measurer->TextWidth(text); };
  // Shared by the whole pass, so that the ledger can reuse what it measured for an earlier row.
  CLedgerRows::SWidthMemo memo;
  int widest = 0;
  for (CColumnViewControlEntry* row : m_display) {
    const auto* ledgerRow = dynamic_cast<const CAccountDisplayControlEntry*>(row);
    // Rows of their own texts, or in a font of their own, are measured as the list measures them.
    if (ledgerRow == nullptr || ledgerRow->m_pLedger != &m_ledger || row->GetColumnFont(column) >= 0) {
      // The measurer is given back before the base class is called, and again on the normal way
      // out. Each return after AcquireMeasurer succeeds needs its own release.
      ReleaseMeasurer(measurer);
      return CColumnViewControl::GetColumnContentWidth(column);
    }
    // Between a change of the ledger and the renumbering of the rows a row reads nothing.
    if (ledgerRow->m_nRowNumber < 0 || (size_t)ledgerRow->m_nRowNumber >= m_ledger.GetRowCount() ||
        m_ledger.GetRow((size_t)ledgerRow->m_nRowNumber).record != ledgerRow->m_pRecord) {
      continue;
    }
    widest = std::max<int>(widest, m_ledger.MeasureCell((size_t)ledgerRow->m_nRowNumber, column, width, &memo));
  }
  ReleaseMeasurer(measurer);
  // Room is added around the text, with more in column 0. A widest text of 100 gives 114, or 135
  // in column 0. A column whose cells are all empty stays at 0 and gets no padding.
  if (widest > 0) widest += 14 + (column == 0 ? 21 : 0);
  cached = {GetContentGeneration(), widest};
  return widest;
}

bool CAccountDisplayControl::SaveColumnWidths() {
  // What is stored is what the user wants; fitting to the window starts from it.
  NoteWantedWidths();
  return SaveColumnWidthsUnder(m_pFrame, m_columnWidthsKey);
}

// The flag set by OnStoredWidthsSetting is cleared here, after the load has finished, so that the
// layout call that closes the load is not taken for a resize by the user and saved.
bool CAccountDisplayControl::LoadColumnWidths() {
  const bool loaded = LoadColumnWidthsUnder(m_pFrame, m_columnWidthsKey);
  m_bLoadingWidths = false;
  return loaded;
}

// Brackets a batch of width changes: call it with true before the first and with false after the
// last. In between, OnColumnResized returns at once.
void CAccountDisplayControl::OnStoredWidthsSetting(bool begin) {
  if (begin) {
    m_bLoadingWidths = true;
    // Each width set would lay the list out and paint it again; the last layout alone stands, and
    // it is made once, after every width is in place.
    m_bDeferColumnLayout = true;
    return;
  }
  m_bDeferColumnLayout = false;
  // One call stands for the whole batch. The deferral must be lifted first, or the call would
  // return without laying anything out; m_bLoadingWidths is still set, which lets the call past
  // the equal-widths test and keeps it from saving.
  OnColumnResized(GetColumnCount() - 1);
}

// ---- loading -------------------------------------------------------------------------------

void CAccountDisplayControl::DeleteHiddenRows() {
  for (CAccountDisplayControlEntry* row : m_hiddenRows) delete row;
  m_hiddenRows.clear();
}

// Empties the list's data in the order of its pointers: hidden rows, the number index, the
// ledger's own list, and the records last. Deleting the records earlier would leave the ledger
// holding freed memory. Shown rows are not touched here, so callers remove them first.
void CAccountDisplayControl::ClearTransactions() {
  // Hidden rows point into the transactions: they go first.
  DeleteHiddenRows();
  m_bFiltered = false;
  m_rowsByNumber.clear();
  m_ledger.SetTransactions(std::vector<CTransactionEntry*>());
  for (void* v = m_loaded.GetFirst(); v != nullptr; v = m_loaded.GetNext()) {
    delete static_cast<CTransactionEntry*>(v);
  }
  m_loaded.EndIteration();
  m_loaded.RemoveAll();
}

// Replaces the loaded records with the account's stored ones and recomputes the balances. With
// fill false the records and the ledger are ready but no list rows are made. False comes back for
// a missing account, a closed database or a failed load; a load that skipped unreadable rows can
// still succeed, with m_bLoadWhole false.
bool CAccountDisplayControl::LoadTransactions(bool fill) {
  // The rows point into the loaded transactions: they go first.
  m_rowsByNumber.clear();
  RemoveAllRows();
  ClearTransactions();
  CAccountEntry* account = GetAccount();
  if (account == nullptr || m_pFrame == nullptr || !m_pFrame->IsDatabaseOpen()) return false;
  CLedgerineDatabaseInterface* db = m_pFrame->GetDatabase();
  const bool loaded = db->LoadAccountTransactions(account->ID, &m_loaded, false);
  // A load that failed, or passed over rows it could not read, is not the account's whole
  // ledger: its balance is not the account's, and is never stored (the user is told instead).
  m_bLoadWhole = db->WasLastTransactionLoadWhole();
  m_nUnreadTransactions = db->GetUnreadTransactionCount();
  // The account type is set before the transactions are handed over and the balances computed, so
  // that neither step runs with the type of the account shown before.
  m_ledger.SetAccountType(account->AccountType);
  m_ledger.SetTransactions(&m_loaded);
  // The load's transaction order looked every payee name up already (it sorts by them): the
  // names are in the transactions, and are not looked up a second time.
  m_ledger.UpdateBalances();
  // The stored balance and check number follow the transactions (the task tree shows them).
  StoreAccountFigures();
  if (!m_bLoadWhole && m_hWnd) PostMessage(kTellUnreadMessage, 0, 0);
  if (!loaded) return false;
  if (fill) FillRows();
  return true;
}

// Adds a row that carries its own copies of the cell texts, unlike AddLedgerRow, whose rows read
// from the ledger. The row is numbered from m_nRowCounter, and it enters m_rowsByNumber only if
// that index already has a slot for the number. The list owns the row once AddRow accepts it;
// until then it is deleted here.
bool CAccountDisplayControl::AddTransactionRow(CTransactionEntry* transaction, const SLedgerRow& ledgerRow) {
  Guard guard(this);
  CAccountDisplayControlEntry* row = new CAccountDisplayControlEntry();
  row->m_pRecord = transaction;
  row->m_nRowNumber = m_nRowCounter++;
  row->m_nImage = ledgerRow.image;
  if (!AddRow(row)) {
    delete row;
    return false;
  }
  if ((size_t)row->m_nRowNumber < m_rowsByNumber.size()) m_rowsByNumber[(size_t)row->m_nRowNumber] = row;
  for (size_t c = 0; c < ledgerRow.cells.size(); ++c) row->SetColumnText((int32_t)c, ledgerRow.cells[c]);
  return true;
}

// Makes a list row for one ledger row without copying a text: the row holds the ledger and its
// number, and PeekColumnText reads the cell when it is wanted. The caller puts the result into
// m_rowsByNumber. Null means the list refused the row, which has then been deleted.
CAccountDisplayControlEntry* CAccountDisplayControl::AddLedgerRow(size_t number) {
  Guard guard(this);
  const SLedgerRow& ledgerRow = m_ledger.GetRow(number);
  CAccountDisplayControlEntry* row = new CAccountDisplayControlEntry();
  row->m_pRecord = ledgerRow.record;
  row->m_pLedger = &m_ledger;
  row->m_nRowNumber = (int64_t)number;
  row->m_nImage = ledgerRow.image;
  ++m_nRowCounter;
  if (!AddRow(row)) {
    delete row;
    return nullptr;
  }
  return row;
}

// Measures the rows in and just below the view, not the whole list as the base class does, so the
// cost does not grow with the ledger. Use MeasureEveryRow where the height of rows out of view
// matters. True means at least one row reported a change.
bool CAccountDisplayControl::RemeasureAllRows() {
  Guard guard(this);
  if (m_display.empty() || m_bNoRemeasure) return false;
  CColumnViewTextMeasurer* measurer = AcquireMeasurer();
  if (measurer == nullptr) return false;
  // The top index is clamped into the display, since it can still come from a longer list. With 10
  // rows and a top index of 40, measuring starts at row 9.
  const size_t first = (size_t)std::max(0, std::min(m_nTopIndex, (int32_t)m_display.size() - 1));
  // The bottom row can be a stale one of a longer display (a filter clamps it to the last of the
  // rows it kept): no more rows than lines fit in the view can be in it.
  const int32_t fitting = GetRowsAreaHeight() / std::max(1, m_nRowHeight) + 1;
  // Suppose the view is 600 high, rows are 20 high, the top index is 100 and 30 rows are visible.
  // Then fitting is 31, page is min(30, 31) + 2 = 32, and rows 100 to 131 are measured.
  const int32_t page = std::min(std::max(GetVisibleRowCount(), m_nBottomIndex - m_nTopIndex), fitting) + 2;
  const size_t last = std::min(m_display.size(), first + (size_t)std::max(page, 1));
  bool any = false;
  // RemeasureRow stands on the left of the "or" on purpose. The other way round, the first change
  // would short-circuit the test and the rest of the page would not be measured.
  for (size_t i = first; i < last; ++i) any = RemeasureRow(m_display[i], measurer) || any;
  ReleaseMeasurer(measurer);
  return any;
}

// Calls the base class by name to get past the override above. Publishing needs this, because rows
// the user has not scrolled to may not have been measured.
void CAccountDisplayControl::MeasureEveryRow() {
  Guard guard(this);
  CColumnViewControl::RemeasureAllRows();
}

// Turns the loaded ledger into list rows, in ledger order first and then sorted. An empty account
// returns false at once and leaves the list as it is, so the caller must have removed the old
// rows.
bool CAccountDisplayControl::FillRows() {
  if (m_loaded.GetCount() == 0) return false;
  SetRedraw(FALSE);
  m_nRowCounter = 0;
  m_ledger.FillRows(this);
  // The index gets its full size before the rows are added, because Sort uses the ledger's order
  // only when both counts agree. A row the list refused leaves a null in its slot, and Sort passes
  // over it.
  m_rowsByNumber.assign(m_ledger.GetRowCount(), nullptr);
  bool any = false;
  for (size_t i = 0; i < m_ledger.GetRowCount(); ++i) {
    m_rowsByNumber[i] = AddLedgerRow(i);
    any = m_rowsByNumber[i] != nullptr || any;
  }
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  UpdateScrollBars();
  SelectLastRow();
  SetRedraw(TRUE);
  Redraw();
  return any;
}

// Brings one row up to date after its record has changed, without moving it. Callers that change
// several rows pass redraw as false and measure and paint once at the end. It returns false, with
// nothing painted, if the ledger will not update that row number.
bool CAccountDisplayControl::UpdateTransactionRow(CAccountDisplayControlEntry* row, bool redraw) {
  if (row == nullptr || row->m_pRecord == nullptr || m_pFrame == nullptr || GetAccount() == nullptr) return false;
  if (!m_ledger.UpdateRow(row->m_nRowNumber, this)) return false;
  if (row->m_pLedger != nullptr) {
    row->MarkTextsChanged();
  } else {
    const std::vector<CKeelString>& cells = m_ledger.GetCells((size_t)row->m_nRowNumber);
    // Starts at 1 because column 0 shows the Index, which an update in place does not change.
    for (size_t c = 1; c < cells.size(); ++c) row->SetColumnText((int32_t)c, cells[c]);
  }
  const int32_t image = GetRowImage(GetAccount()->AccountType, row->m_pRecord->TransactionType);
  // A negative result means there is no image for this type, and the row keeps the one it had.
  if (image >= 0) row->m_nImage = image;
  NoteContentChanged();
  if (redraw) {
    SetRedraw(FALSE);
    RemeasureAllRows();
    RecomputeColumnLayout();
    SetRedraw(TRUE);
    Redraw();
  }
  return true;
}

// Builds columns, widths and rows anew from the database; the faster paths fall back on it.
// Columns are made first because stored widths apply to them, and widths are loaded before the
// rows so that wrapped cells are measured at the right width. It ends a filter and drops the
// selection. Without an account the columns stay empty and the result is false.
bool CAccountDisplayControl::RebuildGrid() {
  SetRedraw(FALSE);
  m_bFiltered = false;
  DeleteHiddenRows();
  RemoveAllRows();
  RemoveAllColumns();
  InitColumns();
  ClearHighlightedRows();
  bool result = false;
  CAccountEntry* account = GetAccount();
  if (account != nullptr) {
    const CKeelString key = ::GetColumnWidthsKey(account->AccountType);
    // An account type without a key of its own keeps the key already in use.
    if (!key.IsEmpty()) m_columnWidthsKey = key;
    LoadColumnWidths();
    result = LoadTransactions(true);
  }
  SetRedraw(TRUE);
  // Without stored widths the columns take their contents' widths, measured once the header
  // lays out again.
  if (HasRows()) AutoSizeColumnsIfNotLoaded();
  NoteWantedWidths();
  FitColumnsToView();
  // Set last, so that on a first build the width changes made above are not saved as the user's
  // own. It is false when no account could be shown.
  m_bWidthsSettled = account != nullptr;
  UpdateScrollBars();
  Redraw();
  return result;
}

// Records the present widths as the ones to return to when there is room. The last column can be
// stretched to fill the view, and that part is taken off: a last column shown at 300 with a
// surplus of 80 is noted as 220.
void CAccountDisplayControl::NoteWantedWidths() {
  m_wantedWidths.clear();
  for (int32_t c = 0; c < GetColumnCount(); ++c) m_wantedWidths.push_back(GetColumnWidth(c));
  if (!m_wantedWidths.empty()) m_wantedWidths.back() -= GetStretchSurplus();
}

// Narrows columns until they fit the view, starting each time from m_wantedWidths and not from
// what is shown. Repeated shrinking therefore does not add up, and widening the window brings the
// wanted widths back. It does nothing when the list has more columns than the account's layout,
// since kinds and columns could not be matched by position.
void CAccountDisplayControl::FitColumnsToView() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr || !m_hWnd || m_bFittingColumns) return;
  // The layout's columns, or the first of them (the transaction report drops the Balance).
  const std::vector<SLedgerColumn> columns = GetLedgerColumns(account->AccountType);
  const int32_t count = GetColumnCount();
  if ((int32_t)columns.size() < count || count == 0) return;
  if ((int32_t)m_wantedWidths.size() != count) NoteWantedWidths();
  CRect client;
  GetClientRect(&client);
  // Room for the vertical scroll bar is taken off whether or not one is showing, so that its
  // appearance does not push the last column out of view.
  const int32_t view = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
  // First the number and date columns give up the room they hold beyond their contents and
  // titles; then the text columns, whose cells wrap, down to a width that still holds a word;
  // in a view too narrow for that, down to their titles, because amounts and the balance out of
  // view are worse than taller rows. Headings stay whole. Contents are measured only when the
  // wanted widths do not fit: a book's ledger of many rows opens without measuring them.
  int64_t total = 0;
  for (int32_t w : m_wantedWidths) total += w;
  std::vector<int32_t> least(m_wantedWidths), textLeast(m_wantedWidths), titleLeast(m_wantedWidths);
  std::vector<bool> numbers(count), text(count);
  // The condition is tested at each turn but does not change inside the loop. If the wanted widths
  // fit, the body does not run at all: the least widths stay equal to the wanted ones and no
  // column is marked as able to shrink.
  for (int32_t c = 0; c < count && view > 0 && total > view; ++c) {
    const int32_t title = GetColumnTitleWidth(c);
    const int32_t wanted = m_wantedWidths[(size_t)c];
    text[(size_t)c] = columns[(size_t)c].kind == kLedgerTextColumn;
    numbers[(size_t)c] = !text[(size_t)c];
    // A number column wanted at 120, with a title of 50 and contents of 80, may go down to max(50,
    // 80) = 80. Wanted at 70, it stays at 70, because a least width is not allowed above the
    // wanted one. A text column's least width here is its wanted width, so this first round leaves
    // it alone.
    least[(size_t)c] = std::min(wanted, std::max(title, text[(size_t)c] ? wanted : GetColumnContentWidth(c)));
    textLeast[(size_t)c] = std::min(wanted, std::max(title, kLeastTextColumnWidth));
    titleLeast[(size_t)c] = std::min(wanted, title);
  }
  std::vector<int32_t> fitted = FitColumnWidths(m_wantedWidths, least, numbers, view);
  fitted = FitColumnWidths(fitted, textLeast, text, view);
  fitted = FitColumnWidths(fitted, titleLeast, text, view);
  std::vector<int32_t> shown;
  for (int32_t c = 0; c < count; ++c) shown.push_back(GetColumnWidth(c));
  // The stretch is taken off here as in NoteWantedWidths. Otherwise a stretched last column would
  // differ from its fitted width every time, and the columns would be set again for nothing.
  shown.back() -= GetStretchSurplus();
  if (fitted == shown) return;
  // Shown only, not stored: the widths the user set stay his, and a wider window gives them back.
  m_bFittingColumns = true;
  OnStoredWidthsSetting(true);
  for (int32_t c = 0; c < count; ++c) {
    if (fitted[(size_t)c] != shown[(size_t)c]) SetColumnWidth(c, fitted[(size_t)c]);
  }
  OnStoredWidthsSetting(false);
  m_bFittingColumns = false;
}

void CAccountDisplayControl::OnSize(UINT type, int cx, int cy) {
  CColumnViewControl::OnSize(type, cx, cy);
  if (m_bWidthsSettled && !m_wantedWidths.empty()) FitColumnsToView();
}

// Ends a filter without reading the database, by putting the hidden rows back among the shown
// ones. It returns true on that path and otherwise whatever RebuildGrid returns.
bool CAccountDisplayControl::ShowAllLoadedRows() {
  const size_t count = m_ledger.GetRowCount();
  // The short way is taken only if no row is unaccounted for. With 10 ledger rows, 3 shown and 7
  // hidden add up and pass; 3 shown and 6 hidden do not, and the account is loaded again.
  bool whole = GetAccount() != nullptr && count > 0 && m_rowsByNumber.size() == count &&
               (size_t)GetRowCount() + m_hiddenRows.size() == count;
  for (CAccountDisplayControlEntry* row : m_hiddenRows) {
    if (row->m_nRowNumber < 0 || (size_t)row->m_nRowNumber >= count) whole = false;
  }
  if (!whole) return RebuildGrid();
  Guard guard(this);
  SetRedraw(FALSE);
  DeselectAll();
  RemoveAllSeparatorLines();
  ClearHighlightedRows();
  ClearFindMatch();
  for (CAccountDisplayControlEntry* row : m_hiddenRows) {
    row->m_bVisible = true;
    ReattachRow(row);
    // Filtering put a null in this slot. The row must be back in it before the display list is
    // rebuilt from m_rowsByNumber below, or it would stay out of sight.
    m_rowsByNumber[(size_t)row->m_nRowNumber] = row;
  }
  m_hiddenRows.clear();
  m_ledger.ShowAll();
  m_display.clear();
  m_display.reserve(count);
  for (CAccountDisplayControlEntry* row : m_rowsByNumber) {
    if (row != nullptr) m_display.push_back(row);
  }
  Renumber();
  NoteContentChanged();
  m_bFiltered = false;
  // As a rebuild shows them: by Index, the last row current.
  m_nSortColumn = 0;
  RemeasureAllRows();
  Sort();
  UpdateScrollBars();
  SelectLastRow();
  SetRedraw(TRUE);
  Redraw();
  return true;
}

// Writes nothing after a partial load, because the ledger's balance then covers just the
// transactions that could be read.
void CAccountDisplayControl::StoreAccountFigures() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr || m_pFrame == nullptr || !m_bLoadWhole) return;
  m_pFrame->GetLists().SetAccountBalance(account->ID, m_ledger.GetCurrentBalance());
  m_pFrame->GetLists().SetAccountLatestCheckNumber(account->ID, m_ledger.GetLatestCheckNumber());
}

// Renumbers rows from the first changed position to the end, then measures, sorts and stores the
// account's figures. IndexRowsByRecord must have filled m_rowsByRecord first: the ledger already
// has its new order, so a row can be found by its record but no longer by its old number. Rows
// before the given position are taken to be correct.
void CAccountDisplayControl::RefreshRowsFrom(size_t from) {
  Guard guard(this);
  const size_t count = m_ledger.GetRowCount();
  // Rows keep their list row; the ones from the first change on take their new number and the
  // texts that differ (setting a cell marks it for measuring, so only those are measured).
  std::vector<CAccountDisplayControlEntry*> byRecord;
  for (size_t number = from; number < count; ++number) {
    const SLedgerRow& ledgerRow = m_ledger.GetRow(number);
    CAccountDisplayControlEntry* row = nullptr;
    auto found = m_rowsByRecord.find(ledgerRow.record);
    if (found != m_rowsByRecord.end()) row = found->second;
    byRecord.push_back(row);
  }
  // The index is brought to the ledger's count before Sort runs, since Sort falls back to the base
  // class when the two differ.
  m_rowsByNumber.resize(count, nullptr);
  for (size_t number = from; number < count; ++number) {
    CAccountDisplayControlEntry* row = byRecord[number - from];
    // A row a filter hid keeps no number slot (the sort passes over it) but its texts follow.
    m_rowsByNumber[number] = row != nullptr && row->m_bVisible ? row : nullptr;
    if (row == nullptr) continue;
    const SLedgerRow& ledgerRow = m_ledger.GetRow(number);
    row->m_nRowNumber = (int64_t)number;
    row->m_nImage = ledgerRow.image;
    // The ledger writes these rows' texts again when they are next read.
    row->MarkTextsChanged();
  }
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  UpdateScrollBars();
  StoreAccountFigures();
}

// Adds one transaction, already stored in the database, to the loaded ledger. False tells the
// caller to use RebuildGrid; that happens for a filtered list, an empty ledger, an index out of
// step with the ledger, or a record that cannot be read or added.
bool CAccountDisplayControl::InsertStoredTransaction(int64_t transactionId) {
  if (m_pFrame == nullptr || GetAccount() == nullptr || m_bFiltered || m_ledger.GetRowCount() == 0 ||
      m_rowsByNumber.size() != m_ledger.GetRowCount()) {
    return false;
  }
  CTransactionEntry* record = new CTransactionEntry();
  if (!m_pFrame->GetDatabase()->LoadTransaction(transactionId, record) || !m_loaded.Add(transactionId, record)) {
    // Here the record still belongs to this function. Once m_loaded has accepted it,
    // ClearTransactions deletes it, so the later failure path must not.
    delete record;
    return false;
  }
  record->ID = transactionId;
  record->GetPayeeName(&m_pFrame->GetLists());
  SetRedraw(FALSE);
  const size_t place = m_ledger.InsertTransaction(record, this);
  // Take five rows, numbered 0 to 4, and a new one placed at 2. The old rows 2, 3 and 4 are
  // indexed by record, the new row goes into slot 2, and RefreshRowsFrom(2) then numbers the old
  // ones 3, 4 and 5. The index has to be built before the slot is inserted, while m_rowsByNumber
  // still holds just the old rows.
  IndexRowsByRecord(place);
  CAccountDisplayControlEntry* added = AddLedgerRow(place);
  if (added == nullptr) {
    SetRedraw(TRUE);
    return false;
  }
  m_rowsByRecord[record] = added;
  m_rowsByNumber.insert(m_rowsByNumber.begin() + (std::ptrdiff_t)place, added);
  // As after a rebuild: in Index order, nothing selected, the caret on the last row.
  m_nSortColumn = 0;
  RefreshRowsFrom(place);
  m_rowsByRecord.clear();
  DeselectAll();
  SelectLastRow();
  SetRedraw(TRUE);
  Redraw();
  return true;
}

// Moves an edited record to its new place in the ledger and rewrites the rows from there on. The
// record must already hold the new values and belong to m_loaded. False means the ledger gave no
// valid position or the index was out of step, and the caller then rebuilds.
bool CAccountDisplayControl::RepositionLoadedTransaction(CTransactionEntry* record) {
  if (m_pFrame == nullptr || GetAccount() == nullptr || m_rowsByNumber.size() != m_ledger.GetRowCount()) return false;
  record->GetPayeeName(&m_pFrame->GetLists());
  SetRedraw(FALSE);
  size_t at = 0;
  while (at < m_ledger.GetRowCount() && m_ledger.GetRow(at).record != record) ++at;
  const size_t from = m_ledger.RepositionTransaction(record, this);
  // Indexing starts at the lower of the old and the new position. If a record at row 7 now makes
  // the ledger change from row 3, the rows from 3 on are needed; starting at 7 would leave rows 3
  // to 6 without a match. The slots still show the old order here, which is what the lookup needs.
  IndexRowsByRecord(std::min(at, from));
  if (!m_bFiltered) m_nSortColumn = 0;  // as a rebuild shows them
  if (from < m_ledger.GetRowCount()) RefreshRowsFrom(from);
  m_rowsByRecord.clear();
  SetRedraw(TRUE);
  Redraw();
  return from < m_ledger.GetRowCount();
}

// Takes records that are already deleted from the database out of the list, the ledger and
// m_loaded, in that order, and frees them last because the other two point at them. Unknown ids
// are skipped, and false comes back if none is known. The ids must be distinct, as each record
// found is deleted once per entry.
bool CAccountDisplayControl::RemoveLoadedTransactions(const std::vector<int64_t>& ids) {
  if (m_pFrame == nullptr || GetAccount() == nullptr || m_rowsByNumber.size() != m_ledger.GetRowCount()) return false;
  std::vector<const CTransactionEntry*> gone;
  std::vector<int32_t> rowIds;
  std::vector<CAccountDisplayControlEntry*> hiddenGone;
  for (int64_t id : ids) {
    auto* record = static_cast<CTransactionEntry*>(m_loaded.Lookup(id));
    if (record != nullptr) gone.push_back(record);
  }
  if (gone.empty()) return false;
  SetRedraw(FALSE);
  // A copy sorted by address, so that the search for the first affected row can test each ledger
  // row by binary search. The loop stops at the first hit; with rows 2 and 4 going, first is 2.
  std::vector<const CTransactionEntry*> sorted(gone);
  std::sort(sorted.begin(), sorted.end());
  size_t first = m_ledger.GetRowCount();
  for (size_t number = 0; number < m_ledger.GetRowCount() && first == m_ledger.GetRowCount(); ++number) {
    if (std::binary_search(sorted.begin(), sorted.end(), (const CTransactionEntry*)m_ledger.GetRow(number).record)) {
      first = number;
    }
  }
  IndexRowsByRecord(first);
  for (const CTransactionEntry* record : gone) {
    auto found = m_rowsByRecord.find(record);
    if (found == m_rowsByRecord.end()) continue;
    CAccountDisplayControlEntry* row = found->second;
    // A record can be deleted while a filter hides its row. Such a row is not in the display, so
    // it is deleted here directly, while shown rows are gathered for one pass through
    // RemoveRowsAtOnce.
    auto hidden = std::find(m_hiddenRows.begin(), m_hiddenRows.end(), row);
    if (hidden != m_hiddenRows.end()) {
      m_hiddenRows.erase(hidden);
      delete row;
    } else {
      rowIds.push_back(row->m_nRowId);
    }
    // Without this, the index would go on holding a pointer to a row that is about to be freed.
    m_rowsByRecord.erase(found);
  }
  RemoveRowsAtOnce(rowIds, false);
  const size_t from = m_ledger.RemoveTransactions(gone, this);
  // The numbers of the rows before the first removed one stand; the rest are found by record.
  m_rowsByNumber.resize(from);
  m_nSortColumn = 0;
  RefreshRowsFrom(from);
  m_rowsByRecord.clear();
  // Last of all, since the rows and the ledger used these records until now. The key is read from
  // the record, so it must leave m_loaded before the delete.
  for (const CTransactionEntry* record : gone) {
    m_loaded.RemoveKey(record->ID);
    delete record;
  }
  ClampCaret();
  SelectLastRow();
  SetRedraw(TRUE);
  // A deletion ends a filter, as a rebuild would.
  if (m_bFiltered) return ShowAllLoadedRows();
  Redraw();
  return true;
}

void CAccountDisplayControl::IndexRowsByRecord(size_t from) {
  // Only rows from the first change on can take a new number; the ones before keep theirs.
  m_rowsByRecord.clear();
  for (size_t number = from; number < m_rowsByNumber.size(); ++number) {
    CAccountDisplayControlEntry* row = m_rowsByNumber[number];
    if (row != nullptr) m_rowsByRecord[row->m_pRecord] = row;
  }
  for (CAccountDisplayControlEntry* row : m_hiddenRows) {
    if (row->m_nRowNumber >= (int64_t)from) m_rowsByRecord[row->m_pRecord] = row;
  }
}

// ---- sorting and the today line -------------------------------------------------------------

bool CAccountDisplayControl::Sort() {
  if (m_pFrame != nullptr) m_pFrame->BeginWaitCursor();
  Guard guard(this);
  // The ledger sorts its own rows by their values (dates, amounts, check numbers, names in
  // natural order) without reading the cell texts back; the list then takes that order for the
  // rows it shows.
  bool result = false;
  bool sorted = false;
  // The ledger's order can be used only while m_rowsByNumber matches it slot for slot. With fewer
  // than two shown rows, or with the index out of step, the base class sorts instead.
  if (GetColumnCount() > 0 && m_rowsByNumber.size() == m_ledger.GetRowCount() && m_display.size() >= 2) {
    m_ledger.Sort(m_nSortColumn, m_nDescending == 0);
    std::vector<CColumnViewControlEntry*> order;
    order.reserve(m_display.size());
    for (size_t p = 0; p < m_ledger.GetDisplayCount(); ++p) {
      CAccountDisplayControlEntry* row = m_rowsByNumber[(size_t)m_ledger.GetDisplayRow(p).number];
      if (row != nullptr) order.push_back(row);
    }
    // The new order is taken only if it holds as many rows as the display. A shown row missing
    // from the index would otherwise vanish from the list; in that case the display stays and the
    // base class sorts it.
    if (order.size() == m_display.size()) {
      m_display.swap(order);
      Renumber();
      UpdateColumnRects();
      SetHeaderSortArrow(m_nSortColumn);
      sorted = result = true;
    }
  }
  if (!sorted) result = CColumnViewControl::Sort();
  // The line is tied to a row, so it has to be placed again after either kind of sort.
  MarkTodayLine();
  if (m_pFrame != nullptr) m_pFrame->EndWaitCursor();
  return result;
}

// Draws the line just when the list is sorted by column 0, the Index, or column 1, the date; in
// another order the days are mixed and no single line could part them. FindTodayLine gets the rows
// in shown order together with the direction, and a negative answer means no line.
void CAccountDisplayControl::MarkTodayLine() {
  RemoveAllSeparatorLines();
  if (m_nSortColumn != 0 && m_nSortColumn != 1) return;
  std::vector<const CTransactionEntry*> shown;
  shown.reserve(GetDisplayRowCount());
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    shown.push_back(static_cast<CAccountDisplayControlEntry*>(GetRowAt(i))->m_pRecord);
  }
  const int64_t at = FindTodayLine(shown, m_nDescending == 0, GetCurrentFileTime());
  if (at >= 0) AddSeparatorLine(GetRowAt((int32_t)at)->m_nRowId, kTodayLineUpper, kTodayLineLower);
}

// ---- rows and selection ---------------------------------------------------------------------

CAccountDisplayControlEntry* CAccountDisplayControl::FindRowByRecord(const CTransactionEntry* record) {
  Guard guard(this);
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CAccountDisplayControlEntry*>(GetRowAt(i));
    if (row->m_pRecord == record) return row;
  }
  return nullptr;
}

std::vector<CAccountDisplayControlEntry*> CAccountDisplayControl::GetSelectedRows() {
  CSelectedRows visitor;
  ForEachSelectedRow(&visitor);
  return visitor.rows;
}

// Gives 0 when the ledger does not fill in a value, so a caller cannot tell that case from a true
// balance of zero.
int64_t CAccountDisplayControl::GetBalanceBeforeCents(int64_t transactionId) const {
  int64_t cents = 0;
  m_ledger.GetBalanceBeforeCents(transactionId, &cents);
  return cents;
}

// ---- text filter ------------------------------------------------------------------------------

bool CAccountDisplayControl::ApplyTextFilter(const STextFilter& filter) {
  // Hides the shown rows that do not match. It looks at shown rows only, so filters narrow one
  // another: if a first leaves 8 of 100 rows, a second tests those 8. Rows are sorted into
  // matching and not matching before anything is changed, and a text that matches nothing
  // therefore leaves the list as it was and returns false.
  if (m_pFrame != nullptr) m_pFrame->BeginWaitCursor();
  const CPreparedTextFilter prepared(filter);
  // One memo serves the whole pass, so the ledger can reuse an answer it worked out for an earlier
  // row.
  CLedgerRows::SMatchMemo memo;
  std::vector<int32_t> drop;
  std::vector<int64_t> dropNumbers;
  bool anyMatch = false;
  std::vector<CKeelString> cells;
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CAccountDisplayControlEntry*>(GetRowAt(i));
    if (row->m_pRecord == nullptr) continue;
    // The ledger matches its own rows without writing the texts of those not read yet.
    bool matches = false;
    if (row->m_nRowNumber >= 0 && (size_t)row->m_nRowNumber < m_ledger.GetRowCount() &&
        m_ledger.GetRow((size_t)row->m_nRowNumber).record == row->m_pRecord) {
      matches = m_ledger.RowMatches((size_t)row->m_nRowNumber, prepared, &memo);
    } else {
      cells.clear();
      for (int32_t c = 0; c < row->GetColumnCount(); ++c) cells.push_back(row->PeekColumnText(c));
      matches = prepared.Matches(cells);
    }
    if (matches) {
      anyMatch = true;
    } else {
      drop.push_back(row->m_nRowId);
      // The numbers are kept beside the row ids because two structures must change: the index goes
      // by number and the display by id.
      dropNumbers.push_back(row->m_nRowNumber);
    }
  }
  if (!anyMatch) {
    if (m_pFrame != nullptr) m_pFrame->EndWaitCursor();
    ShowError(0, BuildNoMatchMessage(filter.text, StringTableText(IDS_LEDGER_HIDE_ALL_ROWS).GetNarrowText()), MB_ICONERROR | MB_OK);
    Redraw();
    return false;
  }
  if (!drop.empty()) {
    SetRedraw(FALSE);
    for (int64_t number : dropNumbers) {
      // A negative number turns into a huge value in the cast and fails the range test. The null
      // is what makes Sort pass over a hidden row; a pointer left here would make the order longer
      // than the display and send Sort to the base class.
      if ((size_t)number < m_rowsByNumber.size()) m_rowsByNumber[(size_t)number] = nullptr;
    }
    RemoveRowsAtOnce(drop, true);
    MarkTodayLine();
    SetRedraw(TRUE);
  }
  DeselectAll();
  m_nTopIndex = 0;
  m_nCaretIndex = 0;
  SelectRowAtIndex(0);
  UpdateScrollBars();
  if (m_pFrame != nullptr) m_pFrame->EndWaitCursor();
  m_bFiltered = true;
  Redraw();
  return true;
}

// Takes rows out of the display and either keeps them in m_hiddenRows for ShowAllLoadedRows or
// deletes them. Selection, separator lines, highlights and the find match are cleared first, as
// they may refer to rows that are going. m_rowsByNumber is not touched, so the caller must correct
// it before the next Sort.
void CAccountDisplayControl::RemoveRowsAtOnce(const std::vector<int32_t>& rowIds, bool keepHidden) {
  // One pass over the shown rows, however many go: removing them one by one would search and
  // renumber the display list once per row.
  Guard guard(this);
  DeselectAll();
  RemoveAllSeparatorLines();
  ClearHighlightedRows();
  ClearFindMatch();
  std::vector<CColumnViewControlEntry*> gone;
  gone.reserve(rowIds.size());
  for (int32_t id : rowIds) {
    CColumnViewControlEntry* row = DetachRow(id);
    if (row == nullptr) continue;
    row->m_bVisible = false;  // marks the row for the pass below
    gone.push_back(row);
  }
  std::vector<CColumnViewControlEntry*> kept;
  kept.reserve(m_display.size());
  for (CColumnViewControlEntry* row : m_display) {
    if (row->m_bVisible) kept.push_back(row);
  }
  m_display.swap(kept);
  // Rows are freed only after the new display list is in place, because the pass above reads
  // m_bVisible from each row, including the ones to be dropped.
  for (CColumnViewControlEntry* row : gone) {
    if (keepHidden) {
      m_hiddenRows.push_back(static_cast<CAccountDisplayControlEntry*>(row));
    } else {
      delete row;
    }
  }
  Renumber();
  NoteContentChanged();
  ClampCaret();
}

// ---- enabling ----------------------------------------------------------------------------------

bool CAccountDisplayControl::CanTransferFunds() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  // The frame needs no test of its own, since GetAccount gives null without one.
  return ::CanTransferFunds(account->AccountType, m_pFrame->GetLists().CountActiveAssetAccounts());
}

bool CAccountDisplayControl::CanPrintCheck() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  auto* row = static_cast<CAccountDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pRecord == nullptr) return false;
  // The decision rests on the first selected row together with the number of selected rows, which
  // the rule receives as well.
  return ::CanPrintCheck(account->AccountType, GetSelectedCount(), row->m_pRecord->Check,
                         row->m_pRecord->TransactionType);
}

bool CAccountDisplayControl::CanBankReconcile() {
  CAccountEntry* account = GetAccount();
  return account != nullptr && ::CanBankReconcile(account->AccountType) && GetLoadedCount() > 0;
}

void CAccountDisplayControl::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
void CAccountDisplayControl::OnUpdateAddTransaction(CCmdUI* ui) { ui->Enable(GetAccount() != nullptr); }
void CAccountDisplayControl::OnUpdateEditTransaction(CCmdUI* ui) { ui->Enable(CanEditSelection(GetSelectedCount())); }
void CAccountDisplayControl::OnUpdateNeedsSelection(CCmdUI* ui) { ui->Enable(CanActOnSelection(GetSelectedCount())); }
void CAccountDisplayControl::OnUpdateTransferFunds(CCmdUI* ui) { ui->Enable(CanTransferFunds()); }
void CAccountDisplayControl::OnUpdateNeedsRows(CCmdUI* ui) { ui->Enable(HasRows()); }
void CAccountDisplayControl::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }
void CAccountDisplayControl::OnUpdatePrintCheck(CCmdUI* ui) { ui->Enable(CanPrintCheck()); }

// ---- input ------------------------------------------------------------------------------------

void CAccountDisplayControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The base class sees the key first, so its own keys keep working. The high bit of GetKeyState
  // tells whether Ctrl is held down: Ctrl+W sizes the columns and Ctrl+F opens the search.
  CColumnViewControl::OnKeyDown(key, repeat, flags);
  if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
  if (key == 'W') OnSizeColumnsToData();
  if (key == 'F') OnFind();
}

void CAccountDisplayControl::OnDeleteKey() { OnDeleteTransaction(); }
void CAccountDisplayControl::OnRowOpened() { OnEditTransaction(); }

void CAccountDisplayControl::OnListCommand(UINT id) {
  switch (id) {
    case ID_ADD_TRANSACTION: OnAddTransaction(); break;
    case ID_EDIT_TRANSACTION: OnEditTransaction(); break;
    case ID_DELETE_TRANSACTION: OnDeleteTransaction(); break;
    case ID_TRANSFER_FUNDS: OnTransferFunds(); break;
    case ID_ASSIGN_CATEGORY: OnAssignCategory(); break;
    case ID_ASSIGN_PAYEE: OnAssignPayee(); break;
    case ID_SHOW_TOTAL: OnShowTotalForSelected(); break;
    case ID_SHOW_ALL: OnShowAll(); break;
    case ID_SHOW_CONTAINING_TEXT: OnShowEntriesContainingText(); break;
    case ID_SIZE_COLUMNS_TO_DATA: OnSizeColumnsToData(); break;
    case ID_FIND_IN_LIST: OnFind(); break;
    case ID_QUICK_REPORT: OnShowQuickReport(); break;
    case ID_PRINT_CHECK: OnPrintCheck(); break;
    case ID_BANK_RECONCILIATION: OnBankReconciliation(); break;
    case ID_PUBLISH_PDF: OnPublishToPDF(); break;
    case ID_PUBLISH_CSV: OnPublishToCSV(); break;
    case ID_IMPORT_QIF_ACCOUNT: OnImportQIF(); break;
    case ID_IMPORT_QFX: OnImportQFX(); break;
    case ID_IMPORT_CSV: OnImportCSV(); break;
    default: break;
  }
}

void CAccountDisplayControl::OnImportQIF() { RunImport(ID_IMPORT_QIF_ACCOUNT); }
void CAccountDisplayControl::OnImportQFX() { RunImport(ID_IMPORT_QFX); }
void CAccountDisplayControl::OnImportCSV() { RunImport(ID_IMPORT_CSV); }

// Checks that the account's type takes imports and then leaves the work to the frame. SendMessage
// returns after the frame has handled the command, so the import is over when this function ends.
void CAccountDisplayControl::RunImport(UINT commandId) {
  CAccountEntry* account = GetAccount();
  if (m_pFrame == nullptr || account == nullptr || !CanImportInto(account->AccountType)) return;
  // The import goes into the frame's current account; the ledger's own account is the one the
  // user right-clicked in, so it is made current (it already is whenever the ledger is on show).
  m_pFrame->GetLists().SetCurrentAccountId(account->ID);
  if (m_pFrame->m_hWnd != nullptr) m_pFrame->SendMessage(WM_COMMAND, commandId, 0);
}

// Loads the popup and enables its items for the present selection. The popup belongs to the menu
// passed in, so that menu must live until the popup is closed. Account type 0 has a popup of its
// own, with the check and reconciliation items that are set only in that case.
bool BuildLedgerContextMenu(CAccountDisplayControl* list, CMenu* menu, CMenu** popup) {
  if (!menu->LoadMenu(IDR_LIST_POPUPS)) return false;
  CAccountEntry* account = list->GetAccount();
  const bool checking = account != nullptr && account->AccountType == 0;
  *popup = menu->GetSubMenu(checking ? 9 : 1);
  if (*popup == nullptr) return false;
  auto enable = [&](UINT id, bool on) { (*popup)->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(ID_SHOW_ALL, true);
  enable(ID_SHOW_CONTAINING_TEXT, list->HasRows());
  if (checking) enable(ID_PRINT_CHECK, list->CanPrintCheck());
  const bool import = account != nullptr && CanImportInto(account->AccountType);
  enable(ID_IMPORT_QFX, import);
  enable(ID_IMPORT_CSV, import);
  enable(ID_TRANSFER_FUNDS, list->CanTransferFunds());
  // What this ledger cannot run yet stays greyed rather than doing nothing.
  enable(ID_QUICK_REPORT, CanEditSelection(list->GetSelectedCount()));
  enable(ID_PUBLISH_PDF, list->HasRows());
  enable(ID_PUBLISH_CSV, list->HasRows());
  if (checking) enable(ID_BANK_RECONCILIATION, list->CanBankReconcile());
  const int32_t selected = list->GetSelectedCount();
  enable(ID_EDIT_TRANSACTION, CanEditSelection(selected));
  for (UINT id : {ID_DELETE_TRANSACTION, ID_ASSIGN_CATEGORY, ID_ASSIGN_PAYEE, ID_SHOW_TOTAL})
    enable(id, CanActOnSelection(selected));
  return true;
}

void CAccountDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr) return;
  if (IsShiftRightClick()) {
    OnShowTotalForSelected();
    return;
  }
  CMenu menu;
  CMenu* popup = nullptr;
  if (!BuildLedgerContextMenu(this, &menu, &popup)) return;
  const POINT at = GetContextMenuPoint();
  // TPM_RETURNCMD makes the call return the chosen id instead of sending it, and 0 when the menu
  // is dismissed. The command is posted, so it runs after this function has ended and the local
  // menu is destroyed, and it arrives through OnListCommand.
  const int chosen = (int)::TrackPopupMenu(popup->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                           at.y, 0, m_hWnd, nullptr);
  if (chosen != 0) PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

// ---- messages ---------------------------------------------------------------------------------

// Posted by a load that was not whole, so that the ledger is on show behind the message.
LRESULT CAccountDisplayControl::OnTellUnread(WPARAM, LPARAM) {
  // The state is tested again because the message waits in the queue: a later load may have been
  // whole, and then there is nothing to tell. A count above zero means some rows were passed over;
  // otherwise the load as a whole failed.
  if (m_bLoadWhole || m_pFrame == nullptr) return 0;
  const CKeelString text = m_nUnreadTransactions > 0
      ? UnreadTransactionsMessage(kUnreadLedgerMessage, m_nUnreadTransactions)
      : CKeelString("The account's transactions could not be read, and its balance was left as it was. "
                    "Run the database integrity check (Database, Database Integrity Check...).");
  m_pFrame->ShowMessageBox(this, text, MB_OK | MB_ICONERROR, false);
  return 0;
}

void CAccountDisplayControl::ShowError(UINT, const CKeelString& text, UINT type) {
  if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, text, type, false);
}

void CAccountDisplayControl::RefreshOwner() {
  if (m_pOwner != nullptr) m_pOwner->RefreshScheduledPane();
}

// ---- commands ---------------------------------------------------------------------------------

bool CAccountDisplayControl::StoreDialogTransaction(CAddTransactionDialog* dialog, int64_t* newId) {
  // Stores what the dialog holds as a new transaction of this account and puts its id into newId.
  // A payee name that yields no id stops it before the database is touched. The list is not
  // changed here; the callers do that.
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  const int64_t payeeId = m_pFrame->GetPayeeIdByName(dialog->m_payeeName);
  if (payeeId == -1) return false;
  return m_pFrame->GetDatabase()->AddTransaction(
      account->ID, NormalizeTransactionDate(dialog->m_nDate), dialog->m_nCheck, dialog->m_paymentType,
      dialog->m_nType, payeeId, dialog->m_nCategoryId, dialog->m_dAmount, 0, dialog->m_memo, newId);
}

void CAccountDisplayControl::OnBankReconciliation() {
  if (m_pFrame == nullptr || !CanBankReconcile()) return;
  CBankReconciliationDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  dialog.m_pList = this;
  dialog.DoModal();
}

void CAccountDisplayControl::OnAddTransaction() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  CAddTransactionDialog dialog(this, kDialogAdd);
  dialog.Setup(m_pFrame, m_nAccountId, this, -1);
  if (dialog.DoModal() != IDOK) return;
  int64_t id = -1;
  if (!StoreDialogTransaction(&dialog, &id)) return;
  // The new transaction joins the loaded ones; the account is loaded again only when that
  // cannot be done (a filtered list, or no rows yet).
  if (!InsertStoredTransaction(id)) RebuildGrid();
  RefreshOwner();
}

// Records one due date of a schedule through the dialog. False means the user cancelled or nothing
// was stored. RebuildGrid is used directly, so a filter ends here in any case.
bool CAccountDisplayControl::RecordScheduledTransaction(CMemorizedTransactionEntry* scheduled, int64_t dueDate) {
  if (m_pFrame == nullptr || scheduled == nullptr || GetAccount() == nullptr) return false;
  // The dialog shows the schedule's date: the due date for the time of the dialog only.
  const int64_t lastServiceDate = scheduled->LastServiceDate;
  scheduled->LastServiceDate = dueDate;
  CAddTransactionDialog dialog(this, kDialogRecord);
  dialog.Setup(m_pFrame, m_nAccountId, this, -1);
  dialog.SetScheduled(scheduled);
  const INT_PTR answer = dialog.DoModal();
  // Put back before the answer is looked at, so that the borrowed due date is undone after Cancel
  // as well as after OK.
  scheduled->LastServiceDate = lastServiceDate;
  if (answer != IDOK) return false;
  int64_t id = -1;
  if (!StoreDialogTransaction(&dialog, &id)) return false;
  RebuildGrid();
  return true;
}

// Edits the first selected transaction. The new values go to the database, the record is read back
// into the same object, and the list is then patched or rebuilt. If the update fails, the list and
// the record stay as they were.
void CAccountDisplayControl::OnEditTransaction() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  auto* row = static_cast<CAccountDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pRecord == nullptr) return;
  CTransactionEntry* record = row->m_pRecord;
  const int64_t transactionId = record->ID;
  CAddTransactionDialog dialog(this, kDialogEdit);
  dialog.Setup(m_pFrame, m_nAccountId, this, transactionId);
  if (dialog.DoModal() != IDOK) return;
  // A name the user left as it stood keeps its stored spelling; only an edited name renames the
  // payee everywhere.
  CKeelString spellingBefore;
  const int64_t namedPayee = m_pFrame->GetPayeeIdByName(dialog.m_payeeName);
  // The old spelling must be read before UpdatePayeeSpelling runs, or there would be nothing to
  // compare with afterwards. A name without a payee yet gives -1 and cannot count as respelled.
  if (namedPayee != -1) spellingBefore = m_pFrame->GetLists().GetPayeeName(namedPayee);
  if (dialog.m_bPayeeEdited) m_pFrame->GetLists().UpdatePayeeSpelling(dialog.m_payeeName);
  const int64_t payeeId = m_pFrame->GetPayeeIdByName(dialog.m_payeeName);
  // A full copy, because LoadTransaction below overwrites the record in place and the old amount,
  // date, type and payee are still needed.
  const CTransactionEntry before = *record;
  if (!m_pFrame->GetDatabase()->UpdateTransaction(transactionId, m_nAccountId, NormalizeTransactionDate(dialog.m_nDate),
                                                  dialog.m_nCheck, dialog.m_paymentType, dialog.m_nType, payeeId,
                                                  dialog.m_nCategoryId, dialog.m_dAmount, record->FitID,
                                                  dialog.m_memo)) {
    return;
  }
  m_pFrame->GetDatabase()->LoadTransaction(transactionId, record);
  TellOfTheTransfersOtherHalf(before, *record);
  // A payee whose spelling changed shows it on every row: the account is loaded again. Any
  // other edit moves the one transaction and rewrites the rows from where it changed.
  const bool respelled = namedPayee != -1 && m_pFrame->GetLists().GetPayeeName(namedPayee) != spellingBefore;
  if (respelled || !RepositionLoadedTransaction(record)) {
    RebuildGrid();
  }
  // After a rebuild the old record has been deleted, but m_bFiltered is then false and the test
  // ends before the pointer matters. For the same reason the loop compares ids and not pointers.
  // Under a filter that hides the edited row, the selection is left as it is.
  if (!m_bFiltered || FindRowByRecord(record) != nullptr) {
    for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
      auto* shown = static_cast<CAccountDisplayControlEntry*>(GetRowAt(i));
      if (shown->m_pRecord != nullptr && shown->m_pRecord->ID == transactionId) {
        DeselectAll();
        SelectRowAtIndex(i);
        m_nCaretIndex = i;
        EnsureRowVisible(i);
      }
    }
    Redraw();
  }
  RefreshOwner();
}

// Tells the user that the matching transaction in another account was not changed along with this
// one. Edits of the memo, check number, category or payee alone pass without a message.
void CAccountDisplayControl::TellOfTheTransfersOtherHalf(const CTransactionEntry& before,
                                                          const CTransactionEntry& after) {
  const bool changed = before.Amount != after.Amount || before.ServiceDate != after.ServiceDate ||
                       before.TransactionType != after.TransactionType;
  if (!changed || m_pFrame == nullptr) return;
  std::vector<CKeelString> names;
  std::vector<int64_t> ids;
  CKeelOptimizedMap& accounts = m_pFrame->GetLists().GetAccounts();
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    auto* account = static_cast<CAccountEntry*>(v);
    // This ledger's own account is left out, so a payee that bears its name is not taken for the
    // other side.
    if (account->ID == m_nAccountId) continue;
    names.push_back(account->Name);
    ids.push_back(account->ID);
  }
  accounts.EndIteration();
  // The payee from before the edit is used, since that is the name that tied the transaction to
  // the other account; the edit may have replaced it. The result is an index into names, negative
  // when none fits.
  const int32_t other = FindTransferCounterpart(m_pFrame->GetPayeeName(before.PayeeID), names);
  if (other < 0) return;
  const CKeelString name(names[(size_t)other]);
  const CKeelString text = FormatWithTexts(StringTableText(IDS_TRANSFER_OTHER_HALF), name, name);
  m_pFrame->ShowMessageBox(this, text, MB_OK | MB_ICONINFORMATION, false);
}

void CAccountDisplayControl::OnDeleteTransaction() {
  if (m_pFrame == nullptr) return;
  std::vector<CAccountDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  if (m_pFrame->ShowMessageBox(this, StringTableText(IDS_DELETE_TRANSACTIONS_QUESTION),
                               MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, false) != IDYES) {
    return;
  }
  int failed = 0;
  std::vector<int64_t> deleted;
  for (CAccountDisplayControlEntry* row : rows) {
    if (row->m_pRecord == nullptr) continue;
    if (m_pFrame->GetDatabase()->DeleteTransaction(row->m_pRecord->ID)) {
      // Ids are gathered instead of records because RemoveLoadedTransactions frees both the
      // records and the rows. Deletions that failed are only counted: their rows stay, the others
      // go, and one message at the end covers them all.
      deleted.push_back(row->m_pRecord->ID);
    } else {
      ++failed;
    }
  }
  if (!deleted.empty() && !RemoveLoadedTransactions(deleted)) RebuildGrid();
  if (failed > 0) ShowError(0, StringTableText(IDS_DELETE_TRANSACTIONS_FAILED), MB_ICONERROR | MB_OK);
}

void CAccountDisplayControl::OnTransferFunds() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr || !IsAssetAccountType(account->AccountType)) return;
  CTransferFundsDialog dialog(this);
  dialog.Setup(m_pFrame, m_nAccountId);
  if (dialog.DoModal() != IDOK || dialog.m_nTargetAccountId < 0) return;
  // Either account may have gone while the dialog was open.
  if (m_pFrame->GetAccount(dialog.m_nTargetAccountId) == nullptr || GetAccount() == nullptr) return;
  const STransferResult result = StoreTransfer(dialog.m_nTargetAccountId, dialog.m_nDate, dialog.m_nCategoryId,
                                               dialog.m_dAmount, dialog.m_memo);
  if (result.Written()) return;
  ShowError(0,
            result.outcome == kTransferHalfLeft
                ? "The transfer could not be completed: the withdrawal was stored but the deposit was not."
                : "The transfer could not be stored. Neither account was changed.",
            MB_ICONERROR | MB_OK);
}

// Writes both halves of a transfer and brings this list up to date. The target's balance has to be
// set here, as its ledger is not loaded; this account's own balance follows through
// InsertStoredTransaction or RebuildGrid, both of which end in StoreAccountFigures.
STransferResult CAccountDisplayControl::StoreTransfer(int64_t targetId, int64_t date, int64_t categoryId,
                                                      double amount, const CKeelString& memo) {
  STransferResult result;
  CAccountEntry* account = GetAccount();
  CAccountEntry* target = m_pFrame != nullptr ? m_pFrame->GetAccount(targetId) : nullptr;
  if (target == nullptr || account == nullptr) return result;
  CDatabaseTransferStore store(m_pFrame->GetDatabase(), &m_pFrame->GetLists());
  STransferRequest request;
  request.source = account;
  request.target = target;
  request.date = date;
  request.categoryId = categoryId;
  request.amount = amount;
  request.memo = memo;
  result = TransferFunds(&store, request);
  if (!result.Written()) return result;
  m_pFrame->GetLists().SetAccountBalance(targetId, CentsToAmount(result.targetBalanceCents));
  // The withdrawal joins the loaded rows as an added transaction does; the account is loaded
  // again only when that cannot be done.
  if (!InsertStoredTransaction(result.sourceTransactionId)) RebuildGrid();
  RefreshOwner();
  return result;
}

// Works in two passes: first the database is changed for every selected row, then the records are
// read back and their rows updated. If no write succeeds, the second pass is skipped. The row
// pointers stay good throughout, because nothing in between rebuilds the list.
void CAccountDisplayControl::OnAssignCategory() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  std::vector<CAccountDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  CAssignCategoryDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  if (dialog.DoModal() != IDOK || dialog.m_nCategoryId == -1) return;
  bool any = false;
  for (CAccountDisplayControlEntry* row : rows) {
    if (row->m_pRecord == nullptr) continue;
    any = m_pFrame->GetDatabase()->SetTransactionCategory(row->m_pRecord->ID, dialog.m_nCategoryId) || any;
  }
  if (!any) return;
  for (CAccountDisplayControlEntry* row : rows) {
    if (row->m_pRecord == nullptr) continue;
    m_pFrame->GetDatabase()->LoadTransaction(row->m_pRecord->ID, row->m_pRecord);
    row->m_pRecord->GetPayeeName(&m_pFrame->GetLists());
    // No redraw for the single row; measuring, layout and painting are done once after the loop,
    // however many rows were selected.
    UpdateTransactionRow(row, false);
  }
  SetRedraw(FALSE);
  RemeasureAllRows();
  RecomputeColumnLayout();
  SetRedraw(TRUE);
  Redraw();
}

void CAccountDisplayControl::OnAssignPayee() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  std::vector<CAccountDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  CAssignPayeeDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  dialog.m_nAccountId = m_nAccountId;
  if (dialog.DoModal() == IDOK && !dialog.m_payeeName.IsEmpty()) {
    bool any = false;
    for (CAccountDisplayControlEntry* row : rows) {
      if (row->m_pRecord == nullptr) continue;
      if (m_pFrame->GetDatabase()->SetTransactionPayeeByName(row->m_pRecord->ID, dialog.m_payeeName)) {
        any = true;
        row->m_pRecord->PayeeID = m_pFrame->GetPayeeIdByName(dialog.m_payeeName);
      }
    }
    if (any) {
      // All the selected records are read back, those whose change failed included, so each row
      // shows what is stored.
      for (CAccountDisplayControlEntry* row : rows) {
        if (row->m_pRecord == nullptr) continue;
        m_pFrame->GetDatabase()->LoadTransaction(row->m_pRecord->ID, row->m_pRecord);
        row->m_pRecord->GetPayeeName(&m_pFrame->GetLists());
        UpdateTransactionRow(row, false);
      }
      SetRedraw(FALSE);
      RemeasureAllRows();
      RecomputeColumnLayout();
      SetRedraw(TRUE);
      Redraw();
    }
  }
  RefreshOwner();
}

void CAccountDisplayControl::OnShowTotalForSelected() {
  if (m_pFrame == nullptr) return;
  std::vector<CAccountDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return;
  std::vector<const CTransactionEntry*> selected;
  for (CAccountDisplayControlEntry* row : rows) {
    if (row->m_pRecord != nullptr) selected.push_back(row->m_pRecord);
  }
  // The sums stay in whole cents while they are added up and are turned into amounts only for
  // display, which keeps rounding out of the totals.
  const SSelectionTotals totals = ComputeSelectionTotals(account->AccountType, selected);
  const STotalsCaptions captions = GetTotalsCaptions(account->AccountType);
  auto column = [](const SAmountGroup& g) {
    STotalsColumn values;
    values.count = g.count;
    values.total = CentsToAmount(g.sumCents);
    values.average = CentsToAmount(g.AverageCents());
    values.high = CentsToAmount(g.highCents);
    values.low = CentsToAmount(g.lowCents);
    return values;
  };
  CTotalsForTransactionsDialog dialog(this);
  dialog.m_pMainFrame = m_pFrame;
  dialog.SetFirstColumnCaption(StringTableText(captions.firstId));
  dialog.SetSecondColumnCaption(StringTableText(captions.secondId));
  dialog.SetFirstColumn(column(totals.first));
  dialog.SetSecondColumn(column(totals.second));
  dialog.DoModal();
}

void CAccountDisplayControl::OnShowAll() {
  if (m_pFrame == nullptr) return;
  ShowAllLoadedRows();
}

void CAccountDisplayControl::OnShowEntriesContainingText() {
  if (m_pFrame == nullptr || !HasRows()) return;
  CShowEntriesContainingTextDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  if (dialog.DoModal() != IDOK) return;
  ApplyTextFilter(dialog.GetFilter());
}

void CAccountDisplayControl::OnFind() {
  if (m_pFrame == nullptr || !HasRows()) return;
  CFindDialog find;
  find.m_pMainFrame = m_pFrame;
  find.m_pList = this;
  find.DoModal();
  // No cell stays highlighted once the dialog is gone.
  ClearFindMatch();
  Redraw();
}

// Takes the payee and category from the first selected row alone; further selected rows do not
// change the report.
void CAccountDisplayControl::OnShowQuickReport() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  auto* row = static_cast<CAccountDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pRecord == nullptr) return;
  CTransactionReportDialog report(this);
  report.SetPayeeName(row->m_pRecord->GetPayeeName(&m_pFrame->GetLists()));
  report.SetCategoryId(row->m_pRecord->CategoryID);
  report.DoModal();
}

// SaveColumnWidths also notes the new widths as the wanted ones, so a later change of the window's
// size is fitted from these and not from the earlier ones.
void CAccountDisplayControl::OnSizeColumnsToData() {
  if (!HasRows()) return;
  Guard guard(this);
  AutoSizeAllColumns();
  SaveColumnWidths();
  Redraw();
}

void CAccountDisplayControl::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kLedgerHelpTopic);
  Invalidate();
}

// Every row is measured first, because the normal pass covers just the page in view and the
// published list takes in the rest too.
void CAccountDisplayControl::OnPublishToPDF() {
  if (m_pFrame == nullptr || !HasRows()) return;
  MeasureEveryRow();
  PublishListToPDF(this, m_pFrame, m_publishTitle, m_publishSubtitle);
}

void CAccountDisplayControl::OnPublishToCSV() {
  if (m_pFrame == nullptr || !HasRows()) return;
  MeasureEveryRow();
  PublishListToCSV(this, m_pFrame, m_publishTitle, m_publishSubtitle);
}

// Prints the check of the first selected row. The layout comes from the database, and without a
// valid one it returns before any dialog is shown. The texts are collected before the memo is
// asked for, and Cancel there ends the command with nothing printed.
void CAccountDisplayControl::OnPrintCheck() {
  CAccountEntry* account = GetAccount();
  if (m_pFrame == nullptr || account == nullptr || !CanPrintCheck()) return;
  auto* row = static_cast<CAccountDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pRecord == nullptr) return;
  CheckPrintRequest request;
  if (!m_pFrame->GetDatabase()->LoadCheckFormat(account->ID, &request.layout) || !request.layout.IsValid()) return;
  const CTransactionEntry* record = row->m_pRecord;
  request.checkNumber = record->Check;
  request.texts.date = row->GetColumnText(1);  // the date as the ledger shows it
  request.texts.payee = m_pFrame->GetPayeeName(record->PayeeID);
  request.texts.amount = FormatAmount(record->Amount);
  // The words are made from the currency text of the same amount as the figures above, so the two
  // on the check come from one value.
  request.texts.amountInWords = CCheckPrintUtility().GetAmountInWords(FormatCurrency(record->Amount));
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), IDS_PRINT_CHECK_DOCUMENT, text, sizeof text);
  request.documentFormat = text;
  ::LoadStringA(AfxGetResourceHandle(), IDS_PRINT_CHECK_FAILED, text, sizeof text);
  request.failedFormat = text;

  CSpecifyCheckMemoDialog memo(this);
  memo.m_pFrame = m_pFrame;
  if (memo.DoModal() == IDCANCEL) return;
  request.texts.memo = memo.m_memo;
  CKeelString message;
  // The frame's window serves as owner if it exists, and the list's own window otherwise. Only a
  // failure is reported; a cancelled print dialog ends without a message.
  if (PrintCheckWithDialog(m_pFrame->m_hWnd != nullptr ? m_pFrame->m_hWnd : m_hWnd, request, &message) ==
      CheckPrintOutcome::kFailed) {
    ShowError(0, message, MB_ICONSTOP | MB_OK);
  }
}
