// The application object: one per process, built as a global before WinMain runs. WinMain (in
// AppMain.cpp) calls InitInstance and then Run, the message loop with its idle pass.
#pragma once

#include <vector>

#include "platform/framework/CmdTarget.h"

class CWnd;
class CDocTemplate;

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing };
  int m_nShellCommand = FileNew;
  char m_strFileName[MAX_PATH] = {};
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  HINSTANCE m_hInstance = nullptr;
  LPCSTR m_pszAppName = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  // The private profile file that settings are saved to; null for none.
  LPCSTR m_pszProfileName = nullptr;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop: pre-translation, dispatch, and an idle pass whenever the queue is empty.
  virtual int Run();
  // One step of the idle pass. Count 0 updates the command states of the main window and its
  // bars and sends WM_KICKIDLE to windows that hold command bars; count 1 frees temporary
  // wrappers. Returns true while more idle work remains.
  virtual BOOL OnIdle(LONG lCount);
  // Offers the message to each window from its target up to the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void DoWaitCursor(int nCode);  // 1 begin, -1 end, 0 restore
  // Takes one message from the queue and dispatches it; false on WM_QUIT.
  BOOL PumpMessage();
  // True for messages after which the idle pass should run again.
  static BOOL IsIdleMessage(const MSG* pMsg);

  void AddDocTemplate(CDocTemplate* pTemplate);
  void OnFileNew();
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  HICON LoadIcon(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(nullptr, name); }

  int m_nExitCode = 0;

 protected:
  MSG m_msgCur = {};
  std::vector<CDocTemplate*> m_templates;  // owned
  int m_nWaitCursorCount = 0;
  HCURSOR m_hcurWaitCursorRestore = nullptr;
};

CWinApp* AfxGetApp();
// Runs the application object: InitInstance, then the message loop. The program's WinMain calls it.
int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
CWnd* AfxGetMainWnd();
// Sends WM_KICKIDLE to every window under root (and root) that asked for it.
void AfxKickIdleWindows(HWND root, LONG lCount);
// Walks from the message's window up to (and including) last, offering it to each object's
// PreTranslateMessage; true when one consumed it.
BOOL AfxPreTranslateWalk(MSG* pMsg, HWND last);
