// Common ground of the application framework: the Win32 headers in the order they need, and the
// framework's private window messages. Everything in platform/ includes this first.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

// Private messages of the framework, in the range that Win32 leaves to class libraries.
#define WM_SIZEPARENT 0x0361        // control bars take their share of the frame's client area
#define WM_IDLEUPDATECMDUI 0x0363   // wParam TRUE: update command states now
#define WM_KICKIDLE 0x036A          // sent by the idle pass and the modal loop; lParam idle count
#define WM_ACTIVATETOPLEVEL 0x036E

// Control-bar and pane ids: bars between these ids are laid out by RepositionBars.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_RIBBON_BAR 0xE80A
#define AFX_IDW_PANE_FIRST 0xE900

// Standard command ids.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_FILE_NEW 0xE100
#define AFX_IDS_APP_TITLE 0xE000

// Command-routing codes passed to CCmdTarget::OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Reflected messages: a parent hands a child's notification back to the child's own map under
// the message number plus this offset, so a control can handle what it caused.
#define WM_REFLECT_BASE 0xBC00

// Layout passed with WM_SIZEPARENT: each bar removes its share from rect.
struct SizeParentParams {
  RECT rect;      // the area still free
  SIZE sizeTotal; // what the bars took along each side
  BOOL bStretch;
  HDWP hDWP;      // deferred moves, or null to only measure
};

// Returns the window's module-wide resource handle (the executable).
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();
