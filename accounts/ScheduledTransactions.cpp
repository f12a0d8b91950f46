/*
 * Lists scheduled transactions with their due dates and last amounts, and carries out the user's
 * commands on them. Rebuild sets up the columns and LoadRows reads the schedules from the
 * database; AddScheduledRows then matches them with past transactions and makes the rows in due
 * order. Rows only borrow their schedule from m_scheduled, so rows must be removed before that map
 * is freed. Commands that change a schedule write to the database and then rebuild, which ends the
 * life of row pointers taken earlier. A pane puts a title strip above the list of one account, and
 * a derived list shows the schedules of all active accounts for a dialog.
 */
#include "accounts/ScheduledTransactions.h"

#include <algorithm>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/LedgerDialogs.h"
#include "accounts/ScheduledDialogs.h"
#include "accounts/TransactionReportDialog.h"
#include "accounts/core/TextFilter.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "platform/framework/Menu.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "resources/schedules_resource.h"
#include "shell/FindDialog.h"
#include "shell/MainFrame.h"
#include "shell/core/ShellServices.h"

namespace {

// Gathers the selected rows into a plain vector, so that a command can walk them without staying
// inside the list's own selection walk. The cast is unchecked and relies on AddScheduledRows
// adding rows of this one type.
class CSelectedScheduledRows : public CColumnViewSelectionVisitor {
 public:
  bool Visit(CColumnViewControlEntry* row) override {
    rows.push_back(static_cast<CMemorizedTransactionsDisplayControlEntry*>(row));
    return true;
  }
  std::vector<CMemorizedTransactionsDisplayControlEntry*> rows;
};

// The map stores untyped pointers, so T must be the type that was put in: delete needs it to run
// the right destructor. The map still holds the deleted pointers until RemoveAll, so nothing may
// read it in between.
template <typename T>
void FreeEntries(CKeelOptimizedMap* map) {
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) delete static_cast<T*>(v);
  map->EndIteration();
  map->RemoveAll();
}

}  // namespace

// ---- the list ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMemorizedTransactionsDisplayControl, CColumnViewControl)
  ON_WM_KEYDOWN()
  ON_COMMAND_RANGE(ID_ADD_TRANSACTION, ID_SKIP_SCHEDULED, OnListCommand)
END_MESSAGE_MAP()

CMemorizedTransactionsDisplayControl::CMemorizedTransactionsDisplayControl() : m_columnWidthsKey("MemorizedTransactions") {
  m_bMultiSelect = true;
  m_bMultiLine = true;
  m_bImageColumn = true;
  m_bAlternateRows = true;
  m_alternateTop = RGB(238, 247, 238);
  m_alternateBottom = RGB(224, 239, 224);
}

// Rows go first because each points to an entry of m_scheduled; freeing the entries first would
// leave the rows with dangling pointers.
CMemorizedTransactionsDisplayControl::~CMemorizedTransactionsDisplayControl() {
  RemoveAllRows();
  ClearScheduled();
  FreeOwnTransactions();
}

// The frame is kept in this class's field and in m_pMainFrame as well; both must name the same
// frame, so set them only through here.
void CMemorizedTransactionsDisplayControl::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

// Looks the account up by ID on each call instead of keeping a pointer. Null means no frame, a
// negative ID or an account the frame does not find, so callers test the result.
CAccountEntry* CMemorizedTransactionsDisplayControl::GetAccount() const {
  if (m_pFrame == nullptr || m_nAccountId < 0) return nullptr;
  return m_pFrame->GetAccount(m_nAccountId);
}

// An ID of -1 stands for no category. That and an unknown ID both give an empty name, so the cell
// stays blank.
CKeelString CMemorizedTransactionsDisplayControl::GetCategoryName(int64_t categoryId) {
  if (m_pFrame == nullptr || categoryId == -1) return CKeelString();
  CCategoryEntry* category = m_pFrame->GetCategory(categoryId);
  return category != nullptr ? category->Name : CKeelString();
}

CKeelString CMemorizedTransactionsDisplayControl::GetAccountName(int64_t accountId) {
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(accountId) : nullptr;
  return account != nullptr ? account->Name : CKeelString();
}

// The order matters: AddScheduledRows writes cell 0 to column 0, cell 1 to column 1 and so on. The
// due date must stay column 0, because an ascending sort on column 0 is taken as already done when
// the rows are added.
bool CMemorizedTransactionsDisplayControl::InitColumns() {
  AddColumn(StringTableText(IDS_SCHEDULED_DUE_DATE), kColumnTypeDate);
  AddColumn(StringTableText(IDS_SCHEDULED_PAYEE), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_CATEGORY), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_PERIOD), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_LAST_AMOUNT), kColumnTypeNumber);
  AddColumn(StringTableText(IDS_SCHEDULED_NOTES), kColumnTypeText);
  return true;
}

bool CMemorizedTransactionsDisplayControl::InitImageList() {
  return CreateImageListFromBitmap(IDB_SCHEDULED_ROW_IMAGES, &m_rowImages, 16);
}

bool CMemorizedTransactionsDisplayControl::OnColumnResized(int column) {
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // A resize made by a load or by the layout before the first rebuild is not the user's.
  if (changed && m_bWidthsSettled && !m_bLoadingWidths && !m_bAutoSizeBusy) SaveColumnWidths();
  return changed;
}

bool CMemorizedTransactionsDisplayControl::SaveColumnWidths() { return SaveColumnWidthsUnder(m_pFrame, m_columnWidthsKey); }

// The flag tells OnColumnResized to ignore resizes that happen during the load; otherwise widths
// still being applied could be saved over the stored ones.
bool CMemorizedTransactionsDisplayControl::LoadColumnWidths() {
  m_bLoadingWidths = true;
  const bool loaded = LoadColumnWidthsUnder(m_pFrame, m_columnWidthsKey);
  m_bLoadingWidths = false;
  return loaded;
}

// ---- loading --------------------------------------------------------------------------------

void CMemorizedTransactionsDisplayControl::ClearScheduled() { FreeEntries<CMemorizedTransactionEntry>(&m_scheduled); }

void CMemorizedTransactionsDisplayControl::FreeOwnTransactions() { FreeEntries<CTransactionEntry>(&m_transactions); }

// Removes the rows before the schedules they point to. The transactions in m_transactions stay
// until the next load or the destructor.
void CMemorizedTransactionsDisplayControl::Clear() {
  RemoveAllRows();
  RemoveAllColumns();
  ClearScheduled();
}

// Walking the map needs its non-const iteration calls, hence the cast. The pointers returned still
// belong to m_transactions and are good only until FreeOwnTransactions.
std::vector<CTransactionEntry*> CMemorizedTransactionsDisplayControl::OwnTransactions() const {
  std::vector<CTransactionEntry*> all;
  CKeelOptimizedMap& map = const_cast<CKeelOptimizedMap&>(m_transactions);
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) all.push_back(static_cast<CTransactionEntry*>(v));
  map.EndIteration();
  return all;
}

// Chooses where the last amounts come from. The pointers belong either to the ledger's list or to
// m_transactions, so the caller must not delete them or keep them past a reload.
std::vector<CTransactionEntry*> CMemorizedTransactionsDisplayControl::AmountTransactions() {
  // Under a ledger the account's transactions are loaded already: the amounts come from there
  // instead of a second read of the whole account.
  if (m_pLedgerPanel != nullptr && m_pLedgerPanel->GetList()->GetAccountId() == m_nAccountId) {
    return m_pLedgerPanel->GetList()->GetLedger().GetTransactions();
  }
  return OwnTransactions();
}

// Columns are made anew even when there is no account, so an empty list still has its headings.
// Widths are loaded once the columns exist and before the rows are added. The result is that of
// LoadRows, and false when nothing could be loaded.
bool CMemorizedTransactionsDisplayControl::Rebuild() {
  SetRedraw(FALSE);
  RemoveAllRows();
  RemoveAllColumns();
  InitColumns();
  bool result = false;
  // The list of all accounts has no single account to look up, so its flag stands in for that
  // test.
  if (m_bAllAccounts || GetAccount() != nullptr) {
    LoadColumnWidths();
    result = LoadRows();
  }
  SetRedraw(TRUE);
  if (HasRows()) AutoSizeColumnsIfNotLoaded();
  // Set after the automatic sizing: from here on OnColumnResized treats a resize as the user's and
  // saves it. Without an account it is false, so the widths of an unfilled list are not stored.
  m_bWidthsSettled = m_bAllAccounts || GetAccount() != nullptr;
  UpdateScrollBars();
  Redraw();
  return result;
}

// Drops the old rows, then what they point to, before reading again, so a failure leaves an empty
// list and not a stale one. False covers a missing account, a closed database, a failed read and
// an account without schedules.
bool CMemorizedTransactionsDisplayControl::LoadRows() {
  RemoveAllRows();
  ClearScheduled();
  FreeOwnTransactions();
  CAccountEntry* account = GetAccount();
  if (account == nullptr || m_pFrame == nullptr || !m_pFrame->IsDatabaseOpen()) return false;
  // This must be the same test as in AmountTransactions. If the two differed, the amounts could be
  // looked up in m_transactions although nothing had been loaded into it.
  const bool underLedger = m_pLedgerPanel != nullptr && m_pLedgerPanel->GetList()->GetAccountId() == m_nAccountId;
  if (!underLedger) m_pFrame->GetDatabase()->LoadAccountTransactions(account->ID, &m_transactions, false);
  if (!m_pFrame->GetDatabase()->LoadMemorizedTransactions(account->ID, &m_scheduled) || m_scheduled.GetCount() == 0) {
    Redraw();
    return false;
  }
  return AddScheduledRows(AmountTransactions());
}

// Turns the entries of m_scheduled into rows, using the given transactions for the last amounts.
// It removes no existing rows, so callers clear the list first. Returns true when at least one row
// was added.
bool CMemorizedTransactionsDisplayControl::AddScheduledRows(const std::vector<CTransactionEntry*>& transactions) {
  if (m_pFrame == nullptr) return false;
  std::vector<CMemorizedTransactionEntry*> all;
  for (void* v = m_scheduled.GetFirst(); v != nullptr; v = m_scheduled.GetNext()) {
    all.push_back(static_cast<CMemorizedTransactionEntry*>(v));
  }
  m_scheduled.EndIteration();
  // The index is built once for all the schedules, so the transactions need not be searched again
  // for each row.
  CScheduledAmountIndex index;
  index.Build(transactions, &m_pFrame->GetLists());
  // One reading of the clock serves all rows, so two schedules with the same due date cannot get
  // different states. The second name source is passed only for the list of all accounts, whose
  // columns include the account.
  std::vector<SScheduledRow> rows = BuildScheduledRows(all, index, &m_pFrame->GetLists(), this,
                                                       m_bAllAccounts ? this : nullptr, GetCurrentFileTime());
  // Sorting comes before the rows are made because m_nSequence then numbers them in due order:
  // three schedules get 0, 1 and 2, the earliest first.
  SortScheduledRowsByDueDate(&rows);
  SetRedraw(FALSE);
  m_nRowCounter = 0;
  bool any = false;
  {
    Guard guard(this);
    for (const SScheduledRow& source : rows) {
      auto* row = new CMemorizedTransactionsDisplayControlEntry();
      row->m_nSequence = m_nRowCounter++;
      // Borrowed, not owned: the entry stays in m_scheduled and must outlive the row.
      row->m_pScheduled = source.scheduled;
      row->m_nDueDate = source.dueDate;
      row->m_nLastAmountCents = source.lastAmountCents;
      row->m_nState = source.state;
      row->m_nImage = (int32_t)source.state;  // the list draws image m_nImage - 1; 0 draws none
      // A row that was not accepted still belongs to this function and is deleted here; an
      // accepted one is the list's to free. A refused row leaves a gap in the sequence numbers,
      // which does not disturb their order.
      if (!AddRow(row)) {
        delete row;
        continue;
      }
      // The texts are set only after AddRow has accepted the row. Cells and columns are matched by
      // position alone, so a new column needs its cell at the same index.
      for (size_t c = 0; c < source.cells.size(); ++c) row->SetColumnText((int32_t)c, source.cells[c]);
      any = true;
    }
  }
  NoteContentChanged();
  RebuildDisplayList();
  RemeasureAllRows();
  // The rows come in due order; another sort column chosen in the header is kept.
  if (m_nSortColumn != 0 || m_nDescending != 0) Sort();
  m_nTopIndex = 0;
  UpdateScrollBars();
  SetRedraw(TRUE);
  Redraw();
  return any;
}

// Brings the states up to date as time passes, without reading the database. Only the state and
// its image change; the due dates are those found at the last load. One value of now is used for
// all rows.
void CMemorizedTransactionsDisplayControl::RefreshDueStates() {
  const int64_t now = GetCurrentFileTime();
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetRowAt(i));
    if (row->m_pScheduled == nullptr) continue;
    row->m_nState = GetDueState(row->m_nDueDate, now);
    row->m_nImage = (int32_t)row->m_nState;
  }
  Redraw();
}

// A payee ID of -1 means none and finds nothing. The index is built afresh over all the
// transactions on each call, so this is costly to call in a loop.
const CTransactionEntry* CMemorizedTransactionsDisplayControl::FindLatestOfPayee(int64_t accountId, int64_t payeeId) {
  if (m_pFrame == nullptr || payeeId == -1) return nullptr;
  const std::vector<CTransactionEntry*> transactions = AmountTransactions();
  // The list's own transactions may be of another account (or none were loaded): the account's
  // then come from its ledger or are read once for the question.
  CScheduledAmountIndex index;
  index.Build(transactions, &m_pFrame->GetLists());
  return index.FindLatestOfPayee(accountId, payeeId);
}

// The result is a snapshot of row pointers. Rebuild deletes those rows, so finish with the vector
// before calling it.
std::vector<CMemorizedTransactionsDisplayControlEntry*> CMemorizedTransactionsDisplayControl::GetSelectedRows() {
  CSelectedScheduledRows visitor;
  ForEachSelectedRow(&visitor);
  return visitor.rows;
}

// Searches the rows on display only. A schedule whose row was dropped by the text filter is not
// found until the list is rebuilt.
CMemorizedTransactionsDisplayControlEntry* CMemorizedTransactionsDisplayControl::FindRowByScheduledId(int64_t id) {
  Guard guard(this);
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetRowAt(i));
    if (row->m_pScheduled != nullptr && row->m_pScheduled->ID == id) return row;
  }
  return nullptr;
}

// OnRecord works on the selection and insists on exactly one row, so the old selection is cleared
// and the wanted row selected first. True means that the row was found and OnRecord was run; it is
// also returned when the user cancels the recording.
bool CMemorizedTransactionsDisplayControl::RecordScheduledTransactionById(int64_t id) {
  CMemorizedTransactionsDisplayControlEntry* row = FindRowByScheduledId(id);
  if (row == nullptr) return false;
  DeselectAll();
  if (!SelectRowById(row->m_nRowId)) return false;
  Redraw();
  OnRecord();
  return true;
}

// ---- enabling and the context menu ------------------------------------------------------------

bool CMemorizedTransactionsDisplayControl::CanMove() const {
  if (m_pFrame == nullptr || GetSelectedCount() < 1) return false;
  // With a single account there is no other one to move a schedule to.
  return m_pFrame->GetLists().GetAccounts().GetCount() > 1;
}

// The conditions here match those in BuildContextMenu and should be changed together with them. A
// command not listed is greyed.
void CMemorizedTransactionsDisplayControl::OnUpdateCommand(CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_RECORD_SCHEDULED: ui->Enable(CanRecord()); break;
    case ID_SKIP_SCHEDULED: ui->Enable(CanSkip()); break;
    case ID_QUICK_REPORT: ui->Enable(CanShowQuickReport()); break;
    case ID_ADD_TRANSACTION:
    case ID_SHOW_ALL: ui->Enable(TRUE); break;
    case ID_EDIT_TRANSACTION: ui->Enable(CanEdit()); break;
    case ID_MOVE_SCHEDULED: ui->Enable(CanMove()); break;
    case ID_DELETE_TRANSACTION: ui->Enable(CanDelete()); break;
    case ID_SHOW_CONTAINING_TEXT:
    case ID_FIND_IN_LIST:
    case ID_SIZE_COLUMNS_TO_DATA: ui->Enable(HasRows()); break;
    default: ui->Enable(FALSE); break;
  }
}

// The popup returned belongs to menu, so the caller must keep menu alive while using it. The
// submenu is picked by position, so reordering IDR_LIST_POPUPS would bring up the wrong one.
bool CMemorizedTransactionsDisplayControl::BuildContextMenu(CMenu* menu, CMenu** popup) {
  if (!menu->LoadMenu(IDR_LIST_POPUPS)) return false;
  *popup = menu->GetSubMenu(2);
  if (*popup == nullptr) return false;
  auto enable = [&](UINT id, bool on) { (*popup)->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(ID_SHOW_ALL, true);
  enable(ID_SHOW_CONTAINING_TEXT, HasRows());
  enable(ID_RECORD_SCHEDULED, CanRecord());
  enable(ID_SKIP_SCHEDULED, CanSkip());
  enable(ID_MOVE_SCHEDULED, CanMove());
  enable(ID_QUICK_REPORT, CanShowQuickReport());
  // Edit and Delete check the selection when they run; greyed here, they say so beforehand.
  enable(ID_EDIT_TRANSACTION, CanEdit());
  enable(ID_DELETE_TRANSACTION, CanDelete());
  return true;
}

void CMemorizedTransactionsDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr) return;
  CMenu menu;
  CMenu* popup = nullptr;
  if (!BuildContextMenu(&menu, &popup)) return;
  const POINT at = GetContextMenuPoint();
  // TPM_RETURNCMD makes the call return the chosen ID instead of sending a command, and 0 when the
  // menu is dismissed. The ID is then posted, so the command runs through OnListCommand after this
  // function has ended and its menu is gone.
  const int chosen = (int)::TrackPopupMenu(popup->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                           at.y, 0, m_hWnd, nullptr);
  if (chosen != 0) PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

// ---- input ------------------------------------------------------------------------------------

void CMemorizedTransactionsDisplayControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CColumnViewControl::OnKeyDown(key, repeat, flags);
  // The high bit of the key state is set while Ctrl is held. Letter keys arrive as their capital's
  // code, so 'F' matches with or without Shift.
  if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
  if (key == 'F') OnFind();
  if (key == 'W') OnSizeColumnsToData();
}

void CMemorizedTransactionsDisplayControl::OnDeleteKey() { OnDelete(); }
void CMemorizedTransactionsDisplayControl::OnRowOpened() { OnRecord(); }

// The message map sends only IDs from ID_ADD_TRANSACTION to ID_SKIP_SCHEDULED here, so a new
// command needs an ID within that range as well as a case.
void CMemorizedTransactionsDisplayControl::OnListCommand(UINT id) {
  switch (id) {
    case ID_ADD_TRANSACTION: OnAdd(); break;
    case ID_EDIT_TRANSACTION: OnEdit(); break;
    case ID_DELETE_TRANSACTION: OnDelete(); break;
    case ID_RECORD_SCHEDULED: OnRecord(); break;
    case ID_SKIP_SCHEDULED: OnSkip(); break;
    case ID_MOVE_SCHEDULED: OnMove(); break;
    case ID_QUICK_REPORT: OnQuickReport(); break;
    case ID_SHOW_ALL: OnShowAll(); break;
    case ID_SHOW_CONTAINING_TEXT: OnShowEntriesContainingText(); break;
    case ID_FIND_IN_LIST: OnFind(); break;
    case ID_SIZE_COLUMNS_TO_DATA: OnSizeColumnsToData(); break;
    default: break;
  }
}

// ---- commands ---------------------------------------------------------------------------------

bool CMemorizedTransactionsDisplayControl::StoreDialogValues(CAddMemorizedTransactionDialog* dialog,
                                                             int64_t scheduledId) {
  // Serves both Add and Edit: a scheduledId of -1 creates a schedule, any other value updates that
  // one. The dialog gives the payee as a name, which must be turned into an ID before storing.
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  const int64_t payeeId = m_pFrame->GetPayeeIdByName(dialog->m_payeeName);
  // The dialog offers only payees the program knows: an unknown name stores nothing.
  if (payeeId == -1) return false;
  const int64_t date = NormalizeTransactionDate(dialog->m_nDate);
  CLedgerineDatabaseInterface* db = m_pFrame->GetDatabase();
  if (scheduledId == -1) {
    // Only receives the new ID. It is not passed on, because OnAdd reloads the list from the
    // database.
    int64_t id = -1;
    return db->AddMemorizedTransaction(account->ID, dialog->m_nTransactionType, payeeId, dialog->m_nCategoryId,
                                       dialog->m_nPeriodType, date, dialog->m_nTwiceAMonthType, dialog->m_notes, &id);
  }
  return db->UpdateMemorizedTransaction(scheduledId, account->ID, dialog->m_nTransactionType, payeeId,
                                        dialog->m_nCategoryId, dialog->m_nPeriodType, date,
                                        dialog->m_nTwiceAMonthType, dialog->m_notes);
}

void CMemorizedTransactionsDisplayControl::OnAdd() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  CAddMemorizedTransactionDialog dialog(this, false);
  dialog.Setup(m_pFrame, m_nAccountId, nullptr);
  if (dialog.DoModal() != IDOK) return;
  if (StoreDialogValues(&dialog, -1)) Rebuild();
}

void CMemorizedTransactionsDisplayControl::OnEdit() {
  if (m_pFrame == nullptr || GetAccount() == nullptr) return;
  auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pScheduled == nullptr) return;
  // The ID is copied before the dialog runs, so storing the values afterwards does not depend on
  // the row still being there.
  const int64_t id = row->m_pScheduled->ID;
  CAddMemorizedTransactionDialog dialog(this, true);
  dialog.Setup(m_pFrame, m_nAccountId, row->m_pScheduled);
  if (dialog.DoModal() != IDOK) return;
  if (StoreDialogValues(&dialog, id)) Rebuild();
}

void CMemorizedTransactionsDisplayControl::OnDelete() {
  if (m_pFrame == nullptr) return;
  std::vector<CMemorizedTransactionsDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  if (m_pFrame->ShowMessageBox(this, StringTableText(IDS_DELETE_SCHEDULED_QUESTION),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, false) != IDYES) {
    return;
  }
  // Each deletion is counted by itself, so one failure does not stop the rest. If one of three
  // fails, deleted is 2 and failed is 1: the list is rebuilt and the error shown as well. Rebuild
  // waits until after the loop because it frees the rows being walked.
  int deleted = 0, failed = 0;
  for (CMemorizedTransactionsDisplayControlEntry* row : rows) {
    if (row->m_pScheduled == nullptr) continue;
    if (m_pFrame->GetDatabase()->DeleteMemorizedTransaction(row->m_pScheduled->ID)) {
      ++deleted;
    } else {
      ++failed;
    }
  }
  if (deleted > 0) Rebuild();
  if (failed > 0) {
    m_pFrame->ShowMessageBox(this, StringTableText(IDS_DELETE_TRANSACTIONS_FAILED), MB_ICONERROR | MB_OK, false);
  }
}

// Recording needs exactly one selected row and a ledger panel, since the panel stores the
// transaction.
void CMemorizedTransactionsDisplayControl::OnRecord() {
  if (m_pFrame == nullptr || GetSelectedCount() != 1) return;
  auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pScheduled == nullptr || m_pLedgerPanel == nullptr) return;
  CMemorizedTransactionEntry* scheduled = row->m_pScheduled;
  // The due date, not today's, is passed on as the last service date. A schedule due on 1 March
  // and recorded on 5 March is marked as served on 1 March.
  const int64_t due = row->m_nDueDate;
  // The date moves on only when the transaction was stored; a cancelled dialog leaves it.
  if (m_pLedgerPanel->RecordScheduledTransaction(scheduled, due)) {
    SetLastServiceDate(m_pFrame->GetDatabase(), scheduled, due);
  }
  // Runs after a cancelled recording too, so the list is read again in either case.
  Rebuild();
}

// Marks the due occurrence as served without storing a transaction, so unlike OnRecord it needs no
// ledger panel.
void CMemorizedTransactionsDisplayControl::OnSkip() {
  if (m_pFrame == nullptr || GetSelectedCount() != 1) return;
  auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pScheduled == nullptr) return;
  if (m_pFrame->ShowMessageBox(this, StringTableText(IDS_SKIP_SCHEDULED_QUESTION),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, false) != IDYES) {
    return;
  }
  SetLastServiceDate(m_pFrame->GetDatabase(), row->m_pScheduled, row->m_nDueDate);
  Rebuild();
}

void CMemorizedTransactionsDisplayControl::OnMove() {
  if (m_pFrame == nullptr) return;
  std::vector<CMemorizedTransactionsDisplayControlEntry*> rows = GetSelectedRows();
  if (rows.empty()) return;
  CMoveMemorizedTransactionDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  dialog.m_nCurrentAccountId = m_nAccountId;
  // Both tests are needed: the dialog may be cancelled, and -1 means that no account was chosen.
  if (dialog.DoModal() != IDOK || dialog.m_nChosenAccountId == -1) return;
  for (CMemorizedTransactionsDisplayControlEntry* row : rows) {
    if (row->m_pScheduled == nullptr) continue;
    m_pFrame->GetDatabase()->SetMemorizedTransactionAccount(row->m_pScheduled->ID, dialog.m_nChosenAccountId);
  }
  // Reloading after the loop keeps the row pointers valid while they are used, and takes the moved
  // schedules out of this account's list.
  Rebuild();
}

void CMemorizedTransactionsDisplayControl::OnQuickReport() {
  if (m_pFrame == nullptr || m_pLedgerPanel == nullptr) return;
  auto* row = static_cast<CMemorizedTransactionsDisplayControlEntry*>(GetFirstSelectedRow());
  if (row == nullptr || row->m_pScheduled == nullptr) return;
  // The report reads the ledger's loaded transactions for this schedule's payee and category.
  CTransactionReportDialog dialog(m_pLedgerPanel->GetList());
  dialog.SetPayeeName(row->m_pScheduled->GetPayeeName(&m_pFrame->GetLists()));
  dialog.SetCategoryId(row->m_pScheduled->CategoryID);
  dialog.DoModal();
}

// The text filter removes rows from the list itself, so reading everything again is what brings
// them back.
void CMemorizedTransactionsDisplayControl::OnShowAll() { Rebuild(); }

// Keeps only rows with matching text. It works on the rows on display, so a second filter narrows
// the result of the first. The schedules of dropped rows stay in m_scheduled.
void CMemorizedTransactionsDisplayControl::OnShowEntriesContainingText() {
  if (m_pFrame == nullptr || !HasRows()) return;
  CShowEntriesContainingTextDialog dialog(this);
  dialog.m_pFrame = m_pFrame;
  if (dialog.DoModal() != IDOK) return;
  const STextFilter filter = dialog.GetFilter();
  const CPreparedTextFilter prepared(filter);
  // Row IDs are collected first and removed later, because removing rows during the walk would
  // shift the indexes it uses.
  std::vector<int32_t> drop;
  bool anyMatch = false;
  std::vector<CKeelString> cells;
  for (int32_t i = 0; i < GetDisplayRowCount(); ++i) {
    CColumnViewControlEntry* row = GetRowAt(i);
    cells.clear();
    for (int32_t c = 0; c < row->GetColumnCount(); ++c) cells.push_back(row->PeekColumnText(c));
    if (prepared.Matches(cells)) {
      anyMatch = true;
    } else {
      drop.push_back(row->m_nRowId);
    }
  }
  // When nothing matches, the list is left as it was. With five rows and two matches, three are
  // dropped; with no match all five would go, so a message is shown instead.
  if (!anyMatch) {
    m_pFrame->ShowMessageBox(this, BuildNoMatchMessage(filter.text, StringTableText(IDS_LEDGER_HIDE_ALL_ROWS).GetNarrowText()), MB_ICONERROR | MB_OK, false);
    return;
  }
  SetRedraw(FALSE);
  for (int32_t id : drop) RemoveRow(id, false);
  RebuildDisplayList();
  DeselectAll();
  // The old scroll and caret positions may lie beyond the shortened list, so both return to the
  // first row.
  m_nTopIndex = 0;
  m_nCaretIndex = 0;
  UpdateScrollBars();
  SetRedraw(TRUE);
  Redraw();
}

void CMemorizedTransactionsDisplayControl::OnFind() {
  if (m_pFrame == nullptr || !HasRows()) return;
  CFindDialog find;
  find.m_pMainFrame = m_pFrame;
  find.m_pList = this;
  find.DoModal();
  // The match mark serves the find dialog only, so it is cleared once the dialog has closed.
  ClearFindMatch();
  Redraw();
}

void CMemorizedTransactionsDisplayControl::OnSizeColumnsToData() {
  if (!HasRows()) return;
  Guard guard(this);
  AutoSizeAllColumns();
  // Saved explicitly because OnColumnResized does not save while an automatic sizing is under way.
  SaveColumnWidths();
  Redraw();
}

// ---- the pane -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMemorizedTransactionManager, CNativeDisplayControl)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMemorizedTransactionManager::CMemorizedTransactionManager() {}

// Empties the list and destroys its window here, before the m_list member itself is destroyed.
CMemorizedTransactionManager::~CMemorizedTransactionManager() {
  m_list.Clear();
  if (m_list.IsWindowValid()) m_list.DestroyWindow();
}

void CMemorizedTransactionManager::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

void CMemorizedTransactionManager::SetAccountId(int64_t id) { m_list.SetAccountId(id); }

// The frame and ledger panel must be set on the pane beforehand, as they are handed to the list
// here, before its window is created.
bool CMemorizedTransactionManager::CreateControl(CWnd* parent, UINT id) {
  if (!CNativeDisplayControl::CreateControl(parent, id)) return false;
  SetBorder(false);
  m_list.SetMainFrame(m_pFrame);
  m_list.SetLedgerPanel(m_pLedgerPanel);
  if (!m_list.Create(this)) return false;
  // The parent may be any window; the cast gives null for one that is not a native control, and
  // the pane then keeps the font it has.
  auto* native = dynamic_cast<CNativeDisplayControl*>(parent);
  if (native != nullptr && native->GetControlFont()->m_hObject != nullptr) {
    SetFontFromWithHeight(native->GetControlFont(), 20);
  }
  return true;
}

void CMemorizedTransactionManager::OnSize(UINT, int, int) {
  Default();
  // The pane's window exists before its list is created, so a size message can arrive when there
  // is no list to place yet.
  if (!m_list.IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  m_list.SetRedraw(FALSE);
  // The list gets the area below the title strip. A pane shorter than the strip would give a
  // negative height, which is held at 0.
  m_list.MoveWindow(client.left, client.top + kTitleHeight, client.Width(),
                    std::max(0, (int)client.Height() - kTitleHeight), FALSE);
  m_list.SetRedraw(TRUE);
  m_list.UpdateScrollBars();
  Redraw();
  m_list.Redraw();
}

// Paints the title strip in a memory bitmap and copies it to the window in one step, so the fill
// never shows without its text. The list draws itself and is asked to do so at the end.
void CMemorizedTransactionManager::OnPaint() {
  if (!IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  const int width = client.Width();
  HDC memory = ::CreateCompatibleDC(dc);
  // Keeps the bitmap at least one pixel wide when the pane has no width.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(1, width), kTitleHeight);
  // The previous bitmap is kept to be selected back at the end, as GDI objects must not be deleted
  // while selected into a device context.
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  RECT strip = {0, 0, width, kTitleHeight};
  HBRUSH fill = ::CreateSolidBrush(RGB(198, 255, 179));
  ::FillRect(memory, &strip, fill);
  ::DeleteObject(fill);
  HBRUSH edge = ::CreateSolidBrush(RGB(47, 185, 0));
  // The border sits one pixel inside the strip: at a width of 200 it spans from 1 up to 199.
  RECT frame = {1, 1, width - 1, kTitleHeight - 1};
  ::FrameRect(memory, &frame, edge);
  ::DeleteObject(edge);
  // Without a font of its own the pane draws in the context's default one, and null then records
  // that there is nothing to restore.
  HGDIOBJ oldFont = m_font.m_hObject != nullptr ? ::SelectObject(memory, m_font.m_hObject) : nullptr;
  ::SetBkMode(memory, TRANSPARENT);
  ::SetTextColor(memory, RGB(0, 0, 0));
  RECT text = {0, 5, width, kTitleHeight};
  CKeelString title = StringTableText(IDS_UPCOMING_TRANSACTIONS);
  ::DrawTextA(memory, title.GetNarrowText(), -1, &text, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont != nullptr) ::SelectObject(memory, oldFont);
  ::BitBlt(dc, 0, 0, width, kTitleHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &ps);
  if (m_list.IsWindowValid()) m_list.Redraw();
}

// ---- all accounts ---------------------------------------------------------------------------------

CAllMemorizedDisplayControl::CAllMemorizedDisplayControl() {
  // The flag lets Rebuild go on without an account and makes AddScheduledRows pass a source for
  // account names. The separate key keeps these widths apart from those of the single-account
  // list, whose columns differ.
  m_bAllAccounts = true;
  m_columnWidthsKey = "AllMemorizedTransactions";
}

// Has an account column before the period and none for notes. The order must match the cells built
// for this list, and the due date stays first for the same reason as in the base list.
bool CAllMemorizedDisplayControl::InitColumns() {
  AddColumn(StringTableText(IDS_SCHEDULED_DUE_DATE), kColumnTypeDate);
  AddColumn(StringTableText(IDS_SCHEDULED_PAYEE), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_CATEGORY), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_ACCOUNT), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_PERIOD), kColumnTypeText);
  AddColumn(StringTableText(IDS_SCHEDULED_LAST_AMOUNT), kColumnTypeNumber);
  return true;
}

// Reads schedules and transactions of several accounts together. The amounts come from the list's
// own transactions and not from a ledger, which holds only one account.
bool CAllMemorizedDisplayControl::LoadAllRows() {
  RemoveAllRows();
  ClearScheduled();
  FreeOwnTransactions();
  if (m_pFrame == nullptr || !m_pFrame->IsDatabaseOpen()) return false;
  // Every active account's schedules, also of an account without transactions yet.
  if (!LoadActiveAccountSchedules(m_pFrame->GetDatabase(), &m_pFrame->GetLists().GetAccounts(), &m_scheduled,
                                  &m_transactions)) {
    return false;
  }
  return AddScheduledRows(OwnTransactions());
}

// Recording is left to the dialog, which closes and tells the frame what to record; without a
// dialog, opening a row does nothing.
void CAllMemorizedDisplayControl::OnRowOpened() {
  if (m_pDialog != nullptr) m_pDialog->OnRecordTransaction();
}

// Picks its submenu by position, like the base list. The total is offered only when at least one
// row is selected.
bool CAllMemorizedDisplayControl::BuildContextMenu(CMenu* menu, CMenu** popup) {
  if (!menu->LoadMenu(IDR_LIST_POPUPS)) return false;
  *popup = menu->GetSubMenu(11);
  if (*popup == nullptr) return false;
  (*popup)->EnableMenuItem(ID_SHOW_TOTAL, MF_BYCOMMAND | (GetSelectedCount() > 0 ? MF_ENABLED : MF_GRAYED));
  return true;
}

void CAllMemorizedDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr || m_pDialog == nullptr) return;
  CMenu menu;
  CMenu* popup = nullptr;
  if (!BuildContextMenu(&menu, &popup)) return;
  const POINT at = GetContextMenuPoint();
  const int chosen = (int)::TrackPopupMenu(popup->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                           at.y, 0, m_hWnd, nullptr);
  // Posted to the dialog and not to this list, because the dialog carries out these commands.
  if (chosen != 0) m_pDialog->PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}
