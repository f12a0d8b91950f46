/*
 * Paints a row of titled groups into an off-screen surface, copies it to the window, and scrolls
 * by whole groups from two arrows. The layout functions work on copies of the groups' geometry,
 * which are then written back: LayoutGroups sets rectangles, while Relayout also sets visibility
 * and shows or hides the controls. A paint runs PrepareDraw, DrawToSurface, PresentSurface and
 * RefreshGroupControls in that order, and a non-null m_hWindowDC marks a drawing in progress. The
 * hover timer shares a locked clock and atomics with the window thread, and the message it posts
 * leads to the arrow's tip.
 */
#include "ui/ViewHeaderPanel.h"

#include <cstring>

#include "foundation/DateTime.h"
#include "platform/framework/Dc.h"
#include "platform/framework/WideText.h"
#include "ui/core/GradientStops.h"
#include "ui/core/TooltipModel.h"

BEGIN_MESSAGE_MAP(CViewHeaderPanel, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(CViewHeaderPanel::kMouseRestMessage, OnMouseRest)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// COLORREF keeps its bytes as 0x00BBGGRR, so kBandTop is red 0xDE, green 0xE0, blue 0xE7.
const COLORREF kBandTop = 0xE7E0DE;
const COLORREF kBandBottom = 0xCECAC8;
const COLORREF kGroupFrame = 0xB8B1A9;
const COLORREF kRuleDark = 0xB7AFAC;
const COLORREF kRuleLight = 0xDAD6D3;

RECT ToRect(const KeelRect& k) { return RECT{k.left, k.top, k.right, k.bottom}; }

KeelRect ToKeel(const RECT& r) {
  KeelRect k;
  k.left = r.left;
  k.top = r.top;
  k.right = r.right;
  k.bottom = r.bottom;
  return k;
}

}  // namespace

// ---- group

bool CViewHeaderPanelGroup::AddItem(CWnd* control) {
  if (!control) return false;
  // The pointer is stored without ownership or a check for duplicates, so the control must outlive
  // its use by the group.
  m_controls.push_back(control);
  return true;
}

// True means a visible group with at least one control; it is returned even when none of them has
// a visible window to repaint.
bool CViewHeaderPanelGroup::RefreshControls() {
  if (!m_bVisible || m_controls.empty()) return false;
  for (CWnd* c : m_controls)
    if (c->IsWindowValid() && c->IsWindowVisible()) {
      c->Invalidate(TRUE);
      c->UpdateWindow();
    }
  return true;
}

void CViewHeaderPanelGroup::ShowControls(bool show) {
  for (CWnd* c : m_controls) {
    if (!c->IsWindowValid()) continue;
    c->EnableWindow(show);
    c->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
  }
}

// ---- hover timer

CViewHeaderMouseTimer::CViewHeaderMouseTimer() {
  m_nPeriod = 500;
  m_clock.Reset(GetCurrentFileTime());
}

// The thread has to stop before this class's clock and lock are destroyed and OnTick stops
// resolving to this override, which is too late in the base destructor. For the strip's own timer
// this is a second Shutdown.
CViewHeaderMouseTimer::~CViewHeaderMouseTimer() { Shutdown(); }

void CViewHeaderMouseTimer::ResetHover() {
  m_clockLock.Lock();
  m_clock.Reset(GetCurrentFileTime());
  m_clockLock.Unlock();
}

void CViewHeaderMouseTimer::OnTick() {
  CViewHeaderPanel* owner = m_pOwner.load();
  if (!owner || !owner->AreHoverTipsEnabled()) return;
  POINT p;
  if (!::GetCursorPos(&p)) return;
  bool rested;
  // ResetHover writes the same clock from the window thread. The lock covers only the clock, so it
  // is not held while the message is posted.
  m_clockLock.Lock();
  rested = m_clock.Tick(p.x, p.y, GetCurrentFileTime());
  m_clockLock.Unlock();
  HWND target = m_hTarget.load();
  // The screen point travels as two 16-bit halves: x = -1280 goes out as 0xFB00 and has to be read
  // back as signed.
  if (rested && target && ::IsWindow(target))
    ::PostMessageA(target, CViewHeaderPanel::kMouseRestMessage, 0, MAKELPARAM(p.x, p.y));
}

// ---- strip

CViewHeaderPanel::CViewHeaderPanel() : m_surfaceColor(::GetSysColor(COLOR_BTNFACE)) {
  // The tip is made in Create, once the strip's window exists to own it.
  m_hoverTimer.m_pOwner = this;
  // ResetHover enables the timer again, so a mouse move or click starts the measurement.
  m_hoverTimer.Disable();
}

CViewHeaderPanel::~CViewHeaderPanel() {
  // No tick may run while the strip goes away.
  m_hoverTimer.Shutdown();
  m_hoverTimer.m_pOwner = nullptr;
  m_hoverTimer.m_hTarget = nullptr;
  m_groups.clear();
  // EndDraw puts the old font back into the surface's DC, so it has to come before the surface is
  // released.
  EndDraw();
  m_surface.Release();
  if (m_tip.IsWindowValid()) m_tip.DestroyWindow();
  if (IsWindowValid()) DestroyWindow();
}

bool CViewHeaderPanel::Create(CWnd* parent, UINT id) {
  if (!parent) return false;
  m_pParent = parent;
  m_nId = id;
  // The window starts with an empty rectangle; nothing here sizes it, so that is left to the
  // caller.
  if (!CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id)) return false;
  m_surface.SetWindow(m_hWnd);
  m_surface.SetBackgroundColor(m_surfaceColor);
  m_surface.Create();
  SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT), TRUE);
  m_tip.Create(this);
  // Until this is set, OnTick finds a null target and posts nothing.
  m_hoverTimer.m_hTarget = m_hWnd;
  LoadArrowImages();
  ShowWindow(SW_SHOWNORMAL);
  return true;
}

bool CViewHeaderPanel::CreateFonts() {
  LOGFONTA lf = {};
  // A positive lfHeight asks for the cell height; a negative one would mean the character height.
  lf.lfHeight = 14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  strcpy(lf.lfFaceName, "MS Shell Dlg");
  m_font.DeleteObject();
  if (!m_font.CreateFontIndirect(&lf)) return false;
  if (IsWindowValid()) SendMessage(WM_SETFONT, (WPARAM)m_font.m_hObject, TRUE);
  return true;
}

bool CViewHeaderPanel::AddGroup(UINT titleStringId, int width) {
  // The title's string id is also the group's id, so one title can be used only once per strip. A
  // new group keeps an empty rectangle until the next layout.
  if (titleStringId < 1 || FindGroup((int)titleStringId)) return false;
  std::unique_ptr<CViewHeaderPanelGroup> group(new CViewHeaderPanelGroup);
  group->m_nId = (int32_t)titleStringId;
  group->m_nWidth = width;
  group->m_pPanel = this;
  group->m_title.LoadString(titleStringId);
  m_groups.push_back(std::move(group));
  return true;
}

CViewHeaderPanelGroup* CViewHeaderPanel::FindGroup(int id) {
  for (auto& g : m_groups)
    if (g->m_nId == id) return g.get();
  return nullptr;
}

// ---- geometry

KeelRect CViewHeaderPanel::ClientKeelRect() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  return ToKeel(client);
}

// Returns its argument so that the call can stand inside another one, as the arrow versions do in
// PtInRect; out must not be null.
RECT* CViewHeaderPanel::GetContentRect(RECT* out) {
  *out = ToRect(CaptionContentRect(ClientKeelRect()));
  return out;
}

RECT* CViewHeaderPanel::GetLeftArrowRect(RECT* out) {
  *out = ToRect(CaptionLeftArrowRect(ClientKeelRect(), m_nArrowWidth, m_nArrowHeight));
  return out;
}

RECT* CViewHeaderPanel::GetRightArrowRect(RECT* out) {
  *out = ToRect(CaptionRightArrowRect(ClientKeelRect(), m_nArrowWidth, m_nArrowHeight));
  return out;
}

// Copies every group, hidden ones too, so that index i here is index i in m_groups;
// TakeGroupGeometry relies on that order when it writes the results back.
std::vector<SCaptionGroup> CViewHeaderPanel::GroupGeometry() const {
  std::vector<SCaptionGroup> geometry;
  for (const auto& g : m_groups) {
    SCaptionGroup c;
    c.width = g->m_nWidth;
    c.rect = ToKeel(g->m_rect);
    c.visible = g->m_bVisible;
    geometry.push_back(c);
  }
  return geometry;
}

void CViewHeaderPanel::TakeGroupGeometry(const std::vector<SCaptionGroup>& geometry) {
  for (size_t i = 0; i < geometry.size() && i < m_groups.size(); ++i) {
    m_groups[i]->m_rect = ToRect(geometry[i].rect);
    m_groups[i]->m_bVisible = geometry[i].visible;
  }
}

// Moves rectangles only. The visible flags and the controls stay as they were until Relayout runs.
bool CViewHeaderPanel::LayoutGroups() {
  if (!IsWindowValid()) return false;
  if (m_groups.empty()) return true;
  std::vector<SCaptionGroup> geometry = GroupGeometry();
  LayoutCaptionGroups(&geometry, CaptionContentRect(ClientKeelRect()), m_nFirstGroup, m_bLeftArrowShown);
  TakeGroupGeometry(geometry);
  return true;
}

bool CViewHeaderPanel::Relayout() {
  m_bLeftArrowHot = m_bRightArrowHot = false;
  if (!IsWindowValid()) return false;
  LayoutGroups();
  std::vector<SCaptionGroup> geometry = GroupGeometry();
  // Visibility is judged from the rectangles, so it has to follow LayoutGroups; the controls
  // follow last, once the flags are final.
  UpdateCaptionVisibility(&geometry, CaptionContentRect(ClientKeelRect()), m_nFirstGroup);
  TakeGroupGeometry(geometry);
  for (auto& g : m_groups) g->ShowControls(g->m_bVisible);
  return true;
}

bool CViewHeaderPanel::ScrollToFillSpace() {
  if (!IsWindowValid()) return false;
  int32_t first = m_nFirstGroup;
  // The visible flags date from the last Relayout, so after a resize one has to run first for the
  // last group to count as shown.
  if (!CaptionScrollToFillSpace(GroupGeometry(), CaptionContentRect(ClientKeelRect()), &first)) return false;
  m_nFirstGroup = first;
  Relayout();
  return true;
}

bool CViewHeaderPanel::FitHeightToControls() {
  if (!IsWindowValid() || !m_pParent || m_groups.empty()) return false;
  int tallest = 0;
  for (auto& g : m_groups) {
    CRect all(0, 0, 0, 0);
    bool any = false;
    for (CWnd* c : g->m_controls) {
      if (!c->IsWindowValid()) continue;
      CRect r;
      c->GetWindowRect(&r);
      ScreenToClient(&r);
      // The first control replaces the empty start rectangle, and later ones widen it. Controls at
      // y 20 to 50 and 10 to 40 give 10 to 50, a height of 40, and so a strip height of 96.
      if (!any) all = r;
      else all.UnionRect(CRect(all), r);
      any = true;
    }
    if (any && all.Height() > tallest) tallest = all.Height();
  }
  CRect mine;
  GetWindowRect(&mine);
  m_pParent->ScreenToClient(&mine);
  // Redrawing is off while the strip and its controls change, so the steps between are not seen.
  // Turning it on again repaints nothing by itself, hence the RedrawWindow at the end.
  SetRedraw(FALSE);
  MoveWindow(mine.left, mine.top, mine.Width(), CaptionHeightForControls(tallest), FALSE);
  Relayout();
  SetRedraw(TRUE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  return true;
}

// ---- drawing

bool CViewHeaderPanel::BeginDraw() {
  // Gives back a DC still held from an earlier drawing, for instance one that stopped because the
  // surface was not created.
  EndDraw();
  m_hWindowDC = ::GetDC(m_hWnd);
  return m_surface.IsCreated() && m_hWindowDC;
}

bool CViewHeaderPanel::EndDraw() {
  if (!m_hWindowDC) return false;
  // The font saved by Render goes back into the surface's DC, so that the strip's font is no
  // longer selected there.
  if (m_hPreviousFont && m_surface.IsCreated()) ::SelectObject(m_surface.GetDC(), m_hPreviousFont);
  m_hPreviousFont = nullptr;
  ::ReleaseDC(m_hWnd, m_hWindowDC);
  m_hWindowDC = nullptr;
  return true;
}

bool CViewHeaderPanel::PresentSurface() {
  bool copied = false;
  // The DC can already be gone: a nested paint started by UpdateScrollArrows ends with its own
  // EndDraw.
  if (m_hWindowDC) {
    CRect client;
    GetClientRect(&client);
    copied = ::BitBlt(m_hWindowDC, 0, 0, client.Width(), client.Height(), m_surface.GetDC(), 0, 0, SRCCOPY) != FALSE;
    EndDraw();
  }
  // The drawing uses GetDC, not BeginPaint, so the update region has to be cleared by hand or
  // WM_PAINT would keep coming.
  ValidateRect(nullptr);
  return copied;
}

bool CViewHeaderPanel::RefreshGroupControls() {
  bool any = false;
  // RefreshControls stands before the || on purpose: the other way round, the first true result
  // would skip the remaining groups.
  for (auto& g : m_groups) any = g->RefreshControls() || any;
  return any;
}

bool CViewHeaderPanel::GradientFill(const RECT& r, COLORREF top, COLORREF bottom) {
  if (!m_surface.IsCreated()) return false;
  int rows = r.bottom - r.top;
  if (rows < 1) return false;
  double dr, dg, db;
  DrawingComputeGradientSteps(rows, top, bottom, &dr, &dg, &db);
  for (int i = 0; i < rows; ++i) {
    // The position counts down from rows to 1, so a 20-row band passes 20 for its top row and 1
    // for its bottom row.
    KeelColor colour = DrawingInterpolateGradientColor(rows - i, top, bottom, 0, dr, dg, db);
    Line(r.left, r.top + i, r.right, r.top + i, colour);
  }
  return true;
}

void CViewHeaderPanel::RoundFrame(int left, int top, int width, int height, COLORREF colour, int corner) {
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The hollow brush leaves the gradient inside the frame untouched.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  ::RoundRect(dc, left, top, left + width, top + height, corner, corner);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

void CViewHeaderPanel::Line(int x1, int y1, int x2, int y2, COLORREF colour) {
  HDC dc = m_surface.GetDC();
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// Note the order: y comes before x. During a drawing the text goes to the surface; otherwise it
// goes straight to the window and lasts only until the next paint covers it.
bool CViewHeaderPanel::DrawText(const CKeelString& text, int y, int x, COLORREF colour) {
  if (!m_surface.IsCreated() || text.IsEmpty() || !IsWindowValid()) return false;
  HFONT font = GetFontHandle();
  if (!font) return false;
  bool own = m_hWindowDC == nullptr;
  HDC dc = own ? ::GetDC(m_hWnd) : m_surface.GetDC();
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  bool drawn = KeelTextOutW(dc, x, y, text);
  ::SelectObject(dc, old);
  if (own) ::ReleaseDC(m_hWnd, dc);
  return drawn;
}

bool CViewHeaderPanel::DrawResourceText(UINT stringId, int y, int x, COLORREF colour) {
  if (!m_surface.IsCreated() || stringId < 1 || !IsWindowValid() || !GetFontHandle()) return false;
  CKeelString text;
  text.LoadString(stringId);
  return DrawText(text, y, x, colour);
}

bool CViewHeaderPanel::PaintBackground() {
  CRect client;
  GetClientRect(&client);
  return GradientFill(client, m_gradientTop, m_gradientBottom);
}

bool CViewHeaderPanel::PaintBottomLine() {
  if (!m_surface.IsCreated()) return false;
  CRect c;
  GetClientRect(&c);
  // In a strip 60 high the dark line lies on row 58 and the light one on row 59, over whatever the
  // groups painted there.
  Line(c.left, c.bottom - 2, c.right, c.bottom - 2, kRuleDark);
  Line(c.left, c.bottom - 1, c.right, c.bottom - 1, kRuleLight);
  return true;
}

bool CViewHeaderPanel::PaintGroup(CViewHeaderPanelGroup* group) {
  if (!group->m_bVisible) return false;
  const RECT& r = group->m_rect;
  if (!GradientFill(RECT{r.left + 1, r.bottom - 21, r.right - 1, r.bottom - 1}, kBandTop, kBandBottom)) return false;
  RoundFrame(r.left, r.top, r.right - r.left, r.bottom - r.top, kGroupFrame, 8);
  HDC dc = m_surface.GetDC();
  // The band has square corners but the frame is round, so three pixels at each lower corner take
  // the frame colour. For a group with left 12, right 112 and bottom 95 the left ones are (13,
  // 92), (13, 93) and (14, 93).
  const POINT corners[6] = {{r.left + 1, r.bottom - 3},  {r.left + 1, r.bottom - 2},  {r.left + 2, r.bottom - 2},
                            {r.right - 2, r.bottom - 3}, {r.right - 2, r.bottom - 2}, {r.right - 3, r.bottom - 2}};
  for (const POINT& p : corners) ::SetPixel(dc, p.x, p.y, kGroupFrame);
  if (!group->m_title.IsEmpty()) {
    SIZE size = KeelGetTextExtentW(dc, group->m_title);
    // In a group from 12 to 112, a title 60 wide starts at 32. One 140 wide would start at -8 and
    // is moved to 0, so it may run past the group on both sides.
    int x = r.left + ((r.right - r.left) - size.cx) / 2;
    if (x < 0) x = 0;
    ::SetBkMode(dc, TRANSPARENT);
    KeelTextOutW(dc, x, r.bottom - 18, group->m_title);
  }
  group->RefreshControls();
  return true;
}

bool CViewHeaderPanel::PaintLeftArrow() {
  if (m_arrowImages.GetImageCount() == 0 || !m_surface.IsCreated()) return false;
  RECT r;
  GetLeftArrowRect(&r);
  CDC dc;
  // The wrapper only borrows the surface's DC; Detach takes it back before dc goes out of scope.
  dc.Attach(m_surface.GetDC());
  // Images 0 and 1 are the plain left and right arrows, 2 and 3 the same arrows when hot.
  bool drawn = m_arrowImages.DrawIndirect(&dc, m_bLeftArrowHot ? 2 : 0, CPoint(r.left, r.top),
                                          CSize(m_nArrowWidth, m_nArrowHeight), CPoint(0, 0)) != FALSE;
  dc.Detach();
  return drawn;
}

bool CViewHeaderPanel::PaintRightArrow() {
  if (m_arrowImages.GetImageCount() == 0 || !m_surface.IsCreated()) return false;
  RECT r;
  GetRightArrowRect(&r);
  CDC dc;
  dc.Attach(m_surface.GetDC());
  bool drawn = m_arrowImages.DrawIndirect(&dc, m_bRightArrowHot ? 3 : 1, CPoint(r.left, r.top),
                                          CSize(m_nArrowWidth, m_nArrowHeight), CPoint(0, 0)) != FALSE;
  dc.Detach();
  return drawn;
}

bool CViewHeaderPanel::UpdateScrollArrows() {
  bool wasShown = m_bLeftArrowShown;
  // The left arrow counts as shown only if it was really painted, so without arrow images it takes
  // no clicks and causes no indent.
  m_bLeftArrowShown = m_nFirstGroup > 0 && PaintLeftArrow();
  m_bRightArrowShown = CaptionRightArrowNeeded(GroupGeometry(), m_nFirstGroup);
  if (m_bRightArrowShown) PaintRightArrow();
  // A change of the left arrow shifts the groups, so they are laid out and painted again.
  // RDW_UPDATENOW can run OnPaint inside this one; the flag is already updated, so the inner pass
  // normally finds no change and stops there.
  if (wasShown != m_bLeftArrowShown) {
    LayoutGroups();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  }
  return m_bLeftArrowShown;
}

bool CViewHeaderPanel::Render(bool present) {
  if (!m_hWindowDC) return false;
  CRect client;
  GetClientRect(&client);
  m_surface.Create();
  if (HFONT font = GetFontHandle()) {
    HGDIOBJ previous = ::SelectObject(m_surface.GetDC(), font);
    // Only the first font replaced is remembered, so a second Render before EndDraw does not
    // overwrite it with the strip's own font.
    if (!m_hPreviousFont) m_hPreviousFont = previous;
  }
  PaintBackground();
  for (auto& g : m_groups) PaintGroup(g.get());
  PaintBottomLine();
  UpdateScrollArrows();
  if (present && m_hWindowDC)
    ::BitBlt(m_hWindowDC, 0, 0, client.Width(), client.Height(), m_surface.GetDC(), 0, 0, SRCCOPY);
  return true;
}

void CViewHeaderPanel::OnPaint() {
  if (m_bPaintingEnabled && PrepareDraw()) {
    DrawToSurface();
    PresentSurface();
    // The strip is created without WS_CLIPCHILDREN, so the copy can cover the controls; they are
    // repainted after it.
    RefreshGroupControls();
  }
  ValidateRect(nullptr);
}

void CViewHeaderPanel::OnSize(UINT, int, int) {
  Default();
  LayoutGroups();
}

// ---- mouse

void CViewHeaderPanel::ResetHover() {
  if (m_tip.IsShown()) m_tip.Show(false);
  m_hoverTimer.ResetHover();
  m_hoverTimer.Enable();
  m_restPoint = {0, 0};
}

bool CViewHeaderPanel::HideTooltip() {
  ResetHover();
  if (m_bLeftArrowHot || m_bRightArrowHot) {
    m_bLeftArrowHot = m_bRightArrowHot = false;
    OnArrowHotChanged();
  }
  return true;
}

void CViewHeaderPanel::OnLButtonDown(UINT, CPoint point) {
  ResetHover();
  RECT r;
  bool counts = false;
  if (m_bLeftArrowShown && ::PtInRect(GetLeftArrowRect(&r), point)) {
    m_nFirstGroup = ScrollCaptionGroups(m_nFirstGroup, true);
    counts = true;
  } else if (m_bRightArrowShown && ::PtInRect(GetRightArrowRect(&r), point)) {
    // ScrollCaptionGroups sets no upper limit; the limit is m_bRightArrowShown, as the last paint
    // computed it.
    m_nFirstGroup = ScrollCaptionGroups(m_nFirstGroup, false);
    counts = true;
  }
  if (!counts) return;
  // Set before Relayout so that the indent is right at once and the next paint sees no change that
  // would force a second pass.
  m_bLeftArrowShown = m_nFirstGroup > 0;
  Relayout();
  OnScrolled();
}

void CViewHeaderPanel::OnMouseMove(UINT, CPoint point) {
  // A move message that repeats the rest point is no real move and leaves the tip up.
  if (point.x != m_restPoint.x || point.y != m_restPoint.y) ResetHover();
  RECT r;
  bool leftChanged = false;
  if (m_bLeftArrowShown) {
    bool hot = ::PtInRect(GetLeftArrowRect(&r), point) != FALSE;
    leftChanged = hot != m_bLeftArrowHot;
    m_bLeftArrowHot = hot;
  }
  if (m_bRightArrowShown) {
    bool hot = ::PtInRect(GetRightArrowRect(&r), point) != FALSE;
    if (hot != m_bRightArrowHot) {
      m_bRightArrowHot = hot;
      // Both hot flags are up to date here, so a move from one arrow to the other is reported
      // once.
      OnArrowHotChanged();
      return;
    }
  }
  if (leftChanged) OnArrowHotChanged();
}

LRESULT CViewHeaderPanel::OnMouseRest(WPARAM, LPARAM lParam) {
  if (m_tip.IsShown() || !IsArrowHot()) return 0;
  // The point is signed: a monitor left of or above the primary one has negative coordinates.
  int32_t x = 0, y = 0;
  UnpackSignedPoint((int64_t)lParam, &x, &y);
  POINT p = {x, y};
  ScreenToClient(&p);
  RECT r;
  if (m_bLeftArrowHot) GetLeftArrowRect(&r);
  else GetRightArrowRect(&r);
  // The message was posted from another thread and may arrive late, so the point is checked
  // against the arrow that is hot now.
  if (!::PtInRect(&r, p)) return 0;
  m_restPoint = p;
  ShowArrowTip();
  return 0;
}

bool CViewHeaderPanel::ShowArrowTip() {
  // The timer stays off while the tip is up, and also when there is no text to show, until
  // ResetHover enables it.
  m_hoverTimer.Disable();
  if (!IsArrowHot()) return false;
  if (m_tip.IsShown()) m_tip.Show(false);
  m_tip.ClearLines();
  const CKeelString& text = m_bLeftArrowHot ? m_leftArrowTip : m_rightArrowTip;
  if (text.IsEmpty() || !m_tip.AddLine(text)) return false;
  RECT r;
  if (m_bLeftArrowHot) GetLeftArrowRect(&r);
  else GetRightArrowRect(&r);
  POINT corner = {r.right, r.bottom};
  ClientToScreen(&corner);
  return m_tip.ShowAt(&corner, false);
}
