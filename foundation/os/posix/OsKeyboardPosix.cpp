/*
 * Answers that no modifier key is down, whichever is asked.
 */
#include "foundation/os/OsKeyboard.h"

bool OsIsModifierKeyDown(OsModifierKey) { return false; }
