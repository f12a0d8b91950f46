// Ledgerine's entry point: the one application object, built before WinMain runs.
#include "platform/framework/WinApp.h"
#include "shell/LedgerineApp.h"

CLedgerineApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  return AfxWinMain(instance, commandLine, show);
}
