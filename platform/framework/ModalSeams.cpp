/*
 * Sends message boxes and the file and print dialogs to a test's function when one is set, and
 * otherwise to Win32, deciding anew at each call.
 */
#include "platform/framework/ModalSeams.h"

ModalSeams& AfxModalSeams() {
  // Built on first use, so static initialisation order does not matter.
  static ModalSeams seams;
  return seams;
}

void ResetModalSeams() { AfxModalSeams() = ModalSeams(); }

int AfxShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (AfxModalSeams().messageBox) return AfxModalSeams().messageBox(owner, text, caption, type);
  return ::MessageBoxA(owner, text, caption, type);
}

bool AfxGetOpenFileName(OPENFILENAMEA* ofn) {
  if (AfxModalSeams().openFileDialog) return AfxModalSeams().openFileDialog(ofn);
  // False covers a failed dialog as well as Cancel.
  return ::GetOpenFileNameA(ofn) != FALSE;
}

bool AfxGetSaveFileName(OPENFILENAMEA* ofn) {
  if (AfxModalSeams().saveFileDialog) return AfxModalSeams().saveFileDialog(ofn);
  return ::GetSaveFileNameA(ofn) != FALSE;
}

bool AfxPrintDlg(PRINTDLGA* dialog) {
  if (AfxModalSeams().printDialog) return AfxModalSeams().printDialog(dialog);
  return ::PrintDlgA(dialog) != FALSE;
}
