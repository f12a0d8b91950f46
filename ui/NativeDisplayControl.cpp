#include "ui/NativeDisplayControl.h"

#include <cstring>

#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPToolBar.h"
#include "ui/ApplicationMainFrame.h"

BEGIN_MESSAGE_MAP(CNativeDisplayControl, CWnd)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {
const COLORREF kFrameColour = 0xB8B1A9;
}  // namespace

CNativeDisplayControl::CNativeDisplayControl() { SetBorder(true); }

CNativeDisplayControl::~CNativeDisplayControl() {
  if (m_pCommandBars) {
    m_pCommandBars->InternalRelease();
    m_pCommandBars = nullptr;
  }
  if (IsWindowValid()) DestroyWindow();
}

bool CNativeDisplayControl::CreateControl(CWnd* parent, UINT id) {
  if (!parent) return false;
  m_pParent = parent;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  if (HasBorder()) style |= WS_BORDER;
  if (!CWnd::Create(nullptr, "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetOwner(parent);
  CreateDefaultFont();
  m_surface.SetWindow(m_hWnd);
  return true;
}

LRESULT CNativeDisplayControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CXTPToolBar::BackgroundColourQuery()) return (LRESULT)GetBackgroundColor() + 1;
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CNativeDisplayControl::Redraw() {
  if (!IsWindowValid()) return false;
  return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME) != FALSE;
}

bool CNativeDisplayControl::FitToParent() {
  if (!m_pParent || !IsWindowValid()) return false;
  CRect client;
  m_pParent->GetClientRect(&client);
  MoveWindow(&client, TRUE);
  RepositionBars();
  return true;
}

bool CNativeDisplayControl::UpdatePosition() {
  if (!m_pParent || !IsWindowValid()) return false;
  CRect parent, own;
  m_pParent->GetClientRect(&parent);
  GetWindowRect(&own);
  if (parent.Width() == own.Width() && parent.Height() == own.Height()) return false;
  FitToParent();
  return true;
}

bool CNativeDisplayControl::RepositionBars() {
  CWnd::RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  return true;
}

RECT* CNativeDisplayControl::GetPaintRect(RECT* out) {
  if (!out || !IsWindowValid()) return out;
  GetClientRect(out);
  if (m_pToolBar && m_pToolBar->m_hWnd && m_pToolBar->IsWindowVisible()) {
    CRect bar;
    m_pToolBar->GetWindowRect(&bar);
    if (!bar.IsRectEmpty()) out->top += bar.Height();
  }
  return out;
}

COptionsStore* CNativeDisplayControl::GetOptionsStore() {
  return m_pMainFrame ? m_pMainFrame->GetOptionsStore() : nullptr;
}

void CNativeDisplayControl::PaintField(const std::function<void()>& draw) {
  if (IsWindowValid()) {
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(IsWindowEnabled() ? GetBackgroundColor() : RGB(238, 238, 244));
    if (m_surface.Create()) {
      m_surface.FillVerticalGradient(false);
      SelectFont();
      draw();
      RestoreFont();
      CRect client;
      GetClientRect(&client);
      HDC window = ::GetDC(m_hWnd);
      ::BitBlt(window, 0, 0, client.Width(), client.Height(), m_surface.GetDC(), 0, 0, SRCCOPY);
      ::ReleaseDC(m_hWnd, window);
      m_surface.Release();
    }
    OnNcPaint();
  }
  ValidateRect(nullptr);
}

void CNativeDisplayControl::OnPaint() {
  if (IsWindowValid()) {
    UpdatePosition();
    CRect paint;
    GetPaintRect(&paint);
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(GetBackgroundColor());
    if (m_surface.Create()) {
      m_surface.FillVerticalGradient(false);
      HDC window = ::GetDC(m_hWnd);
      ::BitBlt(window, 0, paint.top, paint.Width(), paint.Height(), m_surface.GetDC(), 0, 0, SRCCOPY);
      ::ReleaseDC(m_hWnd, window);
      m_surface.Release();
    }
  }
  ValidateRect(nullptr);
}

void CNativeDisplayControl::OnNcPaint() {
  DrawWindowBorder(m_hWnd, HasBorder() ? kFrameColour : 0xFFFFFF, 1);
}

LRESULT CNativeDisplayControl::OnKickIdle(WPARAM, LPARAM) {
  if (m_pCommandBars) m_pCommandBars->UpdateCommandBars();
  return 0;
}

LRESULT CNativeDisplayControl::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_font.m_hObject; }

void CNativeDisplayControl::OnClose() { Default(); }

bool CNativeDisplayControl::SelectFont() {
  RestoreFont();
  if (!m_surface.IsCreated()) return false;
  m_hPreviousFont = ::SelectObject(m_surface.GetDC(), m_font.m_hObject);
  ::SetBkMode(m_surface.GetDC(), TRANSPARENT);
  return true;
}

bool CNativeDisplayControl::RestoreFont() {
  if (!m_surface.IsCreated() || !m_hPreviousFont) return false;
  ::SelectObject(m_surface.GetDC(), m_hPreviousFont);
  m_hPreviousFont = nullptr;
  return true;
}

bool CNativeDisplayControl::SetFontFace(CKeelString face, int height) {
  if (face.IsEmpty()) return false;
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  strncpy(lf.lfFaceName, face.GetNarrowText(), LF_FACESIZE - 1);
  return m_font.CreateFontIndirect(&lf) != FALSE;
}

bool CNativeDisplayControl::SetFontFrom(CFont* font) {
  if (!font || !font->m_hObject) return false;
  LOGFONTA lf = {};
  font->GetLogFont(&lf);
  return SetFontFromWithHeight(font, lf.lfHeight);
}

bool CNativeDisplayControl::SetFontFromWithHeight(CFont* font, int height) {
  if (!font || !font->m_hObject) return false;
  LOGFONTA lf = {};
  font->GetLogFont(&lf);
  lf.lfHeight = height;
  lf.lfQuality = CLEARTYPE_QUALITY;
  return m_font.CreateFontIndirect(&lf) != FALSE;
}

bool CNativeDisplayControl::CreateDefaultFont() { return SetFontFace("MS Shell Dlg", 14); }
