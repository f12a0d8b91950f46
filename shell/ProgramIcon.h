// The program's icon (resource 5007) in the caption of a dialog: the reports' dialogs show it.
#pragma once

class CWnd;

// Sets the icon, small and large, on the dialog's window; false when it cannot be loaded. The
// icons are the module's shared ones: nothing is to be freed.
bool ShowProgramIcon(CWnd* dialog);
