// CTooltipWindow: the small layered popup that shows a tip of one or more lines under a rounded
// grey frame on a light gradient, fading in and out. The read-only text field, the caption strip
// and other painted controls show their tips with it.
//
// The tip never takes activation or focus: it is a tool window (no taskbar button) owned by the
// owner's top-level window, shown without activation, and a click on it does not activate it.
// The fade is stepped by window-timer messages on the user-interface thread, so showing or
// hiding returns at once and the program keeps answering while the tip fades.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "platform/framework/Framework.h"
#include "platform/framework/Wnd.h"
#include "ui/OffScreenDeviceContext.h"

class CTooltipWindow : public CWnd {
 public:
  static const UINT_PTR kFadeTimerId = 1;
  static const UINT kFadeTimerPeriod = 10;

  CTooltipWindow();
  ~CTooltipWindow() override;

  // Creates the hidden popup; false without an owner (or when the window cannot be made).
  virtual bool Create();
  bool Create(CWnd* owner);
  virtual int GetWindowWidth(int textWidth) { return textWidth + 10; }

  // Adds text as one line, or cut into lines of 61 characters when longer than 60.
  bool AddLine(const CKeelString& text);
  void ClearLines() { m_lines.clear(); }
  const std::vector<CKeelString>& GetLines() const { return m_lines; }
  bool HasWideLines() const;
  // Sets the layered window's alpha to percent of opaque; only 10 to 99 change anything.
  bool SetOpacity(int percent);
  int GetOpacity() const { return m_nOpacity; }
  // Shows or hides the tip, fading when fading is on. A hidden tip forgets its anchor.
  bool Show(bool show);
  // Sizes the tip to its lines and shows it with its top-left corner at point (above: its
  // bottom-left corner). At the point where it already stands, it is only repainted.
  bool ShowAt(const POINT* point, bool above);
  bool IsShown() const { return m_bVisible; }
  bool IsFading() const { return m_nFadeDirection != 0; }

  CWnd* m_pOwner = nullptr;
  POINT m_anchor = {0, 0};
  COLORREF m_textColor;
  COLORREF m_backgroundColor;
  bool m_bVisible = false;
  bool m_bFading = true;
  int32_t m_nFadeTime = 300;

 protected:
  void OnPaint();
  void OnTimer(UINT_PTR id);
  LRESULT OnMouseActivate(WPARAM, LPARAM) { return MA_NOACTIVATE; }
  void PostNcDestroy() override;
  bool SelectFont(HDC dc);
  void ReleaseFont(HDC dc);
  void BeginFade(bool fadeIn);
  void StopFade();

  std::vector<CKeelString> m_lines;
  HFONT m_hFont = nullptr;
  HGDIOBJ m_hPreviousFont = nullptr;
  COffScreenDeviceContext m_surface;
  int m_nOpacity = 99;
  int m_nFadeDirection = 0;  // 1 fading in, -1 fading out, 0 still
  uint64_t m_fadeStart = 0;
  bool m_bFontWide = false;  // m_hFont was made for wide-script lines
  DECLARE_MESSAGE_MAP()
};
