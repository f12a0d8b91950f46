// CSplitterWindow: a bar 8 pixels thick that divides a span of its parent between two panes.
// The owner sets orientation, limits and cursor directly and places the bar with SetSpan and
// SetPosition; while the user drags it, the bar moves itself and posts its parent
// WM_SPLITTER_MOVED (position, control id). It is a "STATIC" window, transparent to hit-testing:
// its mouse input comes from the frame's mouse forwarding, and from its own capture while a
// drag runs.
#pragma once

#include <cstdint>

#include "platform/framework/Wnd.h"
#include "ui/core/FrameGeometry.h"

#define WM_SPLITTER_MOVED (WM_USER + 123)

class CSplitterWindow : public CWnd {
 public:
  CSplitterWindow();
  ~CSplitterWindow() override;

  virtual bool Create(CWnd* parent, UINT id);
  virtual void NotifyParent();

  void Reset();
  void SetSpan(int32_t left, int32_t top, int32_t right, int32_t bottom);
  const KeelRect& GetSpan() const { return m_span; }
  void SetPosition(int32_t position);
  int32_t GetPosition() const { return m_nPosition; }
  bool Reposition();
  bool ClampPosition();
  bool GetRectInParent(RECT* out) const;
  bool IsCursorOver() const;
  bool UpdateCursor();
  bool IsDragging() const { return m_bDragging; }

  // Set by the owner.
  int32_t m_nOrientation = kSplitterHorizontal;
  int32_t m_nMinimum = 0;
  int32_t m_nMaximum = 0;
  int32_t m_nCursorId = 0;

  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);

 protected:
  void OnPaint();
  void RefreshNow();

  CWnd* m_pParent = nullptr;
  KeelRect m_span;
  UINT m_nControlId = 100;
  bool m_bDragging = false;
  int32_t m_nPosition = 0;
  DECLARE_MESSAGE_MAP()
};
