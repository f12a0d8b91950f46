// The platform layer's demonstration program: a frame with the ribbon and its quick-access bar,
// a status bar, a panel with a docked toolbar and a
// modal dialog from a template. "--capture FILE" shows the dialog over the frame, saves a
// picture of both as a PNG and ends.
#include <string>

#include "platform/demo/DemoFrame.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/WinApp.h"
#include "resources/resource.h"

class CDemoApp : public CWinApp {
 public:
  CDemoApp() : CWinApp("Ledgerine") {}

  BOOL InitInstance() override {
    std::string arguments = m_lpCmdLine ? m_lpCmdLine : "";
    const std::string option = "--capture ";
    if (arguments.compare(0, option.size(), option) == 0) {
      std::string path = arguments.substr(option.size());
      if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
      CDemoFrame::s_capturePath = path;
    }
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CDemoFrame),
                                          RUNTIME_CLASS(CView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->SetWindowPos(nullptr, 30, 30, 1240, 720, SWP_NOZORDER);
    m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
    m_pMainWnd->UpdateWindow();
    return TRUE;
  }

  int ExitInstance() override {
    if (!CDemoFrame::s_capturePath.empty()) return CDemoFrame::s_captured ? 0 : 1;
    return CWinApp::ExitInstance();
  }
};

CDemoApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  return AfxWinMain(instance, commandLine, show);
}
