// CWnd: a C++ object bound to one window handle. Windows are subclassed when they are created
// (also the system classes "STATIC" and "EDIT", whose class name stays as it is), so every
// message, WM_NCCREATE included, passes through the object's message map before it reaches the
// class's own window procedure. A handle map, keyed by the handle as a 64-bit value, finds the
// object of a handle.
#pragma once

#include <string>

#include "platform/framework/CmdTarget.h"
#include "platform/framework/Geometry.h"

class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CFrameWnd;
struct CCreateContext;

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  operator HWND() const { return m_hWnd; }
  // True while the object is bound to a window that exists.
  bool IsWindowValid() const { return m_hWnd && ::IsWindow(m_hWnd); }

  // The object bound to hWnd; FromHandle makes a temporary one (freed in the idle pass) for a
  // window that has none, FromHandlePermanent returns null then.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  static void DeleteTempMap();

  // Creation. lpszClassName may be a class registered with AfxRegisterWndClass or a system class
  // such as "STATIC"; null means the framework's standard child class.
  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  BOOL Attach(HWND hWnd);
  HWND Detach();
  // Binds an existing window to this object and routes its messages through the map.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // Message handling.
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Offers a notification that this control caused to its own map (reflection).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void PostNcDestroy();
  // Default processing of the message being handled.
  LRESULT Default();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // Sends to every descendant; with bOnlyPerm only to windows bound to an object.
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE) const;

  // Geometry.
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  void MoveWindow(int x, int y, int w, int h, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }
  void MoveWindow(LPCRECT r, BOOL bRepaint = TRUE) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint); }
  BOOL SetWindowPos(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  // Positions the control bars with ids nIDFirst..nIDLast along the client area's edges and
  // gives what remains to the child nIDLeftOver.
  enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
  void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = reposDefault,
                      LPRECT lpRectParam = nullptr, LPCRECT lpRectClient = nullptr,
                      BOOL bStretch = TRUE);

  // State.
  BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
  DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE); }
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  // Layered windows (WS_EX_LAYERED): the whole window drawn with one opacity (LWA_ALPHA) and/or
  // one colour keyed out (LWA_COLORKEY). Adds the layered style when the window lacks it.
  BOOL SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
  BOOL GetLayeredWindowAttributes(COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags) const {
    return ::GetLayeredWindowAttributes(m_hWnd, pcrKey, pbAlpha, pdwFlags);
  }

  // Painting.
  void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
  void InvalidateRect(LPCRECT r, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, r, bErase); }
  void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT r = nullptr, HRGN rgn = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, rgn, flags);
  }

  // Text and fonts.
  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(LPSTR text, int nMax) const { return ::GetWindowTextA(m_hWnd, text, nMax); }
  std::string GetWindowText() const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  HFONT GetFontHandle() const { return (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0); }
  // Suspends (FALSE) or resumes (TRUE) the window's redrawing.
  void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, (WPARAM)bRedraw, 0); }
  // A window timer: WM_TIMER with nIDEvent every nElapse milliseconds (ON_WM_TIMER).
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
  BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
  void SetIcon(HICON hIcon, BOOL bBigIcon) { SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon); }

  // Focus, capture, activation.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

  // Relations.
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwner);
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetDescendantWindow(int nID) const;

  // Menus.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* pMenu);
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  // Dialog items.
  void SetDlgItemText(int nID, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, nID, text); }
  std::string GetDlgItemText(int nID) const;
  void CheckDlgButton(int nID, UINT nCheck) { ::CheckDlgButton(m_hWnd, nID, nCheck); }
  UINT IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }

  // The window's own scroll bars.
  BOOL SetScrollInfo(int nBar, LPSCROLLINFO info, BOOL bRedraw = TRUE) {
    ::SetScrollInfo(m_hWnd, nBar, info, bRedraw);
    return TRUE;
  }
  BOOL GetScrollInfo(int nBar, LPSCROLLINFO info, UINT nMask = SIF_ALL) const {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, info);
  }
  void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, (int)nBar, bShow); }
  BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

  // Windows that hold command bars ask the idle pass for WM_KICKIDLE.
  void SetWantsKickIdle(bool wants) { m_bWantsKickIdle = wants; }
  bool WantsKickIdle() const { return m_bWantsKickIdle; }

  static const MessageMap* GetThisMessageMap();
  const MessageMap* GetMessageMap() const override;

 protected:
  // Default message handlers; each only calls Default(). Map entries name them.
  int OnCreate(LPCREATESTRUCT) { return (int)Default(); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  void OnNcPaint() { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
  void OnMouseLeave() { Default(); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }
  void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
  void OnContextMenu(CWnd*, CPoint) { Default(); }
  BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  UINT OnGetDlgCode() { return (UINT)Default(); }
  void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
  void OnTimer(UINT_PTR) { Default(); }

  WNDPROC m_pfnSuper = nullptr;  // the class's own procedure, called for default processing
  bool m_bWantsKickIdle = false;
  HWND m_hWndOwner = nullptr;  // set by SetOwner; a child's owner defaults to its parent

 private:
  friend LRESULT CALLBACK KeelWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK KeelCbtHook(int, WPARAM, LPARAM);
  BOOL DispatchMapEntry(const MessageMapEntry* entry, UINT message, WPARAM wParam, LPARAM lParam,
                        LRESULT* pResult);
  void OnNcDestroyed();
};

// The handle of an object that may be null. A free function of the pointer, because a member
// that tests `this` for null is undefined behaviour and the compiler may drop the test.
inline HWND GetSafeHwnd(const CWnd* object) { return object ? object->m_hWnd : nullptr; }

// The window procedure of every framework window.
LRESULT CALLBACK KeelWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) and returns the name of a window class with these attributes, whose window
// procedure leaves everything to the default and so can be subclassed at creation.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);

// Subclass the next window that CreateWindowEx or CreateDialog makes on this thread with wnd,
// before it receives its first message.
void AfxHookWindowCreate(CWnd* wnd);
void AfxUnhookWindowCreate();

// The message being dispatched on this thread (for Default and for handlers that need it).
const MSG* AfxGetCurrentMessage();
