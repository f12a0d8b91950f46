// The ribbon, drawn by our own code: a row with the system button and the quick-access bar, a
// row of tabs, and the selected tab's groups of buttons with icon and caption. Hidden quick-access
// entries stay on the bar's list and come back through its customise menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Menu.h"
#include "platform/kit/XTPCommandBar.h"

// Sent to the site after the ribbon's layout changed (the quick-access bar or the minimised
// state); the site lays out its client area again.
#define XTP_RIBBON_LAYOUT_CHANGED 0x286D

class CXTPRibbonBar;

class CXTPRibbonGroup {
 public:
  CXTPRibbonGroup(CXTPRibbonBar* bar, const char* caption);
  const std::string& GetCaption() const { return m_caption; }
  CXTPControls* GetControls() { return &m_controls; }
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& r) { m_rect = r; }

 private:
  std::string m_caption;
  CXTPControls m_controls;
  CRect m_rect;
};

class CXTPRibbonTab {
 public:
  CXTPRibbonTab(CXTPRibbonBar* bar, const char* caption) : m_pBar(bar), m_caption(caption ? caption : "") {}
  const std::string& GetCaption() const { return m_caption; }
  CXTPRibbonGroup* AddGroup(const char* caption);
  CXTPRibbonGroup* AddGroup(UINT captionStringId);
  int GetGroupCount() const { return (int)m_groups.size(); }
  CXTPRibbonGroup* GetGroup(int index) const;
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& r) { m_rect = r; }

 private:
  CXTPRibbonBar* m_pBar;
  std::string m_caption;
  std::vector<std::unique_ptr<CXTPRibbonGroup>> m_groups;
  CRect m_rect;
};

// What lies under a point of the ribbon.
struct CXTPRibbonHit {
  enum Kind { none, systemButton, quickAccess, customizeButton, tab, control };
  Kind kind = none;
  int index = -1;                // tab or quick-access index
  CXTPControl* pControl = nullptr;
};

class CXTPRibbonBar : public CXTPCommandBar {
  DECLARE_DYNAMIC(CXTPRibbonBar)
 public:
  // Heights of the three rows.
  enum { kQuickAccessHeight = 28, kTabHeight = 24, kGroupsHeight = 92 };

  CXTPRibbonBar();
  ~CXTPRibbonBar() override;

  BOOL CreateBar(CWnd* site, int position, UINT id) override;
  CXTPRibbonTab* AddTab(const char* caption);
  CXTPRibbonTab* AddTab(UINT captionStringId);
  int GetTabCount() const { return (int)m_tabs.size(); }
  CXTPRibbonTab* GetTab(int index) const;
  int GetCurrentTab() const { return m_nCurrentTab; }
  void SetCurrentTab(int index);

  CXTPControls* GetQuickAccessControls() { return &m_quickAccess; }
  // Remembers the quick-access entries' hidden flags as the set a reset returns to.
  void SetQuickAccessInitialSet();
  void ResetQuickAccess();
  // Shows a hidden quick-access entry or hides a shown one (the customise menu's action).
  bool ToggleQuickAccessEntry(int index);

  // The system button: its pop-up menu (the ribbon keeps a copy), caption and icon.
  bool SetSystemMenu(UINT menuId, int subMenuIndex = 0);
  CMenu* GetSystemMenu() { return &m_systemMenu; }
  void SetSystemButtonCaption(const char* caption) { m_systemCaption = caption ? caption : ""; }
  const std::string& GetSystemButtonCaption() const { return m_systemCaption; }
  void SetSystemButtonIcon(HICON icon) { m_hSystemIcon = icon; }

  // The two ribbon states that a window may keep between runs.
  bool IsRibbonMinimized() const { return m_bMinimized; }
  void SetRibbonMinimized(bool minimized);
  bool IsQuickAccessBelowRibbon() const { return m_bQuickAccessBelow; }
  void ShowQuickAccessBelowRibbon(bool below) { m_bQuickAccessBelow = below; }

  CXTPRibbonHit HitTest(CPoint point) const;
  CRect GetSystemButtonRect() const { return m_rectSystem; }
  CRect GetCustomizeButtonRect() const { return m_rectCustomize; }
  // The tooltip control and the text it shows for the control under the mouse.
  HWND GetTooltipWindow() const { return m_hWndTip; }
  const std::string& GetTooltipText() const { return m_tipText; }
  // The customise menu: one checked item per quick-access entry (checked when shown).
  bool BuildCustomizeMenu(CMenu* menu) const;

  void RecalcLayout();
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnControlsChanged(CXTPControls* controls) override;
  void OnControlStateChanged(CXTPControl* control) override;
  void CollectControls(std::vector<CXTPControl*>* out) override;

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnMouseLeave();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  void Draw(HDC dc, const CRect& client);
  void DrawControl(HDC dc, CXTPControl* control, bool large);
  void ShowCustomizeMenu();
  void ShowSystemMenu();
  void NotifyLayoutChanged();
  void UpdateTooltip(const CXTPRibbonHit& hit);
  bool SameTarget(const CXTPRibbonHit& a, const CXTPRibbonHit& b) const;
  int TextWidth(HDC dc, const std::string& text) const;

  std::vector<std::unique_ptr<CXTPRibbonTab>> m_tabs;
  CXTPControls m_quickAccess;
  std::vector<DWORD> m_quickAccessInitial;
  int m_nCurrentTab = 0;
  CMenu m_systemMenu;
  std::string m_systemCaption;
  HICON m_hSystemIcon = nullptr;
  bool m_bMinimized = false;
  bool m_bQuickAccessBelow = false;
  CRect m_rectSystem, m_rectCustomize;
  CXTPRibbonHit m_hot, m_pressed;
  bool m_bTracking = false;
  bool m_bInLayout = false;
  HWND m_hWndTip = nullptr;
  std::string m_tipText;
  DECLARE_MESSAGE_MAP()
};
