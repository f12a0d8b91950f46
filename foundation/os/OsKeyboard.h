#pragma once
// The keyboard's state at the moment of the call. POSIX builds have no keyboard: never down.

enum OsModifierKey { kOsKeyControl = 0, kOsKeyShift = 1 };

bool OsIsModifierKeyDown(OsModifierKey key);
