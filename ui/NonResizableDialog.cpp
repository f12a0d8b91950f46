/*
 * Filters keyboard messages before they are dispatched: the shared key routing decides first, and
 * only what it leaves open goes on to the dialog manager. Closing on request passes through the
 * virtual RequestClose, so a derived dialog can change how it closes.
 */
#include "ui/NonResizableDialog.h"

#include "ui/ApplicationMainFrame.h"
#include "ui/DialogKeyRouting.h"

BEGIN_MESSAGE_MAP(CNonResizableDialog, CXTPDialog)
  ON_MESSAGE(WM_CLOSE_REQUEST, OnCloseRequest)
END_MESSAGE_MAP()

CNonResizableDialog::CNonResizableDialog(UINT templateId, CWnd* parent) : CXTPDialog(templateId, parent) {}

BOOL CNonResizableDialog::PreTranslateMessage(MSG* pMsg) {
  switch (RouteDialogKey(this, pMsg)) {
    case kRouteConsumed: return TRUE;
    case kRouteNotConsumed: return FALSE;
    case kRouteFilter: break;
  }
  return FilterInputMessage(pMsg);
}

BOOL CNonResizableDialog::FilterInputMessage(MSG* m) {
  return IsDialogInputMessage(m) ? HandleDialogKey(m) : FALSE;
}

BOOL CNonResizableDialog::HandleDialogKey(MSG* m) {
  if (!m || m->message != WM_KEYDOWN || m->hwnd == m_hWnd) return FALSE;
  if (m->wParam != VK_TAB && m->wParam != VK_RETURN && m->wParam != VK_ESCAPE) return FALSE;
  // A TRUE result tells the message loop that the key has been handled and must not be dispatched
  // again.
  return ::IsDialogMessageW(m_hWnd, m);
}

void CNonResizableDialog::RequestClose() { PostDialogClose(this); }

LRESULT CNonResizableDialog::OnCloseRequest(WPARAM, LPARAM) {
  RequestClose();
  return 0;
}
