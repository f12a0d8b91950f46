#include "platform/framework/Dialog.h"

#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameWnd.h"

#include "platform/framework/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
// The dialog manager needs a dialog procedure; all messages are handled by the subclass.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A right-aligned label ends its text at the control's right edge, and the control clips there:
// the ink some last glyphs put past their advance (":" in the dialog font at 8 points) was cut
// off, and "Low:" showed as "Low". A trailing space moves the text left by more than any such
// overhang and shows nothing itself.
BOOL CALLBACK KeepRightAlignedLabelWhole(HWND child, LPARAM) {
  wchar_t kind[16] = L"";
  ::GetClassNameW(child, kind, 16);
  if (lstrcmpiW(kind, L"Static") != 0) return TRUE;
  if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_RIGHT) return TRUE;
  wchar_t text[512] = L"";
  const int length = ::GetWindowTextW(child, text, 510);
  if (length <= 0 || length >= 509 || text[length - 1] == L' ') return TRUE;
  text[length] = L' ';
  text[length + 1] = 0;
  ::SetWindowTextW(child, text);
  return TRUE;
}
}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(HWND hWndParent) {
  HINSTANCE res = AfxGetResourceHandle();
  HRSRC found = ::FindResourceA(res, MAKEINTRESOURCEA(m_nIDTemplate), (LPCSTR)RT_DIALOG);
  if (!found) return FALSE;
  HGLOBAL loaded = ::LoadResource(res, found);
  const DLGTEMPLATE* tmpl = loaded ? (const DLGTEMPLATE*)::LockResource(loaded) : nullptr;
  if (!tmpl) return FALSE;
  m_bEnded = false;
  m_nModalResult = -1;
  AfxHookWindowCreate(this);
  // Created as Unicode windows, a dialog's controls keep every character typed into them or set
  // through the wide calls; ANSI ones would pass text through the code page and lose the rest.
  HWND hWnd = ::CreateDialogIndirectParamW(res, tmpl, hWndParent, PassiveDialogProc, 0);
  AfxUnhookWindowCreate();
  if (!hWnd) {
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  return CreateFromTemplate(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal() {
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent && AfxGetMainWnd()) parent = AfxGetMainWnd()->m_hWnd;
  if (parent) parent = ::GetAncestor(parent, GA_ROOT);
  bool reenable = parent && ::IsWindowEnabled(parent);
  // Disabling the owner can take the focus from its child before the owner hears it is
  // deactivated: a frame is told here which child to give it back to.
  CFrameWnd* frame = parent ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(parent)) : nullptr;
  if (frame) frame->RememberFocus(::GetFocus());
  if (reenable) ::EnableWindow(parent, FALSE);
  if (!CreateFromTemplate(parent)) {
    if (reenable) ::EnableWindow(parent, TRUE);
    return -1;
  }
  if (!m_bEnded) RunModalLoop();
  // The window is already hidden; give activation back before it goes away.
  if (reenable) ::EnableWindow(parent, TRUE);
  if (parent && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(parent);
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

int CDialog::RunModalLoop() {
  m_bInModalLoop = true;
  bool idle = true;
  LONG idleCount = 0;
  bool shown = (GetStyle() & WS_VISIBLE) != 0;
  // Messages are taken in their Unicode form: through the ANSI calls a typed character outside
  // the code page would arrive as "?".
  MSG msg;
  while (!m_bEnded) {
    while (idle && !m_bEnded && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!shown) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        shown = true;
      }
      if (!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
    }
    if (m_bEnded) break;
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);  // leave WM_QUIT for the outer loop
      break;
    }
    if (!AfxPreTranslateWalk(&msg, m_hWnd)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (!shown && !m_bEnded) {
      ShowWindow(SW_SHOWNORMAL);
      shown = true;
    }
    if (CWinApp::IsIdleMessage(&msg)) {
      idle = true;
      idleCount = 0;
    }
  }
  m_bInModalLoop = false;
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bEnded = true;
  // Hidden at once: whoever called EndDialog may go on with work while the window still exists.
  if (m_hWnd) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_bInModalLoop) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wake the loop
}

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) SendMessage(WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_INITDIALOG) {
    ::EnumChildWindows(m_hWnd, KeepRightAlignedLabelWhole, 0);
    // The dialog manager sets the focus itself when this returns true.
    *pResult = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}
