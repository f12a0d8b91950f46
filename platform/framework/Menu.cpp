/*
 * Wraps menus in two ways: owned ones that are loaded, created or attached, and borrowed ones that
 * FromHandle caches by handle for each thread. m_bOwned decides whether DestroyMenu destroys the
 * menu or only forgets the handle. Pointers from FromHandle die when DeleteTempMap runs on that
 * thread, so they must not be kept.
 */
#include "platform/framework/Menu.h"

#include <memory>
#include <unordered_map>

#include "platform/framework/Wnd.h"

namespace {
std::unordered_map<uint64_t, std::unique_ptr<CMenu>>& TempMenus() {
  static thread_local std::unordered_map<uint64_t, std::unique_ptr<CMenu>> menus;
  return menus;
}
}  // namespace

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  // The lookup inserts an empty slot for a new handle; later calls return the same wrapper.
  auto& slot = TempMenus()[(uint64_t)(uintptr_t)hMenu];
  if (!slot) {
    slot.reset(new CMenu);
    slot->m_hMenu = hMenu;  // not owned
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  // With the handles nulled, the destructors find nothing to destroy and the menus live on.
  for (auto& entry : TempMenus()) entry.second->m_hMenu = nullptr;
  TempMenus().clear();
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
  DestroyMenu();
  m_hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
  m_bOwned = m_hMenu != nullptr;
  return m_bOwned;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_hMenu = ::CreatePopupMenu();
  m_bOwned = m_hMenu != nullptr;
  return m_bOwned;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  BOOL ok = m_bOwned ? ::DestroyMenu(m_hMenu) : TRUE;
  m_hMenu = nullptr;
  m_bOwned = false;
  return ok;
}

BOOL CMenu::Attach(HMENU h) {
  if (!h || m_hMenu) return FALSE;
  m_hMenu = h;
  // Unlike FromHandle, this takes ownership.
  m_bOwned = true;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  m_bOwned = false;
  return h;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
