// Seams through which tests answer the system's modal windows: a message box, the open and save
// file dialogs, the print dialog and the shell's open. Each is empty in the program; a test sets the ones it needs
// and clears them again (ResetModalSeams).
#pragma once

#include <functional>

#include "platform/framework/Framework.h"

#include <commdlg.h>

struct ModalSeams {
  // Returns the button the user pressed (IDOK, IDYES, ...).
  std::function<int(HWND owner, const char* text, const char* caption, UINT type)> messageBox;
  // Fill the structure's file buffer and return true for OK, false for Cancel.
  std::function<bool(OPENFILENAMEA* ofn)> openFileDialog;
  std::function<bool(OPENFILENAMEA* ofn)> saveFileDialog;
  // Fill the structure (hDC for PD_RETURNDC) and return true for Print, false for Cancel.
  std::function<bool(PRINTDLGA* dialog)> printDialog;
  // True when the shell took the file or address.
  std::function<bool(const char* target, HWND owner)> shellOpen;
};

ModalSeams& AfxModalSeams();
void ResetModalSeams();

// The system's dialogs, or the seams when they are set.
int AfxShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);
bool AfxGetOpenFileName(OPENFILENAMEA* ofn);
bool AfxGetSaveFileName(OPENFILENAMEA* ofn);
bool AfxPrintDlg(PRINTDLGA* dialog);
