/*
 * Connects a native edit window to a text model: input handlers pass keys and mouse positions to
 * the model, then move the caret and repaint from its state. The model calls back through
 * TextWidth and ClientWidth for measurements, and m_hMeasureDC lets one device context serve a
 * whole key press or paint. ChooseFont follows text changes, since the font depends on the
 * characters present. CNumberEditControl adds a character filter and first-key replacement in
 * front of the same path.
 */
#include "ui/EditField.h"

#include <cstring>

#include "foundation/KeyState.h"
#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "ui/OffScreenDeviceContext.h"

BEGIN_MESSAGE_MAP(CEditField, CWnd)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_CONTEXTMENU()
  ON_WM_MOUSEMOVE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CNumberEditControl, CEditField)
  ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {
const COLORREF kBorder = RGB(169, 177, 184);
const int kTextInset = 5;
}  // namespace

// The model keeps this object as its source of measurements, so widths follow whatever font the
// field currently uses.
CEditField::CEditField() : m_backgroundColor(::GetSysColor(COLOR_WINDOW)) { m_model.SetMeasure(this); }

CEditField::~CEditField() {
  if (IsWindowValid()) DestroyWindow();
}

// The window starts with an empty rectangle, so the caller must give it a size. SetFontFromWindow
// also records the parent as owner, which ChooseFont needs for copying the font.
bool CEditField::Create(CWnd* parent, UINT id) {
  if (!parent) return false;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
  if (!CWnd::Create("EDIT", "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetFontFromWindow(parent);
  m_nId = (int32_t)id;
  ChooseFont();
  ShowWindow(SW_SHOW);
  return true;
}

// For a window that already exists. An owner set earlier is kept; otherwise the parent becomes the
// owner.
bool CEditField::Initialize(UINT id) {
  if (!IsWindowValid()) return false;
  m_nId = (int32_t)id;
  if (!m_pOwnerWnd) m_pOwnerWnd = GetParent();
  ChooseFont();
  ShowWindow(SW_SHOW);
  return true;
}

void CEditField::SetFontFromWindow(CWnd* source) {
  m_pOwnerWnd = source;
  if (!source || !IsWindowValid()) return;
  HFONT font = (HFONT)source->SendMessage(WM_GETFONT);
  ::SendMessageA(m_hWnd, WM_SETFONT, (WPARAM)font, TRUE);
}

// Text set by code posts no change message, so an owner may call this while handling one without
// starting a loop.
void CEditField::SetText(CKeelString text) {
  m_model.SetText(text);
  if (!IsWindowValid()) return;
  ChooseFont();
  RedrawNow();
}

void CEditField::MoveCaretToEnd() {
  m_model.MoveCaretToEnd();
  PlaceCaret();
}

// The message is posted and carries this object's address, so the owner handles it later and the
// field must still exist then.
void CEditField::NotifyChange() {
  if (m_pOwnerWnd && m_pOwnerWnd->IsWindowValid())
    m_pOwnerWnd->PostMessage(WM_EDIT_FIELD_CHANGED, (WPARAM)m_nId, (LPARAM)this);
  ChooseFont();
}

LRESULT CEditField::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_font.m_hObject; }

// Text outside ASCII is shown in a font that has its characters; plain text in a copy of the
// owner's font.
void CEditField::ChooseFont() {
  bool nonAscii = false;
  for (char16_t c : m_model.Text()) nonAscii = nonAscii || c > 0x7F;
  if (nonAscii) {
    // The font is built just once for a run of non-ASCII text; m_bOwnerFont tells which of the two
    // kinds m_font holds.
    if (m_bOwnerFont || !m_font.m_hObject) {
      LOGFONTA lf = {};
      lf.lfHeight = 13;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = DEFAULT_CHARSET;
      lf.lfQuality = CLEARTYPE_QUALITY;
      strcpy(lf.lfFaceName, "MS Mincho");
      m_font.CreateFontIndirect(&lf);
      m_bOwnerFont = false;
    }
    return;
  }
  if (m_bOwnerFont && m_font.m_hObject) return;
  LOGFONTA lf = {};
  HFONT owner = m_pOwnerWnd && m_pOwnerWnd->IsWindowValid() ? (HFONT)m_pOwnerWnd->SendMessage(WM_GETFONT) : nullptr;
  // Without an owner, or when its font cannot be read, the stock GUI font supplies the
  // description.
  if (!owner || !::GetObjectA(owner, sizeof lf, &lf)) ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfQuality = CLEARTYPE_QUALITY;
  m_font.CreateFontIndirect(&lf);
  m_bOwnerFont = true;
}

int32_t CEditField::TextWidth(const char16_t* text, int32_t count) {
  if (count <= 0 || !IsWindowValid()) return 0;
  // During a key press or paint the held DC is used; at other times one is borrowed and given
  // back. The previous font is selected again, so OnPaint can call this in the middle of its own
  // drawing.
  HDC dc = m_hMeasureDC ? m_hMeasureDC : ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(dc, (LPCWSTR)text, count, &size);
  ::SelectObject(dc, old);
  if (!m_hMeasureDC) ::ReleaseDC(m_hWnd, dc);
  return size.cx;
}

int32_t CEditField::ClientWidth() {
  CRect client;
  if (IsWindowValid()) GetClientRect(&client);
  return client.Width();
}

void CEditField::PlaceCaret() {
  int x = m_model.PlaceCaret();
  // The system caret is shared by the thread's windows, so moving it without focus could shift
  // another window's caret.
  if (m_bFocused) ::SetCaretPos(x, 3);
}

void CEditField::RedrawNow() {
  if (!IsWindowValid()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CEditField::OnPaint() {
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  if (dc) {
    m_hMeasureDC = dc;
    HBRUSH background = ::CreateSolidBrush(m_backgroundColor);
    ::FillRect(dc, &client, background);
    ::DeleteObject(background);
    ::IntersectClipRect(dc, client.left, client.top, client.right - 5, client.bottom);
    HGDIOBJ oldFont = ::SelectObject(dc, m_font.m_hObject ? m_font.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    std::u16string shown = m_model.ShownText();
    CKeelString text;
    text.Assign(shown.c_str());
    // An empty field is measured with an "X", which keeps a sensible line height.
    SIZE size = KeelGetTextExtentW(dc, text.IsEmpty() ? CKeelString("X") : text);
    // Text is centred vertically: a height of 13 in a client height of 21 gives y = 4. Text as
    // tall as the client area or taller starts at 3.
    int y = size.cy < client.Height() ? (client.Height() - size.cy) / 2 : 3;
    ::SetBkMode(dc, OPAQUE);
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_backgroundColor);
    if (!shown.empty()) ::TextOutW(dc, kTextInset, y, (LPCWSTR)shown.c_str(), (int)shown.size());
    int32_t from = 0, to = 0;
    if (m_model.ShownSelection(&from, &to)) {
      // The selected part is drawn again over the full text. For a selection from 2 to 5 with
      // characters 7 pixels wide, x is 5 + 14 = 19 and three characters are repainted.
      int x = kTextInset + TextWidth(shown.c_str(), from);
      ::SetTextColor(dc, m_selectionTextColor);
      ::SetBkColor(dc, m_selectionBackgroundColor);
      ::TextOutW(dc, x, y, (LPCWSTR)shown.c_str() + from, to - from);
      ::SetTextColor(dc, m_textColor);
      ::SetBkColor(dc, m_backgroundColor);
    }
    ::SelectObject(dc, oldFont);
    PlaceCaret();
    ::SelectClipRgn(dc, nullptr);
    m_hMeasureDC = nullptr;
    ::ReleaseDC(m_hWnd, dc);
  }
  DrawWindowBorder(m_hWnd, kBorder, 1);
  // Painting used GetDC, not BeginPaint, so the area must be validated here or WM_PAINT would keep
  // coming back.
  ValidateRect(nullptr);
}

void CEditField::OnNcPaint() { DrawWindowBorder(m_hWnd, kBorder, 1); }

void CEditField::OnSetFocus(CWnd*) {
  // The native edit window creates its caret while handling this message, so it must run before
  // the caret is shown and placed.
  Default();
  m_bFocused = true;
  ::ShowCaret(m_hWnd);
  m_model.OnFocus();
  PlaceCaret();
  RedrawNow();
}

void CEditField::OnKillFocus(CWnd*) {
  Default();
  m_bFocused = false;
  ::HideCaret(m_hWnd);
  m_model.OnLoseFocus();
  RedrawNow();
}

void CEditField::OnLButtonDown(UINT, CPoint point) {
  // Taking focus runs OnSetFocus at once, so the click is applied after the model's own focus
  // handling and has the last word on the caret.
  SetFocus();
  m_model.ClickAt(point.x);
  PlaceCaret();
  RedrawNow();
  m_bDragging = true;
  // Capture keeps mouse moves coming when the pointer leaves the field, until OnLButtonUp ends the
  // drag.
  SetCapture();
}

void CEditField::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  m_model.DragTo(point.x);
  PlaceCaret();
  RedrawNow();
}

void CEditField::OnLButtonUp(UINT, CPoint) {
  ::ReleaseCapture();
  m_bDragging = false;
}

void CEditField::OnLButtonDblClk(UINT, CPoint) {
  SetFocus();
  // The first click of the pair has already placed the caret, so no position is needed here.
  m_model.SelectWordAtCaret();
  PlaceCaret();
  RedrawNow();
}

void CEditField::OnRButtonDown(UINT, CPoint) {
  SetFocus();
  RedrawNow();
}

void CEditField::PasteClipboard() {
  if (!ClipboardHasText()) return;
  CKeelString clip = GetClipboardText();
  // Conversion comes first so that the pointer and the length both describe the wide text.
  clip.ConvertToWide();
  if (m_model.Paste(std::u16string(clip.GetWideText(), (size_t)clip.GetLength()))) NotifyChange();
}

void CEditField::OnKeyDown(UINT key, UINT, UINT) {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  m_hMeasureDC = dc;
  CEditFieldModel::Result r = m_model.KeyDown(key, IsShiftKeyDown(), IsCtrlKeyDown());
  if (r.paste) PasteClipboard();
  if (r.changed) NotifyChange();
  m_hMeasureDC = nullptr;
  ::ReleaseDC(m_hWnd, dc);
  // Keys the model does not handle go to the native window; handled ones are kept from it.
  if (!r.handled) {
    Default();
    return;
  }
  PlaceCaret();
  RedrawNow();
  ChooseFont();
}

void CEditField::OnChar(UINT ch, UINT, UINT) {
  bool ctrl = IsCtrlKeyDown();
  CEditFieldModel::Result r = m_model.Char((char16_t)ch, ctrl, IsCharacterAllowed(ch));
  if (r.copy) {
    std::u16string selected = m_model.SelectedText();
    CKeelString text;
    text.Assign(selected.c_str());
    CopyTextToClipboard(m_hWnd, text);
    // 0x18 is Ctrl+X. The text is copied before the selection is removed, as it could not be read
    // afterwards.
    if (ch == 0x18 && m_model.CutSelection()) r.changed = true;
  }
  if (r.paste) PasteClipboard();
  if (r.changed) NotifyChange();
  PlaceCaret();
  RedrawNow();
}

bool CNumberEditControl::IsCharacterAllowed(UINT ch) {
  return IsNumberCharacterAllowed((char16_t)ch, m_allowed, m_bIntegerOnly, m_bNegative);
}

void CNumberEditControl::OnChar(UINT ch, UINT repeat, UINT flags) {
  // With "25" in the field, a first key of 7 leaves "7", while Backspace (0x08) keeps the text and
  // deletes from its end, leaving "2". Arrow keys produce no character message, so they do not
  // count as the first key.
  if (m_bReplaceOnFirstKey && !m_bFirstKeySeen) {
    if (ch != 0x08) m_model.SetText(std::u16string());
    m_model.ClearSelection();
    m_model.MoveCaretToEnd();
    m_bFirstKeySeen = true;
  }
  CEditField::OnChar(ch, repeat, flags);
}

CKeelString CNumberEditControl::GetNarrowText() const {
  CKeelString text = GetText();
  text.ConvertToNarrow();
  return text;
}

int32_t CNumberEditControl::GetValueAsInteger() const { return ReadNumberInteger(GetNarrowText()); }
double CNumberEditControl::GetValueAsDouble() const { return ReadNumberDouble(GetNarrowText()); }

bool CNumberEditControl::SetValue(int value) {
  CKeelString text = FormatNumberValue(value, m_bNegative);
  // An empty result is still put into the field, so a false return leaves it blank.
  SetText(text);
  return !text.IsEmpty();
}
