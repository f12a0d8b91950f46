/*
 * Builds one account's ledger view: a toolbar, a transaction list, a splitter and a pane of
 * scheduled transactions, all children of one panel. The frame has to be known before CreatePanel
 * runs, because without it the children are never created. SetAccountId gives the list and the
 * pane the same identifier, and RefreshData then fills both. Resizing, a moved splitter and a
 * toolbar that gets its height late all end in Layout, which places the panes around the
 * splitter's rectangle. Toolbar commands and most of their enabling rules are handed to the list.
 */
#include "accounts/AccountLedgerPanel.h"

#include <algorithm>
#include <memory>

#include "accounts/CheckLayoutPanel.h"
#include "accounts/core/LedgerCommands.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/TransactionEntry.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAccountLedgerPanel, CClientTaskPanelControlBase)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_SPLITTER_MOVED, OnSplitterMoved)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
  ON_COMMAND_RANGE(ID_ADD_TRANSACTION, ID_TRANSFER_FUNDS, OnToolbarCommand)
  ON_COMMAND(ID_HELP, OnHelpCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ADD_TRANSACTION, ID_TRANSFER_FUNDS, OnUpdateCommand)
  ON_UPDATE_COMMAND_UI(ID_HELP, OnUpdateCommand)
END_MESSAGE_MAP()

CAccountLedgerPanel::CAccountLedgerPanel() {
  m_splitter.m_nOrientation = kSplitterHorizontal;
  m_splitter.m_nCursorId = IDC_LEDGER_SPLITTER_CURSOR;
}

// The contents go before the windows. Each window is checked first, because CreatePanel without a
// frame leaves a panel whose children were never created.
CAccountLedgerPanel::~CAccountLedgerPanel() {
  m_list.RemoveAllRows();
  m_list.RemoveAllColumns();
  m_pane.Clear();
  if (m_splitter.IsWindowValid()) m_splitter.DestroyWindow();
  if (m_pane.IsWindowValid()) m_pane.DestroyWindow();
  if (m_list.IsWindowValid()) m_list.DestroyWindow();
}

// Keeps the base class's pointer and the panel's own typed one equal; Create reads the frame back
// from the base's pointer.
void CAccountLedgerPanel::SetMainFrame(CMainFrame* frame) {
  m_pFrame = frame;
  m_pMainFrame = frame;
}

// Empty when there is no frame or the account is gone. SaveSplitterPosition relies on this to
// avoid storing a position that belongs to no account.
CKeelString CAccountLedgerPanel::GetSplitterKey() const {
  CAccountEntry* account = m_pFrame != nullptr ? m_pFrame->GetAccount(m_nAccountId) : nullptr;
  if (account == nullptr) return CKeelString();
  return BuildSplitterKey(account->AccountType, account->Name);
}

// Returns false when the bar cannot be added or loaded. CreatePanel goes on regardless, and the
// panes then share the area without a toolbar. The image lists are handed over by pointer, so they
// are members that live as long as the panel.
bool CAccountLedgerPanel::CreateToolBarAndImages() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_ACCOUNT_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_ACCOUNT_TOOLBAR, &m_toolImages[2], CXTPImageManager::imageDisabled);
  CKeelString title;
  title.LoadString(IDS_ACCOUNT_TOOLBAR);
  m_pToolBar = m_pCommandBars->Add(title.GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(IDR_ACCOUNT_TOOLBAR)) return false;
  CXTPControls* controls = m_pToolBar->GetControls();
  // A button's caption comes from the string whose identifier equals its command. Import is the
  // exception with a string of its own, and the help button keeps the text it was loaded with.
  for (int i = 0; i < controls->GetCount(); ++i) {
    CXTPControl* control = controls->GetAt(i);
    const uint32_t id = (uint32_t)control->GetID();
    if (id == ID_IMPORT_QFX) {
      SetCommandControlTextFromResource(IDS_TOOLBAR_IMPORT_QFX, control);
    } else if (id != ID_HELP) {
      SetCommandControlTextFromResource(id, control);
    }
  }
  return true;
}

void RegisterLedgerPanels(CMainDisplay& display) {
  RegisterCheckPrintingPanel(display);
  display.SetAccountPanelMaker([](int64_t accountId) -> std::unique_ptr<CClientTaskPanelControlBase> {
    auto panel = std::make_unique<CAccountLedgerPanel>();
    panel->SetAccountId(accountId);
    return panel;
  });
}

// Only passes the identifier on; loading the account's data is left to RefreshData. The window
// checks are needed because the panel maker calls this before any window exists.
void CAccountLedgerPanel::SetAccountId(int64_t id) {
  m_nAccountId = id;
  m_list.SetAccountId(id);
  m_pane.SetAccountId(id);
  if (id == -1) {
    m_list.RemoveAllRows();
    m_list.ClearTransactions();
    m_pane.Clear();
    if (m_list.IsWindowValid()) m_list.Redraw();
    if (m_pane.IsWindowValid()) m_pane.Redraw();
  }
}

// The base's m_pMainFrame must be set before this call, since it is the only source of the frame
// here.
bool CAccountLedgerPanel::Create(CWnd* parent) {
  SetMainFrame(static_cast<CMainFrame*>(m_pMainFrame));
  return CreatePanel(parent, 265);
}

bool CAccountLedgerPanel::CreatePanel(CWnd* parent, UINT id) {
  if (!CreateControl(parent, id)) return false;
  SetBorder(false);
  // A bare window without a frame still counts as created. Layout and RefreshData test m_pFrame
  // for this case and do nothing.
  if (m_pFrame == nullptr) return true;
  CreateToolBarAndImages();
  m_splitter.Create(this, kSplitterId);
  // Frame, owner and account are set before the list's window is created, so that messages
  // arriving during creation already find them. The pane below follows the same order.
  m_list.SetMainFrame(m_pFrame);
  m_list.SetOwner(this);
  m_list.SetAccountId(m_nAccountId);
  m_list.Create(this);
  m_pane.SetMainFrame(m_pFrame);
  m_pane.SetLedgerPanel(this);
  m_pane.SetAccountId(m_nAccountId);
  m_pane.CreateControl(this, kScheduledPaneId);
  FitToParent();
  Layout();
  UpdateToolBarState();
  return true;
}

// Runs once per panel, so later layouts keep the place the user dragged the bar to. The flag is
// set before the call, so a layout caused by the restoring itself cannot start it again.
void CAccountLedgerPanel::RestoreSplitterPosition() {
  if (m_bSplitterRestored || m_pFrame == nullptr) return;
  m_bSplitterRestored = true;
  m_pFrame->RestoreSplitterRatio(m_hWnd, CLedgerineConfiguration::kLastPositionSection, GetSplitterKey(), &m_splitter);
}

bool CAccountLedgerPanel::SaveSplitterPosition() {
  if (m_pFrame == nullptr || !IsWindowValid()) return false;
  const CKeelString key = GetSplitterKey();
  if (key.IsEmpty()) return false;
  return m_pFrame->SaveSplitterRatio(m_hWnd, CLedgerineConfiguration::kLastPositionSection, key, &m_splitter);
}

// Only a bar lying at the panel's top edge, within two pixels, takes space from the panes. With a
// client top of 0, a bar from 0 to 28 moves the area's top to 28; a bar starting at 40 is ignored,
// and so is one whose height is still 0.
void CAccountLedgerPanel::GetPaneArea(RECT* area) {
  GetClientRect(area);
  if (m_pToolBar != nullptr && m_pToolBar->m_hWnd != nullptr) {
    RECT bar;
    m_pToolBar->GetWindowRect(&bar);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&bar, 2);
    if (bar.bottom > area->top && bar.top <= area->top + 2) area->top = bar.bottom;
  }
}

// A size message can arrive while CreatePanel is still making the children; the window checks turn
// such a call into a no-op.
void CAccountLedgerPanel::Layout() {
  if (m_pFrame == nullptr || !IsWindowValid() || !m_list.IsWindowValid() || !m_pane.IsWindowValid()) return;
  {
    CRect client;
    GetClientRect(&client);
    m_toolFit.Fit(m_pToolBar, client.Width());
  }
  // Painting is off while the children move, and they are moved without repainting. The single
  // RedrawWindow near the end then draws panel and children together.
  SetRedraw(FALSE);
  // The toolbar takes its place first: the panes share what it leaves.
  RepositionBars();
  CRect client;
  GetClientRect(&client);
  // The stored position is a share of the height: it is applied once the panel has one.
  if (!client.IsRectEmpty()) RestoreSplitterPosition();
  if (!client.IsRectEmpty()) {
    // Span and limits are renewed before ClampPosition, which has to work with the new size. An
    // empty client area leaves both as they were.
    m_splitter.SetSpan(client.left, client.top, client.right, client.bottom);
    m_pFrame->SetSplitterLimits(&m_splitter);
  }
  m_splitter.ClampPosition();
  RECT bar = {};
  m_splitter.GetRectInParent(&bar);
  RECT area;
  GetPaneArea(&area);
  m_nLaidOutTop = area.top;
  // The bar's rectangle divides the area. With an area from 28 to 400 and a bar from 300 to 306,
  // the list gets 272 pixels and the pane 94. The lower bound of 0 keeps a very small panel from
  // producing negative heights.
  m_pane.MoveWindow(area.left, bar.bottom, area.right - area.left, std::max(0L, area.bottom - bar.bottom), FALSE);
  m_list.MoveWindow(area.left, area.top, area.right - area.left, std::max(0L, bar.top - area.top), FALSE);
  m_list.ShowRowsFromTopOrLast();
  m_list.UpdateScrollBars();
  SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  RepositionBars();
}

// The result is that of the list alone; the pane's rebuild does not affect it. Both are emptied
// before the account is looked up, so a missing account leaves an empty ledger and returns false.
bool CAccountLedgerPanel::RefreshData() {
  if (m_pFrame == nullptr) return false;
  m_pFrame->BeginWaitCursor();
  // The list and the pane would each paint on their own as they fill: the panel is painted
  // once, whole, when both are filled. A hidden panel stays hidden (redrawing on shows it).
  const bool shown = (GetStyle() & WS_VISIBLE) != 0;
  // Switching redraw off clears the window's visible style, so the style had to be read before
  // this line and is remembered for switching it on again.
  if (shown) SetRedraw(FALSE);
  m_list.RemoveAllRows();
  m_list.RemoveAllColumns();
  m_pane.Clear();
  bool result = false;
  if (m_pFrame->GetAccount(m_nAccountId) != nullptr) {
    m_list.SetAccountId(m_nAccountId);
    result = m_list.RebuildGrid();
    m_pane.SetAccountId(m_nAccountId);
    m_pane.Rebuild();
  }
  if (shown) SetRedraw(TRUE);
  m_pFrame->EndWaitCursor();
  Redraw();
  return result;
}

void CAccountLedgerPanel::RefreshScheduledPane() { m_pane.Reload(); }

bool CAccountLedgerPanel::RecordScheduledTransaction(CMemorizedTransactionEntry* scheduled, int64_t dueDate) {
  return m_list.RecordScheduledTransaction(scheduled, dueDate);
}

bool CAccountLedgerPanel::RecordScheduledTransactionById(int64_t scheduledId) {
  return m_pane.GetList()->RecordScheduledTransactionById(scheduledId);
}

// Updating the bars makes them ask for the state of their buttons, and the questions come back to
// OnUpdateCommand.
bool CAccountLedgerPanel::UpdateToolBarState() {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return true;
}

void CAccountLedgerPanel::OnPaint() {
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own:
  // the panes move down once it has.
  RECT area;
  GetPaneArea(&area);
  // Layout stores the new top edge in m_nLaidOutTop. The repaint it causes therefore finds both
  // values equal, and the cycle ends.
  if (area.top != m_nLaidOutTop) Layout();
}

// The position is saved while the window still exists, because SaveSplitterPosition gives up
// without one.
void CAccountLedgerPanel::OnClose() {
  SaveSplitterPosition();
  CClientTaskPanelControlBase::OnClose();
}

void CAccountLedgerPanel::OnSize(UINT, int, int) { Layout(); }

// The rectangle is in the panel's coordinates, like the mouse points. Its bottom edge is outside:
// a bar from 300 to 306 is hit at 300 through 305.
bool CAccountLedgerPanel::IsOverSplitter(CPoint point) const {
  if (!m_splitter.IsWindowValid()) return false;
  RECT bar;
  m_splitter.GetRectInParent(&bar);
  return ::PtInRect(&bar, point) != FALSE;
}

// The panel passes the mouse on to the splitter in the splitter's own coordinates: with the bar's
// top at 300, a click at 303 arrives as 3.
void CAccountLedgerPanel::OnLButtonDown(UINT flags, CPoint point) {
  if (IsOverSplitter(point)) {
    CPoint p = point;
    ::MapWindowPoints(m_hWnd, m_splitter.m_hWnd, &p, 1);
    m_splitter.OnLButtonDown(flags, p);
  } else {
    Default();
  }
  UpdateToolBarState();
}

void CAccountLedgerPanel::OnLButtonUp(UINT flags, CPoint point) {
  // During a drag the pointer may be off the bar, so the drag state counts as well as the
  // position. Otherwise a release elsewhere would never reach the splitter and the drag would not
  // end.
  if (m_splitter.IsDragging() || IsOverSplitter(point)) {
    CPoint p = point;
    ::MapWindowPoints(m_hWnd, m_splitter.m_hWnd, &p, 1);
    m_splitter.OnLButtonUp(flags, p);
  } else {
    Default();
  }
}

void CAccountLedgerPanel::OnMouseMove(UINT flags, CPoint point) {
  if (m_splitter.IsDragging() || IsOverSplitter(point)) {
    CPoint p = point;
    ::MapWindowPoints(m_hWnd, m_splitter.m_hWnd, &p, 1);
    m_splitter.OnMouseMove(flags, p);
  } else {
    Default();
  }
}

// The position in the message is not needed, since Layout asks the splitter for its rectangle.
LRESULT CAccountLedgerPanel::OnSplitterMoved(WPARAM, LPARAM id) {
  if ((UINT)id != kSplitterId) return 0;
  Layout();
  return 0;
}

LRESULT CAccountLedgerPanel::OnKickIdleMessage(WPARAM, LPARAM) {
  UpdateToolBarState();
  return 0;
}

void CAccountLedgerPanel::OnToolbarCommand(UINT id) {
  // Importing belongs to the main frame, for its current account.
  if (id == ID_IMPORT_QFX) {
    if (m_pFrame != nullptr) m_pFrame->SendMessage(WM_COMMAND, id, 0);
    return;
  }
  // Sent rather than posted, so the list has handled the command by the time this returns.
  m_list.SendMessage(WM_COMMAND, id, 0);
}

void CAccountLedgerPanel::OnHelpCommand() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(1009);
}

// Decides by command whether a button is enabled. The list answers for the commands that depend on
// its selection, rows or account, while import depends on the account's type and stays disabled
// once the account is gone.
void CAccountLedgerPanel::OnUpdateCommand(CCmdUI* ui) {
  switch (ui->m_nID) {
    case ID_ADD_TRANSACTION: m_list.OnUpdateAddTransaction(ui); break;
    case ID_EDIT_TRANSACTION:
    case ID_QUICK_REPORT: m_list.OnUpdateEditTransaction(ui); break;
    case ID_DELETE_TRANSACTION:
    case ID_ASSIGN_CATEGORY:
    case ID_ASSIGN_PAYEE:
    case ID_SHOW_TOTAL: m_list.OnUpdateNeedsSelection(ui); break;
    case ID_SHOW_CONTAINING_TEXT:
    case ID_PUBLISH_PDF:
    case ID_PUBLISH_CSV: m_list.OnUpdateNeedsRows(ui); break;
    case ID_SHOW_ALL:
    case ID_HELP: ui->Enable(TRUE); break;
    case ID_TRANSFER_FUNDS: m_list.OnUpdateTransferFunds(ui); break;
    case ID_PRINT_CHECK: m_list.OnUpdatePrintCheck(ui); break;
    case ID_BANK_RECONCILIATION: m_list.OnUpdateBankReconciliation(ui); break;
    case ID_IMPORT_QFX: {
      CAccountEntry* account = m_list.GetAccount();
      ui->Enable(account != nullptr && CanImportInto(account->AccountType));
      break;
    }
    default: ui->Enable(FALSE); break;  // reports and checks: not here yet
  }
}
