// The dispatcher: decodes a window message by the signature of the map entry that handles it.
#include "platform/framework/CmdUI.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Dc.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Wnd.h"

namespace {

// Routes each window message to the handler that the object's map names, turning WPARAM and LPARAM
// into typed arguments. OnWndMsg sends commands, notifications and control colours down their own
// paths, where a child control bound to an object is offered the message through OnChildNotify
// before this window's map is searched; other messages go through DispatchMapEntry. FALSE means
// "not handled" at every stage. The map stores handlers as one generic member pointer type, so
// each call must cast back to the handler's exact type; a wrong signature in a map entry is
// undefined behaviour, not an error.
template <typename F>
F As(MsgHandler pfn) {
  return reinterpret_cast<F>(pfn);
}

// The seven WM_CTLCOLOR messages are consecutive, so subtracting the first one gives the control
// type: WM_CTLCOLORMSGBOX is 0, WM_CTLCOLOREDIT 1, WM_CTLCOLORSTATIC 6.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    // Starts at zero, so a handler that leaves its result alone answers 0, and the caller's value
    // stays untouched when nobody handles the notification.
    LRESULT result = 0;
    if (!OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }
  if (IsCtlColor(message)) {
    // A control gets its own colour message first; WM_CTLCOLOR of a read-only edit arrives as
    // WM_CTLCOLORSTATIC, which is the one message the maps are keyed by.
    CWnd* child = FromHandlePermanent((HWND)lParam);
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
    // One entry serves all seven messages; the handler tells them apart by its last argument.
    const MessageMapEntry* e = FindMessageEntry(WM_CTLCOLORSTATIC, 0, 0);
    if (!e) return FALSE;
    CDC dc;
    dc.m_hDC = (HDC)wParam;
    *pResult = (LRESULT)(this->*As<HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT)>(e->pfn))(
        &dc, FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
    // The wrapper only borrows the message's DC, so its handle is cleared before dc is destroyed.
    dc.m_hDC = nullptr;
    return TRUE;
  }
  const MessageMapEntry* entry = FindMessageEntry(message, 0, 0);
  // A nonzero high word marks the window (system) menu, which holds no application commands to
  // update.
  if (!entry && message == WM_INITMENUPOPUP && !HIWORD(lParam)) {
    // Any window that owns a pop-up (a panel's or a list's context menu) gets its update
    // handlers asked; only a frame disables items that no handler serves.
    AfxUpdateMenuCommandStates(this, CMenu::FromHandle((HMENU)wParam), FALSE);
    // Reported as unhandled so that the default processing of the message still runs.
    return FALSE;
  }
  if (!entry) return FALSE;
  return DispatchMapEntry(entry, message, wParam, lParam, pResult);
}

// Handlers returning void answer 0, even if they called Default() and it returned something else.
// An unknown signature returns FALSE and leaves *pResult unwritten.
BOOL CWnd::DispatchMapEntry(const MessageMapEntry* e, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* pResult) {
  LRESULT r = 0;
  switch (e->nSig) {
    case MsgSig_v_v:
      (this->*As<void (CCmdTarget::*)()>(e->pfn))();
      break;
    case MsgSig_v_up:
      (this->*As<void (CCmdTarget::*)(UINT_PTR)>(e->pfn))((UINT_PTR)wParam);
      break;
    case MsgSig_i_cs:
      r = (this->*As<int (CCmdTarget::*)(LPCREATESTRUCT)>(e->pfn))((LPCREATESTRUCT)lParam);
      break;
    // The casts to short keep the sign: a word of 0xFFF6 arrives as -10, not 65526.
    case MsgSig_v_u_ii:
      (this->*As<void (CCmdTarget::*)(UINT, int, int)>(e->pfn))((UINT)wParam, (short)LOWORD(lParam),
                                                              (short)HIWORD(lParam));
      break;
    case MsgSig_v_u_pt:
      (this->*As<void (CCmdTarget::*)(UINT, CPoint)>(e->pfn))((UINT)wParam, CPoint(lParam));
      break;
    // The wheel distance is signed: one notch towards the user is 0xFF88, which must arrive as
    // -120.
    case MsgSig_b_u_s_pt:
      r = (this->*As<BOOL (CCmdTarget::*)(UINT, short, CPoint)>(e->pfn))(
          LOWORD(wParam), (short)HIWORD(wParam), CPoint(lParam));
      break;
    // For key messages the low word is the repeat count and the high word the scan code and flags:
    // lParam 0x01500001 gives 1 and 0x0150.
    case MsgSig_v_uuu:
      (this->*As<void (CCmdTarget::*)(UINT, UINT, UINT)>(e->pfn))((UINT)wParam, LOWORD(lParam),
                                                                HIWORD(lParam));
      break;
    case MsgSig_v_w:
      (this->*As<void (CCmdTarget::*)(CWnd*)>(e->pfn))(FromHandle((HWND)wParam));
      break;
    // The thumb position has only 16 bits here; a handler with a range beyond 65535 must ask
    // GetScrollInfo for it.
    case MsgSig_v_uu_sb:
      (this->*As<void (CCmdTarget::*)(UINT, UINT, CScrollBar*)>(e->pfn))(
          LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(FromHandle((HWND)lParam)));
      break;
    case MsgSig_v_mmi:
      (this->*As<void (CCmdTarget::*)(MINMAXINFO*)>(e->pfn))((MINMAXINFO*)lParam);
      break;
    case MsgSig_b_dc: {
      CDC dc;
      dc.m_hDC = (HDC)wParam;
      r = (this->*As<BOOL (CCmdTarget::*)(CDC*)>(e->pfn))(&dc);
      dc.m_hDC = nullptr;
      break;
    }
    case MsgSig_v_w_pt:
      (this->*As<void (CCmdTarget::*)(CWnd*, CPoint)>(e->pfn))(FromHandle((HWND)wParam), CPoint(lParam));
      break;
    case MsgSig_b_w_cds:
      r = (this->*As<BOOL (CCmdTarget::*)(CWnd*, COPYDATASTRUCT*)>(e->pfn))(FromHandle((HWND)wParam),
                                                                          (COPYDATASTRUCT*)lParam);
      break;
    case MsgSig_b_w_uu:
      r = (this->*As<BOOL (CCmdTarget::*)(CWnd*, UINT, UINT)>(e->pfn))(
          FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case MsgSig_v_b_u:
      (this->*As<void (CCmdTarget::*)(BOOL, UINT)>(e->pfn))((BOOL)wParam, (UINT)lParam);
      break;
    case MsgSig_u_v:
      r = (this->*As<UINT (CCmdTarget::*)()>(e->pfn))();
      break;
    case MsgSig_l_wl:
      r = (this->*As<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(e->pfn))(wParam, lParam);
      break;
    case MsgSig_v_menu_u_b:
      (this->*As<void (CCmdTarget::*)(CMenu*, UINT, BOOL)>(e->pfn))(
          CMenu::FromHandle((HMENU)wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case MsgSig_v_i:
      (this->*As<void (CCmdTarget::*)(int)>(e->pfn))((int)wParam);
      break;
    default:
      return FALSE;
  }
  (void)message;
  *pResult = r;
  return TRUE;
}

// A click (code 0), a menu item and an accelerator with the same ID all end in the same OnCmdMsg
// call, so one handler serves all three.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  UINT nCode = HIWORD(wParam);
  HWND control = (HWND)lParam;
  if (control) {
    // A control's notification goes back to the control first.
    CWnd* child = FromHandlePermanent(control);
    LRESULT ignored = 0;
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored))
      return TRUE;
    if (nCode != BN_CLICKED) {
      // Other control notifications are looked up with their code.
      const MessageMapEntry* e = FindMessageEntry(WM_COMMAND, nCode, nID);
      // The call passes no arguments, so an entry with another signature counts as unhandled.
      if (!e || e->nSig != MsgSig_v_v) return FALSE;
      (this->*As<void (CCmdTarget::*)()>(e->pfn))();
      return TRUE;
    }
  } else if (nCode != 0 && nCode != 1) {
    return FALSE;  // neither a menu (0) nor an accelerator (1)
  }
  return OnCmdMsg(nID, CN_COMMAND, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  NMHDR* header = (NMHDR*)lParam;
  if (!header) return FALSE;
  CWnd* child = FromHandlePermanent(header->hwndFrom);
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  // The signature is not tested here: each WM_NOTIFY entry must name a handler taking (NMHDR*,
  // LRESULT*).
  const MessageMapEntry* e = FindMessageEntry(WM_NOTIFY, header->code, (UINT)header->idFrom);
  if (!e) return FALSE;
  (this->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, pResult);
  return TRUE;
}

// Runs on the control, not its parent. Adding WM_REFLECT_BASE keeps reflected entries apart from
// those for messages that the control's own children send it. Returning TRUE stops the parent from
// looking in its own map.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    NMHDR* header = (NMHDR*)lParam;
    const MessageMapEntry* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0);
    if (!e) return FALSE;
    (this->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, pResult);
    return TRUE;
  }
  if (IsCtlColor(message)) {
    const MessageMapEntry* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0);
    if (!e) return FALSE;
    CDC dc;
    dc.m_hDC = (HDC)wParam;
    // Unlike the parent's colour handler, this one gets no CWnd*, since the control is the object
    // itself.
    HBRUSH brush = (this->*As<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(e->pfn))(
        &dc, message - WM_CTLCOLORMSGBOX);
    dc.m_hDC = nullptr;
    if (!brush) return FALSE;  // null: the parent decides
    *pResult = (LRESULT)brush;
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const MessageMapEntry* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    if (!e || e->nSig != MsgSig_v_v) return FALSE;
    (this->*As<void (CCmdTarget::*)()>(e->pfn))();
    return TRUE;
  }
  return FALSE;
}
