/*
 * Lets the user manage categories and renaming rules in two panels, each a toolbar over a list,
 * with a dialog for one entry. A command from the toolbar, the popup menu or a key ends in OnAdd,
 * OnEdit or OnDelete, which run a dialog or a question, pass the values to the save and delete
 * functions and then call Reload. Reload empties the rows, refreshes the frame's own list, adds a
 * row per entry and calls FinishRows, which settles order and widths. The list points back to its
 * panel to ask what is allowed. Titles, widths key and image id must be set on the list before
 * Create.
 */
#include "accounts/MaintenancePanels.h"

#include <algorithm>
#include <memory>

#include "accounts/LedgerDialogs.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/RenamingRuleEntry.h"
#include "platform/framework/Menu.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/maintenance_resource.h"
#include "resources/resource.h"
#include "shell/FindDialog.h"
#include "shell/MainFrame.h"

namespace {

// Collects identifiers in the order the rows are visited. The cast relies on AddEntryRow being the
// source of the rows, since it creates CMaintenanceDisplayEntry objects; a row of another class in
// this list would be misread.
class CSelectedIds : public CColumnViewSelectionVisitor {
 public:
  bool Visit(CColumnViewControlEntry* row) override {
    ids.push_back(static_cast<CMaintenanceDisplayEntry*>(row)->m_nId);
    return true;
  }
  std::vector<int64_t> ids;
};

// Positions of the submenus inside IDR_LIST_POPUPS, passed to GetSubMenu by OnContextMenu.
// Inserting a popup ahead of them in the resource shifts these numbers.
const int kCategoryPopup = 12;
const int kRulePopup = 13;

}  // namespace

// Copies the map into a vector, so callers can search or loop without holding the map's iteration
// open. GetFirst and GetNext take no cursor, so the position lives in the map itself and
// EndIteration has to close the walk. The entries still belong to the frame's list, so fetch them
// again after a ReloadCategories. Without a frame the result is empty.
std::vector<const CCategoryEntry*> GetFrameCategories(CMainFrame* frame) {
  std::vector<const CCategoryEntry*> out;
  if (frame == nullptr) return out;
  CKeelOptimizedMap& map = frame->GetLists().GetCategories();
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) out.push_back(static_cast<CCategoryEntry*>(v));
  map.EndIteration();
  return out;
}

// Works as GetFrameCategories does, with the same borrowed pointers. The order of the vector is
// the order the map yields, which the rules panel shows unsorted.
std::vector<const CRenamingRuleEntry*> GetFrameRenamingRules(CMainFrame* frame) {
  std::vector<const CRenamingRuleEntry*> out;
  if (frame == nullptr) return out;
  CKeelOptimizedMap& map = frame->GetLists().GetRenamingRules();
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) out.push_back(static_cast<CRenamingRuleEntry*>(v));
  map.EndIteration();
  return out;
}

// ---- the list ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMaintenanceDisplayControl, CColumnViewControl)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMaintenanceDisplayControl::CMaintenanceDisplayControl() {
  m_bMultiSelect = true;
  m_bMultiLine = true;
  m_bImageColumn = true;
}

// Takes one text column per title, so m_titles has to be filled before the list is created.
// AddEntryRow's cells follow the same order.
bool CMaintenanceDisplayControl::InitColumns() {
  for (const CKeelString& title : m_titles) AddColumn(title, kColumnTypeText);
  return true;
}

bool CMaintenanceDisplayControl::InitImageList() {
  // An image id of 0 means the list has no row images, and the bitmap is then not tried. The
  // bitmap is cut into images 16 pixels wide.
  return m_nRowImagesId != 0 && CreateImageListFromBitmap(m_nRowImagesId, &m_rowImages, 16);
}

bool CMaintenanceDisplayControl::OnColumnResized(int column) {
  // The base class runs first because its result tells whether the width really changed; that
  // result is also what the caller gets back.
  const bool changed = CColumnViewControl::OnColumnResized(column);
  // Only a divider the user drags is kept: the list's own layout (its last column sized or
  // stretched when the panel moves) changes widths too, and a mouse button held elsewhere is no
  // drag (a panel opened from the task tree is laid out while the click is still down).
  const bool dragged = GetHeader()->IsTrackingDivider();
  // FinishRows clears m_bWidthsSettled while it applies widths, and m_bAutoSizeBusy marks
  // automatic sizing. Without these tests a computed width could overwrite the one the user chose.
  if (changed && dragged && m_bWidthsSettled && !m_bAutoSizeBusy) SaveColumnWidths();
  return changed;
}

// Both functions go through m_widthsKey, which differs between the two panels and so keeps their
// stored widths apart.
bool CMaintenanceDisplayControl::SaveColumnWidths() { return SaveColumnWidthsUnder(m_pFrame, m_widthsKey); }
bool CMaintenanceDisplayControl::LoadColumnWidths() { return LoadColumnWidthsUnder(m_pFrame, m_widthsKey); }

void CMaintenanceDisplayControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CColumnViewControl::OnKeyDown(key, repeat, flags);
  // The high bit of GetKeyState tells that the key is down. Letter keys arrive as virtual key
  // codes equal to the capital letter, so 'F' and 'W' match whatever the state of Shift or Caps
  // Lock.
  if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0) return;
  if (key == 'F') OnFind();
  if (key == 'W') OnSizeColumnsToData();
}

// This call does not pass through OnPanelCommand, so the CanDelete test has to be made here. The
// panel pointer is null once the panel's destructor has begun.
void CMaintenanceDisplayControl::OnDeleteKey() {
  if (m_pPanel != nullptr && m_pPanel->CanDelete()) m_pPanel->OnDelete();
}

void CMaintenanceDisplayControl::OnRowOpened() {
  if (m_pPanel != nullptr && m_pPanel->CanEdit()) m_pPanel->OnEdit();
}

void CMaintenanceDisplayControl::OnSelectionChanged() {
  // Edit and Delete depend on the number of selected rows, so the buttons are refreshed with each
  // selection change reported here.
  if (m_pPanel != nullptr) m_pPanel->UpdateToolBarState();
}

void CMaintenanceDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr || m_pPanel == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_LIST_POPUPS)) return;
  // The popup belongs to the loaded menu and stays usable while the local menu object lives, which
  // covers the call to TrackPopupMenu below.
  CMenu* popup = menu.GetSubMenu(m_nPopupIndex);
  if (popup == nullptr) return;
  // The popup's items are Add, Edit, a separator and Delete.
  const UINT edit = ::GetMenuItemID(popup->m_hMenu, 1);
  const UINT remove = ::GetMenuItemID(popup->m_hMenu, 3);
  // The items are greyed by hand with the same two tests the toolbar uses, because TPM_NONOTIFY
  // keeps the menu from sending notifications to a window.
  popup->EnableMenuItem(edit, MF_BYCOMMAND | (m_pPanel->CanEdit() ? MF_ENABLED : MF_GRAYED));
  popup->EnableMenuItem(remove, MF_BYCOMMAND | (m_pPanel->CanDelete() ? MF_ENABLED : MF_GRAYED));
  const POINT at = GetContextMenuPoint();
  // TPM_RETURNCMD makes the call return the chosen identifier instead of sending a command, and 0
  // when the menu is dismissed.
  const int chosen = (int)::TrackPopupMenu(popup->m_hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                           at.y, 0, m_hWnd, nullptr);
  // Posting the command lets this handler return and the menu be destroyed before a dialog opens.
  // It arrives in OnPanelCommand like a toolbar click, where the selection is tested again.
  if (chosen != 0) m_pPanel->PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

std::vector<int64_t> CMaintenanceDisplayControl::GetSelectedIds() {
  CSelectedIds visitor;
  ForEachSelectedRow(&visitor);
  return visitor.ids;
}

// Adds one row for the entry with the given id; cells[0] goes to the first column, cells[1] to the
// second. FinishRows must follow once the rows are in, since nothing is measured or sorted here.
void CMaintenanceDisplayControl::AddEntryRow(int64_t id, const std::vector<CKeelString>& cells, int32_t image) {
  auto* row = new CMaintenanceDisplayEntry();
  row->m_nId = id;
  row->m_nImage = image;
  // The list takes over the row when AddRow succeeds. When it fails the row is still ours and is
  // deleted, and the entry is simply not shown.
  if (!AddRow(row)) {
    delete row;
    return;
  }
  for (size_t c = 0; c < cells.size(); ++c) row->SetColumnText((int32_t)c, cells[c]);
}

// Rows are measured and ordered first, then the widths are set, and the scroll bars come last
// because they depend on both.
void CMaintenanceDisplayControl::FinishRows() {
  NoteContentChanged();
  RemeasureAllRows();
  if (m_bKeepAddedOrder) {
    // Passing -1 clears the sort arrow, as no column accounts for the order the rows are in.
    SetHeaderSortArrow(-1);
  } else {
    Sort();
  }
  // While this is false OnColumnResized saves nothing, so neither loading the stored widths nor
  // sizing to the data counts as a choice of the user.
  m_bWidthsSettled = false;
  // Stored widths win. Without them the columns are fitted to their contents and then widened
  // where a title needs more room, as with a list of short names or no rows.
  if (!LoadColumnWidths()) {
    AutoSizeAllColumns();
    WidenColumnsToTitles();
  }
  m_bWidthsSettled = true;
  UpdateScrollBars();
}

void CMaintenanceDisplayControl::OnFind() {
  // With no rows there is nothing to search, so the dialog is not opened.
  if (m_pFrame == nullptr || GetDisplayRowCount() == 0) return;
  CFindDialog find;
  find.m_pMainFrame = m_pFrame;
  find.m_pList = this;
  find.DoModal();
  // The match is marked in the list while the dialog is open; it is cleared afterwards and the
  // rows are redrawn without it.
  ClearFindMatch();
  Redraw();
}

void CMaintenanceDisplayControl::OnSizeColumnsToData() {
  AutoSizeAllColumns();
  // Saved explicitly, because OnColumnResized ignores width changes that do not come from dragging
  // a divider.
  SaveColumnWidths();
  Redraw();
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMaintenancePanel, CClientTaskPanelControlBase)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
  ON_COMMAND_RANGE(ID_ADD_CATEGORY, ID_EDIT_RENAMING_RULE, OnPanelCommand)
  ON_COMMAND_RANGE(ID_HELP, ID_HELP, OnPanelCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_CATEGORY, ID_EDIT_RENAMING_RULE, OnUpdatePanelCommand)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdatePanelCommand)
END_MESSAGE_MAP()

CMaintenancePanel::CMaintenancePanel(const SMaintenanceSetup& setup) : m_setup(setup) { m_list.m_pPanel = this; }

// The back pointer is cleared before the rows go. A selection change reported during the removal
// then finds no panel, instead of calling into one that is being destroyed.
CMaintenancePanel::~CMaintenancePanel() {
  m_list.m_pPanel = nullptr;
  m_list.RemoveAllRows();
}

// Builds the toolbar from m_setup. The three bitmaps pair by index with the states array:
// bitmaps[0] is normal, [1] hot and [2] disabled. Create does not look at the result, so a panel
// whose toolbar fails to load still gets its list.
bool CMaintenancePanel::CreateToolBarAndImages() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  const int states[3] = {CXTPImageManager::imageNormal, CXTPImageManager::imageHot, CXTPImageManager::imageDisabled};
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  for (int i = 0; i < 3; ++i) {
    // A bitmap that cannot be loaded is skipped, and the other states are still registered.
    if (CreateImageListFromBitmap(m_setup.bitmaps[i], &m_toolImages[i], 20))
      images->SetIcons(m_setup.toolbarId, &m_toolImages[i], states[i]);
  }
  CKeelString title;
  title.LoadString(m_setup.toolbarTitleId);
  m_pToolBar = m_pCommandBars->Add(title.GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(m_setup.toolbarId)) return false;
  CXTPControls* controls = m_pToolBar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    CXTPControl* control = controls->GetAt(i);
    // The buttons other than Help get their captions from the resource texts of their command
    // identifiers.
    if (control->GetID() != ID_HELP) SetCommandControlTextFromResource((uint32_t)control->GetID(), control);
  }
  return true;
}

bool CMaintenancePanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  CreateToolBarAndImages();
  // The frame is handed to the list before its window is made and before Reload, whose FinishRows
  // loads the column widths through m_pFrame.
  m_list.m_pFrame = frame;
  m_list.m_pMainFrame = frame;
  m_list.Create(this);
  // Set once the list exists, which lets RefreshData through from here on. Reload is called here
  // and not in the constructor, since it is pure virtual in this class.
  m_bCreated = true;
  Reload();
  Layout();
  UpdateToolBarState();
  return true;
}

bool CMaintenancePanel::RefreshData() { return m_bCreated && Reload(); }

// Places the list under the toolbar. It may be called by a size message before the list window
// exists, and then does nothing.
void CMaintenancePanel::Layout() {
  if (!IsWindowValid() || !m_list.IsWindowValid()) return;
  RECT area;
  GetClientRect(&area);
  m_toolFit.Fit(m_pToolBar, area.right - area.left);
  RepositionBars();
  if (m_pToolBar != nullptr && m_pToolBar->m_hWnd != nullptr) {
    RECT bar;
    m_pToolBar->GetWindowRect(&bar);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&bar, 2);
    // The bar counts when it sits at the top edge, with two pixels of tolerance. A bar from 0 to
    // 28 makes the list start at 28; a bar whose top is at 100 leaves the list starting at 0.
    if (bar.bottom > area.top && bar.top <= area.top + 2) area.top = bar.bottom;
  }
  // Remembered for OnPaint, which compares it with the toolbar's present lower edge.
  m_nLaidOutTop = area.top;
  m_list.MoveWindow(area.left, area.top, area.right - area.left, std::max(0L, area.bottom - area.top), TRUE);
  m_list.UpdateScrollBars();
}

void CMaintenancePanel::OnSize(UINT, int, int) { Layout(); }

// Works out the top of the list by the same rule as Layout, and the two must stay alike. If Layout
// ran while the bar had no height it stored 0; once the bar ends at 28, this paint calls Layout,
// which stores 28, and the next paint finds them equal. With different rules each paint could
// start another layout.
void CMaintenancePanel::OnPaint() {
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own.
  RECT client;
  GetClientRect(&client);
  LONG top = client.top;
  if (m_pToolBar != nullptr && m_pToolBar->m_hWnd != nullptr) {
    RECT bar;
    m_pToolBar->GetWindowRect(&bar);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&bar, 2);
    if (bar.bottom > top && bar.top <= top + 2) top = bar.bottom;
  }
  if (top != m_nLaidOutTop) Layout();
}

void CMaintenancePanel::OnClose() {
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  CClientTaskPanelControlBase::OnClose();
}

bool CMaintenancePanel::UpdateToolBarState() {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return true;
}

LRESULT CMaintenancePanel::OnKickIdleMessage(WPARAM, LPARAM) {
  UpdateToolBarState();
  return 0;
}

// Edit and Delete are tested again because a command posted by the popup menu arrives later, when
// the selection may have changed. Identifiers in the mapped range that belong to the other panel
// match no branch and do nothing.
void CMaintenancePanel::OnPanelCommand(UINT id) {
  if (id == m_setup.addId) {
    OnAdd();
  } else if (id == m_setup.editId) {
    if (CanEdit()) OnEdit();
  } else if (id == m_setup.deleteId) {
    if (CanDelete()) OnDelete();
  } else if (id == ID_HELP) {
    if (CMainFrame* frame = GetFrame()) frame->ShowHelp(m_setup.helpTopic);
  }
  UpdateToolBarState();
}

void CMaintenancePanel::OnUpdatePanelCommand(CCmdUI* ui) {
  if (ui->m_nID == m_setup.addId || ui->m_nID == ID_HELP) {
    ui->Enable(TRUE);
  } else if (ui->m_nID == m_setup.editId) {
    ui->Enable(CanEdit());
  } else if (ui->m_nID == m_setup.deleteId) {
    ui->Enable(CanDelete());
  } else {
    ui->Enable(FALSE);
  }
}

// Without a frame the question cannot be asked and counts as No, so nothing is deleted.
bool CMaintenancePanel::Confirm(const char* question) {
  CMainFrame* frame = GetFrame();
  return frame != nullptr &&
         frame->ShowMessageBox(this, CKeelString(question), MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, false) == IDYES;
}

void CMaintenancePanel::ShowStop(const CKeelString& text) {
  if (CMainFrame* frame = GetFrame()) frame->ShowMessageBox(this, text, MB_OK | MB_ICONSTOP, false);
}

// ---- categories --------------------------------------------------------------------------------

CCategoryManagementPanel::CCategoryManagementPanel()
    : CMaintenancePanel({IDS_CATEGORY_TOOLBAR,
                         IDR_CATEGORY_TOOLBAR,
                         {IDB_CATEGORY_TOOLBAR, IDB_CATEGORY_TOOLBAR_HOT, IDB_CATEGORY_TOOLBAR_DISABLED},
                         ID_ADD_CATEGORY,
                         ID_EDIT_CATEGORY,
                         ID_DELETE_CATEGORY,
                         1021}) {
  // The constructor fills these before a window exists; InitColumns, InitImageList and
  // OnContextMenu read them later.
  m_list.m_widthsKey = "CategoryManagement";
  m_list.m_titles = {StringTableText(IDS_CATEGORY_COLUMN)};
  m_list.m_nRowImagesId = IDB_CATEGORY_ROWS;
  m_list.m_nPopupIndex = kCategoryPopup;
}

// Rows are removed first, then the frame's list is refreshed, so no row shows an entry that the
// refresh drops. Drawing is switched off while rows are added, and both SetRedraw calls must stay
// paired or the list would remain blank. The final Redraw shows the result in one step.
bool CCategoryManagementPanel::Reload() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || !m_list.IsWindowValid()) return false;
  m_list.RemoveAllRows();
  frame->GetLists().ReloadCategories();
  m_list.SetRedraw(FALSE);
  for (const CCategoryEntry* category : GetFrameCategories(frame))
    m_list.AddEntryRow(category->ID, {category->Name}, GetCategoryRowStyle(*category));
  m_list.FinishRows();
  m_list.SetRedraw(TRUE);
  m_list.Redraw();
  UpdateToolBarState();
  return true;
}

void CCategoryManagementPanel::OnAdd() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  CAddCategoryDialog dialog(this, frame, -1);
  // An empty name is treated like Cancel, although the dialog itself accepts it and ends with
  // IDOK.
  if (dialog.DoModal() != IDOK || dialog.m_name.IsEmpty()) return;
  // The null pointer marks a new category, where OnEdit passes the entry being changed.
  SaveCategory(frame->GetDatabase(), GetFrameCategories(frame), nullptr, dialog.m_name, dialog.m_flags);
  Reload();
}

void CCategoryManagementPanel::OnEdit() {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> ids = m_list.GetSelectedIds();
  if (frame == nullptr || ids.empty()) return;
  // The commands call this with one row selected, so the first identifier is the one meant.
  const int64_t id = ids.front();
  CAddCategoryDialog dialog(this, frame, id);
  if (dialog.DoModal() != IDOK || dialog.m_name.IsEmpty()) return;
  // Looked up by identifier after the dialog has closed, so no entry pointer is held while it is
  // open. An entry that has gone by then ends the edit quietly.
  const CCategoryEntry* edited = frame->GetCategory(id);
  if (edited == nullptr) return;
  const SaveOutcome outcome =
      SaveCategory(frame->GetDatabase(), GetFrameCategories(frame), edited, dialog.m_name, dialog.m_flags);
  // The list is rebuilt when the save reports a rewrite; with another outcome the rows and the
  // selection stay as they are.
  if (outcome == kSaveRewritten) Reload();
}

void CCategoryManagementPanel::OnDelete() {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> ids = m_list.GetSelectedIds();
  if (frame == nullptr || ids.empty()) return;
  if (!Confirm(StringTableText(IDS_DELETE_CATEGORIES_QUESTION).GetNarrowText())) return;
  const SDeleteOutcome outcome = DeleteCategories(frame->GetDatabase(), ids);
  // The two answers are independent: the list can be refreshed and a failure still be reported.
  // The refresh comes first, so the rows behind the message are already current.
  if (outcome.Reload()) Reload();
  if (outcome.ReportFailure()) ShowStop(StringTableText(IDS_DELETE_CATEGORIES_FAILED));
}

// ---- renaming rules ----------------------------------------------------------------------------

CRenamingRulesManagementPanel::CRenamingRulesManagementPanel()
    : CMaintenancePanel({IDS_RULE_TOOLBAR,
                         IDR_RULE_TOOLBAR,
                         {IDB_RULE_TOOLBAR, IDB_RULE_TOOLBAR_HOT, IDB_RULE_TOOLBAR_DISABLED},
                         ID_ADD_RENAMING_RULE,
                         ID_EDIT_RENAMING_RULE,
                         ID_DELETE_RENAMING_RULE,
                         1023}) {
  m_list.m_widthsKey = "RenamingRulesManagement";
  m_list.m_titles = {StringTableText(IDS_RULE_SEARCH_TEXT), StringTableText(IDS_RULE_REPLACE_TEXT)};
  m_list.m_nRowImagesId = IDB_RULE_ROWS;
  m_list.m_nPopupIndex = kRulePopup;
  // Makes FinishRows leave out the sort, since the sequence of the rules carries meaning.
  m_list.m_bKeepAddedOrder = true;
}

bool CRenamingRulesManagementPanel::Reload() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || !m_list.IsWindowValid()) return false;
  m_list.RemoveAllRows();
  frame->GetLists().ReloadRenamingRules();
  m_list.SetRedraw(FALSE);
  for (const CRenamingRuleEntry* rule : GetFrameRenamingRules(frame))
    m_list.AddEntryRow(rule->ID, {rule->SearchText, rule->ReplaceText}, 1);
  m_list.FinishRows();
  m_list.SetRedraw(TRUE);
  m_list.Redraw();
  UpdateToolBarState();
  return true;
}

void CRenamingRulesManagementPanel::OnAdd() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return;
  CAddRenamingRuleDialog dialog(this, frame, -1);
  // The search text is required, but an empty replacement is accepted and passed on to the save.
  if (dialog.DoModal() != IDOK || dialog.m_searchText.IsEmpty()) return;
  SaveRenamingRule(frame->GetDatabase(), GetFrameRenamingRules(frame), nullptr, dialog.m_searchText,
                   dialog.m_replaceText);
  Reload();
}

void CRenamingRulesManagementPanel::OnEdit() {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> ids = m_list.GetSelectedIds();
  if (frame == nullptr || ids.empty()) return;
  const int64_t id = ids.front();
  CAddRenamingRuleDialog dialog(this, frame, id);
  if (dialog.DoModal() != IDOK || dialog.m_searchText.IsEmpty()) return;
  // One snapshot, taken after the dialog, serves both to find the edited rule and as the list
  // given to SaveRenamingRule, so the edited pointer is a member of that list.
  const std::vector<const CRenamingRuleEntry*> rules = GetFrameRenamingRules(frame);
  const CRenamingRuleEntry* edited = nullptr;
  for (const CRenamingRuleEntry* rule : rules) {
    if (rule->ID == id) edited = rule;
  }
  if (edited == nullptr) return;
  if (SaveRenamingRule(frame->GetDatabase(), rules, edited, dialog.m_searchText, dialog.m_replaceText) == kSaveRewritten)
    Reload();
}

void CRenamingRulesManagementPanel::OnDelete() {
  CMainFrame* frame = GetFrame();
  const std::vector<int64_t> ids = m_list.GetSelectedIds();
  if (frame == nullptr || ids.empty()) return;
  if (!Confirm(StringTableText(IDS_DELETE_RULES_QUESTION).GetNarrowText())) return;
  const SDeleteOutcome outcome = DeleteRenamingRules(frame->GetDatabase(), ids);
  if (outcome.Reload()) Reload();
  if (outcome.ReportFailure()) ShowStop(StringTableText(IDS_DELETE_RULES_FAILED));
}

// ---- the dialogs -------------------------------------------------------------------------------

namespace {

// Ties a check box to the flag it shows through a pointer to member. OnInitDialog writes the boxes
// from this table and OnOK reads them back; a new flag needs an entry here and a line copying it
// from the category in OnInitDialog.
struct SFlagBox {
  UINT id;
  bool SCategoryFlags::*flag;
};
const SFlagBox kFlagBoxes[] = {
    {IDC_CATEGORY_INCOME, &SCategoryFlags::includeIncome},   {IDC_CATEGORY_WORTH, &SCategoryFlags::includeWorth},
    {IDC_CATEGORY_INVESTMENT, &SCategoryFlags::includeInvestment},
    {IDC_CATEGORY_PAYEE, &SCategoryFlags::includePayee},    {IDC_CATEGORY_TOTAL, &SCategoryFlags::includeTotal},
    {IDC_CATEGORY_BUDGET, &SCategoryFlags::includeBudget},  {IDC_CATEGORY_REPORTS, &SCategoryFlags::includeReports},
};

// Keeps OK and Cancel from being pressed again while OnOK works. They must be enabled again on the
// paths that leave the dialog open.
void EnableEnds(CWnd* dialog, bool enable) {
  for (int id : {IDOK, IDCANCEL}) {
    if (CWnd* button = dialog->GetDlgItem(id)) button->EnableWindow(enable);
  }
}

}  // namespace

CAddCategoryDialog::CAddCategoryDialog(CWnd* parent, CMainFrame* frame, int64_t editedId)
    : CLedgerineNonResizableDialog(IDD_ADD_CATEGORY, parent), m_pFrame(frame), m_nEditedId(editedId) {}

BOOL CAddCategoryDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  // Name and flags start from their defaults, and an edited category overwrites them. If the
  // identifier is no longer found, the fields keep those defaults.
  m_name = CKeelString();
  m_flags = SCategoryFlags();
  if (m_nEditedId >= 0 && m_pFrame != nullptr) {
    if (const CCategoryEntry* category = m_pFrame->GetCategory(m_nEditedId)) {
      m_name = category->Name;
      m_flags.includeIncome = category->IncludeIncome;
      m_flags.includeWorth = category->IncludeWorth;
      m_flags.includeInvestment = category->IncludeInvestment;
      m_flags.includePayee = category->IncludePayee;
      m_flags.includeTotal = category->IncludeTotal;
      m_flags.includeBudget = category->IncludeBudget;
      m_flags.includeReports = category->IncludeReports;
    }
  }
  WriteItemText(m_hWnd, IDC_CATEGORY_NAME, m_name);
  for (const SFlagBox& box : kFlagBoxes) CheckDlgButton(box.id, m_flags.*box.flag ? BST_CHECKED : BST_UNCHECKED);
  ::SetWindowTextA(m_hWnd, StringTableText(m_nEditedId >= 0 ? IDS_EDIT_CATEGORY_TITLE : IDS_ADD_CATEGORY_TITLE).GetNarrowText());
  return TRUE;
}

void CAddCategoryDialog::OnOK() {
  EnableEnds(this, false);
  m_name = ReadItemText(m_hWnd, IDC_CATEGORY_NAME);
  for (const SFlagBox& box : kFlagBoxes) m_flags.*box.flag = IsDlgButtonChecked(box.id) == BST_CHECKED;
  // The check for a taken name is made for an edit. A new category skips it, as does an empty
  // name, which the panel discards after IDOK.
  if (m_nEditedId >= 0 && !m_name.IsEmpty()) {
    const CCategoryEntry* existing = FindCategoryByName(GetFrameCategories(m_pFrame), m_name);
    // A category may keep its own name: editing entry 7 and finding entry 7 passes, while finding
    // entry 3 shows the message and keeps the dialog open.
    if (existing != nullptr && existing->ID != m_nEditedId) {
      if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, BuildDuplicateCategoryMessage(m_name, StringTableText(IDS_CATEGORY_EXISTS).GetNarrowText()), MB_OK | MB_ICONSTOP, false);
      EnableEnds(this, true);
      return;
    }
  }
  EndDialog(IDOK);
}

void CAddCategoryDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_nEditedId >= 0 ? 1038 : 1037);
}

CAddRenamingRuleDialog::CAddRenamingRuleDialog(CWnd* parent, CMainFrame* frame, int64_t editedId)
    : CLedgerineNonResizableDialog(IDD_ADD_RENAMING_RULE, parent), m_pFrame(frame), m_nEditedId(editedId) {}

BOOL CAddRenamingRuleDialog::OnInitDialog() {
  m_pMainFrame = m_pFrame;
  CLedgerineNonResizableDialog::OnInitDialog();
  m_searchText = CKeelString();
  m_replaceText = CKeelString();
  if (m_nEditedId >= 0) {
    for (const CRenamingRuleEntry* rule : GetFrameRenamingRules(m_pFrame)) {
      if (rule->ID != m_nEditedId) continue;
      m_searchText = rule->SearchText;
      m_replaceText = rule->ReplaceText;
    }
  }
  WriteItemText(m_hWnd, IDC_RULE_SEARCH_TEXT, m_searchText);
  WriteItemText(m_hWnd, IDC_RULE_REPLACE_TEXT, m_replaceText);
  ::SetWindowTextA(m_hWnd, StringTableText(m_nEditedId >= 0 ? IDS_EDIT_RULE_TITLE : IDS_ADD_RULE_TITLE).GetNarrowText());
  return TRUE;
}

void CAddRenamingRuleDialog::OnOK() {
  EnableEnds(this, false);
  m_searchText = ReadItemText(m_hWnd, IDC_RULE_SEARCH_TEXT);
  m_replaceText = ReadItemText(m_hWnd, IDC_RULE_REPLACE_TEXT);
  // Follows the category dialog: an edited rule may keep its search text, but may not take that of
  // a rule with another identifier. The replacement text is not compared.
  if (m_nEditedId >= 0 && !m_searchText.IsEmpty()) {
    const CRenamingRuleEntry* existing = FindRuleBySearchText(GetFrameRenamingRules(m_pFrame), m_searchText);
    if (existing != nullptr && existing->ID != m_nEditedId) {
      if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, BuildDuplicateRuleMessage(m_searchText, StringTableText(IDS_RULE_EXISTS).GetNarrowText()), MB_OK | MB_ICONSTOP, false);
      EnableEnds(this, true);
      return;
    }
  }
  EndDialog(IDOK);
}

void CAddRenamingRuleDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_nEditedId >= 0 ? 1040 : 1039);
}

// Registers a maker for each task number. The panel is constructed when the factory runs the
// lambda, not here.
void RegisterMaintenancePanels(CMainDisplay& display) {
  display.GetPanelFactory().Register(4057, [] { return std::make_unique<CCategoryManagementPanel>(); });
  display.GetPanelFactory().Register(4061, [] { return std::make_unique<CRenamingRulesManagementPanel>(); });
}
