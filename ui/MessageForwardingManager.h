// CMessageForwardingManager: re-posts the mouse messages that reach the main frame to the
// deepest visible, enabled child window under the cursor. The program's panels, task panel,
// splitters and caption strips are "STATIC" windows, which are transparent to hit-testing, so
// their mouse input arrives at the frame and reaches them only this way.
#pragma once

#include "platform/framework/Wnd.h"

// Set in the key-state word of a wheel message that the frame forwarded. A child that leaves the
// wheel to its default processing hands it back up to the frame, which must not send it down
// again.
#define KEEL_FORWARDED_WHEEL 0x4000

class CMessageForwardingManager {
 public:
  virtual ~CMessageForwardingManager() = default;

  // The deepest visible, enabled descendant of the frame whose window rectangle holds the screen
  // point; null when none (the frame itself is never a target).
  HWND FindTarget(POINT screenPoint) const;
  // A button or move message with its point in the frame's client coordinates.
  bool ForwardMouse(UINT message, UINT flags, POINT clientPoint);
  // A wheel message with its point in screen coordinates. A wheel that the frame forwarded once
  // is not forwarded again.
  bool ForwardWheel(UINT flags, short delta, POINT screenPoint);

  CWnd* m_pFrame = nullptr;
};
