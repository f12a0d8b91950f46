// The keyboard routing that both dialog bases share, up to the point where each hands the
// message to its own FilterInputMessage: F1 asks for help, and Esc or Ctrl+Break in a
// multi-line edit cancels the dialog when its Cancel button exists and is enabled.
#pragma once

#include "platform/framework/Dialog.h"

#define WM_GROW_REQUEST (WM_USER + 124)

enum DialogKeyRoute { kRouteConsumed, kRouteNotConsumed, kRouteFilter };

DialogKeyRoute RouteDialogKey(CDialog* dialog, MSG* message);

// Enables the Cancel and Close buttons where they exist, then posts WM_CLOSE to the dialog: a
// close request must get through even while the dialog had its buttons disabled.
void PostDialogClose(CDialog* dialog);

// Messages 0x100 to 0x109 and 0x200 to 0x209 are keyboard and mouse input.
bool IsDialogInputMessage(const MSG* message);
