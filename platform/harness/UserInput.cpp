// Input through the system's input queue. Messages sent straight to a window would skip
// WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, capture and key state, so a test could pass for a
// window that a user cannot operate.
#include <cctype>

#include "platform/harness/GuiHarness.h"

namespace gui {

namespace {

void Send(INPUT* inputs, UINT count) { ::SendInput(count, inputs, sizeof(INPUT)); }

INPUT KeyInput(UINT virtualKey, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = (WORD)virtualKey;
  in.ki.wScan = (WORD)::MapVirtualKeyA(virtualKey, 0);
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

INPUT MouseInput(DWORD flags, int screenX = 0, int screenY = 0, int data = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = (DWORD)data;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (LONG)(((long long)screenX * 65535 + (w - 1) / 2) / (w > 1 ? w - 1 : 1));
    in.mi.dy = (LONG)(((long long)screenY * 65535 + (h - 1) / 2) / (h > 1 ? h - 1 : 1));
  }
  return in;
}

void BringToFront(HWND hWnd) {
  HWND top = ::GetAncestor(hWnd, GA_ROOT);
  if (!top) return;
  if (::GetForegroundWindow() != top) {
    ::SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(top);
    SettleInput();
  }
}

POINT ToScreen(HWND hWnd, int x, int y) {
  POINT p = {x, y};
  ::ClientToScreen(hWnd, &p);
  return p;
}

void MoveTo(POINT screen) {
  INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen.x, screen.y);
  Send(&move, 1);
  // The input path may round the position; the cursor is put exactly where the test asked.
  ::SetCursorPos(screen.x, screen.y);
  SettleInput();
}

void Modifiers(UINT modifier, UINT modifier2, bool up) {
  UINT keys[2] = {modifier, modifier2};
  for (UINT k : keys) {
    if (!k) continue;
    INPUT in = KeyInput(k, up);
    Send(&in, 1);
  }
}

void Buttons(DWORD down, DWORD up) {
  INPUT pair[2] = {MouseInput(down), MouseInput(up)};
  Send(pair, 2);
  SettleInput();
}

}  // namespace

void SettleInput() {
  // Input travels through the system's queue before it is posted to the thread, so an empty
  // queue is only believed after a few quiet looks.
  int quiet = 0;
  DWORD start = ::GetTickCount();
  while (quiet < 3 && ::GetTickCount() - start < 2000) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    if (::GetQueueStatus(QS_ALLINPUT) == 0) {
      ++quiet;
      continue;
    }
    quiet = 0;
    PumpPending();
  }
}

void PostKey(HWND target, UINT virtualKey, UINT modifier, UINT modifier2) {
  if (target) {
    BringToFront(target);
    if (::GetFocus() != target) ::SetFocus(target);
  }
  Modifiers(modifier, modifier2, false);
  INPUT press[2] = {KeyInput(virtualKey, false), KeyInput(virtualKey, true)};
  Send(press, 2);
  Modifiers(modifier2, modifier, true);
  // Not settled here: the caller's own loop (a modal dialog's, with its pre-translation) or
  // PumpUntil dispatches the keys, as it would a user's.
}

void TypeText(HWND target, const char* text) {
  for (const char* c = text; c && *c; ++c) {
    SHORT scan = ::VkKeyScanA(*c);
    if (scan == -1) continue;
    PostKey(target, LOBYTE(scan), (HIBYTE(scan) & 1) ? VK_SHIFT : 0);
    SettleInput();
    target = nullptr;
  }
}

void TypeWideText(HWND target, const char16_t* text) {
  if (target) {
    BringToFront(target);
    if (::GetFocus() != target) ::SetFocus(target);
  }
  for (const char16_t* c = text; c && *c; ++c) {
    INPUT press[2] = {};
    for (int i = 0; i < 2; ++i) {
      press[i].type = INPUT_KEYBOARD;
      press[i].ki.wScan = (WORD)*c;
      press[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
    }
    Send(press, 2);
    SettleInput();
  }
}

void MoveMouse(HWND hWnd, int x, int y) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
}

void Click(HWND hWnd, int x, int y, UINT modifier) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
  Modifiers(modifier, 0, false);
  Buttons(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  Modifiers(modifier, 0, true);
  SettleInput();
}

void RightClick(HWND hWnd, int x, int y) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
  Buttons(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void DoubleClick(HWND hWnd, int x, int y) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
  INPUT clicks[4] = {MouseInput(MOUSEEVENTF_LEFTDOWN), MouseInput(MOUSEEVENTF_LEFTUP),
                     MouseInput(MOUSEEVENTF_LEFTDOWN), MouseInput(MOUSEEVENTF_LEFTUP)};
  Send(clicks, 4);
  SettleInput();
}

void Drag(HWND hWnd, int x1, int y1, int x2, int y2, int steps) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x1, y1));
  INPUT down = MouseInput(MOUSEEVENTF_LEFTDOWN);
  Send(&down, 1);
  SettleInput();
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    MoveTo(ToScreen(hWnd, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps));
  }
  INPUT up = MouseInput(MOUSEEVENTF_LEFTUP);
  Send(&up, 1);
  SettleInput();
}

void HoldLeftButton(HWND hWnd, int x, int y, const std::function<void()>& whileHeld) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
  INPUT down = MouseInput(MOUSEEVENTF_LEFTDOWN);
  Send(&down, 1);
  SettleInput();
  whileHeld();
  INPUT up = MouseInput(MOUSEEVENTF_LEFTUP);
  Send(&up, 1);
  SettleInput();
}

void Wheel(HWND hWnd, int x, int y, int delta) {
  BringToFront(hWnd);
  MoveTo(ToScreen(hWnd, x, y));
  INPUT wheel = MouseInput(MOUSEEVENTF_WHEEL, 0, 0, delta);
  Send(&wheel, 1);
  SettleInput();
}

}  // namespace gui
