/*
 * Paints a rounded frame with a bold caption set into its top edge, and moves or widens the box
 * within its parent. Create makes a new window, while AttachToParent takes over an existing one;
 * both copy the parent's font before the first paint. OnPaint composes everything on m_surface and
 * then copies it to the window.
 */
#include "ui/GroupBox.h"

#include "platform/framework/WideText.h"

BEGIN_MESSAGE_MAP(CGroupBox, CNativeDisplayControl)
  ON_WM_PAINT()
  MSGMAP_WM(WM_ERASEBKGND, MsgSig_b_dc, BOOL (CCmdTarget::*)(CDC*), OnEraseBackground)
END_MESSAGE_MAP()

namespace {
const COLORREF kFramePen = RGB(134, 140, 145);
}  // namespace

CGroupBox::CGroupBox() : m_backgroundColor(::GetSysColor(COLOR_BTNFACE)) { SetBorder(false); }

void CGroupBox::TakeParentsBoldFont(CWnd* parent) {
  HFONT source = (HFONT)parent->SendMessage(WM_GETFONT);
  LOGFONTA lf = {};
  if (!source || !::GetObjectA(source, sizeof lf, &lf)) ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = 700;
  lf.lfQuality = CLEARTYPE_QUALITY;
  m_font.CreateFontIndirect(&lf);
}

void CGroupBox::CompleteStyle() {
  DWORD wanted = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if ((GetStyle() & wanted) != wanted) ModifyStyle(0, wanted);
}

bool CGroupBox::Create(CWnd* parent, UINT id, UINT captionStringId) {
  if (!CreateControl(parent, id)) return false;
  TakeParentsBoldFont(parent);
  CKeelString caption;
  // A zero id or an empty or unavailable string leaves the caption as it was; OnPaint then falls
  // back to the window text if it is empty.
  if (captionStringId && caption.LoadString(captionStringId) && !caption.IsEmpty()) m_caption = caption;
  SetOwner(parent);
  CompleteStyle();
  return true;
}

// The window handle must already exist, since its id and style are changed in place. A caption set
// beforehand wins over the window text.
bool CGroupBox::AttachToParent(CWnd* parent, UINT id) {
  if (!parent) return false;
  m_pParent = parent;
  SetOwner(parent);
  TakeParentsBoldFont(parent);
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, (LONG_PTR)id);
  CompleteStyle();
  if (m_caption.IsEmpty()) m_caption = GetWindowText().c_str();
  m_surface.SetWindow(m_hWnd);
  return true;
}

bool CGroupBox::MoveBy(int dx, int dy) {
  if (!m_pParent || !m_pParent->IsWindowValid() || !IsWindowValid()) return false;
  CRect r;
  GetWindowRect(&r);
  // MoveWindow expects a child's position in parent client coordinates, while GetWindowRect gives
  // screen ones. No repaint is requested, so the caller must redraw.
  m_pParent->ScreenToClient(&r);
  r.OffsetRect(dx, dy);
  MoveWindow(&r, FALSE);
  return true;
}

bool CGroupBox::StretchToParentRight(int margin) {
  if (!m_pParent || !m_pParent->IsWindowValid() || !IsWindowValid()) return false;
  CRect r, parent;
  GetWindowRect(&r);
  m_pParent->ScreenToClient(&r);
  m_pParent->GetClientRect(&parent);
  // Just the right edge moves: a parent 400 pixels wide with a margin of 10 puts it at 390.
  r.right = parent.right - margin;
  MoveWindow(&r, FALSE);
  return true;
}

void CGroupBox::OnPaint() {
  if (m_caption.IsEmpty()) m_caption = GetWindowText().c_str();
  CRect client;
  GetClientRect(&client);
  m_surface.SetWindow(m_hWnd);
  m_surface.SetBackgroundColor(m_backgroundColor);
  if (m_surface.Create()) {
    m_surface.FillVerticalGradient(false);
    HDC dc = m_surface.GetDC();
    HGDIOBJ oldFont = ::SelectObject(dc, m_font.m_hObject);
    HPEN pen = ::CreatePen(PS_SOLID, 1, kFramePen);
    HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, client.left + 1, client.top + 7, client.right - 1, client.bottom - 1, 8, 8);
    // Measured after the bold font is selected, because the gap in the frame must match the drawn
    // caption.
    SIZE caption = KeelGetTextExtentW(dc, m_caption);
    HPEN bandPen = ::CreatePen(PS_SOLID, 1, m_backgroundColor);
    // The band covers the piece of frame behind the caption, so it is drawn after the frame and
    // before the text. A caption 60 pixels wide at x = 10 gets a band from 7 to 73.
    HBRUSH band = ::CreateSolidBrush(m_backgroundColor);
    ::SelectObject(dc, bandPen);
    ::SelectObject(dc, band);
    ::RoundRect(dc, m_nCaptionX - 3, client.top, m_nCaptionX + caption.cx + 3, client.top + caption.cy + 2, 8, 8);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_captionColor);
    KeelTextOutW(dc, m_nCaptionX, 0, m_caption);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(pen);
    ::DeleteObject(bandPen);
    ::DeleteObject(band);
    HDC window = ::GetDC(m_hWnd);
    ::BitBlt(window, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(m_hWnd, window);
    m_surface.Release();
  }
  // The border comes after the copy, which would otherwise paint over it.
  if (HasBorder()) OnNcPaint();
  // GetDC does not clear the update region as BeginPaint would, so this stops WM_PAINT from
  // repeating, even when the surface could not be created.
  ValidateRect(nullptr);
}
