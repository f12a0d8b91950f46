/*
 * Runs the main window's client area, a task tree beside one exchangeable panel. A click in the
 * tree reaches ShowPanel, which closes the old panel, sets the frame's current account, makes the
 * new panel by factory or account maker and hands it to Install. Account items carry identifiers
 * that m_accountItems maps to account IDs, and a rebuild clears and assigns them again. After the
 * frame reloads its accounts, RebuildTaskTree brings the tree and the open panel into line with
 * them. Account texts are fitted to the group's width, so Reposition and RebuildAccountItems both
 * format them again.
 */
#include "shell/MainDisplay.h"

#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "platform/framework/Menu.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPPaintManager.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"

namespace {

// Room the item keeps right of the balance text, beyond the tree's item indent.
const int kAccountTextRightGap = 17;
// Between an item's image and its text, as the task panel paints it.
const int kItemTextGap = 5;

}  // namespace

// --- CClientTaskPanelControlBase ---

CMainFrame* CClientTaskPanelControlBase::GetFrame() const { return static_cast<CMainFrame*>(m_pMainFrame); }

// The cast relies on the host being the display, which is what CMainDisplay::Install sets before
// it creates the panel.
CMainDisplay* CClientTaskPanelControlBase::GetDisplay() const { return static_cast<CMainDisplay*>(m_pHost); }

CLedgerineDatabaseInterface* CClientTaskPanelControlBase::GetDatabaseInterface() {
  return GetFrame() != nullptr ? GetFrame()->GetDatabase() : nullptr;
}

COLORREF CClientTaskPanelControlBase::GetBackgroundColor() {
  return m_pHost != nullptr ? m_pHost->GetBackgroundColor() : RGB(255, 255, 255);
}

void CClientTaskPanelControlBase::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  HBRUSH background = ::CreateSolidBrush(GetBackgroundColor());
  ::FillRect(dc, &ps.rcPaint, background);
  ::DeleteObject(background);
  ::EndPaint(m_hWnd, &ps);
}

bool CClientTaskPanelControlBase::FitToParent() {
  if (m_pMainFrame == nullptr || m_pHost == nullptr || !IsWindowValid()) return false;
  RECT r = {};
  m_pHost->GetClientPanelRect(&r);
  // Moved without a repaint; Install redraws the display once the panel is in place and filled.
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  RepositionBars();
  return true;
}

bool CClientTaskPanelControlBase::UpdatePosition() {
  if (m_pHost == nullptr || !IsWindowValid()) return false;
  RECT host = {};
  m_pHost->GetClientPanelRect(&host);
  CRect own;
  GetWindowRect(&own);
  // Only the sizes are compared, because own is in screen coordinates and host is not. A rectangle
  // that moved but kept its size therefore does not lead to a new fit.
  if (own.Width() == host.right - host.left && own.Height() == host.bottom - host.top) return false;
  FitToParent();
  return true;
}

// --- CMainTaskPanel ---

BEGIN_MESSAGE_MAP(CMainTaskPanel, CTaskPanelBase)
  ON_COMMAND(ID_EXPAND_ALL, OnExpandAll)
  ON_COMMAND(ID_COLLAPSE_ALL, OnCollapseAll)
  ON_COMMAND_RANGE(ID_ADD_ACCOUNT, ID_SHOW_ALL_INACTIVE_ACCOUNTS, OnAccountCommand)
END_MESSAGE_MAP()

CMainFrame* CMainTaskPanel::GetFrame() { return static_cast<CMainFrame*>(m_pMainFrame); }

CMainDisplay* CMainTaskPanel::GetDisplay() { return static_cast<CMainDisplay*>(m_pHost); }

// Groups are found by their caption, not by an identifier, so the title must be cut at the line
// break just as BuildGroups cuts it for subgroups.
CTaskPanelGroup* CMainTaskPanel::FindGroupByTitleId(UINT titleId) {
  CKeelString title;
  title.LoadString(titleId);
  return FindGroupByTitle(GetTextBeforeLineBreak(title));
}

// Builds the tree from the layout table. A subgroup looks its parent up among the groups already
// added, so a parent must stand before its children in the table; a group whose parent is not
// found is left out together with its items.
bool CMainTaskPanel::BuildGroups() {
  bool added = false;
  for (const STaskTreeGroup& layout : GetTaskTreeGroups()) {
    CTaskPanelGroup* group = nullptr;
    if (layout.parentTitleId == 0) {
      group = AddGroup((UINT)layout.titleId);
    } else if (CTaskPanelGroup* parent = FindGroupByTitleId((UINT)layout.parentTitleId)) {
      CKeelString title;
      title.LoadString((UINT)layout.titleId);
      group = parent->AddSubGroup(GetTextBeforeLineBreak(title));
    }
    if (group == nullptr) continue;
    added = true;
    for (const STaskTreeItem& item : layout.items) AddItem(group, (UINT)item.id, item.image);
    if (layout.collapsed) group->SetExpanded(false, false);
  }
  LoadItemImages();
  return added;
}

bool CMainTaskPanel::LoadItemImages() {
  CreateImageListFromBitmap(IDB_TASK_TREE_ITEMS, &m_itemImages, 20);
  return m_itemImages.m_hImageList != nullptr;
}

bool CMainTaskPanel::Reposition() {
  if (m_pMainFrame == nullptr || m_pHost == nullptr || !IsWindowValid()) return false;
  RECT r = {};
  m_pHost->GetTaskPanelRect(&r);
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  UpdateScrollBar();
  Redraw();
  // The width for the balances may have changed.
  RefreshAccountTexts();
  return true;
}

bool CMainTaskPanel::OnItemClicked(int itemId) {
  return GetDisplay() != nullptr && GetDisplay()->ShowPanel(itemId);
}

bool CMainTaskPanel::ClearAccountItems() {
  // The selection goes first, since the selected item may be among those removed below.
  ClearSelection();
  if (GetGroupCount() == 0) return false;
  for (int32_t titleId : kAccountGroupTitleIds) {
    CTaskPanelGroup* group = FindGroupByTitleId((UINT)titleId);
    if (group == nullptr) continue;
    group->RemoveAllItems();
    group->RemoveAllSubGroups();
  }
  // The identifiers end with their items; RebuildAccountItems assigns new ones, so an item
  // identifier must not be kept across a rebuild.
  m_accountItems.Clear();
  return true;
}

// Empties the account groups and fills them again in the order given by OrderTreeAccounts.
// Redrawing is off meanwhile, so the half-filled tree is not shown. Items are added with the bare
// name, and RefreshAccountTexts puts the balances in at the end.
bool CMainTaskPanel::RebuildAccountItems() {
  CMainFrame* frame = GetFrame();
  if (IsWindowValid()) SetRedraw(FALSE);
  ClearAccountItems();
  bool added = false;
  if (frame != nullptr) {
    CKeelOptimizedMap& map = frame->GetLists().GetAccounts();
    std::vector<STreeAccount> accounts;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
      const CAccountEntry* account = static_cast<const CAccountEntry*>(v);
      accounts.push_back({account->ID, account->Name, account->AccountType, account->Active});
    }
    // The map keeps the iteration position itself, so the accounts are copied out and the
    // iteration is ended before they are sorted and looked up by ID.
    map.EndIteration();
    for (const STreeAccount& entry : OrderTreeAccounts(accounts)) {
      const CAccountEntry* account = frame->GetAccount(entry.id);
      // The account type serves twice: it selects the group and is also the index of the item's
      // image.
      if (AddAccountItem((UINT)GetAccountGroupTitleId(entry.type), account, entry.type)) added = true;
    }
  }
  if (IsWindowValid()) SetRedraw(TRUE);
  UpdateScrollBar();
  RefreshAccountTexts();
  return added;
}

bool CMainTaskPanel::AddAccountItem(UINT groupTitleId, const CAccountEntry* account, int image) {
  CTaskPanelGroup* group = account != nullptr ? FindGroupByTitleId(groupTitleId) : nullptr;
  if (group == nullptr) return false;
  const int32_t itemId = m_accountItems.Assign(account->ID);
  // The text is set once the layout gives the group its width.
  CKeelString text(account->Name);
  // An account without a name gets a single blank, so that its item is not added with an empty
  // text.
  if (text.IsEmpty()) text = " ";
  if (!group->AddItem(text, itemId, image)) return false;
  group->FindItem(itemId)->m_nHeight = m_layout.m_nImageHeight;
  return true;
}

CTaskPanelItem* CMainTaskPanel::FindAccountItem(int64_t accountId) {
  // Zero means that the account has no item, so it is not passed on to FindItem.
  const int32_t itemId = m_accountItems.GetItemId(accountId);
  return itemId == 0 ? nullptr : FindItem(itemId);
}

// Opens the device context that GetTextWidth measures with, in the tree's font. A call while one
// is open changes nothing and gives true. Whoever opens it must call EndTextMeasure, which gives
// the context back.
bool CMainTaskPanel::BeginTextMeasure() {
  if (m_hMeasureDC != nullptr || !IsWindowValid()) return m_hMeasureDC != nullptr;
  m_hMeasureDC = ::GetDC(m_hWnd);
  if (m_hMeasureDC == nullptr) return false;
  if (m_font.m_hObject != nullptr) m_hMeasureFont = ::SelectObject(m_hMeasureDC, m_font.m_hObject);
  return true;
}

void CMainTaskPanel::EndTextMeasure() {
  if (m_hMeasureDC == nullptr) return;
  // The context's earlier font is selected again before the release, so the tree's font does not
  // stay selected in a context it no longer owns.
  if (m_hMeasureFont != nullptr) ::SelectObject(m_hMeasureDC, m_hMeasureFont);
  ::ReleaseDC(m_hWnd, m_hMeasureDC);
  m_hMeasureDC = nullptr;
  m_hMeasureFont = nullptr;
}

// The selected item is drawn in the tree's own font, not bold, and the hot one is not underlined:
// the account texts are measured in that font, and a bold label would run past its box.
CMainTaskPanel::CMainTaskPanel() {
  m_bBoldSelected = false;
  m_bUnderlineHot = false;
}

// Gives the width in pixels, but 0 outside BeginTextMeasure and EndTextMeasure; every text would
// then seem to fit.
int CMainTaskPanel::GetTextWidth(const CKeelString& text) {
  if (m_hMeasureDC == nullptr) return 0;
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  SIZE size = {};
  if (!::GetTextExtentPoint32A(m_hMeasureDC, narrow, (int)strlen(narrow), &size)) return 0;
  return size.cx;
}

CKeelString CMainTaskPanel::FormatAccountItemText(CTaskPanelGroup* group, const CAccountEntry* account) {
  CMainFrame* frame = GetFrame();
  if (group == nullptr || account == nullptr || frame == nullptr) return CKeelString();
  const CKeelString balance = frame->FormatCurrency(account->CurrentBalance);
  // The item's text starts after its indent and image; the balance ends short of the group's edge.
  const int32_t textIndent = m_layout.m_nItemIndent + m_layout.m_nImageWidth + kItemTextGap;
  // With a group 240 wide, an item indent of 10 and an image width of 20, the text starts at 10 +
  // 20 + 5 = 35 and has 240 - 35 - 17 = 188 pixels for name and balance.
  const int32_t available = group->m_wholeRect.Width() - textIndent - kAccountTextRightGap;
  // The leading :: reaches the free function of the same name; the member would not take these
  // arguments. The callback measures through the open device context, so the caller must have
  // begun the text measure.
  return ::FormatAccountItemText(account->Name, balance, available,
                                 [this](const CKeelString& text) { return (int32_t)GetTextWidth(text); });
}

// Formats the accounts' texts anew for the present group widths. The order matters: the context is
// opened for measuring, the layout then gives the groups their rectangles, and only after that can
// FormatAccountItemText read a valid width. False without a frame or window, or when no text was
// set.
bool CMainTaskPanel::RefreshAccountTexts() {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || !BeginTextMeasure()) return false;
  // The groups' widths come from arranging them, as painting does.
  CalculateLayout();
  m_layout.Arrange(GetContentWidth(), [this](int32_t image) { return CanDrawItemImage(image); });
  bool set = false;
  for (int32_t titleId : kAccountGroupTitleIds) {
    CTaskPanelGroup* group = FindGroupByTitleId((UINT)titleId);
    if (group == nullptr) continue;
    for (int32_t i = 0; i < group->GetItemCount(); ++i) {
      CTaskPanelItem* item = group->GetItem(i);
      int64_t accountId = -1;
      // Items that m_accountItems does not know keep their text.
      if (!m_accountItems.GetAccountId(item->m_nId, &accountId)) continue;
      const CAccountEntry* account = frame->GetAccount(accountId);
      if (account == nullptr) continue;
      item->m_text = FormatAccountItemText(group, account);
      set = true;
    }
  }
  EndTextMeasure();
  if (set) Redraw();
  return set;
}

// Refreshes one item without arranging the whole tree. The balance passed in is not used: the text
// comes from the account in the frame's map, which must hold the new balance before this call.
bool CMainTaskPanel::UpdateAccountBalance(int64_t accountId, double) {
  CMainFrame* frame = GetFrame();
  const CAccountEntry* account = frame != nullptr ? frame->GetAccount(accountId) : nullptr;
  CTaskPanelItem* item = account != nullptr ? FindAccountItem(accountId) : nullptr;
  if (item == nullptr || item->m_pGroup == nullptr) return false;
  SetRedraw(FALSE);
  if (BeginTextMeasure()) {
    item->m_text = FormatAccountItemText(item->m_pGroup, account);
    EndTextMeasure();
  }
  // The group is opened, so the changed balance can be seen even if the user had collapsed it.
  item->m_pGroup->SetExpanded(true, false);
  SetRedraw(TRUE);
  UpdateScrollBar();
  Redraw();
  return true;
}

// Shows the tree's popup menu at the pointer, with its commands enabled by the state of the frame
// and the selected item. The frame's current account, not the item under the pointer, is what the
// account commands act on.
void CMainTaskPanel::OnContextMenu() {
  CMainFrame* frame = GetFrame();
  CMainDisplay* display = GetDisplay();
  if (frame == nullptr || display == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_TASK_TREE_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  auto enable = [popup](UINT id, bool on) {
    ::EnableMenuItem(popup->m_hMenu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(ID_ADD_ACCOUNT, frame->IsDatabaseOpen());
  const bool current = frame->HasCurrentAccount();
  CTaskPanelItem* selected = GetSelectedItem();
  const bool onTask = selected != nullptr && display->IsPanelCommand(selected->m_nId);
  // A current account alone is not enough: while a task item is selected, these three stay grey,
  // so that they do not seem to belong to the task.
  for (UINT id : {ID_EDIT_ACCOUNT, ID_DELETE_ACCOUNT, ID_INACTIVATE_ACCOUNT}) enable(id, current && !onTask);
  enable(ID_SHOW_ALL_INACTIVE_ACCOUNTS, !onTask);
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  const UINT chosen = (UINT)::TrackPopupMenu(popup->m_hMenu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                             cursor.x, cursor.y, 0, m_hWnd, nullptr);
  // TPM_RETURNCMD makes the menu return the choice instead of sending it, with 0 when it was
  // dismissed. Posting it to the tree's own message map lets the command run after this function
  // has ended and the menu object is gone.
  if (chosen != 0) PostMessage(WM_COMMAND, chosen, 0);
}

void CMainTaskPanel::OnExpandAll() { ExpandAll(); }
void CMainTaskPanel::OnCollapseAll() { CollapseAll(); }

void CMainTaskPanel::OnAccountCommand(UINT id) {
  // Only the context menu's account commands reach the tree; the frame's handlers apply the
  // frame's own enabling rules again.
  switch (id) {
    case ID_ADD_ACCOUNT:
    case ID_EDIT_ACCOUNT:
    case ID_DELETE_ACCOUNT:
    case ID_INACTIVATE_ACCOUNT:
    case ID_SHOW_ALL_INACTIVE_ACCOUNTS:
      if (GetFrame() != nullptr) GetFrame()->SendMessage(WM_COMMAND, id, 0);
      break;
    // The message map passes on a whole range of identifiers; one inside it that is not named
    // above is dropped.
    default:
      break;
  }
}

// --- CMainDisplay ---

CMainDisplay::CMainDisplay() {
  m_nCurrentPanelId = -1;
  m_nTaskPanelWidth = 255;
  m_background = RGB(238, 238, 244);
  m_pTaskPanel = &m_tree;
}

CMainDisplay::~CMainDisplay() {
  // Closed here, while m_tree still exists, because closing a panel also redraws the tree.
  CloseClientPanel();
  // m_tree is destroyed after this body but before the base class's destructor runs, so the base
  // must not be left with a pointer to it.
  m_pTaskPanel = nullptr;
}

CMainFrame* CMainDisplay::GetFrame() const { return static_cast<CMainFrame*>(m_pFrame); }

// The frame must have been set before this call. The tree gets its frame and host before its
// window is created, since its positioning and click handling do nothing without them.
bool CMainDisplay::Create(CWnd* parent, UINT id) {
  if (parent == nullptr || m_pFrame == nullptr) return false;
  if (!CTaskPanelControlContainer::Create(parent, id)) return false;
  m_tree.SetMainFrame(m_pFrame);
  m_tree.m_pHost = this;
  if (!m_tree.Create(this, IDC_TASK_TREE)) return false;
  m_tree.LoadSmallImages(IDB_TASK_TREE_GLYPHS);
  XTPSkinManager()->ApplyWindow(m_tree.m_hWnd);
  return true;
}

// The leading :: calls the free function; without it the method would call itself.
bool CMainDisplay::IsPanelCommand(int32_t id) { return ::IsPanelCommand(id); }

// Replaces the panel by the one for a task or account item. The item already shown is refused, and
// CanClosePanel is asked last, before anything is changed, so a refusal leaves the panel, the
// current account and the identifier as they were.
bool CMainDisplay::ShowPanel(int32_t id) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || !m_tree.IsWindowValid() || id == m_nCurrentPanelId || !CanClosePanel()) return false;
  CloseClientPanel();
  // Cleared for every new panel and set again below only for an account item, so a task panel runs
  // without a current account.
  frame->GetLists().SetCurrentAccountId(-1);
  m_nCurrentPanelId = id;
  std::unique_ptr<Panel> panel;
  int64_t accountId = -1;
  if (IsTaskIdentifier(id)) {
    panel = m_factory.Create(id);
  } else if (m_tree.GetAccountOfItem(id, &accountId) && frame->GetAccount(accountId) != nullptr) {
    frame->GetLists().SetCurrentAccountId(accountId);
    if (m_accountPanelMaker) panel = m_accountPanelMaker(accountId);
  }
  if (!panel) return false;
  return Install(std::move(panel), id);
}

// Opens an account's ledger by account ID rather than by item. The account must have an item in
// the tree. Unlike ShowPanel it does not compare with the shown item, so a ledger already open on
// that account is closed and made afresh.
bool CMainDisplay::ShowAccountLedger(int64_t accountId) {
  CMainFrame* frame = GetFrame();
  if (frame == nullptr || !m_tree.IsWindowValid() || frame->GetAccount(accountId) == nullptr) return false;
  const int32_t itemId = m_tree.GetAccountItemId(accountId);
  if (itemId == 0 || m_tree.FindItem(itemId) == nullptr || !CanClosePanel()) return false;
  CloseClientPanel();
  m_nCurrentPanelId = itemId;
  frame->GetLists().SetCurrentAccountId(accountId);
  if (!m_accountPanelMaker) return false;
  std::unique_ptr<Panel> panel = m_accountPanelMaker(accountId);
  if (!panel) return false;
  return Install(std::move(panel), itemId);
}

// Gives the panel its frame and host before creating its window, so that both are available during
// creation. If creation fails, the unique_ptr destroys the panel and m_pCurrentPanel is not
// touched.
bool CMainDisplay::Install(std::unique_ptr<Panel> panel, int32_t itemId) {
  panel->m_pMainFrame = m_pFrame;
  panel->m_pHost = this;
  if (!panel->Create(this)) return false;
  // From here on the display holds the panel by a plain pointer. This must come before
  // RefreshClientPanel, which finds the panel through that pointer.
  m_pCurrentPanel = panel.release();
  m_pCurrentPanel->FitToParent();
  m_tree.SelectItem(itemId);
  m_tree.Redraw();
  RefreshClientPanel();
  Redraw();
  return true;
}

// Closes the panel without asking CanClosePanel, and gives true even when none was open. With the
// identifier at -1, the same item can be clicked open again.
bool CMainDisplay::ResetCurrentPanel() {
  m_nCurrentPanelId = -1;
  CloseClientPanel();
  return true;
}

bool CMainDisplay::CloseClientPanel() {
  if (m_pCurrentPanel == nullptr) return false;
  const bool closed = CTaskPanelControlContainer::CloseClientPanel();
  // The window checks are needed because the destructor comes through here too, when the windows
  // may be gone.
  if (m_tree.IsWindowValid()) m_tree.Redraw();
  if (IsWindowValid()) Redraw();
  return closed;
}

bool CMainDisplay::ClearTaskTreeAccounts() {
  if (!m_tree.IsWindowValid()) return false;
  m_tree.ClearAccountItems();
  m_tree.UpdateScrollBar();
  m_tree.Redraw();
  return true;
}

bool CMainDisplay::RebuildTaskTree() {
  const bool rebuilt = m_tree.RebuildAccountItems();
  // The old identifier belongs to the items just removed; resetting it also lets ShowPanel accept
  // a click on the ledger's new item.
  m_nCurrentPanelId = -1;
  if (Panel* panel = GetCurrentPanel()) {
    const int64_t accountId = panel->GetAccountId();
    CMainFrame* frame = GetFrame();
    if (accountId != -1) {
      const CAccountEntry* account = frame != nullptr ? frame->GetAccount(accountId) : nullptr;
      if (account == nullptr || !account->Active) {
        // The panel is detached before OnAccountsReloaded is called, so it does not look up an
        // account that is gone or inactive.
        panel->SetAccountId(-1);
      } else if (CTaskPanelItem* item = m_tree.FindAccountItem(accountId)) {
        // The ledger stays open on its account, so its new item is marked; a click on it opens
        // the ledger afresh.
        m_tree.SelectItem(item->m_nId);
      }
    }
    panel->OnAccountsReloaded();
  }
  return rebuilt;
}

bool CMainDisplay::RefreshClientPanel() {
  Panel* panel = GetCurrentPanel();
  return panel != nullptr && panel->RefreshData();
}

bool CMainDisplay::UpdateAccountBalance(int64_t accountId, double balance) {
  return m_tree.UpdateAccountBalance(accountId, balance);
}

// True means only that a panel is open: one that shows no account inherits a SetAccountId that
// ignores the call.
bool CMainDisplay::SetLedgerAccount(int64_t accountId) {
  Panel* panel = GetCurrentPanel();
  if (panel == nullptr) return false;
  panel->SetAccountId(accountId);
  return true;
}
