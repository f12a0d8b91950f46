/*
 * Thin forms over the system's event calls; a null event fails the wait.
 */
#include "foundation/EventHelpers.h"

OsEvent* CreateAutoResetEvent() { return OsCreateEvent(false); }

OsEvent* CreateManualResetEvent() { return OsCreateEvent(true); }

bool WaitForEvent(OsEvent* event, uint32_t milliseconds) {
  return event != nullptr && OsWaitForEvent(event, milliseconds);
}
