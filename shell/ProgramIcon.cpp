/*
 * Loads the module's icon at the system's small and large sizes and sets each on a dialog's
 * window.
 */
#include "shell/ProgramIcon.h"

#include "platform/framework/Wnd.h"
#include "resources/resource.h"

bool ShowProgramIcon(CWnd* dialog) {
  if (dialog == nullptr || dialog->m_hWnd == nullptr) return false;
  bool shown = false;
  for (int which : {ICON_SMALL, ICON_BIG}) {
    const int size = ::GetSystemMetrics(which == ICON_SMALL ? SM_CXSMICON : SM_CXICON);
    HICON icon = (HICON)::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size,
                                     size, LR_SHARED);
    // A missing size does not stop the other; one icon set is enough for true.
    if (icon == nullptr) continue;
    ::SendMessageA(dialog->m_hWnd, WM_SETICON, (WPARAM)which, (LPARAM)icon);
    shown = true;
  }
  return shown;
}
