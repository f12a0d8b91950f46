/*
 * Keeps a dialog's rectangle as one option string through the main frame. The position is
 * corrected only when saving; restoring moves the dialog to the stored numbers as they are.
 */
#include "shell/DialogPlacement.h"

#include <algorithm>
#include <cstdio>

#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

bool SaveDialogPlacement(CMainFrame* frame, CWnd* dialog, const char* key) {
  if (frame == nullptr || dialog->IsIconic()) return false;
  RECT r;
  dialog->GetWindowRect(&r);
  RECT work;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const long width = r.right - r.left, height = r.bottom - r.top;
  long left = std::max(0L, (long)r.left), top = std::max(0L, (long)r.top);
  // A window past the desktop's right or bottom edge comes back so that it ends at that edge.
  if (left + width > work.right) left = std::max(0L, (long)work.right - width);
  // With a work area ending at 1040, a window 300 high at 900 is stored at 740. One higher than
  // the work area is stored at 0, not at a negative place.
  if (top + height > work.bottom) top = std::max(0L, (long)work.bottom - height);
  char text[96];
  snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", left, top, width, height);
  return frame->SetOptionString(CLedgerineConfiguration::kLastPositionSection, key, CKeelString(text));
}

bool RestoreDialogPlacement(CMainFrame* frame, CWnd* dialog, const char* key) {
  if (frame == nullptr) return false;
  CKeelString value;
  long left = 0, top = 0, width = 0, height = 0;
  // The order matters: the size is tested only after all four numbers have been read.
  if (!frame->GetOptionString(CLedgerineConfiguration::kLastPositionSection, key, &value) ||
      value.IsEmpty() || sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) != 4 ||
      width <= 0 || height <= 0) {
    return false;
  }
  dialog->MoveWindow((int)left, (int)top, (int)width, (int)height, TRUE);
  return true;
}
