/*
 * Finds the target by walking down from the frame one child level at a time, then posts the
 * message to it. Posting returns before the target handles the message, so a true result only
 * means it was queued.
 */
#include "ui/MessageForwardingManager.h"

namespace {

bool TakesMouseAt(HWND window, POINT screenPoint) {
  if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return false;
  RECT r;
  ::GetWindowRect(window, &r);
  return ::PtInRect(&r, screenPoint) != FALSE;
}

}  // namespace

HWND CMessageForwardingManager::FindTarget(POINT screenPoint) const {
  if (!m_pFrame || !m_pFrame->m_hWnd) return nullptr;
  HWND found = nullptr;
  HWND parent = m_pFrame->m_hWnd;
  for (;;) {
    HWND hit = nullptr;
    // GW_CHILD yields the topmost child and GW_HWNDNEXT goes down the Z order, so the first match
    // is the sibling lying on top.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (TakesMouseAt(child, screenPoint)) {
        hit = child;
        break;
      }
    }
    if (!hit) break;
    found = hit;
    parent = hit;
  }
  return found;
}

bool CMessageForwardingManager::ForwardMouse(UINT message, UINT flags, POINT clientPoint) {
  if (!m_pFrame || !m_pFrame->m_hWnd) return false;
  POINT screen = clientPoint;
  ::ClientToScreen(m_pFrame->m_hWnd, &screen);
  HWND target = FindTarget(screen);
  if (!target) return false;
  POINT local = screen;
  ::ScreenToClient(target, &local);
  return ::PostMessageA(target, message, flags, MAKELPARAM(local.x, local.y)) != FALSE;
}

bool CMessageForwardingManager::ForwardWheel(UINT flags, short delta, POINT screenPoint) {
  if (flags & KEEL_FORWARDED_WHEEL) return false;
  HWND target = FindTarget(screenPoint);
  if (!target) return false;
  // Wheel messages carry screen coordinates, so the point goes on unconverted, unlike in
  // ForwardMouse.
  return ::PostMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(flags | KEEL_FORWARDED_WHEEL, delta),
                        MAKELPARAM(screenPoint.x, screenPoint.y)) != FALSE;
}
