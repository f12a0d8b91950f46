/*
 * Paints a child window through an off-screen surface and routes its messages, keys and font
 * requests. A paint pass sizes the window to its parent, creates the surface, fills and draws on
 * it, copies it to the window and releases it. The surface and the control font are shared by
 * painting and text measuring, so a font must be selected after the surface exists and restored
 * before it goes. Command bars, when present, see messages before the control does, and their
 * toolbar reduces the area that painting may use. Child controls are remembered by window handle,
 * which lets dead ones be dropped during the Tab walk.
 */
#include "ui/NativeDisplayControl.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/WideText.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBar.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPToolBar.h"
#include "ui/ApplicationMainFrame.h"
#include "ui/ToolBarSetup.h"
#include "ui/core/ChildControlOrder.h"

BEGIN_MESSAGE_MAP(CNativeDisplayControl, CWnd)
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

namespace {
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0xA9, green 0xB1, blue 0xB8.
const COLORREF kFrameColour = 0xB8B1A9;
}  // namespace

CNativeDisplayControl::CNativeDisplayControl() { SetBorder(true); }

CNativeDisplayControl::~CNativeDisplayControl() {
  ClearChildControls();
  // The bars go before the window and the pointer is cleared, because OnWndMsg offers them every
  // message, including those that DestroyWindow sends.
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
  // The window starts with an empty rectangle; FitToParent later gives it the parent's client
  // area.
  if (!CWnd::Create(nullptr, "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetOwner(parent);
  CreateDefaultFont();
  m_surface.SetWindow(m_hWnd);
  return true;
}

LRESULT CNativeDisplayControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The added 1 keeps black (0) from being returned as a zero result; white, 0xFFFFFF, is returned
  // as 0x1000000. A caller has to subtract it again.
  if (message == CXTPToolBar::BackgroundColourQuery()) return (LRESULT)GetBackgroundColor() + 1;
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CNativeDisplayControl::Redraw() {
  if (!IsWindowValid()) return false;
  // RDW_UPDATENOW makes the painting happen before this returns, children and the non-client frame
  // included.
  return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME) != FALSE;
}

bool CNativeDisplayControl::SetExtraStyle() {
  if (!IsWindowValid()) return false;
  return ModifyStyle(0, 0x1000) != FALSE;
}

void CNativeDisplayControl::Refresh(CWnd* window) {
  if (!window || !window->IsWindowValid() || !window->IsWindowVisible()) return;
  window->Invalidate(TRUE);
  window->UpdateWindow();
}

bool CNativeDisplayControl::FitToParent() {
  if (!m_pParent || !IsWindowValid()) return false;
  CRect client;
  m_pParent->GetClientRect(&client);
  MoveWindow(&client, TRUE);
  RepositionBars();
  return true;
}

// Runs at the start of OnPaint. Returning early when the sizes agree keeps a settled control from
// being moved in every paint pass. Only width and height are compared, so a control of the right
// size at another position stays where it is.
bool CNativeDisplayControl::UpdatePosition() {
  if (!m_pParent || !IsWindowValid()) return false;
  CRect parent, own;
  m_pParent->GetClientRect(&parent);
  GetWindowRect(&own);
  // The control's full window size, border included, is compared with the parent's client size,
  // because that is the size MoveWindow sets in FitToParent.
  if (parent.Width() == own.Width() && parent.Height() == own.Height()) return false;
  FitToParent();
  return true;
}

bool CNativeDisplayControl::RepositionBars() {
  CWnd::RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
  return true;
}

// Gives the client area below a visible toolbar: with a client of 300 by 200 and a bar 26 high,
// the result is top 26, bottom 200. Without a window, out is returned untouched, so callers clear
// it first when they need defined values.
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

void CNativeDisplayControl::GetContentSpan(RECT* out) {
  if (!out || !IsWindowValid()) return;
  RECT paint = {};
  GetPaintRect(&paint);
  out->left = paint.left + 12;
  out->right = paint.right - 12;
}

bool CNativeDisplayControl::DrawControlFrame(CWnd* child) {
  if (!IsWindowValid() || !child || !child->IsWindowValid()) return false;
  RECT paint = {};
  CopyPaintRect(&paint);
  CRect inner;
  child->GetWindowRect(&inner);
  ScreenToClient(&inner);
  // Top and bottom bands span the full width, the side bands only the child's height, so nothing
  // overlaps. With a paint rectangle (0,0,100,80) and a child at (10,20,90,70) they are
  // (0,0,100,20), (0,20,10,70), (90,20,100,70) and (0,70,100,80).
  const RECT bands[4] = {{paint.left, paint.top, paint.right, inner.top},
                         {paint.left, inner.top, inner.left, inner.bottom},
                         {inner.right, inner.top, paint.right, inner.bottom},
                         {paint.left, inner.bottom, paint.right, paint.bottom}};
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return false;
  const COLORREF colour = GetBackgroundColor();
  // Rectangle outlines with the pen and fills with the brush; giving both the same colour leaves
  // no visible edge around a band.
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HBRUSH brush = ::CreateSolidBrush(colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  bool drawn = false;
  // Bands without area, as when the child touches an edge, are skipped. The drawing call stands
  // before "|| drawn" so that an earlier success does not short-circuit the later bands.
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top)
      drawn = ::Rectangle(dc, band.left, band.top, band.right, band.bottom) || drawn;
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
  ::ReleaseDC(m_hWnd, dc);
  return drawn;
}

COptionsStore* CNativeDisplayControl::GetOptionsStore() {
  return m_pMainFrame ? m_pMainFrame->GetOptionsStore() : nullptr;
}

// Needs a created surface: if that fails, draw is not called, but the border is still painted and
// the window validated.
void CNativeDisplayControl::PaintField(const std::function<void()>& draw) {
  if (IsWindowValid()) {
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(IsWindowEnabled() ? GetBackgroundColor() : RGB(238, 238, 244));
    if (m_surface.Create()) {
      m_surface.FillVerticalGradient(false);
      // The font is selected only now because SelectFont needs the surface's device context, and
      // it is restored before Release deletes that context.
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
  // Painting went through GetDC, which does not clear the update region. Without this call Windows
  // would keep sending WM_PAINT.
  ValidateRect(nullptr);
}

void CNativeDisplayControl::OnPaint() {
  if (IsWindowValid()) {
    // The size is settled first, since both the paint rectangle and the surface are measured from
    // the client area.
    UpdatePosition();
    CRect paint;
    GetPaintRect(&paint);
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(GetBackgroundColor());
    if (m_surface.Create()) {
      m_surface.FillVerticalGradient(false);
      // The copy lands below the toolbar but reads from the surface's top. That is harmless
      // because the surface holds one flat colour; with a bar 26 high and a client height of 200,
      // 174 rows are copied to y = 26.
      HDC window = ::GetDC(m_hWnd);
      ::BitBlt(window, 0, paint.top, paint.Width(), paint.Height(), m_surface.GetDC(), 0, 0, SRCCOPY);
      ::ReleaseDC(m_hWnd, window);
      m_surface.Release();
    }
  }
  // Clears the update region by hand, as no BeginPaint does it here; otherwise WM_PAINT would
  // repeat.
  ValidateRect(nullptr);
}

// A line is drawn in either case. Without a border it is white, and as the window then has no
// WS_BORDER edge it falls on the outermost client pixels.
void CNativeDisplayControl::OnNcPaint() {
  DrawWindowBorder(m_hWnd, HasBorder() ? kFrameColour : 0xFFFFFF, 1);
}

LRESULT CNativeDisplayControl::OnKickIdle(WPARAM, LPARAM) {
  if (m_pCommandBars) m_pCommandBars->UpdateCommandBars();
  return 0;
}

// The handle still belongs to m_font; whoever asks must not delete it.
LRESULT CNativeDisplayControl::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_font.m_hObject; }

void CNativeDisplayControl::OnClose() { Default(); }

bool CNativeDisplayControl::SelectFont() {
  // Undoing an earlier selection first keeps m_hPreviousFont at the context's original font.
  // Otherwise a second call would record the control's own font as the one to go back to.
  RestoreFont();
  if (!m_surface.IsCreated()) return false;
  m_hPreviousFont = ::SelectObject(m_surface.GetDC(), m_font.m_hObject);
  ::SetBkMode(m_surface.GetDC(), TRANSPARENT);
  return true;
}

// Must run while the surface that SelectFont used still exists, because the saved font belongs to
// that device context. Returns false when there is nothing to restore.
bool CNativeDisplayControl::RestoreFont() {
  if (!m_surface.IsCreated() || !m_hPreviousFont) return false;
  ::SelectObject(m_surface.GetDC(), m_hPreviousFont);
  m_hPreviousFont = nullptr;
  return true;
}

bool CNativeDisplayControl::SetFontFace(CKeelString face, int height) {
  if (face.IsEmpty()) return false;
  LOGFONTA lf = {};
  // A positive height is the cell height, internal leading included; a negative one would ask for
  // the character height.
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // At most 31 characters are copied into the 32-character field, and the zeroed structure
  // supplies the terminator for longer names.
  strncpy(lf.lfFaceName, face.GetNarrowText(), LF_FACESIZE - 1);
  return m_font.CreateFontIndirect(&lf) != FALSE;
}

bool CNativeDisplayControl::SetFontFrom(CFont* font) {
  if (!font || !font->m_hObject) return false;
  LOGFONTA lf = {};
  font->GetLogFont(&lf);
  // Going through the height variant with the font's own height means the copy also gets ClearType
  // quality, whatever the source used.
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

bool CNativeDisplayControl::GetTextExtent(CKeelString text, SIZE* out) {
  if (!out) return false;
  // Inside a paint pass the existing surface is borrowed and must survive the call; only a surface
  // made here is released at the end.
  const bool temporary = !m_surface.IsCreated();
  if (temporary) {
    if (!IsWindowValid()) return false;
    m_surface.SetWindow(m_hWnd);
    if (!m_surface.Create()) return false;
  }
  HGDIOBJ old = ::SelectObject(m_surface.GetDC(), m_font.m_hObject);
  CKeelString narrow(text);
  const char* chars = narrow.GetNarrowText();
  bool measured = ::GetTextExtentPoint32A(m_surface.GetDC(), chars ? chars : "", (int)strlen(chars ? chars : ""),
                                          out) != FALSE;
  ::SelectObject(m_surface.GetDC(), old);
  if (temporary) m_surface.Release();
  return measured;
}

// ---- child-control registry and keys -----------------------------------------------------------

bool CNativeDisplayControl::RegisterChildControl(CWnd* child) {
  // The registry is keyed by the window handle: a child without a window cannot be found again.
  if (!child || !child->m_hWnd) return false;
  // A second entry for the same handle would make the Tab walk stop there twice, so duplicates are
  // refused.
  for (HWND registered : m_children)
    if (registered == child->m_hWnd) return false;
  m_children.push_back(child->m_hWnd);
  return true;
}

bool CNativeDisplayControl::UnregisterChildControl(CWnd* child) {
  // The child is found through its live handle, so unregister it before its window is destroyed.
  // Handles left behind are removed by GetNextChildControl.
  if (!child || !child->m_hWnd || m_children.empty()) return false;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i] == child->m_hWnd) {
      m_children.erase(m_children.begin() + (long)i);
      return true;
    }
  }
  return false;
}

bool CNativeDisplayControl::ClearChildControls() {
  if (m_children.empty()) return false;
  m_children.clear();
  return true;
}

CWnd* CNativeDisplayControl::GetNextChildControl(CWnd* from, bool backwards) {
  // A child destroyed without leaving the registry is dropped: only handles are kept, and the
  // window object is asked for through its handle, so nothing is reached through a freed child.
  m_children.erase(std::remove_if(m_children.begin(), m_children.end(), [](HWND h) { return !::IsWindow(h); }),
                   m_children.end());
  if (m_children.empty()) return nullptr;
  HWND start = from ? from->m_hWnd : ::GetFocus();
  if (!start) return nullptr;
  // The enabled flags are built in the same order as m_children, so one index serves both. It
  // stays -1 when the starting window is not registered.
  int32_t index = -1;
  std::vector<bool> enabled;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i] == start) index = (int32_t)i;
    enabled.push_back(::IsWindowEnabled(m_children[i]) != FALSE);
  }
  int32_t next = NextChildControlIndex(enabled, index, backwards);
  return next < 0 ? nullptr : CWnd::FromHandle(m_children[(size_t)next]);
}

void CNativeDisplayControl::HandleDialogKey(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return;
  if (msg->wParam == VK_TAB) {
    HWND focus = ::GetFocus();
    // A negative GetKeyState value means the key is down, so Shift selects the backward walk.
    CWnd* next = GetNextChildControl(CWnd::FromHandle(focus), ::GetKeyState(VK_SHIFT) < 0);
    // The focus is left alone when the walk comes back to the window that already has it.
    if (next && next->m_hWnd && next->m_hWnd != focus) next->SetFocus();
  } else if (msg->wParam == VK_F1) {
    PostMessage(WM_COMMAND, kHelpCommand, 0);
  }
}

namespace {

// An edit control placed on one of the kit's command bars: it takes every key but Tab, Enter
// and Esc for itself.
bool IsCommandBarEdit(HWND window) {
  if (!window) return false;
  char name[16] = {};
  if (!::GetClassNameA(window, name, sizeof name) || lstrcmpiA(name, "Edit") != 0) return false;
  // FromHandlePermanent returns null for a window without a lasting object instead of making a
  // temporary one, whose class would say nothing about the real parent.
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(window));
  return parent && parent->IsKindOf(RUNTIME_CLASS(CXTPCommandBar));
}

}  // namespace

BOOL CNativeDisplayControl::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  // Worked out before the command bars see the message, so it reflects the focus at arrival. With
  // the focus in a command bar's edit, F1 gives false and posts no help, while Tab gives true and
  // still moves the focus.
  const bool ownKeys = !(key && msg->wParam != VK_TAB && msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE &&
                         IsCommandBarEdit(::GetFocus()));
  if (m_pCommandBars && m_pCommandBars->PreTranslateFrameMessage(msg)) return TRUE;
  if (key && ownKeys) HandleDialogKey(msg);
  return CWnd::PreTranslateMessage(msg);
}

BOOL CNativeDisplayControl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (m_pCommandBars && m_pCommandBars->OnFrameWndMsg(message, wParam, lParam, pResult)) return TRUE;
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- toolbar ------------------------------------------------------------------------------------

bool CNativeDisplayControl::CreateCommandBars(const CRuntimeClass* kind) {
  if (m_pCommandBars) m_pCommandBars->InternalRelease();
  m_pCommandBars = CXTPCommandBars::CreateCommandBars(kind);
  // The toolbar came with the released bars, so the pointer is dropped even if creating new ones
  // failed; GetPaintRect would otherwise use it.
  m_pToolBar = nullptr;
  if (!m_pCommandBars) return false;
  m_pCommandBars->SetSite(this);
  return true;
}

void CNativeDisplayControl::LoadToolBarImages(UINT toolBarId, UINT normalBitmap, UINT hotBitmap, UINT disabledBitmap,
                                              int imageSize) {
  if (!m_pCommandBars) return;
  // Bitmaps and states are paired by index, and m_toolBarImages uses the same order: normal, hot,
  // disabled.
  const UINT bitmaps[3] = {normalBitmap, hotBitmap, disabledBitmap};
  const int states[3] = {CXTPImageManager::imageNormal, CXTPImageManager::imageHot, CXTPImageManager::imageDisabled};
  LoadToolBarImageStates(m_pCommandBars, toolBarId, bitmaps, states, m_toolBarImages, imageSize);
}

bool CNativeDisplayControl::CreateToolBar(UINT titleStringId, UINT toolBarId, UINT normalBitmap, UINT hotBitmap,
                                          UINT disabledBitmap, int dockPosition, int imageSize) {
  if (!m_pMainFrame) return false;
  if (!CreateCommandBars(nullptr) || !GetCommandBars()) return false;
  CXTPToolBar* bar = AddTitledToolBar(m_pCommandBars, titleStringId, dockPosition);
  if (!bar) return false;
  // The toolbar is recorded before its buttons load, so after a failed load GetToolBar still
  // returns it. Calling this method again replaces the bars and the toolbar together.
  SetToolBar(bar);
  if (!bar->LoadToolBar(toolBarId)) return false;
  LoadToolBarImages(toolBarId, normalBitmap, hotBitmap, disabledBitmap, imageSize);
  bar->SetFlags(0x61);
  bar->SetCloseable(false);
  bar->SetShowGripper(false);
  m_pCommandBars->GetCommandBarsOptions()->bShowExpandButtonAlways = false;
  m_pMainFrame->ConfigureCommandBars(m_pCommandBars);
  return true;
}

bool CNativeDisplayControl::ShowToolBarButtonText(UINT commandId) {
  if (!m_pToolBar) return false;
  CXTPControl* control = m_pToolBar->GetControls()->FindControl((int)commandId, false);
  // False also when the command has no button on this toolbar.
  return control && SetCommandControlTextFromResource(commandId, control);
}
