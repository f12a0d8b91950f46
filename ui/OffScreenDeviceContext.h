// COffScreenDeviceContext: a memory device context with a bitmap of its window's client size.
// Self-painted windows draw a whole picture into it and copy it to the screen in one transfer,
// so nothing flickers.
#pragma once

#include <functional>

#include "platform/framework/Framework.h"
#include "platform/framework/Wnd.h"

class COffScreenDeviceContext {
 public:
  COffScreenDeviceContext() = default;
  virtual ~COffScreenDeviceContext() { Release(); }
  COffScreenDeviceContext(const COffScreenDeviceContext&) = delete;
  COffScreenDeviceContext& operator=(const COffScreenDeviceContext&) = delete;

  // Releases an earlier surface, then makes one of the bound window's client size. False
  // without a window or a window DC.
  bool Create();
  // The same, compatible with a DC the caller holds (the one BeginPaint gave): no window DC is
  // fetched and released, and the bitmap is a 32-bit section of the process's own memory, where
  // a bitmap compatible with a window's DC is made through the window server under Wine.
  // A section made so before, of the same size, is kept with its old picture: a fresh one's
  // pages are each mapped anew at the first fill, which in a window of 1000 x 600 took longer
  // than painting its rows.
  bool Create(HDC compatible);
  bool Release();
  // The memory DC, made on first use.
  HDC GetDC();
  bool IsCreated() const { return m_hDC != nullptr; }
  // gradient false: the whole surface in the background colour; true: lines from the
  // background colour at the top towards white at the bottom.
  bool FillVerticalGradient(bool gradient);
  // The gradient's two steps: how much each line rises towards white ((255 - the background's
  // lowest channel) / height), and the colour of a line (each channel raised, at most 255).
  double GetGradientStep(int height) const;
  COLORREF GetGradientLineColor(int line, double step) const;

  void SetWindow(HWND window) { m_hWnd = window; }
  HWND GetWindow() const { return m_hWnd; }
  void SetBackgroundColor(COLORREF colour) { m_background = colour; }
  COLORREF GetBackgroundColor() const { return m_background; }
  const RECT& GetRect() const { return m_rect; }

 private:
  HWND m_hWnd = nullptr;
  HDC m_hDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hPreviousBitmap = nullptr;
  RECT m_rect = {};
  bool m_bSection = false;  // made by Create(HDC)
  COLORREF m_background = 0xFFFFFF;
};

// A frame of the pen width and colour round the whole window rectangle, through a window DC.
// A pen wider than 1 moves the top and left edges inwards by width - 1, wider than 2 the right
// and bottom edges as well. False for a missing window.
bool DrawWindowBorder(HWND window, COLORREF colour, int penWidth);
// The frame with white sides: white lines down the left and right edges, lines in the colour
// along the top and the bottom. Whether the bottom line was drawn.
bool DrawWindowBorderTopBottom(HWND window, COLORREF colour);

// Paints a system control through a 24-bit picture of its client area, copied to the window in
// one transfer. A themed scroll bar or header item is drawn with some twenty transparent copies,
// and under Wine each of them onto a window's surface makes a bitmap compatible with it through
// the window server (three round trips each); onto a 24-bit picture it makes none, and the
// picture is the same. Handles the control's WM_PAINT, for a control that paints itself into the
// DC given with WM_PAINT; what it draws on a DC of its own window instead (Wine's column header
// draws its sort arrow so) is drawn into the picture by over(), after the control.
void PaintControlThroughPicture(CWnd& control, const std::function<void(HDC)>& over = nullptr);
