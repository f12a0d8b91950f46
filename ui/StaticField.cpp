#include "ui/StaticField.h"

#include <cstring>

#include "platform/framework/Dc.h"
#include "platform/helpers/SystemHelpers.h"

BEGIN_MESSAGE_MAP(CStaticField, CEdit)
  ON_WM_CTLCOLOR_REFLECT()  // HBRUSH CtlColor(CDC*, UINT)
  ON_WM_PAINT()             // void OnPaint()
  ON_WM_KEYDOWN()           // void OnKeyDown(UINT, UINT, UINT)
  ON_WM_LBUTTONDOWN()       // void OnLButtonDown(UINT, CPoint)
  ON_WM_LBUTTONUP()         // void OnLButtonUp(UINT, CPoint)
  ON_WM_RBUTTONDOWN()       // void OnRButtonDown(UINT, CPoint)
  ON_WM_RBUTTONUP()         // void OnRButtonUp(UINT, CPoint)
  ON_WM_CONTEXTMENU()       // void OnContextMenu(CWnd*, CPoint)
  ON_WM_MOUSEMOVE()         // void OnMouseMove(UINT, CPoint)
  ON_WM_LBUTTONDBLCLK()     // void OnLButtonDblClk(UINT, CPoint)
  ON_WM_SETFOCUS()          // void OnSetFocus(CWnd*)
  ON_WM_KILLFOCUS()         // void OnKillFocus(CWnd*)
  ON_MESSAGE(WM_STATICFIELD_MOUSEREST, OnMouseRest)
END_MESSAGE_MAP()

// ---- Hover timer ---------------------------------------------------------------------------

CStaticFieldMouseTimer::CStaticFieldMouseTimer(CStaticField* owner)
    : m_pOwner(owner), m_rest((int64_t)::GetTickCount64()) {
  m_nPeriod = 1000;
}

CStaticFieldMouseTimer::~CStaticFieldMouseTimer() { Shutdown(); }

void CStaticFieldMouseTimer::SetTimesForTests(int32_t period, int64_t rest) {
  m_nPeriod = period;
  m_restTime = rest;
  m_bResetPending.store(true);
}

void CStaticFieldMouseTimer::ResetHoverState() { m_bResetPending.store(true); }

void CStaticFieldMouseTimer::OnTick() {
  const int64_t now = (int64_t)::GetTickCount64();
  if (m_bResetPending.exchange(false)) m_rest = CHoverRestDetector(now, m_restTime);
  HWND window = m_hWnd.load();
  if (!m_bHoverTips.load() || !window) return;
  POINT p;
  if (!::GetCursorPos(&p)) return;
  if (!m_rest.Tick(p.x, p.y, now)) return;
  ::PostMessageA(window, WM_STATICFIELD_MOUSEREST, 0, (LPARAM)PackSignedPoint(p.x, p.y));
}

// ---- Field ---------------------------------------------------------------------------------

CStaticField::CStaticField() : m_background(::GetSysColor(COLOR_BTNFACE)), m_hoverTimer(this) {
  m_metrics.tmHeight = 13;
  m_hBackgroundBrush = ::CreateSolidBrush(m_background);
  m_hFocusedBrush = ::CreateSolidBrush(m_focusedBackground);
}

CStaticField::~CStaticField() {
  m_hoverTimer.Shutdown();
  if (IsWindowValid()) DestroyWindow();
  ReleaseMeasureDC();
  if (m_hBackgroundBrush) ::DeleteObject(m_hBackgroundBrush);
  if (m_hFocusedBrush) ::DeleteObject(m_hFocusedBrush);
  if (m_hMeasureFont) ::DeleteObject(m_hMeasureFont);
}

void CStaticField::PostNcDestroy() {
  m_hoverTimer.SetWindow(nullptr);
  m_hoverTimer.Disable();
  CEdit::PostNcDestroy();
}

void CStaticField::EnsureTooltip() {
  if (m_tooltip.m_pOwner) return;
  m_tooltip.Create(this);
  m_hoverTimer.SetWindow(m_hWnd);
  m_hoverTimer.Disable();
}

void CStaticField::SetText(const char* text) { SetText(CKeelString(text ? text : "")); }

void CStaticField::SetText(const CKeelString& text) {
  m_text = text;
  m_nScrollOffset = 0;
  if (!IsWindowValid()) return;
  EnsureTooltip();
  m_tooltip.ClearLines();
  m_tooltip.AddLine(text);
  Invalidate();
  SetReadOnly(TRUE);
  CKeelString copy(text);
  if (copy.IsWide()) ::SetWindowTextW(m_hWnd, (LPCWSTR)copy.GetWideText());
  else ::SetWindowTextA(m_hWnd, copy.GetNarrowText());
}

void CStaticField::SetFontFrom(CFont* font) {
  if (!font || !font->m_hObject) return;
  m_hFont = (HFONT)font->m_hObject;
  m_bWindowFont = true;
  m_bFontResolved = true;
  SendMessage(WM_SETFONT, (WPARAM)m_hFont, TRUE);
}

bool CStaticField::ResolveFont(HDC dc) {
  if (!dc) return false;
  char face[LF_FACESIZE] = {};
  TEXTMETRICA metrics = {};
  // The colour request also comes while the edit erases its background, with the DC's default
  // font still selected: the edit's own font, when it has one, is the one it draws the text with.
  HFONT own = GetFontHandle();
  HGDIOBJ previous = own ? ::SelectObject(dc, own) : nullptr;
  const bool read = ::GetTextFaceA(dc, LF_FACESIZE, face) && ::GetTextMetricsA(dc, &metrics);
  if (previous) ::SelectObject(dc, previous);
  if (!read) return false;
  // TMPF_FIXED_PITCH set means a variable-pitch font.
  const bool vector = (metrics.tmPitchAndFamily & TMPF_VECTOR) != 0;
  const bool variable = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0;
  if (!vector && (m_bVectorFontsOnly || !variable)) return false;
  // The edit's font is taken also when its face is the one assumed at first: the metrics
  // assumed with it are only a height, and a field measured with them would never shorten.
  m_faceName = face;
  m_metrics = metrics;
  LOGFONTA lf = {};
  lf.lfHeight = metrics.tmHeight;
  lf.lfWeight = metrics.tmWeight;
  lf.lfItalic = metrics.tmItalic;
  lf.lfUnderline = metrics.tmUnderlined;
  lf.lfStrikeOut = metrics.tmStruckOut;
  lf.lfCharSet = metrics.tmCharSet;
  lf.lfPitchAndFamily = (BYTE)((metrics.tmPitchAndFamily & 0xF0) | (variable ? VARIABLE_PITCH : FIXED_PITCH));
  lf.lfQuality = CLEARTYPE_QUALITY;
  memcpy(lf.lfFaceName, face, sizeof lf.lfFaceName);  // both LF_FACESIZE, face zero-terminated
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) return false;
  if (m_hMeasureFont) ::DeleteObject(m_hMeasureFont);
  m_hMeasureFont = font;
  m_bFontResolved = true;
  return true;
}

HBRUSH CStaticField::OnCtlColor(CDC* dc, UINT) {
  if (!dc || !dc->m_hDC || !m_hBackgroundBrush || !m_hFocusedBrush) return nullptr;
  const bool focused = m_bFocusColouring && ::GetFocus() == m_hWnd;
  ::SetBkColor(dc->m_hDC, focused ? m_focusedBackground : m_background);
  ::SetTextColor(dc->m_hDC, m_textColor);
  if (!m_bFontResolved) ResolveFont(dc->m_hDC);
  return focused ? m_hFocusedBrush : m_hBackgroundBrush;
}

bool CStaticField::AcquireMeasureDC() {
  if (m_hMeasureDC) return true;
  if (!IsWindowValid()) return false;
  m_hMeasureDC = ::GetDC(m_hWnd);
  if (!m_hMeasureDC) return false;
  // The font given (the window's own), else the one made from the edit's drawing font once it is
  // resolved; before that nothing is selected and every text counts as fitting.
  HFONT font = m_bWindowFont ? (m_hFont ? m_hFont : GetFontHandle()) : m_hMeasureFont;
  m_hPreviousFont = font ? ::SelectObject(m_hMeasureDC, font) : nullptr;
  ::SetBkColor(m_hMeasureDC, m_background);
  return true;
}

void CStaticField::ReleaseMeasureDC() {
  if (!m_hMeasureDC) return;
  if (m_hPreviousFont) ::SelectObject(m_hMeasureDC, m_hPreviousFont);
  ::ReleaseDC(m_hWnd, m_hMeasureDC);
  m_hMeasureDC = nullptr;
  m_hPreviousFont = nullptr;
}

CStaticFieldFit CStaticField::Fit() {
  RECT client = {};
  if (IsWindowValid()) GetClientRect(&client);
  if (!m_hMeasureDC || !m_bFontResolved) return CStaticFieldFit(nullptr, client.right);
  HDC dc = m_hMeasureDC;
  return CStaticFieldFit(
      [dc](const CKeelString& text) {
        CKeelString copy(text);
        SIZE size = {};
        if (copy.IsWide()) ::GetTextExtentPoint32W(dc, (LPCWSTR)copy.GetWideText(), copy.GetLength(), &size);
        else ::GetTextExtentPoint32A(dc, copy.GetNarrowText(), copy.GetLength(), &size);
        return (int32_t)size.cx;
      },
      client.right);
}

bool CStaticField::TextFits(const CKeelString& text) { return Fit().TextFits(text); }

CKeelString CStaticField::GetDisplayText() {
  return Fit().DisplayText(GetPlainText(), m_nScrollOffset, &m_bShortened);
}

int32_t CStaticField::GetMaxScrollOffset() { return Fit().MaxScrollOffset(GetPlainText()); }

void CStaticField::OnPaint() {
  ::HideCaret(m_hWnd);
  EnsureTooltip();
  if (!m_bFullText && AcquireMeasureDC()) {
    CKeelString shown = GetDisplayText();
    ReleaseMeasureDC();
    // Only a changed text is set: setting it invalidates the field, which paints again.
    CKeelString current;
    const int length = ::GetWindowTextLengthW(m_hWnd);
    std::u16string units((size_t)length + 1, u'\0');
    ::GetWindowTextW(m_hWnd, (LPWSTR)&units[0], length + 1);
    current.Assign(units.c_str());
    CKeelString wideShown(shown);
    wideShown.ConvertToWide();
    if (current != wideShown) ::SetWindowTextW(m_hWnd, (LPCWSTR)wideShown.GetWideText());
  }
  const bool resolvedBefore = m_bFontResolved;
  Default();
  // The edit's painting asked for its colours and so resolved the font: the next paint shortens
  // the text with it. A font that cannot be resolved asks for no further paint.
  if (!resolvedBefore && m_bFontResolved) Invalidate();
}

void CStaticField::OnUserInput() {
  if (m_tooltip.IsShown()) m_tooltip.Show(false);
  m_hoverTimer.ResetHoverState();
  if (m_bHoverTips) m_hoverTimer.Enable();
  m_lastMouse = POINT{0, 0};
}

void CStaticField::OnKeyDown(UINT key, UINT, UINT) {
  OnUserInput();
  const CKeelString plain = GetPlainText();
  if (m_bKeyScrolling && AcquireMeasureDC()) {
    if (!TextFits(plain)) {
      const int32_t next = StaticFieldScrollForKey(key, m_nScrollOffset, GetMaxScrollOffset());
      if (next != m_nScrollOffset) {
        m_nScrollOffset = next;
        Invalidate();
      }
    }
    ReleaseMeasureDC();
  }
  Default();
}

void CStaticField::OnLButtonDown(UINT, CPoint) {
  OnUserInput();
  Default();
  ::HideCaret(m_hWnd);
}

void CStaticField::OnLButtonUp(UINT, CPoint) {
  OnUserInput();
  Default();
  ::HideCaret(m_hWnd);
}

// The right button gets no default processing, so the edit shows no context menu.
void CStaticField::OnRButtonDown(UINT, CPoint) { OnUserInput(); }
void CStaticField::OnRButtonUp(UINT, CPoint) { OnUserInput(); }

void CStaticField::OnMouseMove(UINT, CPoint point) {
  if (point.x != m_lastMouse.x || point.y != m_lastMouse.y) OnUserInput();
  Default();
  ::HideCaret(m_hWnd);
}

void CStaticField::OnLButtonDblClk(UINT, CPoint) {
  SetFocus();
  SendMessage(EM_SETSEL, 0, (LPARAM)-1);
  SendMessage(EM_SCROLLCARET);
  const CKeelString plain = GetPlainText();
  if (!plain.IsEmpty()) CopyTextToClipboard(m_hWnd, plain);
  Invalidate();
}

void CStaticField::OnSetFocus(CWnd*) {
  Default();
  Invalidate();
  m_hoverTimer.SetHoverTips(m_bHoverTips);
  if (m_bHoverTips) {
    m_hoverTimer.ResetHoverState();
    m_hoverTimer.Enable();
  }
}

void CStaticField::OnKillFocus(CWnd* next) {
  if (!next || next->m_hWnd != m_tooltip.m_hWnd) {
    if (m_tooltip.IsShown()) m_tooltip.Show(false);
    m_hoverTimer.ResetHoverState();
    m_hoverTimer.Disable();
    m_lastMouse = POINT{0, 0};
  }
  Default();
  Invalidate();
}

void CStaticField::PostMouseRest(const POINT* p) {
  if (!p || !IsWindowValid()) return;
  PostMessage(WM_STATICFIELD_MOUSEREST, 0, (LPARAM)PackSignedPoint(p->x, p->y));
}

LRESULT CStaticField::OnMouseRest(WPARAM, LPARAM lParam) {
  if (m_tooltip.IsShown() || !m_bShortened || ::GetFocus() != m_hWnd) return 0;
  POINT screen;
  int32_t x = 0, y = 0;
  UnpackSignedPoint((int64_t)lParam, &x, &y);
  screen.x = x;
  screen.y = y;
  POINT client = screen;
  ScreenToClient(&client);
  RECT r;
  GetClientRect(&r);
  if (!::PtInRect(&r, client)) return 0;
  m_lastMouse = client;
  ShowFullTextTooltip(screen);
  return 0;
}

bool CStaticField::ShowFullTextTooltip(POINT screenPoint) {
  m_hoverTimer.Disable();
  if (m_text.IsEmpty() || !IsWindowValid()) return false;
  if (m_tooltip.IsShown()) m_tooltip.Show(false);
  RECT window;
  GetWindowRect(&window);
  POINT at = {screenPoint.x, window.bottom};
  return m_tooltip.ShowAt(&at, false);
}
