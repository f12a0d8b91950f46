/*
 * Runs the application's message loop and its idle work, and holds the document templates and the
 * wait cursor state. Run alternates between PumpMessage, which offers a message to the window
 * objects before dispatching it, and OnIdle, which refreshes command states and then frees
 * temporary wrappers. The constructor publishes the object through g_app, which the Afx functions
 * read, so they return null before it is built and after it is destroyed.
 */
#include "platform/framework/WinApp.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Menu.h"
#include "platform/framework/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;

BOOL CALLBACK KickIdleChild(HWND hWnd, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  // The idle count travels in lParam. Windows without a permanent object are passed over.
  if (wnd && wnd->WantsKickIdle()) ::SendMessageA(hWnd, WM_KICKIDLE, 0, lParam);
  return TRUE;
}
}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() { return ::GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

void AfxKickIdleWindows(HWND root, LONG lCount) {
  if (!root) return;
  // EnumChildWindows visits descendants but not root itself, so root is handled first.
  KickIdleChild(root, lCount);
  ::EnumChildWindows(root, KickIdleChild, lCount);
}

// GetParent gives the owner for a popup, so the walk can climb from a dialog to the window that
// owns it. With last null it goes on until there is no parent.
BOOL AfxPreTranslateWalk(MSG* pMsg, HWND last) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (h == last) break;
  }
  return FALSE;
}

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) { g_app = this; }

CWinApp::~CWinApp() {
  for (CDocTemplate* t : m_templates) delete t;
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::IsIdleMessage(const MSG* pMsg) {
  static thread_local POINT lastMouse = {-1, -1};
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    // Windows can send a mouse move although the pointer has not moved. Counting those as activity
    // would restart the idle pass again and again.
    if (pMsg->pt.x == lastMouse.x && pMsg->pt.y == lastMouse.y) return FALSE;
    lastMouse = pMsg->pt;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // the caret's system timer
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return AfxPreTranslateWalk(pMsg, main);
}

// Unicode messages, so that a character typed outside the code page reaches a Unicode control.
BOOL CWinApp::PumpMessage() {
  if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) {
    // For WM_QUIT, wParam is the code given to PostQuitMessage.
    m_nExitCode = (int)m_msgCur.wParam;
    return FALSE;
  }
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

int CWinApp::Run() {
  bool idle = true;
  LONG idleCount = 0;
  MSG peek;
  for (;;) {
    // PM_NOREMOVE only looks, leaving the message for PumpMessage. With an empty queue OnIdle(0)
    // returns TRUE and OnIdle(1) FALSE, which ends this loop; PumpMessage then blocks until
    // something arrives.
    while (idle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      // Uses the message PumpMessage has just stored in m_msgCur. Resetting the count makes the
      // next idle pass begin with the command updates again.
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = m_pMainWnd;
    if (main && main->m_hWnd && main->IsWindowVisible() && !main->IsIconic()) {
      main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
      AfxKickIdleWindows(main->m_hWnd, lCount);
      // Modeless windows that the main window owns (open dialogs) get the same idle pass.
      for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (::GetWindow(w, GW_OWNER) != main->m_hWnd || !::IsWindowVisible(w)) continue;
        // Window objects are mapped per thread, and a send to another thread would wait for that
        // thread to answer.
        if (::GetWindowThreadProcessId(w, nullptr) != ::GetCurrentThreadId()) continue;
        ::SendMessageA(w, WM_IDLEUPDATECMDUI, TRUE, 0);
        AfxKickIdleWindows(w, lCount);
      }
    }
    // TRUE even when the main window is hidden or missing, so that count 1 still comes and frees
    // the wrappers.
    return TRUE;
  }
  // A pointer to a temporary wrapper must therefore not be kept across a return to the message
  // loop.
  CWnd::DeleteTempMap();
  CMenu::DeleteTempMap();
  return FALSE;
}

void CWinApp::DoWaitCursor(int nCode) {
  m_nWaitCursorCount += nCode;
  // An end without a begin must not leave a negative count, or the next begin would not show the
  // wait cursor.
  if (m_nWaitCursorCount < 0) m_nWaitCursorCount = 0;
  if (m_nWaitCursorCount > 0) {
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    // Only the outermost begin saves the cursor; a nested one would save the wait cursor itself.
    // Begin, begin, end, end gives counts 1, 2, 1, 0, and the saved cursor returns at 0.
    if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = previous;
  } else {
    ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorA(nullptr, IDC_ARROW));
  }
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // Takes ownership: the destructor deletes the template. The first one added serves OnFileNew.
  if (pTemplate) m_templates.push_back(pTemplate);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  // The program takes no options: an empty command line starts a new, empty document.
  info.m_nShellCommand = CCommandLineInfo::FileNew;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  if (info.m_nShellCommand != CCommandLineInfo::FileNew) return TRUE;
  OnFileNew();
  // OnFileNew returns nothing, so success is judged by whether a main window now exists.
  return m_pMainWnd != nullptr;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}
