/*
 * Binds window handles to CWnd objects and routes window messages to them. CreateEx arms a CBT
 * hook that attaches the object and installs KeelWindowProc; SubclassWindow does the same for an
 * existing window. KeelWindowProc then finds the object in a per-thread map, records the message
 * and calls WindowProc, which tries OnWndMsg before the window's former procedure. WM_NCDESTROY
 * undoes the binding. Handles with no object get temporary wrappers from FromHandle, which last
 * until the idle pass deletes them. The rest wraps Win32 calls, walks the window tree, and centres
 * or lays out windows.
 */
#include "platform/framework/Wnd.h"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/framework/Dc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ModalSeams.h"
#include "platform/framework/Menu.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

LRESULT CALLBACK KeelCbtHook(int code, WPARAM wParam, LPARAM lParam);

namespace {

// Handles are pointers; the map key is their full 64-bit value, never a truncated int.
uint64_t HandleKey(HWND hWnd) { return (uint64_t)(uintptr_t)hWnd; }

// Per-thread bookkeeping. The permanent map points to objects owned elsewhere; the temporary map
// owns its wrappers.
struct ThreadWindowState {
  std::unordered_map<uint64_t, CWnd*> permanent;
  std::unordered_map<uint64_t, std::unique_ptr<CWnd>> temporary;
  CWnd* creating = nullptr;  // the object whose window CreateWindowEx is making
  HHOOK cbtHook = nullptr;
  // The message being handled now, which Default() replays.
  MSG current = {};
};

// One state per thread, so a handle attached on one thread is not found from another.
ThreadWindowState& State() {
  static thread_local ThreadWindowState state;
  return state;
}

// Subclassing at creation: the CBT hook sees the new handle before the window gets WM_NCCREATE.
void HookCreation(CWnd* wnd) {
  ThreadWindowState& s = State();
  s.creating = wnd;
  // A window created inside another's WM_CREATE reuses a hook that is still set. By then the outer
  // object is bound, so the inner call may remove the hook, and the outer UnhookCreation finds
  // nothing left to do.
  if (!s.cbtHook) s.cbtHook = ::SetWindowsHookExA(WH_CBT, KeelCbtHook, nullptr, ::GetCurrentThreadId());
}

void UnhookCreation() {
  ThreadWindowState& s = State();
  s.creating = nullptr;
  if (s.cbtHook) {
    ::UnhookWindowsHookEx(s.cbtHook);
    s.cbtHook = nullptr;
  }
}

}  // namespace

LRESULT CALLBACK KeelCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  ThreadWindowState& s = State();
  if (code == HCBT_CREATEWND && s.creating) {
    CWnd* wnd = s.creating;
    s.creating = nullptr;  // only the first window: a dialog's controls come after it
    HWND hWnd = (HWND)wParam;
    // Attached before the procedure is swapped, so that KeelWindowProc finds the object from its
    // first message on.
    wnd->Attach(hWnd);
    WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)KeelWindowProc);
    // KeelWindowProc must never be recorded as the former procedure: DefWindowProc would call it
    // again without end.
    if (old != KeelWindowProc) wnd->m_pfnSuper = old;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK KeelWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  // The window has no object on this thread, so it gets the system's default handling.
  if (!wnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  ThreadWindowState& s = State();
  // A handler can send messages that re-enter this function. Saving and restoring lets Default()
  // in the outer handler still see its own message afterwards.
  MSG saved = s.current;
  // The time and point are left at zero; only the handle, message and parameters are meaningful.
  s.current = {hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  s.current = saved;
  // Runs after the handlers, because it removes the binding and may delete the object. Nothing
  // after it may touch wnd.
  if (message == WM_NCDESTROY) wnd->OnNcDestroyed();
  return result;
}

// Points at the thread's live slot, which changes with the next message; copy it to keep it.
const MSG* AfxGetCurrentMessage() { return &State().current; }

void AfxHookWindowCreate(CWnd* wnd) { HookCreation(wnd); }
void AfxUnhookWindowCreate() { UnhookCreation(); }

// Builds the class name from the arguments, so equal arguments share one window class. CS_DBLCLKS
// (8) with a cursor but no brush or icon gives "Keel:8:", the cursor in hex, then ":0:0". Returns
// null if registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // Growing the vector moves the owning pointers, not the characters, so names already returned
  // stay valid until the thread ends.
  static thread_local std::vector<std::unique_ptr<char[]>> names;
  char name[96];
  snprintf(name, sizeof name, "Keel:%x:%llx:%llx:%llx", nClassStyle,
           (unsigned long long)(uintptr_t)hCursor, (unsigned long long)(uintptr_t)hbrBackground,
           (unsigned long long)(uintptr_t)hIcon);
  for (auto& n : names)
    if (strcmp(n.get(), name) == 0) return n.get();
  WNDCLASSA wc = {};
  wc.style = nClassStyle;
  // Only a starting point: the creation hook puts KeelWindowProc in front of it.
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name;
  // The name list is per thread but the class belongs to the process, so another thread may have
  // registered it already. That counts as success.
  if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  names.emplace_back(new char[strlen(name) + 1]);
  strcpy(names.back().get(), name);
  return names.back().get();
}

CWnd::CWnd() = default;

// By now the object is a plain CWnd, so messages sent during destruction do not reach a derived
// class's overrides, and PostNcDestroy is the empty one here. A derived class that must see its
// own WM_DESTROY has to destroy the window earlier.
CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // The object dies before its window: take the window down so no message reaches freed memory.
    if (::IsWindow(m_hWnd)) {
      ::DestroyWindow(m_hWnd);
    }
    // Normally WM_NCDESTROY has detached the object already; this covers a handle that is still
    // set.
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  auto& map = State().permanent;
  auto it = map.find(HandleKey(hWnd));
  return it == map.end() ? nullptr : it->second;
}

// Never null for a non-null handle, but the result may be a temporary wrapper, valid only until
// DeleteTempMap. Until then the same handle gives the same wrapper.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
  auto& temp = State().temporary;
  auto& slot = temp[HandleKey(hWnd)];
  if (!slot) {
    slot.reset(new CWnd);
    // Set directly rather than by Attach, so the wrapper stays out of the permanent map and
    // receives no messages.
    slot->m_hWnd = hWnd;
  }
  return slot.get();
}

void CWnd::DeleteTempMap() {
  // The wrappers do not own their windows; with the handle cleared, the destructor has nothing to
  // take down.
  for (auto& entry : State().temporary) entry.second->m_hWnd = nullptr;
  State().temporary.clear();
}

// Fails for a null handle or an object that already has a window. It only records the pair; the
// window procedure is left as it is.
BOOL CWnd::Attach(HWND hWnd) {
  if (!hWnd || m_hWnd) return FALSE;
  m_hWnd = hWnd;
  State().permanent[HandleKey(hWnd)] = this;
  return TRUE;
}

// The former procedure goes back only while KeelWindowProc is still the current one; if another
// subclass was installed on top, that one stays. The window itself is not destroyed.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  // A subclassed window outlives the object: its own procedure goes back, or its messages would
  // reach a procedure that no longer finds an object and skips the window's class behaviour.
  if (hWnd && m_pfnSuper && ::IsWindow(hWnd) &&
      (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == KeelWindowProc)
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  if (hWnd) {
    auto& map = State().permanent;
    auto it = map.find(HandleKey(hWnd));
    // Another object may have been attached to this handle since, and its entry must stay.
    if (it != map.end() && it->second == this) map.erase(it);
  }
  m_hWnd = nullptr;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)KeelWindowProc);
  if (old != KeelWindowProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND item = ::GetDlgItem(pParent->m_hWnd, (int)nID);
  return item ? SubclassWindow(item) : FALSE;
}

// Returns the window, still alive, to its former procedure. With m_pfnSuper cleared, Detach skips
// its own restore.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::OnNcDestroyed() {
  HWND hWnd = m_hWnd;
  if (m_pfnSuper && ::IsWindow(hWnd) &&
      (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == KeelWindowProc)
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  // Comes before PostNcDestroy so that an override that deletes the object leaves the destructor
  // with a null handle and no window to destroy.
  Detach();
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // The main window is gone: the message loop ends.
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  PostNcDestroy();  // may delete this
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                  pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Win32 wants a size, not a far corner: {10, 20, 110, 70} becomes 100 by 50 at (10, 20). For a
  // child window the menu argument carries the control ID.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd) return FALSE;  // one object, one window
  CREATESTRUCTA cs = {};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  // An override may change any field or refuse the creation. The call below therefore reads cs,
  // not the parameters.
  if (!PreCreateWindow(cs)) return FALSE;
  HookCreation(this);
  HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                cs.lpCreateParams);
  // Done whatever the result, so that a failed creation cannot bind this object to some later
  // window.
  UnhookCreation();
  if (!hWnd) {
    if (m_hWnd) Detach();  // WM_CREATE refused it after the hook bound it
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The value SetWindowLongPtr returned may be a special handle rather than a function address, so
  // it has to go through CallWindowProc.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Meaningful only inside a handler. It passes on the original parameters, whatever the handler did
// with its own arguments.
LRESULT CWnd::Default() {
  const MSG& m = State().current;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // OnWndMsg returns true when a handler took the message, and result then holds that handler's
  // answer.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

// Each child gets the message before its own children. With bOnlyPerm, windows without a permanent
// object are skipped, but their descendants are still searched.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) const {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    if (!bOnlyPerm || FromHandlePermanent(child)) ::SendMessageA(child, message, wParam, lParam);
    if (bDeep && ::GetTopWindow(child)) {
      // A stack object lends the handle a CWnd for the recursion without adding to the temporary
      // map. The handle is cleared again before the destructor runs.
      CWnd probe;
      probe.m_hWnd = child;
      probe.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      probe.m_hWnd = nullptr;
    }
  }
}

BOOL CWnd::SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pInsertAfter ? pInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

// A RECT is laid out as two points, top-left then bottom-right, and each is converted in turn.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, (LPPOINT)r);
  ::ClientToScreen(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, (LPPOINT)r);
  ::ScreenToClient(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CRect area;
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child is centred on its parent, even when another owner was passed.
  if (GetStyle() & WS_CHILD) center = ::GetParent(m_hWnd);
  if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
    ::GetWindowRect(center, &area);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  }
  CRect rect;
  GetWindowRect(&rect);
  // All in screen coordinates: a 300 wide window over an area from 0 to 800 starts at 250.
  int x = area.left + (area.Width() - rect.Width()) / 2;
  int y = area.top + (area.Height() - rect.Height()) / 2;
  if (!(GetStyle() & WS_CHILD)) {
    // A window larger than the one it centres on, near a screen edge, would start off the screen
    // (a message box over a small dialog at the top-left corner): it is kept on the work area of
    // the monitor it lands on, its top-left corner first when it is larger than that area.
    RECT landing = {x, y, x + rect.Width(), y + rect.Height()};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromRect(&landing, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      // Right and bottom come first so that left and top win. On a work area from 0 to 1000, a
      // 1200 wide window is moved to -200 here and then back to 0.
      if (x + rect.Width() > work.right) x = work.right - rect.Width();
      if (y + rect.Height() > work.bottom) y = work.bottom - rect.Height();
      if (x < work.left) x = work.left;
      if (y < work.top) y = work.top;
    }
  }
  // SetWindowPos takes a child's position relative to its parent's client area.
  if (GetStyle() & WS_CHILD) {
    CPoint p(x, y);
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Bits in both masks end up set, because adding comes last: style 5, remove 1, add 2 gives 6.
// FALSE means the style already had that value. Non-zero nFlags, such as SWP_FRAMECHANGED, are
// applied through SetWindowPos.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetStyle();
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)newStyle);
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
  if (!m_hWnd) return FALSE;
  // Windows accepts the attributes only on a window that has the layered style.
  if (!(GetExStyle() & WS_EX_LAYERED)) ModifyStyleEx(0, WS_EX_LAYERED);
  return ::SetLayeredWindowAttributes(m_hWnd, crKey, bAlpha, dwFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = GetExStyle();
  DWORD newStyle = (style & ~dwRemove) | dwAdd;
  if (style == newStyle) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, (LONG_PTR)newStyle);
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

std::string CWnd::GetWindowText() const {
  int length = GetWindowTextLength();
  std::string text((size_t)length + 1, '\0');
  int got = ::GetWindowTextA(m_hWnd, &text[0], length + 1);
  // Drops the terminator and any unused room; a failed or empty read gives an empty string.
  text.resize(got > 0 ? (size_t)got : 0);
  return text;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  // WM_SETFONT does not hand over ownership, so the font must outlive its use by the window.
  SendMessage(WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

// Returns the window that had the focus before, or null, possibly as a temporary wrapper.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// An owner given to SetOwner wins, then a child's parent, then the owner Windows keeps.
CWnd* CWnd::GetOwner() const {
  if (m_hWndOwner) return FromHandle(m_hWndOwner);
  if (GetStyle() & WS_CHILD) return GetParent();
  return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

void CWnd::SetOwner(CWnd* pOwner) {
  m_hWndOwner = pOwner ? pOwner->m_hWnd : nullptr;
  // On a top-level window GWLP_HWNDPARENT sets the owner. For a child it would change the parent,
  // so only the field is set.
  if (!(GetStyle() & WS_CHILD)) ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)m_hWndOwner);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

CWnd* CWnd::GetTopLevelParent() const {
  HWND top = m_hWnd;
  while (top && (::GetWindowLongPtrA(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
  return FromHandle(top);
}

// Starts at the parent, so a frame does not find itself. Only permanent objects are considered, as
// a temporary wrapper is a plain CWnd and never a frame.
CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* w = FromHandlePermanent(h);
    if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  }
  return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }

// Depth first: a match deep inside one child is found before a later sibling with the same ID.
CWnd* CWnd::GetDescendantWindow(int nID) const {
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == nID) return FromHandle(child);
    CWnd probe;
    probe.m_hWnd = child;
    CWnd* found = probe.GetDescendantWindow(nID);
    probe.m_hWnd = nullptr;
    if (found) return found;
  }
  return nullptr;
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }

std::string CWnd::GetDlgItemText(int nID) const {
  HWND item = ::GetDlgItem(m_hWnd, nID);
  if (!item) return std::string();
  CWnd probe;
  probe.m_hWnd = item;
  std::string text = probe.GetWindowText();
  probe.m_hWnd = nullptr;
  return text;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  return AfxShowMessageBox(m_hWnd, text, caption, type);
}

// Bars with an ID in the range each receive the shared layout through WM_SIZEPARENT and may cut
// their strip from its rectangle. If a 30 high bar takes the top of {0, 0, 400, 300}, then {0, 30,
// 400, 300} remains for the nIDLeftOver window.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag,
                          LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch) {
  SizeParentParams layout = {};
  if (lpRectClient) {
    layout.rect = *lpRectClient;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  layout.bStretch = bStretch;
  // A null handle marks a query, where nothing is to move. Otherwise the moves are collected and
  // applied together; 8 is only the initial capacity.
  layout.hDWP = (nFlag & reposQuery) ? nullptr : ::BeginDeferWindowPos(8);
  HWND leftOver = nullptr;
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
    UINT id = (UINT)::GetDlgCtrlID(child);
    if (id == nIDLeftOver) leftOver = child;
    if (id >= nIDFirst && id <= nIDLast && FromHandlePermanent(child))
      ::SendMessageA(child, WM_SIZEPARENT, 0, (LPARAM)&layout);
  }
  if (nFlag & reposQuery) {
    // In a query lpRectParam is output; with reposExtra below it is input.
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  if (leftOver && layout.hDWP) {
    RECT r = layout.rect;
    // Here lpRectParam holds margins, not a position: 2 on each side turns {0, 30, 400, 300} into
    // {2, 32, 398, 298}.
    if (nFlag & reposExtra && lpRectParam) {
      r.left += lpRectParam->left;
      r.top += lpRectParam->top;
      r.right -= lpRectParam->right;
      r.bottom -= lpRectParam->bottom;
    }
    // DeferWindowPos may return a different handle, or null on failure, so the result replaces the
    // old one.
    layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

const MessageMap* CWnd::GetThisMessageMap() {
  // Holds just the end marker, so CWnd adds no handlers of its own and the chain leads on to
  // CCmdTarget's map. Both tables are static because callers keep pointers to them.
  static const MessageMapEntry entries[] = {{0, 0, 0, 0, MsgSigEnd, nullptr}};
  static const MessageMap map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
