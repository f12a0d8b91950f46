/*
 * Starts the program and answers its About command. The database folder is settled and checked
 * before the framework is initialised, so a start on a folder already in use ends with a message
 * and no main window. After that the document template is registered, and the shell command
 * creates the frame that is then shown.
 */
#include "shell/LedgerineApp.h"

#include "foundation/ProgramFolders.h"
#include "resources/resource.h"
#include "shell/AboutDialog.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialog.h"
#include "shell/SoftwareUpdate.h"
#include "shell/core/Configuration.h"
#include "shell/core/MessageBoxRules.h"
#include "shell/core/ShellServices.h"

IMPLEMENT_DYNCREATE(CLedgerineDoc, CDocument)
IMPLEMENT_DYNCREATE(CLedgerineView, CView)

namespace {

CKeelString LoadText(UINT id) {
  char text[512] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

// Tells the user why the program ends instead of ending without a word.
void ShowDatabaseInUse(const CKeelString& folder) {
  CKeelString text;
  CKeelString path(folder);
  // The loaded string serves as the format, so it must hold exactly one %s, for the folder.
  text.Format(LoadText(IDS_DATABASE_IN_USE), path.GetNarrowText());
  // There is no main window yet at this point, so the box has no parent.
  CMessageBoxDialog box(nullptr);
  box.SetMessageText(text);
  box.SetCaption(LoadText(AFX_IDS_APP_TITLE));
  box.m_nType = kBoxOk | kBoxIconExclamation;
  box.DoModal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CLedgerineApp, CWinApp)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CLedgerineApp::CLedgerineApp() : CWinApp("Ledgerine") {}

void CLedgerineApp::OnAppAbout() {
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  // The cast also gives null while there is no main window.
  if (frame == nullptr || !frame->IsWindowValid()) return;
  CAboutDialog about(frame);
  about.m_pMainFrame = frame;
  about.DoModal();
}

BOOL CLedgerineApp::InitInstance() {
  CLedgerineConfiguration configuration;
  CKeelString folder;
  configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                CLedgerineConfiguration::kDatabasePathKey, &folder);
  // The folder stays empty when none is stored, and the program folder is passed along to resolve
  // it.
  folder = ResolveDatabaseFolder(folder, GetProgramFolder());
  if (CheckDatabaseInUse(folder) == kGuardInUse) {
    ShowDatabaseInUse(folder);
    return FALSE;
  }
  if (!CWinApp::InitInstance()) return FALSE;
  // Set before the shell command runs, so the engine is in place when the frame is created.
  SetUpdateEngine(CreateSoftwareUpdateEngine());
  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLedgerineDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CLedgerineView)));
  CCommandLineInfo info;
  ParseCommandLine(info);
  // m_pMainWnd is used below only once this has succeeded.
  if (!ProcessShellCommand(info)) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

int CLedgerineApp::ExitInstance() { return CWinApp::ExitInstance(); }
