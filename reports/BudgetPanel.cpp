#include "reports/BudgetPanel.h"

#include <algorithm>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/ledger_resource.h"
#include "shell/MainFrame.h"

namespace {
std::vector<SReportColumn> BudgetColumns() {
  return {{"Category", kColumnTypeText}, {"Type", kColumnTypeText}, {"Monthly Average", kColumnTypeNumber},
          {"Budget Amount", kColumnTypeNumber}};
}
}  // namespace

BEGIN_MESSAGE_MAP(CBudgetPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBudgetPanel::CBudgetPanel() : m_list("BudgetManagement", BudgetColumns()) {
  m_list.m_bFixedOrder = true;
  m_list.m_bStoreSizedWidths = false;
  m_list.m_nImageBitmap = IDB_LEDGER_ROW_IMAGES;
}

CBudgetPanel::~CBudgetPanel() { FreeTransactions(); }

void CBudgetPanel::FreeTransactions() {
  for (CTransactionEntry* t : m_transactions) delete t;
  m_transactions.clear();
}

bool CBudgetPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  m_list.SetMainFrame(frame);
  m_list.SetOwner(this);
  m_list.Create(this);
  LoadBudgetTransactions();
  RefreshBudgetList();
  OnSize(0, 0, 0);
  return true;
}

bool CBudgetPanel::LoadBudgetTransactions() {
  FreeTransactions();
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || frame->GetDatabase() == nullptr) return false;
  CLedgerineDatabaseInterface* db = frame->GetDatabase();
  int64_t latest = 0;
  const bool hasLatest = db->GetLatestTransactionDate(&latest);
  m_period = GetBudgetPeriod(hasLatest, latest, GetCurrentFileTime());
  for (const CAccountEntry* account : m_host->GetAccounts()) {
    if (!account->Active) continue;
    CKeelOptimizedMap loaded;
    db->LoadAccountTransactionsInRange(account->ID, &loaded, m_period.start, m_period.end);
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
      m_transactions.push_back(static_cast<CTransactionEntry*>(v));
    }
    loaded.EndIteration();
  }
  return !m_transactions.empty();
}

bool CBudgetPanel::RefreshBudgetList() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) {
    m_list.RemoveAllRows();
    return false;
  }
  frame->GetLists().ReloadBudgetItems();
  m_nMonths = CountBudgetMonths(m_transactions, m_period, m_host.get());
  const std::vector<BudgetRow> built =
      BudgetRows(m_host->GetBudgetItems(), m_transactions, m_period, m_nMonths, m_host.get());
  std::vector<ReportRow> rows;
  m_rowItemIds.clear();
  for (const BudgetRow& row : built) {
    rows.push_back(row.report);
    m_rowItemIds.push_back(row.item != nullptr ? row.item->ID : -1);
  }
  m_list.FillReport(rows, {});
  bool anyItem = false;
  for (int32_t i = 0; i < m_list.GetDisplayRowCount(); ++i) {
    CReportDisplayEntry* row = static_cast<CReportDisplayEntry*>(m_list.GetRowAt(i));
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

bool CBudgetPanel::CanCreateBudget() {
  CMainFrame* frame = GetFrame();
  return frame != nullptr && frame->GetLists().GetCategories().GetCount() > 0 && !m_transactions.empty();
}

bool CBudgetPanel::CanUpdateBudget() {
  CMainFrame* frame = GetFrame();
  return frame != nullptr && frame->GetLists().GetBudgetItems().GetCount() > 0 && !m_transactions.empty();
}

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

bool CBudgetPanel::Ask(const char* question) {
  CMainFrame* frame = GetFrame();
  return frame != nullptr && frame->ShowMessageBox(this, CKeelString(question), MB_YESNO | MB_ICONSTOP, false) == IDYES;
}

bool CBudgetPanel::CreateBudget(bool ask) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || m_transactions.empty()) return false;
  if (ask && frame->GetLists().GetBudgetItems().GetCount() > 0 &&
      !Ask("There are currently budget categories defined.\n\nAre you sure you want to recreate the budget?")) {
    return false;
  }
  CLedgerineDatabaseInterface* db = frame->GetDatabase();
  // Deleting from an empty table reports nothing deleted, which is no failure.
  bool written = db->DeleteAllBudgetItems() || frame->GetLists().GetBudgetItems().GetCount() == 0;
  for (const BudgetPlanItem& item : PlanBudget(m_transactions, m_period, m_nMonths, m_host.get())) {
    int64_t id = -1;
    written = db->AddBudgetItem(item.categoryId, item.itemType, item.amount, &id) && written;
  }
  RefreshBudgetList();
  if (!written) frame->ShowMessageBox(this, CKeelString("The budget could not be written completely."), MB_OK | MB_ICONERROR, false);
  return written;
}

bool CBudgetPanel::UpdateBudget(bool selectedOnly, bool ask) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || frame->GetLists().GetBudgetItems().GetCount() == 0) return false;
  const std::vector<int64_t> selected = SelectedItemIds();
  if (selectedOnly && selected.empty()) return false;
  if (ask && !Ask(selectedOnly ? "Are you sure you want to update the amounts for the selected budget items to their average amounts?"
                               : "Are you sure you want to update the amounts for each budget item to their average amounts?")) {
    return false;
  }
  bool written = true;
  for (const CBudgetItem* item : m_host->GetBudgetItems()) {
    if (selectedOnly && std::find(selected.begin(), selected.end(), item->ID) == selected.end()) continue;
    const double average = GetMonthlyAverage(*item, m_transactions, m_period, m_nMonths, m_host.get());
    // An item without an average keeps the amount the user gave it.
    if (average > -1e-8 && average < 1e-8) continue;
    written = frame->GetDatabase()->UpdateBudgetItem(item->ID, item->CategoryID, item->ItemType, average) && written;
  }
  RefreshBudgetList();
  return written;
}

bool CBudgetPanel::DeleteSelectedItems(bool ask) {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> selected = SelectedItemIds();
  if (frame == nullptr || selected.empty()) return false;
  if (ask && !Ask("Are you sure you want to delete the selected budget items?")) return false;
  bool written = true;
  for (int64_t id : selected) written = frame->GetDatabase()->DeleteBudgetItem(id) && written;
  RefreshBudgetList();
  return written;
}

void CBudgetPanel::AddContextMenuItems(HMENU menu) {
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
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
    case kUpdateSelectedCommand: UpdateBudget(true, true); break;
    case kDeleteCommand: DeleteSelectedItems(true); break;
    default: break;
  }
}

void CBudgetPanel::OnSize(UINT, int, int) {
  if (!m_list.IsWindowValid()) return;
  RECT paint;
  GetPaintRect(&paint);
  m_list.MoveWindow(paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top, TRUE);
}

void CBudgetPanel::OnClose() {
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  m_rowItemIds.clear();
  FreeTransactions();
  CClientTaskPanelControlBase::OnClose();
}
