#pragma once
// Short forms for the events of OsThread.h: unnamed, not signalled.

#include <cstdint>

#include "foundation/os/OsThread.h"

// Null when the system refused one. Freed with OsCloseEvent.
OsEvent* CreateAutoResetEvent();
OsEvent* CreateManualResetEvent();
// True when event is not null and became signalled within milliseconds.
bool WaitForEvent(OsEvent* event, uint32_t milliseconds);
