/*
 * Creates top-level frames, fills them with a view or an MDI client, and routes their layout,
 * focus and commands. LoadFrame gathers the resources and calls Create, whose context pointer
 * travels through the window creation to OnCreate; that calls OnCreateClient and then lays out the
 * result. Commands go to the active view first, then to the frame, then to the application. The
 * child remembered when the frame loses activation gets the focus again when activation returns.
 */
#include "platform/framework/FrameWnd.h"

#include <cstring>

#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Menu.h"
#include "platform/framework/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)  // LRESULT OnActivateMessage(WPARAM state, LPARAM other)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// Supplies a class only when the caller named none; LoadFrame passes its own, which carries the
// icon.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       (HBRUSH)(COLOR_WINDOW + 1));
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, HMENU hMenu, DWORD dwExStyle, CCreateContext* pContext) {
  m_hMenuDefault = hMenu;
  int x = rect.left, y = rect.top;
  // With rectDefault, left is CW_USEDEFAULT and right is 0, so a subtraction would give no usable
  // width. Testing left alone decides for both width and height.
  int w = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  int h = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, w, h,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  HINSTANCE res = AfxGetResourceHandle();
  // Zero-filled, so a missing string resource leaves an empty title.
  char title[256] = {};
  ::LoadStringA(res, nIDResource, title, sizeof title);
  // A string such as "Main\nDoc" gives the title "Main".
  if (char* lf = strchr(title, '\n')) *lf = '\0';
  HICON icon = ::LoadIconA(res, MAKEINTRESOURCEA(nIDResource));
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                   (HBRUSH)(COLOR_WINDOW + 1), icon);
  HMENU menu = ::LoadMenuA(res, MAKEINTRESOURCEA(nIDResource));
  if (!Create(cls, title, dwDefaultStyle, rectDefault, pParentWnd, menu, 0, pContext)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

// The remembered handle can outlive its window, so it is checked again each time, including that
// it is still inside this frame.
bool CFrameWnd::CanTakeFocusBack(HWND child) const {
  return child && ::IsWindow(child) && ::IsChild(m_hWnd, child) && ::IsWindowVisible(child) &&
         ::IsWindowEnabled(child);
}

// A null focus or one outside the frame leaves the earlier child remembered. CDialog::DoModal
// relies on this: it records the child before disabling the frame, and a deactivation that then
// finds no focus does not erase it.
void CFrameWnd::RememberFocus(HWND focus) {
  if (focus && ::IsChild(m_hWnd, focus)) m_hWndFocusBack = focus;
}

bool CFrameWnd::GiveFocusBack() {
  if (!CanTakeFocusBack(m_hWndFocusBack)) return false;
  ::SetFocus(m_hWndFocusBack);
  // Asks the system again, because a focus handler may have moved the focus on.
  return ::GetFocus() == m_hWndFocusBack;
}

// The system gives a frame that becomes active again the focus itself: the child that had it
// before a dialog, a message box or another program took the activation gets it back, so that the
// keys typed next reach the list the user was working in.
LRESULT CFrameWnd::OnActivateMessage(WPARAM wParam, LPARAM) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    // Read before the default handling, while the child may still hold the focus.
    RememberFocus(::GetFocus());
    return Default();
  }
  // The default handling of an activation puts the focus on the frame itself, so the child must
  // get it afterwards; the other order would be undone at once.
  const LRESULT result = Default();
  if (!HIWORD(wParam)) GiveFocusBack();  // not while minimized
  return result;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 from here makes the system destroy the window, so Create fails and LoadFrame
  // reports FALSE.
  if (Default() == -1) return -1;
  if (!OnCreateClient(lpcs, (CCreateContext*)lpcs->lpCreateParams)) return -1;
  // Runs after the client exists, since it is the window that takes the space left by the bars.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // A frame without a context or a view class is valid: it succeeds with no view.
  if (!pContext || !pContext->m_pNewViewClass) return TRUE;
  CView* view = static_cast<CView*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) return FALSE;
  // From here the view belongs to its window and goes with it, so the frame never deletes
  // m_pViewActive.
  view->m_bAutoDelete = true;
  if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST))
    return FALSE;
  // Assigned after Create, so the view's own creation handlers still see a null document.
  view->m_pDocument = pContext->m_pCurrentDoc;
  m_pViewActive = view;
  return TRUE;
}

// The child with id AFX_IDW_PANE_FIRST fills what the bars leave; both the view and the MDI client
// are created with that id.
void CFrameWnd::RecalcLayout(BOOL) { RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST); }

void CFrameWnd::ActivateFrame(int nCmdShow) {
  ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
  ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  Default();
  // A minimized frame has no useful client area, so its children keep their layout until it is
  // restored.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

// Runs as the last step of the window's destruction. With m_bAutoDelete set the frame must be on
// the heap, and nothing may use it after this.
void CFrameWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// The first handler that returns TRUE ends the search, so a view can take a command before the
// frame or the application sees it.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopup, UINT, BOOL bSysMenu) {
  // The items of the system menu belong to the system, so their states are left alone.
  if (bSysMenu || !pPopup) return;
  AfxUpdateMenuCommandStates(this, pPopup, m_bAutoMenuEnable);
}

// Replaces the base version without calling it, so a view class in the context creates no view
// here.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  CMenu* windowMenu = nullptr;
  HMENU menu = ::GetMenu(m_hWnd);
  // The last menu of the bar serves as the window menu: with 5 entries, it is index 4.
  if (menu) windowMenu = CMenu::FromHandle(::GetSubMenu(menu, ::GetMenuItemCount(menu) - 1));
  return CreateClient(lpcs, windowMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
  CLIENTCREATESTRUCT ccs = {};
  ccs.hWindowMenu = pWindowMenu ? pWindowMenu->m_hMenu : nullptr;
  // MDI children are numbered upwards from this id, so command ids must stay clear of that range.
  ccs.idFirstChild = 0xFF00;
  // Starts at size 0 by 0; its id lets RecalcLayout find and size it.
  m_hWndMDIClient = ::CreateWindowExA(0, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                                      0, 0, 0, m_hWnd, (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST,
                                      AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

// An MDI frame needs DefFrameProc with its client's handle in place of the plain default. Until
// CreateClient has run, that handle is null.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}
