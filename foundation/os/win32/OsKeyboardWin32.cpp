/*
 * Reports whether Control, or Shift for any other value, is down now.
 */
#include <windows.h>

#include "foundation/os/OsKeyboard.h"

bool OsIsModifierKeyDown(OsModifierKey key) {
  const int virtualKey = key == kOsKeyControl ? VK_CONTROL : VK_SHIFT;
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}
