// COffScreenDeviceContext: a memory device context with a bitmap of its window's client size.
// Self-painted windows draw a whole picture into it and copy it to the screen in one transfer,
// so nothing flickers.
#pragma once

#include "platform/framework/Framework.h"

class COffScreenDeviceContext {
 public:
  COffScreenDeviceContext() = default;
  virtual ~COffScreenDeviceContext() { Release(); }
  COffScreenDeviceContext(const COffScreenDeviceContext&) = delete;
  COffScreenDeviceContext& operator=(const COffScreenDeviceContext&) = delete;

  // Releases an earlier surface, then makes one of the bound window's client size. False
  // without a window or a window DC.
  bool Create();
  bool Release();
  // The memory DC, made on first use.
  HDC GetDC();
  bool IsCreated() const { return m_hDC != nullptr; }
  // gradient false: the whole surface in the background colour; true: lines from the
  // background colour at the top towards white at the bottom.
  bool FillVerticalGradient(bool gradient);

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
  COLORREF m_background = 0xFFFFFF;
};

// A frame of the pen width and colour round the whole window rectangle, through a window DC.
bool DrawWindowBorder(HWND window, COLORREF colour, int penWidth);
