/*
 * Shows the stored budget items beside averages worked out from a period's transactions, and
 * writes changes to those items back to the database. Opening the panel loads the active accounts'
 * transactions once into m_transactions; the list, the plan for a new budget and the averages for
 * an update are all worked out from that vector together with m_period and m_span. Toolbar buttons
 * and context menu entries meet in OnReportCommand, which starts the operation with its question.
 * After writing, an operation calls RefreshBudgetList, which reloads the items and rebuilds the
 * rows. A selection becomes item identifiers through m_rowItemIds, so that vector has to stay in
 * step with the rows given to the list.
 */
#include "reports/BudgetPanel.h"

#include <algorithm>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPToolBar.h"
#include "reports/BudgetItemDialog.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/ledger_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/DatabaseCommandRules.h"

namespace {
std::vector<SReportColumn> BudgetColumns() {
  // The narrow text is copied into a std::string because the object StringTableText returns is
  // gone at the end of the statement.
  auto text = [](UINT id) { return std::string(StringTableText(id).GetNarrowText()); };
  return {{text(IDS_BUDGET_COLUMN_CATEGORY), kColumnTypeText},
          {text(IDS_BUDGET_COLUMN_TYPE), kColumnTypeText},
          {text(IDS_BUDGET_COLUMN_MONTHLY_AVERAGE), kColumnTypeNumber},
          {text(IDS_BUDGET_COLUMN_AMOUNT), kColumnTypeNumber}};
}
}  // namespace

BEGIN_MESSAGE_MAP(CBudgetPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
ON_COMMAND(ID_CREATE_BUDGET, OnCreateCommand)
ON_COMMAND(ID_UPDATE_BUDGET, OnUpdateAllCommand)
ON_COMMAND(ID_ADD_BUDGET_ITEM, OnAddCommand)
ON_COMMAND(ID_EDIT_BUDGET_ITEM, OnEditCommand)
ON_COMMAND(ID_DELETE_BUDGET_ITEMS, OnDeleteCommand)
ON_COMMAND(ID_HELP, OnHelpCommand)
ON_UPDATE_COMMAND_UI(ID_CREATE_BUDGET, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_UPDATE_BUDGET, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_ADD_BUDGET_ITEM, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_EDIT_BUDGET_ITEM, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_DELETE_BUDGET_ITEMS, OnUpdateCommand)
ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateCommand)
END_MESSAGE_MAP()

CBudgetPanel::CBudgetPanel() : m_list("BudgetManagement", BudgetColumns()) {
  m_list.m_bFixedOrder = true;
  // The totals of selected items: their budget amounts, spending beside income, so that the
  // difference is what the selection saves.
  m_list.m_firstCaption = CKeelString("Expense");
  m_list.m_secondCaption = CKeelString("Income");
  m_list.m_bStoreSizedWidths = false;
  m_list.m_nImageBitmap = IDB_LEDGER_ROW_IMAGES;
}

CBudgetPanel::~CBudgetPanel() { FreeTransactions(); }

// Empties only the vector. The period, the span and the unread count keep their values until the
// next load or refresh, but with no transactions CanCreateBudget and CanUpdateBudget already
// answer false.
void CBudgetPanel::FreeTransactions() {
  m_transactions.clear();
}

// The order matters: the host needs the frame's lists and database, loading needs the host for its
// accounts, and the refresh needs both the loaded transactions and a created list. The results of
// the toolbar and of the loading are not looked at, so the panel also opens when there is no
// active account.
bool CBudgetPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  CreateToolBar();
  m_list.SetMainFrame(frame);
  m_list.SetOwner(this);
  m_list.Create(this);
  LoadBudgetTransactions();
  RefreshBudgetList();
  Layout();
  return true;
}

bool CBudgetPanel::CreateToolBar() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_BUDGET_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_BUDGET_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_BUDGET_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  // The three image lists are registered under the same toolbar id and differ only in the state
  // they serve.
  images->SetIcons(IDR_BUDGET_TOOLBAR, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_BUDGET_TOOLBAR, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_BUDGET_TOOLBAR, &m_toolImages[2], CXTPImageManager::imageDisabled);
  CKeelString title;
  title.LoadString(IDS_BUDGET_TOOLBAR);
  m_pToolBar = m_pCommandBars->Add(title.GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(IDR_BUDGET_TOOLBAR)) return false;
  // The buttons show their captions beside their pictures; Help shows only its picture.
  CXTPControls* controls = m_pToolBar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    CXTPControl* control = controls->GetAt(i);
    if (control->GetID() != ID_HELP) SetCommandControlTextFromResource((uint32_t)control->GetID(), control);
  }
  return true;
}

void CBudgetPanel::OnToolbarCommand(UINT id) { OnReportCommand(id); }
// The toolbar's resource ids are translated here to the panel's own command numbers, the ones the
// context menu uses, so both ways in share one switch.
void CBudgetPanel::OnCreateCommand() { OnReportCommand(kCreateCommand); }
void CBudgetPanel::OnUpdateAllCommand() { OnReportCommand(kUpdateCommand); }
void CBudgetPanel::OnAddCommand() { OnReportCommand(kAddCommand); }
void CBudgetPanel::OnEditCommand() { OnReportCommand(kEditCommand); }
void CBudgetPanel::OnDeleteCommand() { OnReportCommand(kDeleteCommand); }

void CBudgetPanel::OnHelpCommand() {
  CMainFrame* frame = GetFrame();
  if (frame != nullptr) frame->ShowHelp(kHelpTopic);
  Invalidate();
}

// Uses the same conditions that grey the context menu entries; a new condition belongs in the
// Can... method so that both follow it. Adding and Help fall to the default and stay enabled.
void CBudgetPanel::OnUpdateCommand(CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_CREATE_BUDGET: ui->Enable(CanCreateBudget()); break;
    case ID_UPDATE_BUDGET: ui->Enable(CanUpdateBudget()); break;
    case ID_EDIT_BUDGET_ITEM: ui->Enable(CanEditBudgetItem()); break;
    case ID_DELETE_BUDGET_ITEMS: ui->Enable(HasSelectedBudgetItem()); break;
    default: ui->Enable(TRUE); break;
  }
}

// MFC sends this message when the program is idle. Updating the bars then runs OnUpdateCommand
// again, which is how the buttons follow a changed selection without the list having to report it.
LRESULT CBudgetPanel::OnKickIdleMessage(WPARAM, LPARAM) {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return 0;
}

// False means either that there is no active account or that the query failed. Rows that could not
// be read are counted apart in m_nUnreadTransactions, which TransactionsReadWhole checks before
// amounts are written.
bool CBudgetPanel::LoadBudgetTransactions() {
  FreeTransactions();
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || frame->GetDatabase() == nullptr) return false;
  CLedgerineDatabaseInterface* db = frame->GetDatabase();
  // Stays 0 when no transaction date is found; hasLatest tells GetBudgetPeriod whether the value
  // counts.
  int64_t latest = 0;
  const bool hasLatest = db->GetLatestTransactionDate(&latest);
  m_period = GetBudgetPeriod(hasLatest, latest, GetCurrentFileTime());
  // The active accounts' twelve months, in one select through the date index.
  std::vector<int64_t> active;
  for (const CAccountEntry* account : m_host->GetAccounts()) {
    if (account->Active) active.push_back(account->ID);
  }
  // Without an active account the query is skipped and m_transactions stays empty from the call
  // above.
  const bool loaded = !active.empty() &&
                      db->LoadTransactionFigures(&active, true, m_period.start, m_period.end, &m_transactions);
  // A budget worked out from part of the months' transactions would be stored as if whole.
  m_nUnreadTransactions = active.empty() ? 0 : db->GetUnreadTransactionCount();
  return loaded;
}

// False, having told the user, when the months' transactions did not all read: no budget amount
// is then worked out or stored from the others.
bool CBudgetPanel::TransactionsReadWhole() {
  CMainFrame* frame = GetFrame();
  // Without a frame there is nothing to show the message with, but the answer is still given, so a
  // caller stops in that case too.
  if (m_nUnreadTransactions == 0 || frame == nullptr) return m_nUnreadTransactions == 0;
  frame->ShowMessageBox(this, UnreadTransactionsMessage(kUnreadBudgetMessage, m_nUnreadTransactions),
                        MB_OK | MB_ICONERROR, false);
  return false;
}

// Rebuilds the list from the reloaded items and the transactions already in memory; it does not
// read transactions again. The result tells whether a displayed row stands for an item, so false
// can also mean an empty budget.
bool CBudgetPanel::RefreshBudgetList() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) {
    m_list.RemoveAllRows();
    return false;
  }
  // Reloading comes before the host is asked for items, since the pointers gathered below must
  // belong to the new list. Pointers taken before a refresh must not be used after it.
  frame->GetLists().ReloadBudgetItems();
  m_span = GetBudgetSpan(m_transactions, m_period, m_host.get());
  const std::vector<const CBudgetItem*> items = m_host->GetBudgetItems();
  const std::vector<BudgetRow> built = BudgetRows(items, m_transactions, m_period, m_span.months, m_host.get());
  std::vector<int64_t> amounts;
  m_list.m_lineSides.clear();
  // Both vectors get one entry per item, in the order of items and not of the rows: the amount in
  // cents, and 1 for income or 0 for any other type.
  for (const CBudgetItem* item : items) {
    amounts.push_back(AmountToCents(item->Amount));
    m_list.m_lineSides.push_back(item->ItemType == CBudgetItem::kIncome ? 1 : 0);
  }
  std::vector<ReportRow> rows;
  m_rowItemIds.clear();
  // The identifiers are stored at the same index as the report row. If only the middle one of
  // three rows has an item, with identifier 7, m_rowItemIds becomes -1, 7, -1.
  for (const BudgetRow& row : built) {
    rows.push_back(row.report);
    m_rowItemIds.push_back(row.item != nullptr ? row.item->ID : -1);
  }
  m_list.FillReport(rows, amounts);
  bool anyItem = false;
  for (int32_t i = 0; i < m_list.GetDisplayRowCount(); ++i) {
    CReportDisplayEntry* row = static_cast<CReportDisplayEntry*>(m_list.GetRowAt(i));
    // The display position i need not be the row's place in built, so the source is found through
    // m_nReportRow.
    const BudgetRow& source = built[row->m_nReportRow];
    row->m_nImage = source.image;
    if (source.separatorAbove) {
      m_list.AddSeparatorLine(row->m_nRowId, source.separatorColours[0], source.separatorColours[1]);
    }
    anyItem = anyItem || source.item != nullptr;
  }
  m_list.Redraw();
  return anyItem;
}

// Looks only at what is loaded. Unread transactions do not grey the command: CreateBudget checks
// them when it runs, so the user is told the reason.
bool CBudgetPanel::CanCreateBudget() {
  CMainFrame* frame = GetFrame();
  return frame != nullptr && frame->GetLists().GetCategories().GetCount() > 0 && !m_transactions.empty();
}

bool CBudgetPanel::CanUpdateBudget() {
  CMainFrame* frame = GetFrame();
  return frame != nullptr && frame->GetLists().GetBudgetItems().GetCount() > 0 && !m_transactions.empty();
}

// Rows without an item are dropped, as are rows beyond the end of m_rowItemIds. With -1, 7, -1, 9
// stored and rows 0, 1 and 3 selected, the result is 7 and 9.
std::vector<int64_t> CBudgetPanel::SelectedItemIds() {
  std::vector<int64_t> ids;
  for (CReportDisplayEntry* row : m_list.GetSelectedReportRows()) {
    if (row->m_nReportRow < m_rowItemIds.size() && m_rowItemIds[row->m_nReportRow] != -1) {
      ids.push_back(m_rowItemIds[row->m_nReportRow]);
    }
  }
  return ids;
}

bool CBudgetPanel::HasSelectedBudgetItem() { return !SelectedItemIds().empty(); }

// Without a frame the answer is no, so an operation that could not ask does not go ahead.
bool CBudgetPanel::Ask(const char* question, UINT extra) {
  CMainFrame* frame = GetFrame();
  return frame != nullptr &&
         frame->ShowMessageBox(this, CKeelString(question), MB_YESNO | MB_ICONSTOP | extra, false) == IDYES;
}

// Replaces the whole budget: the stored items are deleted and the planned ones added one by one.
// The checks and the question come before the deletion, so refusing or missing data leaves the old
// budget as it was.
bool CBudgetPanel::CreateBudget(bool ask) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || m_transactions.empty() || !TransactionsReadWhole()) return false;
  if (ask && frame->GetLists().GetBudgetItems().GetCount() > 0 &&
      !Ask(StringTableText(IDS_BUDGET_RECREATE_QUESTION).GetNarrowText())) {
    return false;
  }
  CLedgerineDatabaseInterface* db = frame->GetDatabase();
  // Deleting from an empty table reports nothing deleted, which is no failure.
  bool written = db->DeleteAllBudgetItems() || frame->GetLists().GetBudgetItems().GetCount() == 0;
  const std::vector<BudgetPlanItem> plan = PlanBudget(m_transactions, m_period, m_span.months, m_host.get());
  for (const BudgetPlanItem& item : plan) {
    int64_t id = -1;
    // The database call stands before "&& written" so that it runs even after an earlier failure.
    // The other way round, the first failed item would keep the rest from being added.
    written = db->AddBudgetItem(item.categoryId, item.itemType, item.amount, &id) && written;
  }
  // The refresh counts the same span again: the period's transactions stay as loaded.
  RefreshBudgetList();
  // The list has been refreshed by now, so behind the message the user sees what did get written.
  // With ask false a success is not announced.
  if (!written) {
    frame->ShowMessageBox(this, CKeelString("The budget could not be written completely."), MB_OK | MB_ICONERROR, false);
  } else if (ask) {
    ReportCreatedBudget(plan.size());
  }
  return written;
}

// Chooses one of three texts. With no items or no span it names the whole period; otherwise it
// names the earliest and latest dates found. Nine items over five months use the last text, with
// 9, 5 and both dates; over one month the month count is left out. The arguments must match the
// placeholders of each string resource in number, type and order.
void CBudgetPanel::ReportCreatedBudget(size_t items) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  auto date = [](int64_t when) {
    CKeelString text = FormatDate(when, false, false);
    // Copied so that the text outlives the local CKeelString; an empty date becomes an empty
    // string.
    return std::string(text.IsEmpty() ? "" : text.GetNarrowText());
  };
  CKeelString format;
  char text[512] = "";
  if (items == 0 || !m_span.any) {
    format.LoadString(IDS_BUDGET_CREATED_NOTHING);
    KeelFormat(text, sizeof text, format.GetNarrowText(), date(m_period.start).c_str(), date(m_period.end).c_str());
  } else if (m_span.months <= 1) {
    format.LoadString(IDS_BUDGET_CREATED_ONE_MONTH);
    KeelFormat(text, sizeof text, format.GetNarrowText(), (int32_t)items, date(m_span.earliest).c_str(),
               date(m_span.latest).c_str());
  } else {
    format.LoadString(IDS_BUDGET_CREATED);
    KeelFormat(text, sizeof text, format.GetNarrowText(), (int32_t)items, m_span.months,
               date(m_span.earliest).c_str(), date(m_span.latest).c_str());
  }
  frame->ShowMessageBox(this, CKeelString(text), MB_OK | MB_ICONINFORMATION, false);
}

bool CBudgetPanel::UpdateBudget(bool selectedOnly, bool ask) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || frame->GetLists().GetBudgetItems().GetCount() == 0) return false;
  // Taken before the question, so the answer applies to the rows that were selected when the
  // command began.
  const std::vector<int64_t> selected = SelectedItemIds();
  if (selectedOnly && selected.empty()) return false;
  if (!TransactionsReadWhole()) return false;
  if (ask && !Ask(selectedOnly ? "Are you sure you want to update the amounts for the selected budget items to their average amounts?"
                               : "Are you sure you want to update the amounts for each budget item to their average amounts?")) {
    return false;
  }
  bool written = true;
  // Worked out from the same transactions, period and span as the list, so the amounts written
  // agree with what the last refresh was built from.
  const CBudgetAverages averages(m_transactions, m_period, m_span.months, m_host.get());
  for (const CBudgetItem* item : m_host->GetBudgetItems()) {
    if (selectedOnly && std::find(selected.begin(), selected.end(), item->ID) == selected.end()) continue;
    // The test below treats a tiny remainder of floating point arithmetic as zero: 0.000000001 is
    // skipped, while 0.01 or -0.01 is written.
    const double average = averages.Of(*item);
    // An item without an average keeps the amount the user gave it.
    if (average > -1e-8 && average < 1e-8) continue;
    // Only the amount changes; category and type are written back as they are. The call comes
    // before "&& written" so that one failure does not stop the remaining items.
    written = frame->GetDatabase()->UpdateBudgetItem(item->ID, item->CategoryID, item->ItemType, average) && written;
  }
  // Has to wait for the end of the loop, because it reloads the list whose items the loop walks.
  RefreshBudgetList();
  return written;
}

bool CBudgetPanel::DeleteSelectedItems(bool ask) {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> selected = SelectedItemIds();
  if (frame == nullptr || selected.empty()) return false;
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter by habit deletes nothing.
  if (ask && !Ask(StringTableText(IDS_BUDGET_DELETE_QUESTION).GetNarrowText(), MB_DEFBUTTON2)) return false;
  // Two flags because the deletion can succeed in part. If two of three items go and one fails,
  // both are true: the list is refreshed, the message is shown and the result is false.
  bool any = false, failed = false;
  for (int64_t id : selected) {
    if (frame->GetDatabase()->DeleteBudgetItem(id)) {
      any = true;
    } else {
      failed = true;
    }
  }
  if (any) RefreshBudgetList();
  if (failed) {
    frame->ShowMessageBox(this, StringTableText(IDS_BUDGET_DELETE_FAILED),
                          MB_OK | MB_ICONSTOP, false);
  }
  return !failed;
}

// Stricter than EditBudgetItem, which takes the first selected row: with several rows selected the
// command is greyed, while opening a row calls EditBudgetItem directly.
bool CBudgetPanel::CanEditBudgetItem() {
  const std::vector<CReportDisplayEntry*> rows = m_list.GetSelectedReportRows();
  return rows.size() == 1 && rows[0]->m_nReportRow < m_rowItemIds.size() && m_rowItemIds[rows[0]->m_nReportRow] != -1;
}

bool CBudgetPanel::AddBudgetItem() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  CAddBudgetCategoryDialog dialog(&m_list, CAddBudgetCategoryDialog::kAddTitle);
  dialog.m_pFrame = frame;
  dialog.m_pMainFrame = frame;
  dialog.m_bHasPanel = true;
  // A dialog closed with OK but without a category, marked by -1, counts as cancelled.
  if (dialog.DoModal() != IDOK || dialog.GetCategoryId() == -1) return false;
  int64_t id = -1;
  if (!frame->GetDatabase()->AddBudgetItem(dialog.GetCategoryId(), dialog.GetItemType(), dialog.GetAmount(), &id)) {
    return false;
  }
  RefreshBudgetList();
  return true;
}

bool CBudgetPanel::EditBudgetItem() {
  CMainFrame* frame = GetFrame();
  const std::vector<CReportDisplayEntry*> rows = m_list.GetSelectedReportRows();
  if (frame == nullptr || rows.empty() || rows[0]->m_nReportRow >= m_rowItemIds.size()) return false;
  // A row without an item gives -1 here and then matches no candidate, which relies on no stored
  // item having that identifier.
  const int64_t itemId = m_rowItemIds[rows[0]->m_nReportRow];
  const CBudgetItem* item = nullptr;
  for (const CBudgetItem* candidate : m_host->GetBudgetItems()) {
    if (candidate->ID == itemId) item = candidate;
  }
  if (item == nullptr) return false;
  // The dialog reads a copy: the frame's list may be reloaded while it runs.
  CBudgetItem edited;
  edited.ID = item->ID;
  edited.CategoryID = item->CategoryID;
  edited.ItemType = item->ItemType;
  edited.Amount = item->Amount;
  CAddBudgetCategoryDialog dialog(&m_list, CAddBudgetCategoryDialog::kEditTitle);
  dialog.m_pFrame = frame;
  dialog.m_pMainFrame = frame;
  dialog.m_bHasPanel = true;
  dialog.m_pItem = &edited;
  if (dialog.DoModal() != IDOK || dialog.GetCategoryId() == -1) return false;
  // Uses edited.ID and not item->ID: once the dialog has run, item may point into a list that has
  // been reloaded.
  if (!frame->GetDatabase()->UpdateBudgetItem(edited.ID, dialog.GetCategoryId(), dialog.GetItemType(),
                                              dialog.GetAmount())) {
    return false;
  }
  RefreshBudgetList();
  return true;
}

// The entries carry the command numbers that OnReportCommand switches on. Their greying is worked
// out once, as the menu is filled.
void CBudgetPanel::AddContextMenuItems(HMENU menu) {
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, kAddCommand, "Add Category...");
  ::AppendMenuA(menu, MF_STRING | (CanEditBudgetItem() ? 0 : MF_GRAYED), kEditCommand, "Edit Category...");
  ::AppendMenuA(menu, MF_STRING | (HasSelectedBudgetItem() ? 0 : MF_GRAYED), kDeleteCommand, "Delete Category...");
  ::AppendMenuA(menu, MF_STRING | (CanCreateBudget() ? 0 : MF_GRAYED), kCreateCommand, "Create Budget");
  ::AppendMenuA(menu, MF_STRING | (CanUpdateBudget() ? 0 : MF_GRAYED), kUpdateCommand, "Update Budget...");
  ::AppendMenuA(menu, MF_STRING | (HasSelectedBudgetItem() ? 0 : MF_GRAYED), kUpdateSelectedCommand,
                "Update Budget for Selected...");
}

void CBudgetPanel::OnReportCommand(UINT id) {
  switch (id) {
    case kCreateCommand: CreateBudget(true); break;
    case kUpdateCommand: UpdateBudget(false, true); break;
    // Reached from the context menu only; the toolbar's message map has no entry for updating the
    // selection.
    case kUpdateSelectedCommand: UpdateBudget(true, true); break;
    case kDeleteCommand: DeleteSelectedItems(true); break;
    case kAddCommand: AddBudgetItem(); break;
    case kEditCommand: EditBudgetItem(); break;
    default: break;
  }
}

void CBudgetPanel::Layout() {
  // A size message can arrive before Create has made the list window; Create calls Layout itself
  // once the list is there.
  if (!m_list.IsWindowValid()) return;
  // The toolbar takes its place first: the list fills what it leaves.
  RepositionBars();
  RECT paint;
  GetPaintRect(&paint);
  m_nLaidOutTop = paint.top;
  m_list.SetRedraw(FALSE);
  // The height is held at zero or more: in a panel shorter than its toolbar, with top 40 and
  // bottom 30, it would otherwise be -10.
  m_list.MoveWindow(paint.left, paint.top, paint.right - paint.left, std::max(0L, paint.bottom - paint.top), TRUE);
  m_list.SetRedraw(TRUE);
  m_list.Redraw();
  RepositionBars();
}

void CBudgetPanel::OnSize(UINT, int, int) { Layout(); }

void CBudgetPanel::OnPaint() {
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own.
  RECT paint;
  GetPaintRect(&paint);
  // Layout stores the new top, so the next paint finds both equal and the painting does not keep
  // starting new layouts.
  if (paint.top != m_nLaidOutTop) Layout();
}

// Rows, identifiers and transactions go together, so no row is left pointing at an index that has
// been cleared.
void CBudgetPanel::OnClose() {
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  m_rowItemIds.clear();
  FreeTransactions();
  CClientTaskPanelControlBase::OnClose();
}
