/*
 * Paints a scrolling strip of collapsible groups and turns mouse, wheel, scroll bar and timer
 * messages into changes of one layout object. After a group opens, closes or moves a step,
 * UpdateScrollBar recalculates the layout and refits the bar, and a repaint follows. OnPaint draws
 * into an off-screen surface and copies it to the window; the drawing helpers need that surface
 * and return early without it. The main frame and m_pHost have to be set before Create, which
 * builds the groups and the bar. The scroll position lives in the layout, and the bar's thumb only
 * mirrors it.
 */
#include "ui/TaskPanelBase.h"

#include <cstring>

#include "platform/helpers/SystemHelpers.h"
#include "ui/TaskPanelControlContainer.h"

BEGIN_MESSAGE_MAP(CTaskPanelBase, CWnd)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_NCPAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  MSGMAP_WM(WM_ERASEBKGND, MsgSig_b_dc, BOOL (CCmdTarget::*)(CDC*), OnEraseBackground)
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(WM_GETFONT, OnGetFont)
  ON_MESSAGE(WM_TASKPANEL_STEP, OnAnimationStep)
END_MESSAGE_MAP()

namespace {
const UINT kScrollBarId = 394;
const int kLineStep = 50;
const int kWheelStep = 25;
const COLORREF kFrameColour = 0xB8B1A9;
const COLORREF kHeaderFill = 0xF0F0F0, kHeaderFrame = 0xDFD4CE;
const COLORREF kSelectedHeaderFill = 0xBBEFFF, kSelectedHeaderFrame = 0x65C3E5;
const COLORREF kSelectionFill = 0xB3FFC6, kSelectionFrame = 0x00B92F;
const int kGlyphSize = 9;
}  // namespace

CTaskPanelBase::CTaskPanelBase() {
  SetAnimationInterval(30);
}

CTaskPanelBase::~CTaskPanelBase() {
  // The timer stops before anything it animates is freed.
  m_animation.Shutdown();
  RemoveAllGroups();
  if (IsWindowValid()) DestroyWindow();
}

// Text without a line feed comes back whole. The bound is one less than the line feed's index
// because a carriage return is expected before it: in "Open\r\nHint" the line feed is at 5 and the
// bound is 4.
CKeelString CTaskPanelBase::GetTextBeforeLineBreak(const CKeelString& text) {
  CKeelString copy(text);
  int32_t lf = copy.Find('\n');
  if (lf < 0) return copy;
  return lf == 0 ? CKeelString("") : copy.Substring(0, lf - 1);
}

CKeelString CTaskPanelBase::GetTextAfterLineBreak(const CKeelString& text) {
  CKeelString copy(text);
  int32_t lf = copy.Find('\n');
  return lf < 0 ? copy : copy.Substring(lf + 1);
}

// The result is that of BuildGroups, which is false unless a derived class overrides it; the
// window and its scroll bar exist even then.
bool CTaskPanelBase::Create(CWnd* parent, UINT id) {
  if (!parent || !m_pMainFrame || !m_pHost) return false;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP;
  if (!CWnd::Create("STATIC", "", style, CRect(0, 0, 0, 0), parent, id)) return false;
  SetOwner(parent);
  m_animation.SetWindow(m_hWnd);
  m_layout.m_nMargin = 5;
  // The width without a scroll bar has to be noted before the first UpdateScrollBar, which may
  // widen the host's strip; both later widths are worked out from it.
  m_nBaseWidth = m_pHost->m_nTaskPanelWidth;
  bool built = BuildGroups();
  CalculateLayout();
  if (m_scrollBar.Create(WS_CHILD | SBS_VERT | SBS_LEFTALIGN, CRect(0, 0, 0, 30), this, kScrollBarId)) {
    ::ShowScrollBar(m_scrollBar.m_hWnd, SB_CTL, TRUE);
    UpdateScrollBar();
  }
  return built;
}

CTaskPanelGroup* CTaskPanelBase::AddGroup(const CKeelString& title) { return m_layout.AddGroup(title); }

CTaskPanelGroup* CTaskPanelBase::AddGroup(UINT titleStringId) {
  CKeelString text;
  text.LoadString(titleStringId);
  return AddGroup(GetTextBeforeLineBreak(text));
}

// The string's id doubles as the item's id, so the new item can be looked up by it at once. Its
// height is taken from the image height now; SetImageSize does not go back over items already
// added.
bool CTaskPanelBase::AddItem(CTaskPanelGroup* group, UINT textStringId, int image) {
  if (!group) return false;
  CKeelString text;
  text.LoadString(textStringId);
  if (!group->AddItem(GetTextBeforeLineBreak(text), (int32_t)textStringId, image)) return false;
  group->FindItem((int32_t)textStringId)->m_nHeight = m_layout.m_nImageHeight;
  return true;
}

bool CTaskPanelBase::RemoveAllGroups() {
  bool removed = m_layout.RemoveAllGroups();
  // The layout may have lost the groups that were moving, so the timer is stopped if nothing is
  // left to animate.
  StopAnimationIfDone();
  return removed;
}

bool CTaskPanelBase::SetItemEnabled(int64_t groupKey, int itemId, bool enabled) {
  return m_layout.SetItemEnabled(groupKey, itemId, enabled);
}

bool CTaskPanelBase::SelectItem(int itemId) { return m_layout.SelectItem(itemId); }
bool CTaskPanelBase::ClearSelection() { return m_layout.ClearSelection(); }

CTaskPanelItem* CTaskPanelBase::HitTestItem(POINT* point) {
  return point ? m_layout.HitTestItem(point->x, point->y) : nullptr;
}

CTaskPanelGroup* CTaskPanelBase::HitTestGroupHeader(POINT* point) {
  return point ? m_layout.HitTestGroupHeader(point->x, point->y) : nullptr;
}

bool CTaskPanelBase::ExpandAll() {
  m_layout.ExpandAll();
  UpdateScrollBar();
  Redraw();
  return false;
}

bool CTaskPanelBase::CollapseAll() {
  m_layout.CollapseAll();
  UpdateScrollBar();
  Redraw();
  return false;
}

bool CTaskPanelBase::LoadExtraItemImages(UINT bitmapId) {
  CreateImageListFromBitmap(bitmapId, &m_extraItemImages, 20);
  return m_extraItemImages.m_hImageList != nullptr;
}

bool CTaskPanelBase::LoadSmallImages(UINT bitmapId) {
  CreateImageListFromBitmap(bitmapId, &m_headerGlyphs, kGlyphSize);
  return m_headerGlyphs.m_hImageList != nullptr;
}

// --- Layout and scrolling ---

int CTaskPanelBase::GetContentWidth() {
  if (!IsWindowValid()) return 0;
  CRect client;
  GetClientRect(&client);
  int width = client.Width();
  // A visible bar covers part of the client area, so its width is taken off: a client width of 200
  // with a bar of 17 leaves 183 for the groups.
  if (m_scrollBar.IsWindowValid() && m_scrollBar.IsWindowVisible()) {
    CRect bar;
    m_scrollBar.GetWindowRect(&bar);
    width -= bar.Width();
  }
  return width;
}

bool CTaskPanelBase::CalculateLayout() { return m_layout.CalculateLayout(GetContentWidth()); }

bool CTaskPanelBase::UpdateScrollBar() {
  // The layout comes first because the bar's range is worked out from its height. The thumb is set
  // last, after ConfigureScrollBar has limited the position.
  CalculateLayout();
  ConfigureScrollBar();
  if (!m_scrollBar.IsWindowValid()) return false;
  m_scrollBar.SetScrollPos(m_layout.m_nScrollPosition, TRUE);
  m_scrollBar.UpdateWindow();
  return true;
}

bool CTaskPanelBase::ConfigureScrollBar() {
  if (!m_scrollBar.IsWindowValid()) return false;
  CRect client;
  GetClientRect(&client);
  int height = m_layout.GetLayoutRect().Height();
  int maximum = height > client.Height() ? height - client.Height() : 0;
  // The page is the panel's height, so that the thumb is as long as the share in view; the range
  // then ends a page beyond the last position, which stays maximum.
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  // The position is left out of the mask and nothing is redrawn here; UpdateScrollBar sets the
  // position and redraws the bar afterwards.
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nPage = maximum > 0 ? (UINT)client.Height() : 0;
  // With a layout 900 high in a client area of 600, maximum is 300, the page 600 and nMax 899; the
  // last position is then 899 - 599 = 300.
  info.nMax = maximum > 0 ? maximum + client.Height() - 1 : 0;
  ::SetScrollInfo(m_scrollBar.m_hWnd, SB_CTL, &info, FALSE);
  if (maximum > 0) {
    m_scrollBar.EnableWindow(TRUE);
    m_scrollBar.ShowWindow(SW_SHOW);
  } else {
    // Once everything fits there is no bar to scroll back with, so the content returns to the top.
    m_layout.m_nScrollPosition = 0;
    m_scrollBar.EnableWindow(FALSE);
    m_scrollBar.ShowWindow(SW_HIDE);
  }
  // The strip follows whether it holds the bar now, not whether the bar's window changed its
  // visibility: the bar is shown at creation, before the first configuration finds it needed.
  bool visible = maximum > 0;
  if (visible != m_bStripWidened && m_pHost) {
    // The flag is set before Layout is called. Layout calls Reposition, and if that resizes this
    // window, OnSize comes back here; the nested call then finds the flag up to date and does not
    // start another Layout.
    m_bStripWidened = visible;
    CRect bar;
    m_scrollBar.GetWindowRect(&bar);
    // The bar is created with no width, so until PositionScrollBar has sized it the system's
    // scroll bar width stands in.
    int width = bar.Width() > 0 ? bar.Width() : ::GetSystemMetrics(SM_CXVSCROLL);
    // With a base width of 180 and a bar of 17 the strip is 197 wide while the bar is needed and
    // 180 again afterwards. Starting from the base keeps repeated changes from adding up.
    m_pHost->m_nTaskPanelWidth = visible ? m_nBaseWidth + width : m_nBaseWidth;
    m_pHost->Layout();
  }
  // Collapsing a group can leave the position beyond the new end: at 300 with a new maximum of 120
  // it becomes 120.
  if (m_layout.m_nScrollPosition > maximum) m_layout.m_nScrollPosition = maximum;
  return true;
}

void CTaskPanelBase::PositionScrollBar() {
  if (!m_scrollBar.IsWindowValid()) return;
  CRect client, bar;
  GetClientRect(&client);
  m_scrollBar.GetWindowRect(&bar);
  int width = bar.Width() > 0 ? bar.Width() : ::GetSystemMetrics(SM_CXVSCROLL);
  m_scrollBar.MoveWindow(client.right - width, 0, width, client.Height(), TRUE);
}

// Moves the thumb only; callers store the position in the layout themselves.
void CTaskPanelBase::SetScrollPosition(int position) {
  if (!m_scrollBar.IsWindowValid()) return;
  m_scrollBar.SetScrollPos(position, TRUE);
  m_scrollBar.UpdateWindow();
}

void CTaskPanelBase::OnSize(UINT, int, int) {
  Default();
  // The bar is moved to the new right edge and height first, then its range is fitted to the new
  // client height.
  PositionScrollBar();
  UpdateScrollBar();
}

// Undoes the sum in ConfigureScrollBar: nMax 899 with a page of 600 gives 300. Without a page the
// result is nMax itself, and without a bar it is 0.
int CTaskPanelBase::GetLastScrollPosition() {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!m_scrollBar.IsWindowValid() || !::GetScrollInfo(m_scrollBar.m_hWnd, SB_CTL, &info)) return 0;
  return info.nMax - (info.nPage > 0 ? (int)info.nPage - 1 : 0);
}

void CTaskPanelBase::OnVScroll(UINT code, UINT position, CScrollBar*) {
  const int minimum = 0, maximum = GetLastScrollPosition();
  int pos = m_layout.m_nScrollPosition;
  switch (code) {
    // A click in the bar's channel moves as far as a click on an arrow, not a whole page.
    case SB_LINEUP: case SB_PAGEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: case SB_PAGEDOWN: pos += kLineStep; break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: pos = (int)position; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = maximum; break;
    default: break;
  }
  // Steps may overshoot either end: with a maximum of 300, a line down from 280 gives 330 and is
  // cut to 300, and a line up from 30 gives -20 and is cut to 0.
  pos = pos < minimum ? minimum : (pos > maximum ? maximum : pos);
  m_layout.m_nScrollPosition = pos;
  // A scroll bar control does not move its own thumb, so it is set here after each message.
  SetScrollPosition(pos);
  Redraw();
}

// Only the sign of delta counts: each message moves one fixed step, however far the wheel turned.
// Returns 0 when there is nothing to scroll, that is, when the bar is missing or disabled.
BOOL CTaskPanelBase::OnMouseWheel(UINT, short delta, CPoint) {
  if (!m_scrollBar.IsWindowValid() || !m_scrollBar.IsWindowEnabled()) return 0;
  const int maximum = GetLastScrollPosition();
  // A reference into the layout, so the assignments below scroll the content directly.
  int& pos = m_layout.m_nScrollPosition;
  if (delta < 1) {
    if (pos < maximum) pos = pos + kWheelStep > maximum ? maximum : pos + kWheelStep;
  } else if (pos > 0) {
    pos = pos - kWheelStep < 0 ? 0 : pos - kWheelStep;
  }
  SetScrollPosition(pos);
  Redraw();
  return 1;
}

// --- Mouse ---

void CTaskPanelBase::OnMouseMove(UINT, CPoint point) {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  // Read before MouseMove, which may change the hot item; it tells below whether the highlight has
  // just been lost.
  CTaskPanelItem* before = m_layout.GetHotItem();
  if (!m_layout.MouseMove(point.x, point.y)) return;
  // While an item is hot the capture keeps mouse moves coming after the pointer leaves the window,
  // so the highlight can be taken off. It is given up when the hot item goes, unless a button is
  // down, since that capture has to last until OnLButtonUp.
  if (m_layout.GetHotItem()) {
    if (::GetCapture() != m_hWnd) SetCapture();
  } else if (before && ::GetCapture() == m_hWnd && !m_bButtonDown) {
    ::ReleaseCapture();
  }
  Redraw();
}

void CTaskPanelBase::OnLButtonDown(UINT, CPoint point) {
  m_bButtonDown = true;
  CTaskPanelLayout::Click click =
      m_layout.LButtonDown(point.x, point.y, [this](int32_t id) { return OnItemClicked(id); });
  // A group in the result means its header was clicked and it has already been switched; its new
  // state picks the direction of the animation.
  if (click.group) {
    if (click.expanded) OnGroupExpanded(click.group);
    else OnGroupCollapsed(click.group);
  }
  // The click may have changed the content's height, so the range is refitted before the repaint.
  UpdateScrollBar();
  Invalidate(TRUE);
  // Brings the button's release here even if the pointer has left the window by then.
  SetCapture();
}

void CTaskPanelBase::OnLButtonUp(UINT, CPoint) {
  m_bButtonDown = false;
  ::ReleaseCapture();
}

void CTaskPanelBase::OnRButtonDown(UINT, CPoint) { OnContextMenu(); }

// --- Animation ---

bool CTaskPanelBase::OnGroupExpanded(CTaskPanelGroup* group) {
  if (!group || !m_layout.m_bAnimate) return false;
  m_layout.StartAnimation(group, true);
  // The timer runs only if the layout really has steps to take. One timer serves all moving
  // groups, so it is stopped through StopAnimationIfDone and not when a single group finishes.
  if (m_layout.IsAnimating()) m_animation.Enable();
  return true;
}

bool CTaskPanelBase::OnGroupCollapsed(CTaskPanelGroup* group) {
  if (!group || !m_layout.m_bAnimate) return false;
  m_layout.StartAnimation(group, false);
  if (m_layout.IsAnimating()) m_animation.Enable();
  return true;
}

void CTaskPanelBase::StopAnimationIfDone() {
  if (!m_layout.IsAnimating()) m_animation.Disable();
}

LRESULT CTaskPanelBase::OnAnimationStep(WPARAM, LPARAM) {
  // Cleared before the work, and whatever Tick returns, so that a later tick can post the next
  // step.
  m_animation.StepTaken();
  if (m_layout.Tick()) {
    StopAnimationIfDone();
    // Each step can change the height of the content, so the scroll range follows the animation.
    UpdateScrollBar();
    Redraw();
  } else {
    // A step posted before the timer stopped can still arrive; it ends here without a repaint.
    m_animation.Disable();
  }
  return 0;
}

bool CTaskPanelBase::AnimateGroup(CTaskPanelGroup* group, bool expand, int stepsLeft) {
  if (!group) return false;
  m_layout.AnimateGroup(group, expand, stepsLeft);
  StopAnimationIfDone();
  UpdateScrollBar();
  Redraw();
  return true;
}

// Paints before it returns, children and frame included, so each animation step and scroll
// position shows at once.
bool CTaskPanelBase::Redraw() {
  if (!IsWindowValid()) return false;
  return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME) != FALSE;
}

LRESULT CTaskPanelBase::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_font.m_hObject; }

// --- Painting ---

void CTaskPanelBase::OnNcPaint() {
  Default();
  // Drawn after the default handling, so this frame lies over the standard border.
  DrawWindowBorder(m_hWnd, kFrameColour, 1);
}

void CTaskPanelBase::OnPaint() {
  if (IsWindowValid()) {
    m_surface.SetWindow(m_hWnd);
    m_surface.SetBackgroundColor(m_backColor);
    if (m_surface.Create()) {
      m_surface.FillVerticalGradient(false);
      // Text is measured and drawn in whatever font the surface holds, so one has to be selected
      // before the first header is painted.
      SetFont(false, false, false);
      PaintGroups();
      // The font is taken out of the surface while its device context still exists; Release
      // follows below.
      RestoreFont();
      CRect client;
      GetClientRect(&client);
      // The window is created with WS_CLIPCHILDREN, so the copy leaves the scroll bar's area
      // alone.
      HDC window = ::GetDC(m_hWnd);
      ::BitBlt(window, 0, 0, client.Width(), client.Height(), m_surface.GetDC(), 0, 0, SRCCOPY);
      ::ReleaseDC(m_hWnd, window);
      m_surface.Release();
    }
  }
  // There is no BeginPaint here to clear the update region. Without this call, which also runs
  // when the surface could not be created, WM_PAINT would keep coming.
  ValidateRect(nullptr);
}

bool CTaskPanelBase::PaintGroups() {
  if (!m_surface.IsCreated() || m_layout.GetGroupCount() == 0) return false;
  // Arranging comes first because painting reads the rectangles it sets. The callback tells the
  // layout which images can be drawn, by the same choice of list that DrawItemImage makes.
  m_layout.Arrange(GetContentWidth(), [this](int32_t image) { return CanDrawItemImage(image); });
  for (int32_t i = 0; i < m_layout.GetGroupCount(); ++i) PaintGroup(m_layout.GetGroup(i));
  return true;
}

void CTaskPanelBase::PaintGroup(CTaskPanelGroup* group) {
  PaintHeader(group);
  // A collapsed group shows its header only; neither its items nor its sub-groups, painted by
  // recursion below, are reached.
  if (!group->m_bExpanded) return;
  for (int32_t i = 0; i < group->GetItemCount(); ++i) {
    CTaskPanelItem* item = group->GetItem(i);
    if (item->m_bVisible && item->m_rect.Height() > 0) PaintItem(item);
  }
  for (int32_t i = 0; i < group->GetSubGroupCount(); ++i) {
    CTaskPanelGroup* sub = group->GetSubGroup(i);
    PaintGroup(sub);
    // The connector from the parent's header down and across to the sub-group's header.
    const KeelRect& h = sub->m_headerRect;
    // For a sub-header with its top at 100 and a height of 20 the connector meets it at 110; the
    // upright part stands 3 pixels inside the parent header's left edge.
    int mid = h.top + h.Height() / 2;
    int px = group->m_headerRect.left + 3;
    DrawLine(h.left - 1, mid, px, mid, kHeaderFrame);
    DrawLine(px, group->m_headerRect.bottom, px, mid, kHeaderFrame);
  }
}

void CTaskPanelBase::PaintHeader(CTaskPanelGroup* group) {
  const KeelRect& r = group->m_headerRect;
  COLORREF fill = group->m_bHoldsSelection ? kSelectedHeaderFill : kHeaderFill;
  COLORREF frame = group->m_bHoldsSelection ? kSelectedHeaderFrame : kHeaderFrame;
  if (!DrawRectangle(r.left, r.top, r.right, r.bottom, fill, true)) return;
  if (!DrawRectangle(r.left, r.top, r.right, r.bottom, frame, false)) return;
  // Image 0 marks an expanded group and image 1 a collapsed one. In a header 21 high the glyph
  // starts (21 - 9) / 2 = 6 pixels down.
  DrawImage(r.left + 5, r.top + (group->m_nHeaderHeight - kGlyphSize) / 2, group->m_bExpanded ? 0 : 1,
            &m_headerGlyphs, kGlyphSize);
  SIZE text = MeasureText(group->m_title);
  // Text taller than the header starts at its top edge instead of above it.
  int y = text.cy < group->m_nHeaderHeight ? r.top + (group->m_nHeaderHeight - text.cy) / 2 : r.top;
  SetFont(true, false, false);
  // The glyph covers 5 to 14 pixels from the left edge, so 19 leaves a gap of 5 before the title.
  DrawText(group->m_title, r.left + 19, y, 0x000000);
  SetFont(false, true, false);
}

void CTaskPanelBase::PaintItem(CTaskPanelItem* item) {
  const KeelRect& r = item->m_rect;
  // Disabled wins over selected, and selected over hot.
  COLORREF colour = !item->m_bEnabled ? m_disabledTextColor
                    : item->m_bSelected ? m_selectedTextColor
                    : item->m_bHot ? m_hotTextColor
                                   : m_itemTextColor;
  // The band is drawn before the image and text so that they lie on top. It spans the whole
  // group's width and reaches 2 pixels beyond the item: a row from 40 to 60 gets a band from 38 to
  // 62.
  if (item->m_bSelected) {
    const KeelRect& whole = item->m_pGroup->m_wholeRect;
    DrawRectangle(whole.left, r.top - 2, whole.right, r.bottom + 2, kSelectionFill, true);
    DrawRectangle(whole.left, r.top - 2, whole.right, r.bottom + 2, kSelectionFrame, false);
  }
  // An item whose image cannot be drawn shows no text either.
  if (!DrawItemImage(r.left, r.top, item->m_nImage)) return;
  SIZE text = MeasureText(item->m_text);
  if (item->m_bSelected) SetFont(m_bBoldSelected, false, false);
  else if (item->m_bHot) SetFont(false, true, m_bUnderlineHot);
  int y = text.cy < item->m_nHeight ? r.top + (item->m_nHeight - text.cy) / 2 : r.top;
  DrawText(item->m_text, r.left + m_layout.m_nImageWidth + 5, y, colour);
  // Puts the plain font back, which the next item relies on for measuring and drawing.
  if (item->m_bSelected || item->m_bHot) SetFont(false, true, false);
}

bool CTaskPanelBase::CreateFont(bool bold, bool clearType, bool underline) {
  LOGFONTA lf = {};
  // A positive height asks GDI for the height of the character cell, a negative one for that of
  // the characters alone.
  lf.lfHeight = m_nFontHeight;
  lf.lfWeight = bold ? 700 : 400;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = clearType ? CLEARTYPE_QUALITY : NONANTIALIASED_QUALITY;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  return m_font.CreateFontIndirect(&lf) != FALSE;
}

bool CTaskPanelBase::SelectFont() {
  // Restoring first keeps m_hPreviousFont the surface's original font and not an earlier font of
  // the panel.
  RestoreFont();
  if (!m_surface.IsCreated() || !m_font.m_hObject) return false;
  m_hPreviousFont = ::SelectObject(m_surface.GetDC(), m_font.m_hObject);
  return true;
}

bool CTaskPanelBase::SetFont(bool bold, bool clearType, bool underline) {
  // The old font has to leave the device context before CreateFont replaces it, as GDI objects
  // should not be deleted while selected.
  RestoreFont();
  return CreateFont(bold, clearType, underline) && SelectFont();
}

CTaskPanelGroup* CTaskPanelBase::GetFirstGroup() {
  m_nGroupIteration = 0;
  return GetNextGroup();
}

// The index names the next group to return, and -1 means no iteration. With two groups the calls
// give the first, the second, then null, and null again until GetFirstGroup restarts it.
CTaskPanelGroup* CTaskPanelBase::GetNextGroup() {
  if (m_nGroupIteration < 0 || m_nGroupIteration >= m_layout.GetGroupCount()) {
    m_nGroupIteration = -1;
    return nullptr;
  }
  return m_layout.GetGroup(m_nGroupIteration++);
}

SIZE* CTaskPanelBase::GetImageSize() {
  // The layout's values count; the member is refreshed from them on each call, and the caller gets
  // its address.
  m_imageSize = {m_layout.m_nImageWidth, m_layout.m_nImageHeight};
  return &m_imageSize;
}

void CTaskPanelBase::SetImageSize(int cx, int cy) {
  m_layout.m_nImageWidth = cx;
  m_layout.m_nImageHeight = cy;
  m_imageSize = {cx, cy};
}

bool CTaskPanelBase::RestoreFont() {
  if (!m_hPreviousFont || !m_surface.IsCreated()) return false;
  ::SelectObject(m_surface.GetDC(), m_hPreviousFont);
  // Cleared so that a second call does nothing and returns false.
  m_hPreviousFont = nullptr;
  return true;
}

SIZE CTaskPanelBase::MeasureText(const CKeelString& text) {
  SIZE size = {0, 0};
  if (!m_surface.IsCreated()) return size;
  // The conversion is done on a copy because the caller's string is constant.
  CKeelString wide(text);
  wide.ConvertToWide();
  ::GetTextExtentPoint32W(m_surface.GetDC(), (LPCWSTR)wide.GetWideText(), (int)wide.GetLength(), &size);
  return size;
}

bool CTaskPanelBase::DrawText(const CKeelString& text, int x, int y, COLORREF colour) {
  if (!m_surface.IsCreated() || text.IsEmpty()) return false;
  HDC dc = m_surface.GetDC();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, colour);
  CKeelString wide(text);
  wide.ConvertToWide();
  return ::TextOutW(dc, x, y, (LPCWSTR)wide.GetWideText(), (int)wide.GetLength()) != FALSE;
}

bool CTaskPanelBase::DrawRectangle(int left, int top, int right, int bottom, COLORREF colour, bool filled) {
  if (!m_surface.IsCreated()) return false;
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  // An outline uses the stock empty brush, which leaves the inside untouched. It belongs to the
  // system, so only the brush created for a fill is deleted below.
  HBRUSH brush = filled ? ::CreateSolidBrush(colour) : (HBRUSH)::GetStockObject(NULL_BRUSH);
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, brush);
  // GDI leaves out the right and bottom coordinates: from 0 to 10 the last painted column is 9.
  bool drawn = ::Rectangle(dc, left, top, right, bottom) != FALSE;
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(pen);
  if (filled) ::DeleteObject(brush);
  return drawn;
}

bool CTaskPanelBase::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!m_surface.IsCreated()) return false;
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  bool drawn = ::LineTo(dc, x2, y2) != FALSE;
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  return drawn;
}

bool CTaskPanelBase::DrawImage(int x, int y, int index, CImageList* list, int size) {
  // An index of -1 or one past the list's end draws nothing and returns false, which PaintItem
  // uses to skip the text.
  if (index == -1 || !m_surface.IsCreated() || !list || !list->m_hImageList) return false;
  if (index < 0 || index >= list->GetImageCount()) return false;
  return ImageList_DrawEx(list->m_hImageList, index, m_surface.GetDC(), x, y, size, size, CLR_DEFAULT,
                          CLR_DEFAULT, ILD_NORMAL) != FALSE;
}

// Has to choose the list as DrawItemImage does. With the split on and set to 100, index 103 is
// image 3 of the extra list, while 99 still belongs to the first list.
bool CTaskPanelBase::CanDrawItemImage(int index) {
  if (index < 0) return false;
  if (m_bSplitEnabled && m_nImageSplit > 0 && index >= m_nImageSplit)
    return index - m_nImageSplit < m_extraItemImages.GetImageCount();
  return index < m_itemImages.GetImageCount();
}

bool CTaskPanelBase::DrawItemImage(int x, int y, int index) {
  if (m_bSplitEnabled && m_nImageSplit > 0 && index >= m_nImageSplit)
    return DrawImage(x, y, index - m_nImageSplit, &m_extraItemImages, m_layout.m_nImageHeight);
  return DrawImage(x, y, index, &m_itemImages, m_layout.m_nImageHeight);
}
