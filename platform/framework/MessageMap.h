// Message maps: each window class lists the messages it handles in a static table that ends in a
// sentinel and points to its base class's table, so a lookup walks from the most derived class
// to CCmdTarget. Handlers are stored as plain member pointers together with a signature code;
// only the dispatcher (CWnd::OnWndMsg) decodes wParam and lParam, by that code.
//
// Every ON_WM_xxx entry names the handler and the signature it must have; the compiler checks the
// signature when the entry is built.
#pragma once

#include "platform/framework/Framework.h"

// Map entries keep every handler as one member-pointer type and the dispatcher casts it back to
// the type it was stored from, which the language allows; the compiler's cast warning would fire
// on every entry.
#pragma GCC diagnostic ignored "-Wcast-function-type"

class CCmdTarget;
typedef void (CCmdTarget::*MsgHandler)();

enum MessageSignature {
  MsgSigEnd = 0,
  MsgSig_v_v,           // void ()
  MsgSig_i_cs,          // int (LPCREATESTRUCT)
  MsgSig_v_u_ii,        // void (UINT, int, int)
  MsgSig_v_u_pt,        // void (UINT, CPoint)
  MsgSig_b_u_s_pt,      // BOOL (UINT, short, CPoint)
  MsgSig_v_uuu,         // void (UINT, UINT, UINT)
  MsgSig_v_w,           // void (CWnd*)
  MsgSig_v_uu_sb,       // void (UINT, UINT, CScrollBar*)
  MsgSig_v_mmi,         // void (MINMAXINFO*)
  MsgSig_b_dc,          // BOOL (CDC*)
  MsgSig_v_w_pt,        // void (CWnd*, CPoint)
  MsgSig_b_w_cds,       // BOOL (CWnd*, COPYDATASTRUCT*)
  MsgSig_b_w_uu,        // BOOL (CWnd*, UINT, UINT)
  MsgSig_v_b_u,         // void (BOOL, UINT)
  MsgSig_hbr_dc_w_u,    // HBRUSH (CDC*, CWnd*, UINT)
  MsgSig_hbr_dc_u,      // HBRUSH (CDC*, UINT), reflected colour messages
  MsgSig_u_v,           // UINT ()
  MsgSig_l_wl,          // LRESULT (WPARAM, LPARAM)
  MsgSig_cmdui,         // void (CCmdUI*)
  MsgSig_v_id,          // void (UINT), command ranges
  MsgSig_v_nmhdr_pl,    // void (NMHDR*, LRESULT*)
  MsgSig_v_menu_u_b,    // void (CMenu*, UINT, BOOL)
  MsgSig_v_i,           // void (int)
  MsgSig_v_up,          // void (UINT_PTR)
};

struct MessageMapEntry {
  UINT nMessage;  // window message; WM_COMMAND or WM_NOTIFY for command and notification entries
  UINT nCode;     // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
  UINT nID;       // first control or command id (0 for window messages)
  UINT nLastID;   // last id of a range
  int nSig;       // a MessageSignature
  MsgHandler pfn;
};

struct MessageMap {
  const MessageMap* (*pfnGetBaseMap)();
  const MessageMapEntry* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                 \
 protected:                                   \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const MessageMap* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                    \
  {0, 0, 0, 0, MsgSigEnd, nullptr}                                           \
  }                                                                          \
  ;                                                                          \
  static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

// Stores &ThisClass::fn after checking that it has the member-pointer type 'type'.
#define MSGMAP_FN(type, fn) reinterpret_cast<MsgHandler>(static_cast<type>(&ThisClass::fn))

#define MSGMAP_WM(msg, sig, type, fn) {msg, 0, 0, 0, sig, MSGMAP_FN(type, fn)},

// Window messages. The comment beside each gives the handler's signature.
#define ON_WM_CREATE() MSGMAP_WM(WM_CREATE, MsgSig_i_cs, int (CCmdTarget::*)(LPCREATESTRUCT), OnCreate)  // int OnCreate(LPCREATESTRUCT)
#define ON_WM_DESTROY() MSGMAP_WM(WM_DESTROY, MsgSig_v_v, void (CCmdTarget::*)(), OnDestroy)  // void OnDestroy()
#define ON_WM_CLOSE() MSGMAP_WM(WM_CLOSE, MsgSig_v_v, void (CCmdTarget::*)(), OnClose)  // void OnClose()
#define ON_WM_PAINT() MSGMAP_WM(WM_PAINT, MsgSig_v_v, void (CCmdTarget::*)(), OnPaint)  // void OnPaint()
#define ON_WM_NCPAINT() MSGMAP_WM(WM_NCPAINT, MsgSig_v_v, void (CCmdTarget::*)(), OnNcPaint)  // void OnNcPaint()
#define ON_WM_SIZE() MSGMAP_WM(WM_SIZE, MsgSig_v_u_ii, void (CCmdTarget::*)(UINT, int, int), OnSize)  // void OnSize(UINT nType, int cx, int cy)
#define ON_WM_LBUTTONDOWN() MSGMAP_WM(WM_LBUTTONDOWN, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDown)  // void OnLButtonDown(UINT nFlags, CPoint point)
#define ON_WM_LBUTTONUP() MSGMAP_WM(WM_LBUTTONUP, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnLButtonUp)  // void OnLButtonUp(UINT, CPoint)
#define ON_WM_LBUTTONDBLCLK() MSGMAP_WM(WM_LBUTTONDBLCLK, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDblClk)  // void OnLButtonDblClk(UINT, CPoint)
#define ON_WM_RBUTTONDOWN() MSGMAP_WM(WM_RBUTTONDOWN, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnRButtonDown)  // void OnRButtonDown(UINT, CPoint)
#define ON_WM_RBUTTONUP() MSGMAP_WM(WM_RBUTTONUP, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnRButtonUp)  // void OnRButtonUp(UINT, CPoint)
#define ON_WM_MOUSEMOVE() MSGMAP_WM(WM_MOUSEMOVE, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnMouseMove)  // void OnMouseMove(UINT, CPoint)
#define ON_WM_MOUSEWHEEL() MSGMAP_WM(WM_MOUSEWHEEL, MsgSig_b_u_s_pt, BOOL (CCmdTarget::*)(UINT, short, CPoint), OnMouseWheel)  // BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint screenPoint)
#define ON_WM_MOUSELEAVE() MSGMAP_WM(WM_MOUSELEAVE, MsgSig_v_v, void (CCmdTarget::*)(), OnMouseLeave)  // void OnMouseLeave()
#define ON_WM_KEYDOWN() MSGMAP_WM(WM_KEYDOWN, MsgSig_v_uuu, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyDown)  // void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_KEYUP() MSGMAP_WM(WM_KEYUP, MsgSig_v_uuu, void (CCmdTarget::*)(UINT, UINT, UINT), OnKeyUp)  // void OnKeyUp(UINT, UINT, UINT)
#define ON_WM_CHAR() MSGMAP_WM(WM_CHAR, MsgSig_v_uuu, void (CCmdTarget::*)(UINT, UINT, UINT), OnChar)  // void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
#define ON_WM_SETFOCUS() MSGMAP_WM(WM_SETFOCUS, MsgSig_v_w, void (CCmdTarget::*)(CWnd*), OnSetFocus)  // void OnSetFocus(CWnd* pOldWnd)
#define ON_WM_KILLFOCUS() MSGMAP_WM(WM_KILLFOCUS, MsgSig_v_w, void (CCmdTarget::*)(CWnd*), OnKillFocus)  // void OnKillFocus(CWnd* pNewWnd)
#define ON_WM_CAPTURECHANGED() MSGMAP_WM(WM_CAPTURECHANGED, MsgSig_v_w, void (CCmdTarget::*)(CWnd*), OnCaptureChanged)  // void OnCaptureChanged(CWnd*)
#define ON_WM_HSCROLL() MSGMAP_WM(WM_HSCROLL, MsgSig_v_uu_sb, void (CCmdTarget::*)(UINT, UINT, CScrollBar*), OnHScroll)  // void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
#define ON_WM_VSCROLL() MSGMAP_WM(WM_VSCROLL, MsgSig_v_uu_sb, void (CCmdTarget::*)(UINT, UINT, CScrollBar*), OnVScroll)  // void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
#define ON_WM_GETMINMAXINFO() MSGMAP_WM(WM_GETMINMAXINFO, MsgSig_v_mmi, void (CCmdTarget::*)(MINMAXINFO*), OnGetMinMaxInfo)  // void OnGetMinMaxInfo(MINMAXINFO*)
#define ON_WM_ERASEBKGND() MSGMAP_WM(WM_ERASEBKGND, MsgSig_b_dc, BOOL (CCmdTarget::*)(CDC*), OnEraseBkgnd)  // BOOL OnEraseBkgnd(CDC*)
#define ON_WM_CONTEXTMENU() MSGMAP_WM(WM_CONTEXTMENU, MsgSig_v_w_pt, void (CCmdTarget::*)(CWnd*, CPoint), OnContextMenu)  // void OnContextMenu(CWnd*, CPoint screenPoint)
#define ON_WM_COPYDATA() MSGMAP_WM(WM_COPYDATA, MsgSig_b_w_cds, BOOL (CCmdTarget::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)  // BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT*)
#define ON_WM_SETCURSOR() MSGMAP_WM(WM_SETCURSOR, MsgSig_b_w_uu, BOOL (CCmdTarget::*)(CWnd*, UINT, UINT), OnSetCursor)  // BOOL OnSetCursor(CWnd*, UINT nHitTest, UINT message)
#define ON_WM_SHOWWINDOW() MSGMAP_WM(WM_SHOWWINDOW, MsgSig_v_b_u, void (CCmdTarget::*)(BOOL, UINT), OnShowWindow)  // void OnShowWindow(BOOL bShow, UINT nStatus)
#define ON_WM_GETDLGCODE() MSGMAP_WM(WM_GETDLGCODE, MsgSig_u_v, UINT (CCmdTarget::*)(), OnGetDlgCode)  // UINT OnGetDlgCode()
#define ON_WM_TIMER() MSGMAP_WM(WM_TIMER, MsgSig_v_up, void (CCmdTarget::*)(UINT_PTR), OnTimer)  // void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_INITMENUPOPUP() MSGMAP_WM(WM_INITMENUPOPUP, MsgSig_v_menu_u_b, void (CCmdTarget::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)  // void OnInitMenuPopup(CMenu*, UINT nIndex, BOOL bSysMenu)
// The WM_CTLCOLORxxx messages of a parent: HBRUSH OnCtlColor(CDC*, CWnd* child, UINT nCtlColor)
#define ON_WM_CTLCOLOR() {WM_CTLCOLORSTATIC, 0, 0, 0, MsgSig_hbr_dc_w_u, MSGMAP_FN(HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT), OnCtlColor)},
// A control's own colours, reflected from its parent: HBRUSH CtlColor(CDC*, UINT nCtlColor)
#define ON_WM_CTLCOLOR_REFLECT() {WM_REFLECT_BASE + WM_CTLCOLORSTATIC, 0, 0, 0, MsgSig_hbr_dc_u, MSGMAP_FN(HBRUSH (CCmdTarget::*)(CDC*, UINT), CtlColor)},

// Any message, decoded by the handler: LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(msg, fn) {msg, 0, 0, 0, MsgSig_l_wl, MSGMAP_FN(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), fn)},

// Commands: void fn(); command ranges: void fn(UINT id); state updates: void fn(CCmdUI*)
#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), MsgSig_v_v, MSGMAP_FN(void (CCmdTarget::*)(), fn)},
#define ON_COMMAND_RANGE(id, idLast, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), MsgSig_v_id, MSGMAP_FN(void (CCmdTarget::*)(UINT), fn)},
#define ON_UPDATE_COMMAND_UI(id, fn) {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), MsgSig_cmdui, MSGMAP_FN(void (CCmdTarget::*)(CCmdUI*), fn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn) {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), MsgSig_cmdui, MSGMAP_FN(void (CCmdTarget::*)(CCmdUI*), fn)},
// A control notification arriving as WM_COMMAND: void fn()
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), MsgSig_v_v, MSGMAP_FN(void (CCmdTarget::*)(), fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
// A control's own WM_COMMAND notification, reflected from its parent: void fn()
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, MsgSig_v_v, MSGMAP_FN(void (CCmdTarget::*)(), fn)},

// WM_NOTIFY from a child: void fn(NMHDR*, LRESULT*); reflected to the child itself: the same.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), MsgSig_v_nmhdr_pl, MSGMAP_FN(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
#define ON_NOTIFY_REFLECT(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, MsgSig_v_nmhdr_pl, MSGMAP_FN(void (CCmdTarget::*)(NMHDR*, LRESULT*), fn)},
