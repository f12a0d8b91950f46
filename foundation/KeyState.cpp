/*
 * Forwards both key checks to the OS layer, keeping no state.
 */
#include "foundation/KeyState.h"

#include "foundation/os/OsKeyboard.h"

bool IsCtrlKeyDown() { return OsIsModifierKeyDown(kOsKeyControl); }

bool IsShiftKeyDown() { return OsIsModifierKeyDown(kOsKeyShift); }
