/*
 * Lets the user choose investment accounts through a field, a hover tooltip and a modal list. The
 * field owns the chosen identifiers and derives its text from them; a click runs the dialog, which
 * reads the current choice through a pointer and returns its own result, copied back only on OK.
 * The hover timer works on its own thread and shares just two atomics with the window's thread,
 * the window handle and the reset flag, apart from the times set for tests. Mouse movement arms
 * the timer, a rest disarms it, and the timer has to be stopped before the window is destroyed.
 */
#include "shell/AccountSelectionFilter.h"

#include <algorithm>
#include <cstdio>

#include "model/AccountEntry.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "resources/charts_resource.h"
#include "resources/ledger_resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/DialogPlacement.h"
#include "shell/MainFrame.h"
#include "shell/ProgramIcon.h"
#include "shell/core/AccountSelection.h"
#include "shell/core/Configuration.h"
#include "shell/core/ShellLists.h"

namespace {

// Saving and restoring have to use the same key; another key would no longer find placements saved
// earlier.
const char kPositionKey[] = "SelectInvestmentAccountDialog";

}  // namespace

std::vector<const CAccountEntry*> GetFrameAccounts(CMainFrame* frame) {
  std::vector<const CAccountEntry*> accounts;
  if (frame == nullptr) return accounts;
  // GetNext takes no cursor, so the map itself keeps the position. Collecting the pointers first
  // and ending the iteration lets callers do other work with the map. The entries still belong to
  // the map and must not be kept across a reload of it.
  CKeelOptimizedMap& map = frame->GetLists().GetAccounts();
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) accounts.push_back(static_cast<const CAccountEntry*>(v));
  map.EndIteration();
  return accounts;
}

// ---- the hover timer --------------------------------------------------------------------------

CAccountSelectionFilterMouseTimer::CAccountSelectionFilterMouseTimer()
    : m_rest((int64_t)::GetTickCount64(), 1500) {
  // With a tick every 500 and a rest of 1500, the pointer has to stay put over about three ticks
  // before a message is posted.
  m_nPeriod = 500;
}

// The thread has to end here and not in the base destructor, because by then m_rest and this
// class's OnTick would already be gone.
CAccountSelectionFilterMouseTimer::~CAccountSelectionFilterMouseTimer() { Shutdown(); }

void CAccountSelectionFilterMouseTimer::SetTimesForTests(int32_t period, int64_t rest) {
  m_nPeriod = period;
  // The rest time is written before the flag, so the tick that sees the flag also sees the new
  // time.
  m_nRestTime = rest;
  m_bResetPending.store(true);
}

void CAccountSelectionFilterMouseTimer::OnTick() {
  const int64_t now = (int64_t)::GetTickCount64();
  // The exchange reads and clears the flag in one step, so a reset asked for during this tick is
  // kept for the next one. Rebuilding the detector here leaves it to the timer thread and needs no
  // lock.
  if (m_bResetPending.exchange(false)) m_rest = CHoverRestDetector(now, m_nRestTime);
  POINT p;
  if (!::GetCursorPos(&p)) return;
  if (!m_rest.Tick(p.x, p.y, now)) return;
  // Only a message crosses to the window's thread, and only while the window exists.
  HWND window = m_hWnd.load();
  // Posting does not wait for the window's thread. That matters because OnDestroy waits on that
  // thread for a running tick to end, and a sent message would leave the two waiting for each
  // other.
  if (window != nullptr && ::IsWindow(window)) {
    ::PostMessageA(window, WM_ACCOUNTSELECTION_MOUSEREST, 0, (LPARAM)PackSignedPoint(p.x, p.y));
  }
}

// ---- the field --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAccountSelectionFilterControl, CNativeDisplayControl)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_ACCOUNTSELECTION_MOUSEREST, OnMouseRest)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAccountSelectionFilterControl::CAccountSelectionFilterControl() {
  SetBorder(true);
  // The timer idles until the first mouse movement over the field enables it.
  m_timer.Disable();
}

CAccountSelectionFilterControl::~CAccountSelectionFilterControl() {
  // The timer's thread ends before anything it could post to goes.
  m_timer.SetWindow(nullptr);
  m_timer.Shutdown();
}

void CAccountSelectionFilterControl::OnDestroy() {
  // The handle is cleared first, so a tick that starts during the stop finds no window; the wait
  // then covers a tick that had already read it.
  m_timer.SetWindow(nullptr);
  m_timer.Disable();
  m_timer.WaitForTickToEnd();
  CNativeDisplayControl::OnDestroy();
}

void CAccountSelectionFilterControl::PostNcDestroy() {
  m_timer.SetWindow(nullptr);
  m_timer.Disable();
  CNativeDisplayControl::PostNcDestroy();
}

bool CAccountSelectionFilterControl::CreateControl(CWnd* parent, UINT id) {
  if (!CNativeDisplayControl::CreateControl(parent, id)) return false;
  m_tooltip.Create(this);
  // The handle exists only after the base class has created the window, so the timer cannot be
  // given it earlier.
  m_timer.SetWindow(m_hWnd);
  UpdateSelectionText();
  if (parent != nullptr) CreateImageListFromBitmap(IDB_RANGE_DROP_BUTTON, &m_images, 16);
  return true;
}

CMainFrame* CAccountSelectionFilterControl::GetMainFrame() { return dynamic_cast<CMainFrame*>(m_pMainFrame); }

bool CAccountSelectionFilterControl::UpdateSelectionText() {
  // The names are looked up now and kept as text, so a renamed account shows its new name only
  // after the next call. An empty text also turns off the drawing and the tooltip.
  m_text = AccountSelectionText(m_selection, GetFrameAccounts(GetMainFrame()));
  return !m_text.IsEmpty();
}

void CAccountSelectionFilterControl::SetSelection(const std::vector<int64_t>& ids) {
  // The old choice is cleared before the ids are read, so the argument must not be the reference
  // that GetSelection returns.
  ClearSelection();
  for (int64_t id : ids) AddToAccountSelection(&m_selection, id);
  UpdateSelectionText();
  if (IsWindowValid()) Redraw();
}

void CAccountSelectionFilterControl::OnLButtonDown(UINT, CPoint point) {
  if (!IsWindowValid()) return;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) OpenSelectionDialog();
}

bool CAccountSelectionFilterControl::OpenSelectionDialog() {
  CSelectInvestmentAccountDialog dialog(this);
  dialog.m_pFrame = GetMainFrame();
  dialog.m_pMainFrame = m_pMainFrame;
  // The dialog only borrows the choice. It stays valid and unchanged because SetSelection runs
  // after DoModal has returned.
  dialog.m_pCurrent = &m_selection;
  if (dialog.DoModal() != IDOK) return false;
  // The new choice is in place before the change is reported, so an override can read it through
  // GetSelection.
  SetSelection(dialog.GetSelectedAccounts());
  OnAccountSelectionChanged();
  return true;
}

bool CAccountSelectionFilterControl::DrawSelectionText() {
  if (m_text.IsEmpty() || !m_surface.IsCreated()) return false;
  // In a client area 200 pixels wide the clip ends at 181, while the drop button is drawn from
  // 182.
  CRect client;
  GetClientRect(&client);
  HDC dc = m_surface.GetDC();
  // The names stop short of the drop button.
  HRGN clip = ::CreateRectRgn(0, 0, std::max(0L, (long)client.right - 19), std::max(0L, (long)client.bottom - 1));
  ::SelectClipRgn(dc, clip);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // The result is kept until the clip is lifted, because DrawDropButton uses the same device
  // context and the button lies outside the clipped part.
  const bool drawn = KeelTextOutW(dc, 5, 3, m_text);
  ::SelectClipRgn(dc, nullptr);
  ::DeleteObject(clip);
  return drawn;
}

bool CAccountSelectionFilterControl::DrawDropButton() {
  if (!m_surface.IsCreated() || m_images.m_hImageList == nullptr) return false;
  CRect client;
  GetClientRect(&client);
  return ImageList_DrawEx(m_images.m_hImageList, 0, m_surface.GetDC(), client.right - 16 - 2, 2, 16, 16, CLR_DEFAULT,
                          CLR_DEFAULT, ILD_NORMAL) != FALSE;
}

void CAccountSelectionFilterControl::OnPaint() {
  PaintField([this] {
    DrawSelectionText();
    DrawDropButton();
  });
}

void CAccountSelectionFilterControl::OnMouseMove(UINT, CPoint point) {
  // Windows also sends mouse moves when the pointer has not moved, for example after a window
  // appears under it. Ignoring the resting point keeps such a move from hiding the tooltip just
  // shown.
  if (point.x == m_lastRest.x && point.y == m_lastRest.y) return;
  if (m_tooltip.IsShown()) m_tooltip.Show(false);
  // The reset comes before enabling, so the first tick starts a fresh rest and does not count time
  // from before the move.
  m_timer.ResetHoverState();
  m_timer.Enable();
  m_lastRest = POINT{0, 0};
}

LRESULT CAccountSelectionFilterControl::OnMouseRest(WPARAM, LPARAM lParam) {
  if (m_tooltip.IsShown() || !IsWindowValid() || ::GetParent(m_hWnd) == nullptr) return 0;
  // A dialog in front (the window that holds the field not active) gets no tip from here.
  if (::GetActiveWindow() != ::GetAncestor(m_hWnd, GA_ROOT)) return 0;
  int32_t x = 0, y = 0;
  UnpackSignedPoint((int64_t)lParam, &x, &y);
  POINT client = {x, y};
  ScreenToClient(&client);
  RECT r;
  GetClientRect(&r);
  // The timer watches the cursor over the whole screen, so rests outside the field arrive here too
  // and are dropped with the timer still running.
  if (!::PtInRect(&r, client)) return 0;
  // The point is noted and the timer stopped even when there is no text to show; otherwise a
  // pointer resting on an empty field would go on causing messages.
  m_lastRest = client;
  m_timer.Disable();
  if (!IsWindowVisible() || m_text.IsEmpty()) return 0;
  if (m_tooltip.IsShown()) m_tooltip.Show(false);
  m_tooltip.ClearLines();
  m_tooltip.AddLine(m_text);
  // The tooltip is placed in screen coordinates, 20 pixels below the pointer.
  POINT at = {x, y + 20};
  m_tooltip.ShowAt(&at, false);
  return 0;
}

// ---- the dialog's list ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectInvestmentAccountDisplay, CColumnViewControl)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

bool CSelectInvestmentAccountDisplay::InitColumns() {
  m_bMultiSelect = true;
  return AddColumn(StringTableText(IDS_SELECTION_INVESTMENT_ACCOUNT_COLUMN), kColumnTypeText);
}

bool CSelectInvestmentAccountDisplay::InitImageList() {
  return CreateImageListFromBitmap(IDB_LEDGER_ROW_IMAGES, &m_rowImages, 16);
}

void CSelectInvestmentAccountDisplay::OnSelectionChanged() {
  if (m_pDialog != nullptr) m_pDialog->UpdateButtons();
}

void CSelectInvestmentAccountDisplay::OnRowOpened() {
  if (m_pDialog == nullptr) return;
  m_pDialog->UpdateButtons();
  // Opening a row confirms all selected rows, not just this one. OnOK removes the rows from the
  // list, so no row may be touched afterwards.
  m_pDialog->OnOK();
}

void CSelectInvestmentAccountDisplay::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_F5 && m_pDialog != nullptr) {
    m_pDialog->ReloadAccounts();
    return;
  }
  CColumnViewControl::OnKeyDown(key, repeat, flags);
}

bool CSelectInvestmentAccountDisplay::LoadAccountRows(const std::vector<const CAccountEntry*>& accounts) {
  Guard guard(this);
  // Redrawing stays off until the rows are complete; a return added further down would have to
  // turn it on again.
  SetRedraw(FALSE);
  RemoveAllRows();
  bool any = false;
  for (const CAccountEntry* account : SelectableInvestmentAccounts(accounts)) {
    CSelectInvestmentAccountDisplayEntry* row = new CSelectInvestmentAccountDisplayEntry();
    row->m_nAccountId = account->ID;
    row->m_nImage = 1;
    // A row the list has refused is still owned here and has to be deleted.
    if (!AddRow(row)) {
      delete row;
      continue;
    }
    row->SetColumnText(0, account->Name);
    any = true;
  }
  // Measuring, sorting and sizing wait until the rows are in, so they run once per load and not
  // once per row.
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  AutoSizeAllColumns();
  UpdateScrollBars();
  SetRedraw(TRUE);
  Redraw();
  return any;
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectInvestmentAccountDialog, CLedgerineResizableDialog)
ON_WM_CLOSE()
ON_BN_CLICKED(CSelectInvestmentAccountDialog::kClearButton, OnClear)
END_MESSAGE_MAP()

CSelectInvestmentAccountDialog::CSelectInvestmentAccountDialog(CWnd* parent)
    : CLedgerineResizableDialog(parent, IDD_SELECT_INVESTMENT_ACCOUNT) {
  m_list.m_pDialog = this;
}

BOOL CSelectInvestmentAccountDialog::OnInitDialog() {
  const BOOL result = CLedgerineResizableDialog::OnInitDialog();
  RECT window;
  GetWindowRect(&window);
  // The size at this point, before a saved placement is restored, becomes the smallest the user
  // can drag the window to.
  SetMinTrackSize(window.right - window.left, window.bottom - window.top);
  ShowProgramIcon(this);
  m_list.m_pMainFrame = m_pMainFrame;
  m_list.Create(this);
  ReloadAccounts();
  // Without a saved placement the window grows by one pixel, because moving it to its unchanged
  // rectangle would produce no size message.
  if (!RestoreWindowPosition()) {
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.right - window.left + 1, window.bottom - window.top, TRUE);
  }
  LayoutControls();
  UpdateButtons();
  return result;
}

void CSelectInvestmentAccountDialog::ReloadAccounts() {
  if (m_pFrame != nullptr) m_pFrame->BeginWaitCursor();
  m_list.LoadAccountRows(GetFrameAccounts(m_pFrame));
  // The selection comes from the choice the dialog was opened with, so F5 brings that choice back
  // in place of rows picked since.
  if (m_pCurrent != nullptr) {
    for (int32_t i = 0; i < m_list.GetDisplayRowCount(); ++i) {
      CSelectInvestmentAccountDisplayEntry* row = static_cast<CSelectInvestmentAccountDisplayEntry*>(m_list.GetRowAt(i));
      if (std::find(m_pCurrent->begin(), m_pCurrent->end(), row->m_nAccountId) != m_pCurrent->end()) {
        m_list.SelectRowById(row->m_nRowId);
      }
    }
    m_list.Redraw();
  }
  if (m_pFrame != nullptr) m_pFrame->EndWaitCursor();
  UpdateButtons();
}

void CSelectInvestmentAccountDialog::UpdateButtons() {
  if (!IsWindowValid()) return;
  // OK stays available with no row selected, because an empty choice is a valid result.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
  if (CWnd* clear = GetDlgItem(kClearButton)) clear->EnableWindow(m_list.GetSelectedCount() > 0);
}

void CSelectInvestmentAccountDialog::OnClear() {
  m_list.DeselectAll();
  UpdateButtons();
  m_list.Redraw();
}

void CSelectInvestmentAccountDialog::OnOK() {
  m_result.clear();
  for (int32_t i = 0; i < m_list.GetDisplayRowCount(); ++i) {
    CSelectInvestmentAccountDisplayEntry* row = static_cast<CSelectInvestmentAccountDisplayEntry*>(m_list.GetRowAt(i));
    // The result follows the rows from top to bottom, not the order in which they were clicked.
    if (row->m_bSelected) AddToAccountSelection(&m_result, row->m_nAccountId);
  }
  SaveWindowPosition();
  // The rows carry the selection, so they may go only after the identifiers have been copied.
  m_list.RemoveAllRows();
  CLedgerineResizableDialog::OnOK();
}

void CSelectInvestmentAccountDialog::OnCancel() {
  m_result.clear();
  SaveWindowPosition();
  m_list.RemoveAllRows();
  CLedgerineResizableDialog::OnCancel();
}

// Closing the window takes the path of Cancel, so the result is emptied and the placement saved
// there too.
void CSelectInvestmentAccountDialog::OnClose() { OnCancel(); }

void CSelectInvestmentAccountDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kHelpTopic);
  Invalidate();
}

bool CSelectInvestmentAccountDialog::LayoutControls() {
  // Until OnInitDialog has created the list there is nothing to lay out.
  if (!m_list.IsWindowValid()) return false;
  const RECT area = *GetLayoutRect();
  CWnd* ok = GetDlgItem(IDOK);
  int buttonHeight = 23;
  if (ok != nullptr) {
    RECT r;
    ok->GetWindowRect(&r);
    buttonHeight = r.bottom - r.top;
  }
  // With an area 300 high and buttons of 23, the list gets 253 and the buttons start at 265, which
  // leaves 12 pixels above and below them.
  m_list.MoveWindow(area.left, area.top, area.right - area.left,
                    std::max(0, (int)(area.bottom - area.top) - 24 - buttonHeight), FALSE);
  // Help, Cancel, Clear and OK from the right edge, 12 pixels apart.
  int x = area.right;
  for (UINT id : {(UINT)IDHELP, (UINT)IDCANCEL, kClearButton, (UINT)IDOK}) {
    CWnd* button = GetDlgItem(id);
    // A missing button takes no space. With a right edge at 400 and buttons 75 wide, Help starts
    // at 325 and Cancel at 238.
    if (button == nullptr) continue;
    RECT r;
    button->GetWindowRect(&r);
    const int width = r.right - r.left;
    x -= width;
    button->MoveWindow(x, area.bottom - 12 - buttonHeight, width, buttonHeight, FALSE);
    x -= 12;
  }
  m_list.RecomputeColumnLayout();
  Invalidate();
  return true;
}

bool CSelectInvestmentAccountDialog::SaveWindowPosition() { return SaveDialogPlacement(m_pFrame, this, kPositionKey); }

bool CSelectInvestmentAccountDialog::RestoreWindowPosition() { return RestoreDialogPlacement(m_pFrame, this, kPositionKey); }
