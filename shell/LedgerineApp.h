// The application object, with the empty document and view that the single-document template
// needs. Its start refuses a second instance on the same database folder, then creates the main
// window; everything after that is started by the main frame itself.
#pragma once

#include "platform/framework/DocTemplate.h"
#include "platform/framework/WinApp.h"

class CLedgerineApp : public CWinApp {
 public:
  CLedgerineApp();
  BOOL InitInstance() override;
  int ExitInstance() override;

 protected:
  // The About command: the about box over the main window; nothing without one.
  void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};

class CLedgerineDoc : public CDocument {
  DECLARE_DYNCREATE(CLedgerineDoc)
};

class CLedgerineView : public CView {
  DECLARE_DYNCREATE(CLedgerineView)
};
