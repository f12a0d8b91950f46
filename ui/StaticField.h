// CStaticField: one line of text that the user can select and copy but not change, on a
// read-only edit control. A text wider than the field is shown shortened with "..." at its end;
// End, Home, Left and Right scroll through it; a double click copies the whole text; and a mouse
// pointer that rests on the focused field for two seconds brings up the whole text in a tooltip.
//
// The rest is detected by CStaticFieldMouseTimer on a thread of its own, which only posts the
// field WM_STATICFIELD_MOUSEREST with the cursor's screen point (signed, so monitors left of or
// above the primary one work); the tooltip is always shown on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/CommSystemTimer.h"
#include "foundation/KeelString.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Gdi.h"
#include "ui/TooltipWindow.h"
#include "ui/core/TooltipModel.h"

#define WM_STATICFIELD_MOUSEREST (WM_USER + 128)

class CStaticField;

class CStaticFieldMouseTimer : public CCommSystemTimer {
 public:
  explicit CStaticFieldMouseTimer(CStaticField* owner);
  ~CStaticFieldMouseTimer() override;

  void OnTick() override;
  // Tracking off, remembered point (0, 0), time stamp now.
  void ResetHoverState();
  void SetWindow(HWND window) { m_hWnd.store(window); }
  void SetHoverTips(bool on) { m_bHoverTips.store(on); }
  // Tests shorten the tick period and the rest needed instead of waiting seconds.
  void SetTimesForTests(int32_t period, int64_t rest);

 private:
  CStaticField* m_pOwner;
  std::atomic<HWND> m_hWnd{nullptr};
  std::atomic<bool> m_bHoverTips{true};
  std::atomic<bool> m_bResetPending{false};
  CHoverRestDetector m_rest;  // touched only by the timer's thread (resets are handed over)
  int64_t m_restTime = 2000;
};

class CStaticField : public CEdit {
 public:
  CStaticField();
  ~CStaticField() override;

  virtual void SetText(const char* text);
  void SetText(const CKeelString& text);
  // The reflected colour message: the field's background (focused or not) and text colour.
  virtual HBRUSH OnCtlColor(CDC* dc, UINT kind);
  // Measures and draws with exactly this font from now on; nothing for null.
  virtual void SetFontFrom(CFont* font);

  const CKeelString& GetText() const { return m_text; }
  CKeelString GetPlainText() const { return StaticFieldPlainText(m_text); }
  CKeelString GetDisplayText();
  bool TextFits(const CKeelString& text);
  int32_t GetMaxScrollOffset();
  void PostMouseRest(const POINT* screenPoint);
  bool ShowFullTextTooltip(POINT screenPoint);
  CTooltipWindow* GetTooltip() { return &m_tooltip; }
  CStaticFieldMouseTimer* GetHoverTimer() { return &m_hoverTimer; }
  bool IsShortened() const { return m_bShortened; }
  int32_t GetScrollOffset() const { return m_nScrollOffset; }

  COLORREF m_background;
  COLORREF m_focusedBackground = RGB(220, 220, 230);
  COLORREF m_textColor = 0;
  bool m_bFullText = false;
  bool m_bKeyScrolling = true;
  bool m_bFocusColouring = true;
  bool m_bHoverTips = true;
  bool m_bVectorFontsOnly = true;  // only a vector (TrueType) font of the edit is taken for measuring

  // Takes the face and the metrics of the font selected in the edit's DC as the measuring font,
  // when that font is a vector font (or, with m_bVectorFontsOnly off, any variable-pitch font).
  bool ResolveFont(HDC dc);
  bool IsFontResolved() const { return m_bFontResolved; }
  const CKeelString& GetFaceName() const { return m_faceName; }
  const TEXTMETRICA& GetTextMetrics() const { return m_metrics; }

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind) { return OnCtlColor(dc, kind); }
  void OnPaint();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnContextMenu(CWnd*, CPoint) {}
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  LRESULT OnMouseRest(WPARAM, LPARAM lParam);
  void PostNcDestroy() override;

  void EnsureTooltip();
  // Any input: the tip goes, the rest detection starts again and the pointer is forgotten.
  void OnUserInput();
  bool AcquireMeasureDC();
  void ReleaseMeasureDC();
  CStaticFieldFit Fit();

  CKeelString m_text;
  HDC m_hMeasureDC = nullptr;
  HGDIOBJ m_hPreviousFont = nullptr;
  HBRUSH m_hBackgroundBrush = nullptr;
  HBRUSH m_hFocusedBrush = nullptr;
  int32_t m_nScrollOffset = 0;
  bool m_bShortened = false;
  bool m_bWindowFont = false;
  HFONT m_hFont = nullptr;  // the font given by SetFontFrom (not owned)
  // The measuring font: its face and metrics, and the font made from them once resolved (owned).
  CKeelString m_faceName = "MS Shell Dlg";
  TEXTMETRICA m_metrics = {};
  bool m_bFontResolved = false;
  HFONT m_hMeasureFont = nullptr;
  POINT m_lastMouse = {0, 0};
  CTooltipWindow m_tooltip;
  CStaticFieldMouseTimer m_hoverTimer;
  DECLARE_MESSAGE_MAP()
};
