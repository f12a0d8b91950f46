// CResizeButton: the size grip in a resizable dialog's bottom-right corner, 12 × 12 pixels with
// a pattern of dots. It is a "STATIC" window, transparent to hit-testing: the dialog posts it the
// mouse messages that fall inside it. Each drag step posts the owner WM_GROW_REQUEST (dx, dy).
#pragma once

#include <cstdint>

#include "platform/framework/Wnd.h"

class CResizeButton : public CWnd {
 public:
  CResizeButton();
  ~CResizeButton() override;

  virtual bool Create(CWnd* owner, UINT id);
  virtual void NotifyOwner();

  void SetBounds(int left, int top, int right, int bottom);
  void Redraw();
  bool HitTest(POINT clientPoint) const;
  bool IsDragging() const { return m_bDragging; }

  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);

  static const int kSize = 12;

 protected:
  void OnPaint();
  void UpdateCursor();
  void PaintDots(HDC dc, const RECT& client, int offset, COLORREF colour);

  CWnd* m_pOwner = nullptr;
  RECT m_ownerClient = {};
  UINT m_nId = 100;
  bool m_bDragging = false;
  int32_t m_nStepX = 0, m_nStepY = 0;
  COLORREF m_faceColour;
  COLORREF m_darkDots = RGB(184, 180, 163);
  COLORREF m_lightDots = RGB(255, 255, 255);
  POINT m_reference = {};
  DECLARE_MESSAGE_MAP()
};
