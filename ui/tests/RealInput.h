// Real mouse input for the framework's window tests: SendInput moves the system cursor and
// presses its buttons, so hit-testing, capture and the frame's mouse forwarding all take part,
// as they do for a person using the program.
#pragma once

#include "platform/framework/Framework.h"
#include "platform/harness/GuiHarness.h"

namespace realinput {

inline void MoveTo(int screenX, int screenY) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = (LONG)((screenX * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = (LONG)((screenY * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &in, sizeof in);
  gui::PumpUntil([&] {
    POINT p;
    ::GetCursorPos(&p);
    return p.x == screenX && p.y == screenY;
  }, 2000);
  gui::PumpPending();
}

inline void Button(DWORD flags, DWORD data = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  ::SendInput(1, &in, sizeof in);
  gui::PumpPending();
}

inline void LeftDown() { Button(MOUSEEVENTF_LEFTDOWN); }
inline void LeftUp() { Button(MOUSEEVENTF_LEFTUP); }
inline void RightDown() { Button(MOUSEEVENTF_RIGHTDOWN); }
inline void RightUp() { Button(MOUSEEVENTF_RIGHTUP); }
inline void Wheel(int delta) { Button(MOUSEEVENTF_WHEEL, (DWORD)delta); }

// The screen point of a client point of a window.
inline POINT ScreenPoint(HWND window, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(window, &p);
  return p;
}

inline void ClickAt(HWND window, int x, int y) {
  POINT p = ScreenPoint(window, x, y);
  MoveTo(p.x, p.y);
  LeftDown();
  LeftUp();
}

}  // namespace realinput
