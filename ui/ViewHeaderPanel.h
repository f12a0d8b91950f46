// CViewHeaderPanel: the caption strip above a report or chart. A soft vertical gradient with a
// two-line rule at its bottom holds a row of titled groups (CViewHeaderPanelGroup) with rounded
// corners; the application places its own controls inside a group's rectangle and registers them
// with the group, and the strip shows, hides and repaints them with their group. Groups that do
// not fit are scrolled by whole groups with arrows at the strip's ends; a tip names an arrow
// once the mouse has rested on it.
//
// The strip is a "STATIC" window, transparent to hit-testing: its clicks and moves arrive through
// the main frame's forwarding. The rest of the mouse is watched by CViewHeaderMouseTimer on a
// thread of its own, which talks to the strip only by posting it kMouseRestMessage.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CommSystemTimer.h"
#include "foundation/KeelString.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/ImageList.h"
#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"
#include "ui/TooltipWindow.h"
#include "ui/core/CaptionStripLayout.h"

class CViewHeaderPanel;

class CViewHeaderPanelGroup {
 public:
  virtual ~CViewHeaderPanelGroup() = default;

  bool AddItem(CWnd* control);
  void SetTitle(const CKeelString& title) { m_title = title; }
  // Invalidates and updates the group's shown controls (a visible group only); true when it did.
  bool RefreshControls();
  // Enables and shows, or disables and hides, every control that has a window.
  void ShowControls(bool show);

  CViewHeaderPanel* m_pPanel = nullptr;
  RECT m_rect = {0, 0, 0, 0};
  int32_t m_nId = 0;
  int32_t m_nWidth = 0;
  CKeelString m_title;
  bool m_bVisible = true;
  std::vector<CWnd*> m_controls;  // not owned
};

class CViewHeaderMouseTimer : public CCommSystemTimer {
 public:
  CViewHeaderMouseTimer();
  ~CViewHeaderMouseTimer() override;
  void OnTick() override;
  // Starts the rest measurement again (from the window thread).
  void ResetHover();

  std::atomic<CViewHeaderPanel*> m_pOwner{nullptr};
  std::atomic<HWND> m_hTarget{nullptr};  // the owner's window, set once it exists

 private:
  CRecursiveLock m_clockLock;
  CCaptionHoverClock m_clock;
};

class CViewHeaderPanel : public CWnd {
 public:
  static const UINT kMouseRestMessage = WM_USER + 128;

  CViewHeaderPanel();
  ~CViewHeaderPanel() override;

  virtual bool Create(CWnd* parent, UINT id);
  virtual bool PrepareDraw() { return BeginDraw(); }
  virtual bool DrawToSurface() { return m_hWindowDC ? Render(false) : false; }
  virtual bool PresentSurface();
  virtual bool RefreshGroupControls();
  virtual bool UpdateScrollArrows();
  virtual bool PaintLeftArrow();
  virtual bool PaintRightArrow();
  virtual RECT* GetLeftArrowRect(RECT* out);
  virtual RECT* GetRightArrowRect(RECT* out);
  virtual RECT* GetContentRect(RECT* out);
  virtual bool LayoutGroups();
  virtual bool FitHeightToControls();
  virtual bool CreateFonts();
  virtual bool ScrollToFillSpace();
  virtual bool Relayout();
  virtual void OnScrolled() {}
  virtual void OnArrowHotChanged() {}
  virtual bool HideTooltip();
  virtual bool IsArrowHot() { return m_bLeftArrowHot || m_bRightArrowHot; }
  virtual bool LoadArrowImages() { return false; }
  virtual bool BeginDraw();
  virtual bool EndDraw();
  virtual bool PaintBottomLine();
  virtual bool PaintBackground();
  virtual bool Render(bool present);

  bool AddGroup(UINT titleStringId, int width = 0);
  CViewHeaderPanelGroup* FindGroup(int id);
  int GetGroupCount() const { return (int)m_groups.size(); }
  CViewHeaderPanelGroup* GetGroup(int index) { return m_groups[(size_t)index].get(); }

  bool DrawText(const CKeelString& text, int y, int x, COLORREF colour);
  bool DrawResourceText(UINT stringId, int y, int x, COLORREF colour);

  int GetFirstGroup() const { return m_nFirstGroup; }
  bool IsLeftArrowShown() const { return m_bLeftArrowShown; }
  bool IsRightArrowShown() const { return m_bRightArrowShown; }
  bool IsLeftArrowHot() const { return m_bLeftArrowHot; }
  bool IsRightArrowHot() const { return m_bRightArrowHot; }
  bool AreHoverTipsEnabled() const { return m_bHoverTips.load(); }
  void SetHoverTipsEnabled(bool enabled) { m_bHoverTips = enabled; }
  CTooltipWindow* GetTipWindow() { return &m_tip; }
  CViewHeaderMouseTimer* GetHoverTimer() { return &m_hoverTimer; }
  CImageList* GetArrowImages() { return &m_arrowImages; }

  CKeelString m_leftArrowTip;
  CKeelString m_rightArrowTip;
  COLORREF m_surfaceColor;
  COLORREF m_gradientTop = 0xFEFEFE;
  COLORREF m_gradientBottom = 0xF4EEEE;
  bool m_bPaintingEnabled = true;
  int32_t m_nArrowWidth = 14;
  int32_t m_nArrowHeight = 24;

 protected:
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseRest(WPARAM wParam, LPARAM lParam);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  // Hides a shown tip, starts the rest measurement again and forgets the rest point.
  void ResetHover();
  bool ShowArrowTip();
  bool PaintGroup(CViewHeaderPanelGroup* group);
  bool GradientFill(const RECT& r, COLORREF top, COLORREF bottom);
  void RoundFrame(int left, int top, int width, int height, COLORREF colour, int corner);
  void Line(int x1, int y1, int x2, int y2, COLORREF colour);
  KeelRect ClientKeelRect() const;
  std::vector<SCaptionGroup> GroupGeometry() const;
  void TakeGroupGeometry(const std::vector<SCaptionGroup>& geometry);

  CWnd* m_pParent = nullptr;
  HDC m_hWindowDC = nullptr;
  UINT m_nId = 225;
  COffScreenDeviceContext m_surface;
  std::vector<std::unique_ptr<CViewHeaderPanelGroup>> m_groups;  // left to right
  HGDIOBJ m_hPreviousFont = nullptr;
  CFont m_font;
  int32_t m_nFirstGroup = 0;
  bool m_bLeftArrowShown = false, m_bRightArrowShown = false;
  bool m_bLeftArrowHot = false, m_bRightArrowHot = false;
  CTooltipWindow m_tip;
  CViewHeaderMouseTimer m_hoverTimer;
  std::atomic<bool> m_bHoverTips{false};
  POINT m_restPoint = {0, 0};
  CImageList m_arrowImages;
  DECLARE_MESSAGE_MAP()
};
