/*
 * Decides, step by step, whether a dialog message is used up, left alone or passed on for
 * filtering, and forces a dialog's close request through. The order of the tests in RouteDialogKey
 * sets their priority, with F1 ahead of the base class's translation.
 */
#include "ui/DialogKeyRouting.h"

#include "platform/framework/FrameWnd.h"

namespace {
const UINT kHelpCommand = 9;
const UINT kCloseButton = 8;
}  // namespace

DialogKeyRoute RouteDialogKey(CDialog* dialog, MSG* m) {
  if (!m) return kRouteNotConsumed;
  if (m->message == WM_KEYDOWN && m->wParam == VK_F1) {
    dialog->PostMessage(WM_COMMAND, kHelpCommand, 0);
    return kRouteConsumed;
  }
  if (dialog->CWnd::PreTranslateMessage(m)) return kRouteConsumed;
  CWnd* top = dialog->GetTopLevelParent();
  CFrameWnd* frame = top ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(top->m_hWnd)) : nullptr;
  // Help mode ends the routing here, so Esc does not reach the cancel step below.
  if (frame && frame->m_bHelpMode) return kRouteNotConsumed;
  if (m->message == WM_KEYDOWN && (m->wParam == VK_ESCAPE || m->wParam == VK_CANCEL) && m->hwnd &&
      (::GetWindowLongPtrA(m->hwnd, GWL_STYLE) & ES_MULTILINE)) {
    HWND cancel = ::GetDlgItem(dialog->m_hWnd, IDCANCEL);
    if (cancel && ::IsWindowEnabled(cancel)) {
      // Sent, not posted: the cancel handler has finished by the time the message is reported as
      // consumed.
      dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
      return kRouteConsumed;
    }
  }
  return kRouteFilter;
}

void PostDialogClose(CDialog* dialog) {
  if (!dialog->m_hWnd) return;
  for (UINT id : {(UINT)IDCANCEL, kCloseButton})
    if (HWND button = ::GetDlgItem(dialog->m_hWnd, (int)id)) ::EnableWindow(button, TRUE);
  dialog->PostMessage(WM_CLOSE);
}

bool IsDialogInputMessage(const MSG* m) {
  return m && ((m->message >= 0x100 && m->message <= 0x109) || (m->message >= 0x200 && m->message <= 0x209));
}
