/*
 * Lays out, paints and runs a ribbon of three rows: quick access, tabs, and the current tab's
 * groups. RecalcLayout stores a rectangle in every tab, group and control, and both HitTest and
 * Draw work from those rectangles, so a change to content, visibility or current tab must go
 * through it before the next paint or click. Mouse handlers keep the target under the pointer in
 * m_hot and the one held down in m_pressed, and painting derives the highlights from them. Changes
 * that can alter the bar's height or the quick-access entries also go through NotifyLayoutChanged,
 * which tells the site.
 */
#include "platform/kit/XTPRibbonBar.h"

#include <algorithm>

#include "platform/framework/Dc.h"
#include "platform/kit/KitDrawing.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPPaintManager.h"

IMPLEMENT_DYNAMIC(CXTPRibbonBar, CXTPCommandBar)

BEGIN_MESSAGE_MAP(CXTPRibbonBar, CXTPCommandBar)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Layout metrics, in pixels.
const int kIcon = 20;
const int kQuickAccessCell = 24;
const int kQuickAccessSeparator = 7;
const int kTabPadding = 14;
// Must hold what DrawControl stacks in a large button: 7 pixels above the icon, 20 of icon, a gap
// of 5 and two text lines of 15 make 62 of the 66.
const int kButtonHeight = 66;
const int kButtonMinWidth = 44;
const int kGroupCaptionHeight = 18;
const int kGroupPadding = 5;
const int kLineHeight = 15;

// Removes the mnemonic marks from a caption: "&Open" gives "Open", and "A&&B" gives "A&B", because
// the first of the pair is kept and the second, followed by a letter, is dropped. Measuring and
// drawing both use the result, so their widths agree.
std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  return out;
}

// A caption of more than one word that is wider than this goes on two lines.
const int kWrapWidth = 64;

// Splits a caption into at most two lines at the space that gives the narrowest button.
void SplitCaption(HDC dc, const std::string& caption, std::string* first, std::string* second) {
  *first = caption;
  second->clear();
  SIZE whole;
  ::GetTextExtentPoint32A(dc, caption.c_str(), (int)caption.size(), &whole);
  if (whole.cx <= kWrapWidth) return;
  // Starting from the full width means that a split is taken only if it makes the button narrower.
  // A caption without a space stays on one line, however wide.
  int best = whole.cx;
  for (size_t i = caption.find(' '); i != std::string::npos; i = caption.find(' ', i + 1)) {
    SIZE a, b;
    ::GetTextExtentPoint32A(dc, caption.c_str(), (int)i, &a);
    ::GetTextExtentPoint32A(dc, caption.c_str() + i + 1, (int)(caption.size() - i - 1), &b);
    int width = std::max(a.cx, b.cx);
    // A caption 90 pixels wide that can split into 30 and 56 or into 58 and 28 takes the first, as
    // 56 is less than 58. On a tie the earlier space wins. The space itself belongs to neither
    // line.
    if (width < best) {
      best = width;
      *first = caption.substr(0, i);
      *second = caption.substr(i + 1);
    }
  }
}

// An opaque text call with no text fills the rectangle with the background colour, so no brush has
// to be made and deleted. The colour stays set in the device context.
void Fill(HDC dc, const RECT& r, COLORREF color) {
  ::SetBkColor(dc, color);
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// Captions arrive with their mnemonic marks already removed, so DT_NOPREFIX is needed to draw a
// remaining ampersand as itself.
void Text(HDC dc, const std::string& text, RECT r, COLORREF color, UINT format) {
  ::SetTextColor(dc, color);
  ::DrawTextA(dc, text.c_str(), (int)text.size(), &r, format | DT_NOPREFIX | DT_SINGLELINE);
}

}  // namespace

CXTPRibbonGroup::CXTPRibbonGroup(CXTPRibbonBar* bar, const char* caption)
    : m_caption(caption ? caption : ""), m_controls(bar) {}

// The tab owns the group. The returned pointer stays good when more groups are added, since only
// the owning pointers are stored in the container.
CXTPRibbonGroup* CXTPRibbonTab::AddGroup(const char* caption) {
  m_groups.emplace_back(new CXTPRibbonGroup(m_pBar, caption));
  m_pBar->RecalcLayout();
  return m_groups.back().get();
}

CXTPRibbonGroup* CXTPRibbonTab::AddGroup(UINT captionStringId) {
  // The zeroed buffer makes a missing string an empty caption; a string longer than 255 characters
  // is cut.
  char text[256] = {};
  ::LoadStringA(AfxGetResourceHandle(), captionStringId, text, sizeof text);
  return AddGroup(text);
}

CXTPRibbonGroup* CXTPRibbonTab::GetGroup(int index) const {
  return index >= 0 && index < GetGroupCount() ? m_groups[(size_t)index].get() : nullptr;
}

CXTPRibbonBar::CXTPRibbonBar() : m_quickAccess(this) {}

// The control collections are detached from the bar before they are destroyed, so none of them
// still refers to a bar that is going away.
CXTPRibbonBar::~CXTPRibbonBar() {
  m_quickAccess.SetBar(nullptr);
  for (auto& tab : m_tabs)
    for (int g = 0; g < tab->GetGroupCount(); ++g) tab->GetGroup(g)->GetControls()->SetBar(nullptr);
  if (m_hWndTip) ::DestroyWindow(m_hWndTip);
}

BOOL CXTPRibbonBar::CreateBar(CWnd* site, int position, UINT id) {
  m_nPosition = position;
  m_dwStyle = CBRS_ALIGN_TOP;
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CreateEx(0, cls, m_title.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                CRect(0, 0, 400, kQuickAccessHeight + kTabHeight + kGroupsHeight), site, id))
    return FALSE;
  m_hWndTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                0, 0, 0, 0, m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
  // The bar works without a tooltip window, so failing to create one does not fail CreateBar. The
  // single tool registered here starts with no area or text; UpdateTooltip finds it again by the
  // same window and id 1 and moves it to whatever is under the pointer.
  if (m_hWndTip) {
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = m_hWnd;
    tool.uId = 1;
    tool.lpszText = (LPSTR) "";
    ::SendMessageA(m_hWndTip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
  }
  // Tabs and groups may be added before the window exists, when RecalcLayout returns at once; this
  // call gives them their first rectangles.
  RecalcLayout();
  return TRUE;
}

CXTPRibbonTab* CXTPRibbonBar::AddTab(const char* caption) {
  m_tabs.emplace_back(new CXTPRibbonTab(this, caption));
  RecalcLayout();
  return m_tabs.back().get();
}

CXTPRibbonTab* CXTPRibbonBar::AddTab(UINT captionStringId) {
  char text[256] = {};
  ::LoadStringA(AfxGetResourceHandle(), captionStringId, text, sizeof text);
  return AddTab(text);
}

CXTPRibbonTab* CXTPRibbonBar::GetTab(int index) const {
  return index >= 0 && index < GetTabCount() ? m_tabs[(size_t)index].get() : nullptr;
}

void CXTPRibbonBar::SetCurrentTab(int index) {
  // An index out of range or already current changes nothing, which also spares a needless layout
  // and repaint.
  if (index < 0 || index >= GetTabCount() || index == m_nCurrentTab) return;
  m_nCurrentTab = index;
  RecalcLayout();
}

// Records the hide flags by position, so ResetQuickAccess restores the right entries only while
// their order stays the same. Entries added after this call are left as they are by a reset.
void CXTPRibbonBar::SetQuickAccessInitialSet() {
  m_quickAccessInitial.clear();
  for (int i = 0; i < m_quickAccess.GetCount(); ++i)
    m_quickAccessInitial.push_back(m_quickAccess.GetAt(i)->GetHideFlags());
}

void CXTPRibbonBar::ResetQuickAccess() {
  for (int i = 0; i < m_quickAccess.GetCount() && i < (int)m_quickAccessInitial.size(); ++i)
    m_quickAccess.GetAt(i)->SetHideFlags(m_quickAccessInitial[(size_t)i]);
  NotifyLayoutChanged();
}

bool CXTPRibbonBar::ToggleQuickAccessEntry(int index) {
  CXTPControl* control = m_quickAccess.GetAt(index);
  if (!control) return false;
  // Showing an entry clears all its hide flags, not just the one set by customising.
  control->SetHideFlags(control->IsVisible() ? CXTPControl::hideCustomize : 0);
  NotifyLayoutChanged();
  return true;
}

bool CXTPRibbonBar::SetSystemMenu(UINT menuId, int subMenuIndex) {
  CMenu loaded;
  if (!loaded.LoadMenu(menuId)) return false;
  HMENU popup = ::GetSubMenu(loaded.m_hMenu, subMenuIndex);
  if (!popup) return false;
  // Keep the pop-up and let its menu bar go.
  ::RemoveMenu(loaded.m_hMenu, (UINT)subMenuIndex, MF_BYPOSITION);
  // The previous menu is destroyed only now, so a resource that fails to load or has no such
  // sub-menu leaves it in use.
  m_systemMenu.DestroyMenu();
  m_systemMenu.Attach(popup);
  return true;
}

void CXTPRibbonBar::SetRibbonMinimized(bool minimized) {
  if (minimized == m_bMinimized) return;
  m_bMinimized = minimized;
  RecalcLayout();
  NotifyLayoutChanged();
}

bool CXTPRibbonBar::BuildCustomizeMenu(CMenu* menu) const {
  if (!menu->CreatePopupMenu()) return false;
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* control = m_quickAccess.GetAt(i);
    std::string text = WithoutAmpersands(control->GetCaption());
    // Hidden entries are listed too, unchecked, so that they can be brought back. Ids start at 1
    // because TrackPopupMenu returns 0 when nothing is chosen: entry 0 has id 1, and
    // ShowCustomizeMenu subtracts the 1 again.
    menu->AppendMenu(MF_STRING | (control->IsVisible() ? MF_CHECKED : 0), (UINT_PTR)(i + 1), text.c_str());
  }
  return true;
}

CSize CXTPRibbonBar::CalcFixedLayout(BOOL, BOOL) {
  // The very large width asks for the whole row of the frame. The height loses the group area when
  // minimised, so the frame has to lay out its bars again after that change.
  return CSize(32767, kQuickAccessHeight + kTabHeight + (m_bMinimized ? 0 : kGroupsHeight));
}

// Gathers the controls of all tabs, not just the current one, and hidden ones as well; the
// quick-access entries come last.
void CXTPRibbonBar::CollectControls(std::vector<CXTPControl*>* out) {
  for (auto& tab : m_tabs)
    for (int g = 0; g < tab->GetGroupCount(); ++g) {
      CXTPControls* controls = tab->GetGroup(g)->GetControls();
      for (int i = 0; i < controls->GetCount(); ++i) out->push_back(controls->GetAt(i));
    }
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) out->push_back(m_quickAccess.GetAt(i));
}

void CXTPRibbonBar::OnControlsChanged(CXTPControls*) { RecalcLayout(); }

void CXTPRibbonBar::OnControlStateChanged(CXTPControl* control) {
  // Only repaints. A change that affects a control's width or visibility needs RecalcLayout.
  // Controls of other tabs have empty rectangles, so nothing is redrawn for them.
  if (m_hWnd) InvalidateRect(&control->GetRect(), FALSE);
}

int CXTPRibbonBar::TextWidth(HDC dc, const std::string& text) const {
  SIZE size = {};
  ::GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
  return size.cx;
}

void CXTPRibbonBar::RecalcLayout() {
  // The flag stops a layout from starting inside another one; without a window there is no client
  // area or device context to measure with.
  if (!m_hWnd || m_bInLayout) return;
  m_bInLayout = true;
  CRect client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = ::SelectObject(dc, CXTPPaintManager::Instance()->m_fontRegular.m_hObject);

  // Row 1: system button, then the shown quick-access entries, then the customise button.
  m_rectSystem = CRect(4, 3, 4 + 34, kQuickAccessHeight - 3);
  int x = m_rectSystem.right + 8;
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* control = m_quickAccess.GetAt(i);
    if (!control->IsVisible()) {
      control->SetRect(CRect());
      continue;
    }
    // The gap is added only when an entry was already placed, so the row never starts with one.
    // With two 24-pixel entries, the second beginning a group, the first spans 46 to 70, the
    // second 77 to 101, and the customise button 103 to 117.
    if (control->GetBeginGroup() && x > m_rectSystem.right + 8) x += kQuickAccessSeparator;
    int width = std::max(kQuickAccessCell, control->GetWidth() + 4);
    control->SetRect(CRect(x, 3, x + width, kQuickAccessHeight - 3));
    x += width;
  }
  m_rectCustomize = CRect(x + 2, 3, x + 2 + 14, kQuickAccessHeight - 3);

  // Row 2: tabs.
  x = 8;
  for (auto& tab : m_tabs) {
    // Text 40 pixels wide gives a tab of 68: the first spans 8 to 76 and the next starts at 78.
    int width = TextWidth(dc, WithoutAmpersands(tab->GetCaption())) + 2 * kTabPadding;
    tab->SetRect(CRect(x, kQuickAccessHeight, x + width, kQuickAccessHeight + kTabHeight));
    x += width + 2;
  }

  // Row 3: the current tab's groups; other tabs' controls get no rectangle.
  std::vector<CXTPControl*> all;
  CollectControls(&all);
  for (CXTPControl* c : all)
    if (m_quickAccess.IndexOf(c) < 0) c->SetRect(CRect());
  CXTPRibbonTab* current = GetTab(m_nCurrentTab);
  int top = kQuickAccessHeight + kTabHeight;
  x = 4;
  for (int g = 0; current && !m_bMinimized && g < current->GetGroupCount(); ++g) {
    CXTPRibbonGroup* group = current->GetGroup(g);
    int left = x;
    x += kGroupPadding;
    CXTPControls* controls = group->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
      CXTPControl* control = controls->GetAt(i);
      if (!control->IsVisible()) continue;
      if (control->GetBeginGroup() && i > 0) x += 6;
      std::string first, second;
      SplitCaption(dc, WithoutAmpersands(control->GetCaption()), &first, &second);
      // Wide enough for the longer line plus 6 pixels on each side: lines of 56 and 30 give a
      // button of 68, while short captions get the minimum of 44.
      int width = std::max(kButtonMinWidth, std::max(TextWidth(dc, first), TextWidth(dc, second)) + 12);
      control->SetRect(CRect(x, top + 4, x + width, top + 4 + kButtonHeight));
      x += width + 2;
    }
    int captionWidth = TextWidth(dc, WithoutAmpersands(group->GetCaption())) + 2 * kGroupPadding + 8;
    // The group fits its buttons or its caption, whichever is wider. Starting at 4 with one
    // 44-pixel button, the buttons need up to 60; a 30-pixel caption needs only 52, so the group
    // ends at 60, but a 70-pixel caption needs 92.
    x = std::max(x + kGroupPadding, left + captionWidth);
    group->SetRect(CRect(left, top + 2, x, top + kGroupsHeight - 3));
    x += 3;
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  m_bInLayout = false;
  Invalidate(FALSE);
}

// Tests against the rectangles of the last layout; the first match wins. Disabled controls are
// found too, so they still show a tooltip. Group controls leave index at its default and are told
// apart by pControl.
CXTPRibbonHit CXTPRibbonBar::HitTest(CPoint point) const {
  CXTPRibbonHit hit;
  if (m_rectSystem.PtInRect(point)) {
    hit.kind = CXTPRibbonHit::systemButton;
    return hit;
  }
  if (m_rectCustomize.PtInRect(point)) {
    hit.kind = CXTPRibbonHit::customizeButton;
    return hit;
  }
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* control = m_quickAccess.GetAt(i);
    if (control->IsVisible() && control->GetRect().PtInRect(point)) {
      hit.kind = CXTPRibbonHit::quickAccess;
      hit.index = i;
      hit.pControl = control;
      return hit;
    }
  }
  for (int t = 0; t < GetTabCount(); ++t) {
    if (m_tabs[(size_t)t]->GetRect().PtInRect(point)) {
      hit.kind = CXTPRibbonHit::tab;
      hit.index = t;
      return hit;
    }
  }
  CXTPRibbonTab* current = GetTab(m_nCurrentTab);
  for (int g = 0; current && !m_bMinimized && g < current->GetGroupCount(); ++g) {
    CXTPControls* controls = current->GetGroup(g)->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
      CXTPControl* control = controls->GetAt(i);
      if (control->IsVisible() && control->GetRect().PtInRect(point)) {
        hit.kind = CXTPRibbonHit::control;
        hit.pControl = control;
        return hit;
      }
    }
  }
  return hit;
}

bool CXTPRibbonBar::SameTarget(const CXTPRibbonHit& a, const CXTPRibbonHit& b) const {
  return a.kind == b.kind && a.index == b.index && a.pControl == b.pControl;
}

void CXTPRibbonBar::OnSize(UINT, int, int) { RecalcLayout(); }

void CXTPRibbonBar::OnMouseMove(UINT, CPoint point) {
  // Windows reports the pointer leaving only once per request, so tracking is asked for again on
  // the first move after each leave.
  if (!m_bTracking) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    m_bTracking = ::TrackMouseEvent(&track) != FALSE;
  }
  CXTPRibbonHit hit = HitTest(point);
  // Moves within the same target cost no repaint and do not restart the tooltip.
  if (!SameTarget(hit, m_hot)) {
    m_hot = hit;
    UpdateTooltip(hit);
    Invalidate(FALSE);
  }
}

void CXTPRibbonBar::OnMouseLeave() {
  m_bTracking = false;
  m_hot = CXTPRibbonHit();
  Invalidate(FALSE);
}

void CXTPRibbonBar::OnLButtonDown(UINT, CPoint point) {
  m_pressed = HitTest(point);
  if (m_pressed.kind == CXTPRibbonHit::tab) {
    SetCurrentTab(m_pressed.index);
    // Tabs and the two menu buttons act on the press, so no press is left pending for the
    // button-up. For the menus it is cleared first, because the menu runs its own message loop
    // until it closes.
    m_pressed = CXTPRibbonHit();
    return;
  }
  if (m_pressed.kind == CXTPRibbonHit::systemButton) {
    m_pressed = CXTPRibbonHit();
    ShowSystemMenu();
    return;
  }
  if (m_pressed.kind == CXTPRibbonHit::customizeButton) {
    m_pressed = CXTPRibbonHit();
    ShowCustomizeMenu();
    return;
  }
  if (m_pressed.kind != CXTPRibbonHit::none) {
    // Capture brings the button-up here even when it happens outside the bar. Only quick-access
    // entries and group controls get this far.
    SetCapture();
    Invalidate(FALSE);
  }
}

void CXTPRibbonBar::OnLButtonUp(UINT, CPoint point) {
  CXTPRibbonHit pressed = m_pressed;
  // The press is cleared and the capture released before the command runs, so a command that opens
  // a dialog or changes the bar finds no press in progress.
  m_pressed = CXTPRibbonHit();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  CXTPRibbonHit hit = HitTest(point);
  // Runs the control only if the button was released on the one it was pressed on; sliding off
  // before release cancels the click.
  if (pressed.pControl && SameTarget(hit, pressed)) ExecuteControl(pressed.pControl);
}

void CXTPRibbonBar::ShowCustomizeMenu() {
  CMenu menu;
  if (!BuildCustomizeMenu(&menu)) return;
  CPoint at(m_rectCustomize.left, m_rectCustomize.bottom);
  ClientToScreen(&at);
  // TPM_RETURNCMD gives back the chosen id instead of sending a WM_COMMAND, so these small ids
  // never reach the command handlers.
  int chosen = ::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                                m_hWnd, nullptr);
  if (chosen > 0) ToggleQuickAccessEntry(chosen - 1);
}

void CXTPRibbonBar::ShowSystemMenu() {
  if (!m_systemMenu.m_hMenu) return;
  CPoint at(m_rectSystem.left, m_rectSystem.bottom);
  ClientToScreen(&at);
  CWnd* site = GetSite();
  // The site receives WM_INITMENUPOPUP (command states) and the chosen WM_COMMAND.
  ::TrackPopupMenu(m_systemMenu.m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                   site ? site->m_hWnd : m_hWnd, nullptr);
}

void CXTPRibbonBar::NotifyLayoutChanged() {
  // The bar's own rectangles come first, then the frame's layout, and the site is told last, when
  // both are up to date. Without a site only the bar is laid out.
  RecalcLayout();
  if (CWnd* site = GetSite()) {
    if (m_pCommandBars) m_pCommandBars->RecalcFrameLayout();
    site->SendMessage(XTP_RIBBON_LAYOUT_CHANGED, 0, 0);
  }
}

void CXTPRibbonBar::UpdateTooltip(const CXTPRibbonHit& hit) {
  if (!m_hWndTip) return;
  CRect area;
  std::string text;
  // Covers quick-access entries and group controls alike. Over a tab or empty space the text and
  // area stay empty, so no tip appears.
  if (hit.pControl) {
    text = WithoutAmpersands(hit.pControl->GetTooltip());
    area = hit.pControl->GetRect();
  } else if (hit.kind == CXTPRibbonHit::systemButton) {
    text = WithoutAmpersands(m_systemCaption);
    area = m_rectSystem;
  } else if (hit.kind == CXTPRibbonHit::customizeButton) {
    text = "Customize Quick Access Toolbar";
    area = m_rectCustomize;
  }
  // Kept in a member so that the pointer given to the tooltip outlives this call.
  m_tipText = text;
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = m_hWnd;
  tool.uId = 1;
  tool.rect = area;
  tool.lpszText = (LPSTR)m_tipText.c_str();
  ::SendMessageA(m_hWndTip, TTM_POP, 0, 0);
  ::SendMessageA(m_hWndTip, TTM_NEWTOOLRECTA, 0, (LPARAM)&tool);
  ::SendMessageA(m_hWndTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
}

void CXTPRibbonBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC target = ::BeginPaint(m_hWnd, &ps);
  CRect client;
  GetClientRect(&client);
  // Drawn off screen and copied in one transfer, so nothing flickers.
  HDC dc = ::CreateCompatibleDC(target);
  // Made from the window's context: a new memory context holds a monochrome bitmap, and one
  // compatible with that would lose the colours. The minimum of 1 keeps the bitmap usable for an
  // empty client area.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, std::max(1, client.Width()), std::max(1, client.Height()));
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  Draw(dc, client);
  ::BitBlt(target, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::EndPaint(m_hWnd, &ps);
}

void CXTPRibbonBar::Draw(HDC dc, const CRect& client) {
  using namespace kitcolors;
  HGDIOBJ oldFont = ::SelectObject(dc, CXTPPaintManager::Instance()->m_fontRegular.m_hObject);
  ::SetBkMode(dc, TRANSPARENT);
  Fill(dc, client, kFrame);

  // System button.
  bool hotSystem = m_hot.kind == CXTPRibbonHit::systemButton;
  HBRUSH systemBrush = ::CreateSolidBrush(hotSystem ? RGB(60, 118, 186) : kSystemButton);
  HGDIOBJ oldBrush = ::SelectObject(dc, systemBrush);
  // Without a pen the button has no outline, and the shape comes out a pixel smaller to the right
  // and bottom, which the added 1 in RoundRect makes up for.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::RoundRect(dc, m_rectSystem.left, m_rectSystem.top, m_rectSystem.right + 1, m_rectSystem.bottom + 1, 6, 6);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(systemBrush);
  // Centred, then moved 3 pixels left to leave room for the drop arrow.
  if (m_hSystemIcon)
    ::DrawIconEx(dc, m_rectSystem.left + (m_rectSystem.Width() - 16) / 2 - 3, m_rectSystem.top + (m_rectSystem.Height() - 16) / 2,
                 m_hSystemIcon, 16, 16, 0, nullptr, DI_NORMAL);
  DrawKitDropArrow(dc, m_rectSystem.right - 6, m_rectSystem.CenterPoint().y, RGB(255, 255, 255));

  // Quick-access bar.
  int previousRight = -1;
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* control = m_quickAccess.GetAt(i);
    if (!control->IsVisible()) continue;
    if (control->GetBeginGroup() && previousRight > 0) {
      // The middle of the 7-pixel gap that RecalcLayout left: 3 pixels lie on each side of the
      // line.
      int sx = control->GetRect().left - kQuickAccessSeparator / 2 - 1;
      Fill(dc, CRect(sx, 6, sx + 1, kQuickAccessHeight - 6), kBorder);
    }
    DrawControl(dc, control, false);
    previousRight = control->GetRect().right;
  }
  if (m_hot.kind == CXTPRibbonHit::customizeButton) {
    Fill(dc, m_rectCustomize, kHot);
    DrawKitFrame(dc, m_rectCustomize, kHotBorder);
  }
  Fill(dc, CRect(m_rectCustomize.left + 3, 9, m_rectCustomize.right - 3, 10), kDimText);
  DrawKitDropArrow(dc, m_rectCustomize.CenterPoint().x, m_rectCustomize.CenterPoint().y + 2, kDimText);

  // Tabs and the group area.
  int areaTop = kQuickAccessHeight + kTabHeight - 1;
  if (!m_bMinimized) {
    CRect area(client.left, areaTop, client.right, client.bottom - 1);
    Fill(dc, area, kPanel);
    DrawKitFrame(dc, CRect(area.left - 1, area.top, area.right + 1, area.bottom + 1), kBorder);
  } else {
    Fill(dc, CRect(client.left, areaTop, client.right, areaTop + 1), kBorder);
  }
  for (int t = 0; t < GetTabCount(); ++t) {
    CXTPRibbonTab* tab = m_tabs[(size_t)t].get();
    CRect r = tab->GetRect();
    bool selected = t == m_nCurrentTab && !m_bMinimized;
    bool hot = m_hot.kind == CXTPRibbonHit::tab && m_hot.index == t;
    if (selected) {
      Fill(dc, CRect(r.left, r.top + 2, r.right, r.bottom), kPanel);
      Fill(dc, CRect(r.left, r.top + 2, r.right, r.top + 3), kBorder);
      Fill(dc, CRect(r.left, r.top + 2, r.left + 1, r.bottom), kBorder);
      Fill(dc, CRect(r.right - 1, r.top + 2, r.right, r.bottom), kBorder);
    } else if (hot) {
      Fill(dc, CRect(r.left + 1, r.top + 3, r.right - 1, r.bottom - 1), kHot);
    }
    Text(dc, WithoutAmpersands(tab->GetCaption()), CRect(r.left, r.top + 2, r.right, r.bottom), kText,
         DT_CENTER | DT_VCENTER);
  }
  CXTPRibbonTab* current = GetTab(m_nCurrentTab);
  for (int g = 0; current && !m_bMinimized && g < current->GetGroupCount(); ++g) {
    CXTPRibbonGroup* group = current->GetGroup(g);
    CRect r = group->GetRect();
    CXTPControls* controls = group->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i)
      if (controls->GetAt(i)->IsVisible()) DrawControl(dc, controls->GetAt(i), true);
    Text(dc, WithoutAmpersands(group->GetCaption()),
         CRect(r.left, r.bottom - kGroupCaptionHeight, r.right, r.bottom - 2), kDimText, DT_CENTER | DT_VCENTER);
    // Lies in the 3-pixel space that the layout leaves after each group.
    Fill(dc, CRect(r.right, r.top + 4, r.right + 1, r.bottom - 4), kSeparator);
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldFont);
}

// Expects the regular font and transparent text mode that Draw has set; with the same font,
// SplitCaption breaks the caption where the layout did, so the lines fit the button.
void CXTPRibbonBar::DrawControl(HDC dc, CXTPControl* control, bool large) {
  using namespace kitcolors;
  CRect r = control->GetRect();
  bool enabled = control->GetEnabled();
  bool hot = enabled && m_hot.pControl == control;
  // Depends on hot, so a held button loses its pressed look when the pointer slides off and gets
  // it back on return.
  bool pressed = hot && m_pressed.pControl == control;
  if (pressed || hot || control->GetChecked()) {
    Fill(dc, r, pressed || control->GetChecked() ? kPressed : kHot);
    DrawKitFrame(dc, r, kHotBorder);
  }
  HIMAGELIST list = nullptr;
  int index = -1;
  CXTPImageManager* images = m_pCommandBars ? m_pCommandBars->GetImageManager() : nullptr;
  bool hasImage = images && images->GetIcon((UINT)control->GetID(),
                                            hot ? CXTPImageManager::imageHot : CXTPImageManager::imageNormal,
                                            &list, &index);
  // Asked through HasIcon because GetIcon would quietly fall back to the normal image. An image
  // supplied for the disabled state is drawn as it is; otherwise the normal one is drawn greyed.
  bool nativeDisabled = !enabled && images && images->HasIcon((UINT)control->GetID(), CXTPImageManager::imageDisabled);
  if (nativeDisabled) images->GetIcon((UINT)control->GetID(), CXTPImageManager::imageDisabled, &list, &index);
  if (!large) {
    if (hasImage)
      DrawKitImage(dc, list, index, r.left + (r.Width() - kIcon) / 2, r.top + (r.Height() - kIcon) / 2,
                   !enabled && !nativeDisabled);
    return;
  }
  if (hasImage)
    DrawKitImage(dc, list, index, r.left + (r.Width() - kIcon) / 2, r.top + 7, !enabled && !nativeDisabled);
  std::string first, second;
  SplitCaption(dc, WithoutAmpersands(control->GetCaption()), &first, &second);
  COLORREF color = enabled ? kText : kDisabledText;
  int textTop = r.top + 7 + kIcon + 5;
  Text(dc, first, CRect(r.left, textTop, r.right, textTop + kLineHeight), color, DT_CENTER | DT_TOP);
  if (!second.empty())
    Text(dc, second, CRect(r.left, textTop + kLineHeight, r.right, textTop + 2 * kLineHeight), color,
         DT_CENTER | DT_TOP);
}
