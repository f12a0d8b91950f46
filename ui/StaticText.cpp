/*
 * Draws one-line labels, and options with a glyph, straight from stored members. The text setters
 * store the value and invalidate the window only if it exists, so text, font and colours can be
 * set before creation and appear at the first paint. The radio variant reuses creation, text and
 * font handling, but has its own painting and a checked flag that a click flips before forcing an
 * immediate redraw.
 */
#include "ui/StaticText.h"

#include <cstring>

#include "platform/framework/WideText.h"

BEGIN_MESSAGE_MAP(CStaticText, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRadioButton, CStaticText)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  // A second quick click arrives as a double click; it toggles like any other click.
  MSGMAP_WM(WM_LBUTTONDBLCLK, MsgSig_v_u_pt, void (CCmdTarget::*)(UINT, CPoint), OnLButtonDown)
END_MESSAGE_MAP()

namespace {

bool MakeFont(CFont* font, const LOGFONTA& source) {
  LOGFONTA lf = source;
  lf.lfQuality = CLEARTYPE_QUALITY;
  return font->CreateFontIndirect(&lf) != FALSE;
}

// Pen and brush share the colour, so the outline Rectangle draws merges with the fill. Both are
// deselected before deletion, because GDI objects must not be deleted while selected into a DC.
void FillWith(HDC dc, const RECT& r, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
}

}  // namespace

CStaticText::CStaticText() : m_backgroundColor(::GetSysColor(COLOR_BTNFACE)) {}

// The window goes first, while m_font and the other members still exist; they are destroyed only
// after this body.
CStaticText::~CStaticText() {
  if (IsWindowValid()) DestroyWindow();
}

bool CStaticText::Create(CWnd* parent, UINT id) {
  if (!parent) return false;
  m_nId = id;
  m_pParent = parent;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  // The border flag is read only here, so it must be set before Create.
  if (m_bBorder) style |= WS_BORDER;
  if (!CWnd::Create(nullptr, "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetOwner(parent);
  return true;
}

bool CStaticText::AttachToParent(CWnd* parent) {
  if (!parent) return false;
  m_pParent = parent;
  LOGFONTA lf = {};
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  MakeFont(&m_font, lf);
  return true;
}

void CStaticText::SetText(const char* text) {
  m_text = text ? text : "";
  if (IsWindowValid()) Invalidate(TRUE);
}

void CStaticText::SetText(const CKeelString& text) {
  m_text = text;
  if (IsWindowValid()) Invalidate(TRUE);
}

bool CStaticText::SetFontFrom(CFont* source) {
  if (!source || !source->m_hObject) return false;
  LOGFONTA lf = {};
  source->GetLogFont(&lf);
  // The description was copied out first, so source may be this label's own font, as GetTextFont
  // returns it.
  m_font.DeleteObject();
  return MakeFont(&m_font, lf);
}

bool CStaticText::SetFontFrom(CFont* source, int height) {
  if (!source || !source->m_hObject) return false;
  LOGFONTA lf = {};
  source->GetLogFont(&lf);
  lf.lfHeight = height;
  m_font.DeleteObject();
  return MakeFont(&m_font, lf);
}

// Right alignment wins over centring; otherwise the text starts at x = 3. Vertically it sits one
// pixel below centre: a height of 20 with text 13 high gives half = 3 and y = 4. Text too tall for
// the client starts at 0, never above it.
void CStaticText::TextOrigin(const CRect& client, SIZE text, int* x, int* y) const {
  *x = 3;
  if (m_bRightAlign) *x = client.Width() - text.cx;
  else if (m_bCentre) *x = (client.Width() - text.cx) / 2;
  int half = (client.Height() - text.cy) / 2;
  *y = half < -1 ? 0 : half + 1;
}

void CStaticText::OnPaint() {
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  if (dc) {
    HGDIOBJ oldFont = ::SelectObject(dc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_textColor);
    SIZE text = KeelGetTextExtentW(dc, m_text);
    int x = 0, y = 0;
    TextOrigin(client, text, &x, &y);
    ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    if (m_bFill) FillWith(dc, client, m_backgroundColor);
    if (!m_text.IsEmpty()) KeelTextOutW(dc, x, y, m_text);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);
  }
  // Drawing went through GetDC, not BeginPaint, so the update region must be cleared here or
  // WM_PAINT would keep arriving.
  ValidateRect(nullptr);
}

CRadioButton::CRadioButton() { m_bFill = true; }

bool CRadioButton::Create(CWnd* parent, UINT id) {
  if (!CStaticText::Create(parent, id)) return false;
  // Called here, not in the constructor, so that a derived class's override runs. Its result is
  // ignored: the option works without images.
  LoadGlyphImages();
  return true;
}

bool CRadioButton::AttachToParent(CWnd* parent) {
  if (!CStaticText::AttachToParent(parent)) return false;
  LoadGlyphImages();
  return true;
}

void CRadioButton::SetChecked(bool checked) {
  m_bChecked = checked;
  Redraw(true);
}

void CRadioButton::ToggleChecked() {
  m_bChecked = !m_bChecked;
  Redraw(true);
}

bool CRadioButton::Redraw(bool glyphOnly) {
  if (!IsWindowValid()) return false;
  m_bGlyphOnly = glyphOnly;
  // RDW_UPDATENOW runs OnPaint before this call returns, so the flag set above applies to this
  // paint and is reset for later ones.
  bool redrawn = RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME) != FALSE;
  m_bGlyphOnly = false;
  return redrawn;
}

bool CRadioButton::DrawGlyph(HDC dc, int x, int y, int imageIndex) {
  if (!dc) return false;
  RECT square = {0, 0, m_nGlyphSize, m_nGlyphSize};
  FillWith(dc, square, m_backgroundColor);
  if (!m_glyphs.m_hImageList) return false;
  return ImageList_DrawEx(m_glyphs.m_hImageList, imageIndex, dc, x, y, m_nGlyphSize, m_nGlyphSize, CLR_DEFAULT,
                          CLR_DEFAULT, ILD_NORMAL) != FALSE;
}

void CRadioButton::OnPaint() {
  if (!m_text.IsEmpty()) {
    CRect client;
    GetClientRect(&client);
    HDC dc = ::GetDC(m_hWnd);
    if (dc) {
      ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
      if (m_bFill) FillWith(dc, client, m_backgroundColor);
      DrawGlyph(dc, 3, 0, m_bChecked ? 1 : 0);
      if (!m_bGlyphOnly) {
        HGDIOBJ oldFont = ::SelectObject(dc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, m_textColor);
        // With the default glyph size of 12 the text starts at x = 20; the glyph, drawn at 3, ends
        // at 15.
        KeelTextOutW(dc, m_nGlyphSize + 8, 0, m_text);
        ::SelectObject(dc, oldFont);
      }
      ::ReleaseDC(m_hWnd, dc);
    }
  }
  ValidateRect(nullptr);
}

void CRadioButton::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return;
  ToggleChecked();
  Redraw(true);
}
