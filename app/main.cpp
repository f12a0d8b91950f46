// Ledgerine's entry point: the one application object, built before WinMain runs.
#include "accounts/ScheduledDialogs.h"
#include "app/PanelRegistration.h"
#include "import/ImportCommands.h"
#include "platform/framework/WinApp.h"
#include "shell/LedgerineApp.h"
#include "shell/MainFrame.h"

CLedgerineApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  // These static settings come before AfxWinMain, which runs the whole program and returns only at
  // its end; set after it, they would come too late for the frame.
  CMainFrame::SetPanelRegistration(RegisterProgramPanels);
  CMainFrame::SetImportCommandHandler(HandleImportCommand);
  CMainFrame::SetAllScheduledHandler(RunAllScheduledTransactions);
  return AfxWinMain(instance, commandLine, show);
}
