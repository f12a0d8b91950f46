/*
 * Divides the main frame's client area between the task panel on the left and one current panel on
 * the right. Layout sizes the container and then has both children fit themselves, using
 * rectangles split at m_nTaskPanelWidth. The task panel changes that width and calls Layout again
 * when its scroll bar comes or goes. The container deletes the current panel when it closes it,
 * and fills the right side itself while there is none.
 */
#include "ui/TaskPanelControlContainer.h"

#include "platform/kit/XTPPaintManager.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/TaskPanelBase.h"
#include "ui/TaskPanelControlBase.h"

BEGIN_MESSAGE_MAP(CTaskPanelControlContainer, CWnd)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CTaskPanelControlContainer::CTaskPanelControlContainer() { SetShown(true); }

CTaskPanelControlContainer::~CTaskPanelControlContainer() {
  // The panel is closed while the container's window still exists.
  if (m_pCurrentPanel) CloseClientPanel();
  if (IsWindowValid()) DestroyWindow();
}

bool CTaskPanelControlContainer::Create(CWnd* parent, UINT id) {
  if (!parent || !m_pFrame) return false;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  if (!CWnd::Create("STATIC", "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetOwner(parent);
  XTPSkinManager()->ApplyWindow(m_hWnd);
  return true;
}

bool CTaskPanelControlContainer::Layout() {
  if (!m_pFrame || !IsWindowValid()) return false;
  RECT area = {};
  m_pFrame->GetClientAreaRect(&area);
  MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  // The children come after the container's own move, since their rectangles are taken from its
  // new client area.
  if (m_pTaskPanel) m_pTaskPanel->Reposition();
  if (m_pCurrentPanel) m_pCurrentPanel->FitToParent();
  return true;
}

void CTaskPanelControlContainer::SetShown(bool shown) {
  m_bShown = shown;
  if (IsWindowValid()) ShowWindow(shown ? SW_SHOWNORMAL : SW_HIDE);
}

RECT* CTaskPanelControlContainer::GetTaskPanelRect(RECT* out) {
  if (!out || !IsWindowValid()) return out;
  GetClientRect(out);
  // With a strip width of 180 the task panel gets 0 to 180 and GetClientPanelRect starts at 180.
  // An empty client area is returned unsplit by both.
  if (out->right > out->left && out->bottom > out->top) out->right = out->left + m_nTaskPanelWidth;
  return out;
}

RECT* CTaskPanelControlContainer::GetClientPanelRect(RECT* out) {
  if (!out || !m_pFrame || !IsWindowValid()) return out;
  GetClientRect(out);
  if (out->right > out->left && out->bottom > out->top) out->left += m_nTaskPanelWidth;
  return out;
}

bool CTaskPanelControlContainer::Redraw() {
  if (!IsWindowValid()) return false;
  return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME) != FALSE;
}

bool CTaskPanelControlContainer::RelayoutIfHeightChanged() {
  if (!IsWindowValid() || !m_pFrame) return false;
  RECT area = {};
  m_pFrame->GetClientAreaRect(&area);
  CRect own;
  GetWindowRect(&own);
  // Only the height is compared; a change in width alone does not start a layout here.
  if (area.bottom - area.top == own.Height()) return false;
  Layout();
  return true;
}

bool CTaskPanelControlContainer::CanClosePanel() { return m_pCurrentPanel ? m_pCurrentPanel->CanClose() : true; }

bool CTaskPanelControlContainer::Close() {
  OnClose();
  return true;
}

bool CTaskPanelControlContainer::ResetCurrentPanel() {
  m_nCurrentPanelId = 0;
  CloseClientPanel();
  return true;
}

bool CTaskPanelControlContainer::PaintDivider() {
  if (m_pCurrentPanel) return false;
  RECT panel = {};
  GetClientPanelRect(&panel);
  m_surface.SetWindow(m_hWnd);
  m_surface.SetBackgroundColor(m_background);
  if (!m_surface.Create()) return false;
  m_surface.FillVerticalGradient(false);
  HDC window = ::GetDC(m_hWnd);
  if (!window) {
    m_surface.Release();
    return false;
  }
  // The surface is copied from its own origin to the right of the strip, so the task panel's area
  // is not painted over.
  bool copied = ::BitBlt(window, m_nTaskPanelWidth, 0, panel.right - panel.left, panel.bottom - panel.top,
                         m_surface.GetDC(), 0, 0, SRCCOPY) != FALSE;
  ::ReleaseDC(m_hWnd, window);
  m_surface.Release();
  return copied;
}

bool CTaskPanelControlContainer::SetTaskItemEnabled(int64_t groupKey, int itemId, bool enabled) {
  return m_pTaskPanel && m_pTaskPanel->SetItemEnabled(groupKey, itemId, enabled);
}

bool CTaskPanelControlContainer::CloseClientPanel() {
  if (!m_pCurrentPanel) return false;
  CTaskPanelControlBase* panel = m_pCurrentPanel;
  // Cleared before OnClose runs, so that a call coming back into the container finds no panel and
  // cannot close or delete it twice.
  m_pCurrentPanel = nullptr;
  panel->OnClose();
  delete panel;
  // No item stays marked for a panel that is gone.
  if (m_pTaskPanel) m_pTaskPanel->ClearSelection();
  return true;
}

void CTaskPanelControlContainer::OnClose() {
  CloseClientPanel();
  Default();
}

void CTaskPanelControlContainer::OnPaint() {
  Default();
  // A height that no longer matches the frame is corrected before anything is painted.
  RelayoutIfHeightChanged();
  if (m_pCurrentPanel) m_pCurrentPanel->Redraw();
  else PaintDivider();
  ValidateRect(nullptr);
}

void CTaskPanelControlContainer::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (m_pCurrentPanel) m_pCurrentPanel->OnKeyDown(key, repeat, flags);
}

BOOL CTaskPanelControlContainer::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // The wheel scrolls the task panel even while another panel is open; 0 means it was not used.
  return m_pTaskPanel ? m_pTaskPanel->OnMouseWheel(flags, delta, point) : 0;
}
