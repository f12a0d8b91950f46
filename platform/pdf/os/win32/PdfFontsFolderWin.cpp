/*
 * Joins the Windows directory and its Fonts folder into one path; a failed or overlong lookup
 * gives an empty string.
 */
#include <windows.h>

#include "platform/pdf/PdfFontsFolder.h"

CKeelString PdfWindowsFontsFolder() {
  char folder[MAX_PATH + 1] = {0};
  UINT length = GetWindowsDirectoryA(folder, 256);
  if (length == 0 || length > 256) return CKeelString();
  CKeelString path(folder);
  path.AddTrailingBackslash();
  path += "Fonts\\";
  return path;
}
