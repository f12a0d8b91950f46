#pragma once
// The place and size of a resizable dialog, kept under the configuration's last-position section
// as "left,top,width,height" so that it opens again where the user left it.

class CMainFrame;
class CWnd;

// Stores the dialog's rectangle under key, brought back onto the work area when it stood past
// its right or bottom edge; false without a frame, for a minimised dialog or a failed write.
bool SaveDialogPlacement(CMainFrame* frame, CWnd* dialog, const char* key);

// Moves the dialog to the rectangle stored under key; false when none is stored or it cannot be
// read, and the dialog keeps its place.
bool RestoreDialogPlacement(CMainFrame* frame, CWnd* dialog, const char* key);
