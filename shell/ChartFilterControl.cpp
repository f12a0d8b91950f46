/*
 * Builds a chart's filter bar out of groups, fills its lists from the database and reports the
 * user's choices to the owning display. The flags that say what is shown have to be set before
 * Create, which makes the groups, creates the controls, assigns them to groups and then loads
 * lists and defaults. The parts hold a pointer back to the bar, and their changes meet in
 * OnFilterChanged, which lays out, repaints and updates the owner. While the bar fills itself,
 * m_bFilling keeps such reports from reaching the owner. The owner also forwards its mouse events,
 * since the strip lets the mouse through.
 */
#include "shell/ChartFilterControl.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "resources/charts_resource.h"
#include "shell/MainDisplay.h"
#include "shell/MainFrame.h"
#include "shell/core/ShellLists.h"

namespace {

// The position in this table is the interval's number, so its order has to match kMonth and the
// results of GetSelectedInterval.
const UINT kIntervalTexts[] = {IDS_CHART_INTERVAL_DAY, IDS_CHART_INTERVAL_WEEK, IDS_CHART_INTERVAL_MONTH,
                               IDS_CHART_INTERVAL_YEAR};
const int32_t kMonth = 2;
// Also serves in the layout as the mark by which a drop-down list is told from other controls.
const int kListDropHeight = 200;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

std::string LoadNarrow(UINT id) {
  CKeelString text;
  text.LoadString(id);
  return Narrow(text);
}

// The groups in the order they stand, left to right.
const UINT kGroupOrder[] = {IDS_CHART_FILTERS,
                            IDS_CHART_GROUP_ACCOUNT_CATEGORY,
                            IDS_CHART_GROUP_ACCOUNTS_CATEGORY,
                            IDS_CHART_GROUP_PAYEE_CATEGORY,
                            IDS_CHART_GROUP_RETURNS_CATEGORY,
                            IDS_CHART_GROUP_ACCOUNT_RETURNS,
                            IDS_CHART_GROUP_ACCOUNT,
                            IDS_CHART_GROUP_BUDGET_YEAR};

}  // namespace

// ---- the bar's parts ---------------------------------------------------------------------------

bool CChartFilterDateRange::OnDateRangeChanged(int64_t, int64_t, bool) {
  // Another span may want another interval: the program chooses again.
  if (m_pBar != nullptr) m_pBar->SetIntervalPicked(false);
  // The picked mark is cleared before the report, so the update it sets off already sees that no
  // interval was chosen by hand.
  return m_pBar != nullptr && m_pBar->OnFilterChanged();
}

void CChartFilterRadioButton::OnCheckChanged() {
  if (m_pBar != nullptr) m_pBar->OnFilterChanged();
}

BOOL CChartFilterComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && m_pBar != nullptr) {
    // Windows sends CBN_SELCHANGE for the user's selection and not for SetCurSel, so an interval
    // set by the program does not count as picked.
    if (this == m_pBar->GetIntervalList()) m_pBar->SetIntervalPicked(true);
    m_pBar->OnFilterChanged();
    return TRUE;
  }
  return CLedgerineComboBox::OnChildNotify(message, wParam, lParam, result);
}

bool CChartFilterAccountSelectionFilterControl::OnAccountSelectionChanged() {
  return m_pBar != nullptr && m_pBar->OnFilterChanged();
}

// ---- the bar -----------------------------------------------------------------------------------

CChartFilterControl::CChartFilterControl() {
  m_range.m_pBar = this;
  m_trend.m_pBar = this;
  for (CChartFilterComboBox* list : {&m_interval, &m_payees, &m_categories, &m_accounts, &m_years}) list->m_pBar = this;
  m_accountSet.m_pBar = this;
}

CChartFilterControl::~CChartFilterControl() {
  // The controls outlive nothing they could report to.
  m_range.m_pBar = nullptr;
  m_trend.m_pBar = nullptr;
  for (CChartFilterComboBox* list : {&m_interval, &m_payees, &m_categories, &m_accounts, &m_years}) list->m_pBar = nullptr;
  m_accountSet.m_pBar = nullptr;
}

// Null while the bar has no owner; callers have to allow for that.
CMainFrame* CChartFilterControl::GetMainFrame() const { return m_pOwner != nullptr ? m_pOwner->GetFrame() : nullptr; }

bool CChartFilterControl::ShowsAccountList() const {
  return m_bAccountShown || m_bAccountAndReturnsCategoryShown || m_bAccountAndCategoryShown;
}

bool CChartFilterControl::ShowsAccountSelection() const {
  return m_bAccountSelectionShown || m_bAccountsAndReturnsCategoryShown || m_bAccountsAndCategoryShown;
}

bool CChartFilterControl::ShowsCategoryList() const {
  return m_bPayeeCategoryShown || m_bReturnsCategoryShown || m_bAccountAndReturnsCategoryShown ||
         m_bAccountsAndReturnsCategoryShown || m_bAccountAndCategoryShown || m_bAccountsAndCategoryShown;
}

void CChartFilterControl::Place(CWnd* control, bool shown, UINT group) {
  // A control whose window was not created is passed over.
  if (!control->IsWindowValid()) return;
  // A control that is wanted but whose group was not made is hidden like an unwanted one, so it
  // does not stand on the bar without a group.
  CViewHeaderPanelGroup* g = shown ? FindGroup((int)group) : nullptr;
  if (g == nullptr) {
    control->EnableWindow(FALSE);
    control->ShowWindow(SW_HIDE);
    return;
  }
  g->AddItem(control);
}

bool CChartFilterControl::Create(CWnd* parent, UINT id) {
  if (parent == nullptr || !CLedgerineHeaderPanel::Create(parent, id)) return false;
  // The groups are added in the order of kGroupOrder; keep the two in step, because the shared
  // lists go to the first group in that order that can hold them.
  if (ShowsFilters()) AddGroup(IDS_CHART_FILTERS, 400);
  if (m_bAccountAndCategoryShown) AddGroup(IDS_CHART_GROUP_ACCOUNT_CATEGORY, 400);
  if (m_bAccountsAndCategoryShown) AddGroup(IDS_CHART_GROUP_ACCOUNTS_CATEGORY, 400);
  if (m_bPayeeShown || m_bPayeeCategoryShown) AddGroup(IDS_CHART_GROUP_PAYEE_CATEGORY, 400);
  if (m_bReturnsCategoryShown) AddGroup(IDS_CHART_GROUP_RETURNS_CATEGORY, 400);
  if (m_bAccountAndReturnsCategoryShown || m_bAccountsAndReturnsCategoryShown) {
    AddGroup(IDS_CHART_GROUP_ACCOUNT_RETURNS, 400);
  }
  if (m_bAccountShown || m_bAccountSelectionShown) {
    // The field for several accounts takes a group of 250, the drop-down list one of 400.
    AddGroup(IDS_CHART_GROUP_ACCOUNT, m_bAccountSelectionShown ? 250 : 400);
  }
  if (m_bYearShown) AddGroup(IDS_CHART_GROUP_BUDGET_YEAR, 280);
  m_leftArrowTip.LoadString(IDS_CHART_SCROLL_LEFT);
  m_rightArrowTip.LoadString(IDS_CHART_SCROLL_RIGHT);
  SetHoverTipsEnabled(true);

  CMainFrame* frame = GetMainFrame();
  HFONT font = (HFONT)parent->SendMessage(WM_GETFONT);
  auto list = [&](CChartFilterComboBox* box, UINT listId, DWORD sort) {
    // The height passed here includes the dropped-down part. Interval and year lists get no sort
    // style because their order carries meaning; in the sorted lists the blank entry comes first,
    // which the selection methods rely on.
    box->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | sort,
                CRect(0, 0, 100, kListDropHeight), parent, listId);
    if (font != nullptr) box->SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
  };
  // All controls are created whatever the flags say, and Place hides those not wanted, so the
  // other methods can use each member without asking which flags are set.
  m_range.m_pMainFrame = frame;
  m_range.CreateControl(parent, kDateRangeId);
  m_range.SetDefaultSize();
  list(&m_interval, kIntervalListId, 0);
  m_trend.Create(parent, kTrendBoxId, IDS_CHART_SHOW_TREND, false);
  list(&m_payees, kPayeeListId, CBS_SORT);
  list(&m_categories, kCategoryListId, CBS_SORT);
  list(&m_accounts, kAccountListId, CBS_SORT);
  list(&m_years, kYearListId, 0);
  // The frame has to be set before CreateControl, which already looks up account names through it.
  m_accountSet.m_pMainFrame = frame;
  m_accountSet.CreateControl(parent, kAccountSelectionId);
  if (font != nullptr) m_accountSet.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);

  Place(&m_range, m_bDateRangeShown, IDS_CHART_FILTERS);
  Place(&m_interval, m_bIntervalShown, IDS_CHART_FILTERS);
  Place(&m_trend, m_bTrendBoxShown, IDS_CHART_FILTERS);
  Place(&m_payees, m_bPayeeShown, IDS_CHART_GROUP_PAYEE_CATEGORY);
  // The category list, the account list and the account field each exist once but fit several
  // groups, so each goes to the first existing group with room for it. If only
  // m_bAccountsAndReturnsCategoryShown is set, all three searches end at the account returns
  // group; the category list and the account field are placed there, and the account list is
  // hidden.
  UINT categoryGroup = 0, accountGroup = 0, selectionGroup = 0;
  for (UINT g : kGroupOrder) {
    if (FindGroup((int)g) == nullptr) continue;
    const bool account = g == IDS_CHART_GROUP_ACCOUNT_CATEGORY || g == IDS_CHART_GROUP_ACCOUNT_RETURNS ||
                         g == IDS_CHART_GROUP_ACCOUNT;
    const bool accounts = g == IDS_CHART_GROUP_ACCOUNTS_CATEGORY || g == IDS_CHART_GROUP_ACCOUNT_RETURNS ||
                          g == IDS_CHART_GROUP_ACCOUNT;
    // These three groups have no category line, so they cannot take the category list.
    if (categoryGroup == 0 && g != IDS_CHART_FILTERS && g != IDS_CHART_GROUP_ACCOUNT &&
        g != IDS_CHART_GROUP_BUDGET_YEAR) {
      categoryGroup = g;
    }
    if (accountGroup == 0 && account) accountGroup = g;
    if (selectionGroup == 0 && accounts) selectionGroup = g;
  }
  Place(&m_categories, ShowsCategoryList(), categoryGroup);
  Place(&m_accounts, ShowsAccountList(), accountGroup);
  Place(&m_accountSet, ShowsAccountSelection(), selectionGroup);
  Place(&m_years, m_bYearShown, IDS_CHART_GROUP_BUDGET_YEAR);
  // Above the strip, which lets the mouse through but paints over what lies below it.
  for (CWnd* c : {(CWnd*)&m_range, (CWnd*)&m_interval, (CWnd*)&m_trend, (CWnd*)&m_payees, (CWnd*)&m_categories,
                  (CWnd*)&m_accounts, (CWnd*)&m_years, (CWnd*)&m_accountSet}) {
    if (c->IsWindowValid()) ::SetWindowPos(c->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // The parent does not redraw while the lists fill, and SetDefaults needs the filled lists to
  // select from.
  parent->SetRedraw(FALSE);
  if (frame != nullptr) frame->BeginWaitCursor();
  FillLists();
  SetDefaults();
  if (frame != nullptr) frame->EndWaitCursor();
  parent->SetRedraw(TRUE);
  return true;
}

void CChartFilterControl::FillLists() {
  // Each way out of this method has to clear the flag again; left set, it would make
  // OnFilterChanged ignore the user's changes.
  m_bFilling = true;
  for (UINT text : kIntervalTexts) m_interval.AddString(LoadNarrow(text).c_str());
  m_interval.SetCurSel(0);
  // Twenty years are offered, newest first: in 2024 the list runs from 2024 down to 2005.
  const int year = GetLocalYear(GetCurrentFileTime());
  for (int i = 0; i < 20; ++i) m_years.AddString(std::to_string(year - i).c_str());
  m_years.SetCurSel(0);
  CMainFrame* frame = GetMainFrame();
  // Intervals and years need no database, so they are already there when the method stops here.
  if (frame == nullptr || !frame->IsDatabaseOpen()) {
    m_bFilling = false;
    return;
  }
  if (m_bPayeeShown) {
    // The blank entry stands for no payee: GetSelectedPayeeName returns an empty text for it, and
    // SelectPayeeById chooses it for -1.
    m_payees.AddString("");
    // The payees that transactions name: their identifiers alone are read, and each name is
    // offered once (names that differ only in case are two payees).
    CKeelOptimizedMap ids;
    frame->GetDatabase()->CollectTransactionPayeeIds(&ids);
    std::set<std::string> seen;
    for (void* v = ids.GetFirst(); v != nullptr; v = ids.GetNext()) {
      const std::string name = Narrow(frame->GetPayeeName(*static_cast<int64_t*>(v)));
      if (!name.empty() && seen.insert(name).second) m_payees.AddString(name.c_str());
    }
    ids.EndIteration();
    // This map was filled for this call alone, so its entries are freed here; the category map
    // below belongs to the frame's lists and is only walked through.
    ids.RemoveAndFreeAll();
  }
  if (ShowsCategoryList()) {
    m_categories.AddString("");
    CKeelOptimizedMap& all = frame->GetLists().GetCategories();
    for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) {
      const CCategoryEntry* c = static_cast<const CCategoryEntry*>(v);
      // A sorted box returns the place where the entry landed, so the identifier has to be stored
      // at that index and not at a running count.
      const int index = m_categories.AddString(Narrow(c->Name).c_str());
      if (index >= 0) m_categories.SetItemData(index, (DWORD_PTR)c->ID);
    }
    all.EndIteration();
  }
  if (ShowsAccountList()) {
    // The list holds active accounts of one type only and no blank entry, so some account is
    // selected by default whenever there is one.
    const int32_t type = m_bCheckingAccounts ? CAccountEntry::kChecking : CAccountEntry::kInvestment;
    for (const CAccountEntry* a : GetFrameAccounts(frame)) {
      if (!a->Active || a->AccountType != type) continue;
      const int index = m_accounts.AddString(Narrow(a->Name).c_str());
      if (index >= 0) m_accounts.SetItemData(index, (DWORD_PTR)a->ID);
    }
  }
  m_bFilling = false;
}

void CChartFilterControl::SetDefaults() {
  // FillLists has cleared the flag at its end, so it is set again to keep the defaults from being
  // reported as the user's changes.
  m_bFilling = true;
  m_range.LoadDateRange();
  m_interval.SetCurSel(kMonth);
  m_trend.SetChecked(false);
  // Entry 0 is the blank one for payees and categories, which means no restriction; for accounts
  // it is the first name in sort order.
  for (CComboBox* list : {(CComboBox*)&m_payees, (CComboBox*)&m_categories, (CComboBox*)&m_accounts}) {
    if (list->IsWindowValid() && list->GetCount() > 0) list->SetCurSel(0);
  }
  m_accountSet.SetSelection({});
  m_years.SetCurSel(0);
  m_bFilling = false;
}

// ---- layout and painting -------------------------------------------------------------------------

int CChartFilterControl::LayoutControls() {
  if (!IsWindowValid() || m_pOwner == nullptr || !m_pOwner->IsWindowValid()) return 0;
  RECT paint;
  m_pOwner->GetPaintRect(&paint);
  return LayoutControlsIn(paint);
}

// Returns the lower edge of the strip in the owner's coordinates, or 0 when there is no window to
// lay out.
int CChartFilterControl::LayoutControlsIn(const RECT& paint) {
  if (!IsWindowValid() || m_pOwner == nullptr || !m_pOwner->IsWindowValid()) return 0;
  // The strip reaches 12 pixels past the owner on each side, so that the groups line up with
  // its edges. Its scroll arrows stand in those margins, though: when the groups need them, the
  // strip keeps within the owner, or the arrows could be neither seen nor clicked.
  int needed = 0;
  // Groups of 400 and 280 need 692 with the gap between them. An owner 700 wide holds them and the
  // strip becomes 724 wide, starting 12 pixels to the left; an owner 600 wide gets a strip of
  // exactly 600.
  for (int i = 0; i < GetGroupCount(); ++i) needed += GetGroup(i)->m_nWidth + (i > 0 ? 12 : 0);
  const int width = paint.right - paint.left;
  const bool fits = needed <= width;
  // Once all groups fit, scrolling is undone; otherwise groups scrolled out earlier would stay out
  // of sight with no arrow to bring them back.
  if (fits) {
    m_nFirstGroup = 0;
    m_bLeftArrowShown = false;
  }
  const int overhang = fits ? 12 : 0;
  // The strip takes its new size before Relayout, and the group rectangles are read only after
  // both.
  MoveWindow(paint.left - overhang, paint.top, width + 2 * overhang, kBarHeight, FALSE);
  Relayout();
  for (int i = 0; i < GetGroupCount(); ++i) {
    const CViewHeaderPanelGroup* g = GetGroup(i);
    // The controls are placed in the owner's coordinates and not in the strip's, so each group's
    // rectangle is converted first.
    RECT r = g->m_rect;
    ::MapWindowPoints(m_hWnd, m_pOwner->m_hWnd, (POINT*)&r, 2);
    const bool filters = g->m_nId == IDS_CHART_FILTERS;
    const int label = filters ? 90 : (g->m_nId == IDS_CHART_GROUP_BUDGET_YEAR ? 50 : 60);
    // In a filters group from 0 to 400 the controls start at 102 and are 286 wide. They end at
    // 388, which leaves the same 12 pixels on the right as before the label.
    const int x = r.left + 12 + label, width = std::max(40, (int)(r.right - r.left) - label - 24);
    const int first = r.top + 12, second = r.top + 37, third = r.top + 64;
    for (CWnd* c : g->m_controls) {
      int y = first, height = 20;
      if (c == &m_interval) y = second;
      if (c == &m_trend) y = third;
      // The category list stands below the payee or account, alone only in the returns group.
      if (c == &m_categories && g->m_nId != IDS_CHART_GROUP_RETURNS_CATEGORY) {
        y = g->m_nId == IDS_CHART_GROUP_PAYEE_CATEGORY ? second : second + 4;
      }
      // A list's window reaches down over its drop-down part.
      if (c == &m_interval || c == &m_payees || c == &m_categories || c == &m_accounts || c == &m_years) {
        height = kListDropHeight;
      }
      // Only a control whose place changed is moved: a list dropped down when its choice
      // changed must not be moved under its open list.
      RECT now;
      ::GetWindowRect(c->m_hWnd, &now);
      ::MapWindowPoints(nullptr, m_pOwner->m_hWnd, (POINT*)&now, 2);
      // A closed drop-down list reports only the height of its visible field, never the 200 it was
      // given. Its own height is therefore compared with itself, so that only position and width
      // decide whether it is moved.
      const int shownHeight = height == kListDropHeight ? (int)(now.bottom - now.top) : height;
      if (now.left != x || now.top != y || now.right - now.left != width || now.bottom - now.top != shownHeight) {
        c->MoveWindow(x, y, width, height, FALSE);
      }
    }
  }
  RECT mine;
  GetWindowRect(&mine);
  ::MapWindowPoints(nullptr, m_pOwner->m_hWnd, (POINT*)&mine, 2);
  return mine.bottom;
}

bool CChartFilterControl::DrawLabels() {
  const COLORREF black = RGB(0, 0, 0);
  for (int i = 0; i < GetGroupCount(); ++i) {
    const CViewHeaderPanelGroup* group = GetGroup(i);
    // Groups that are not visible, such as those scrolled out, get no labels.
    if (!group->m_bVisible) continue;
    // Labels sit 3 pixels lower than the controls beside them, at 15 and 40 against 12 and 37.
    const int x = group->m_rect.left + 12, top = group->m_rect.top + 15, second = group->m_rect.top + 40;
    switch (group->m_nId) {
      case IDS_CHART_FILTERS:
        if (m_bDateRangeShown) {
          // A caption set for the bar replaces the usual date range label.
          if (!m_caption.IsEmpty()) DrawText(m_caption, top, x, black);
          else DrawResourceText(IDS_CHART_LABEL_DATE_RANGE, top, x, black);
        }
        if (m_bIntervalShown) DrawResourceText(IDS_CHART_LABEL_INTERVAL, second, x, black);
        break;
      case IDS_CHART_GROUP_BUDGET_YEAR: DrawResourceText(IDS_CHART_LABEL_YEAR, top, x, black); break;
      case IDS_CHART_GROUP_PAYEE_CATEGORY:
        DrawResourceText(IDS_CHART_LABEL_PAYEE, top, x, black);
        DrawResourceText(IDS_CHART_LABEL_CATEGORY, second, x, black);
        break;
      case IDS_CHART_GROUP_RETURNS_CATEGORY: DrawResourceText(IDS_CHART_LABEL_RETURNS_CATEGORY, top, x, black); break;
      // The remaining groups all begin with an account line; the plain account group is the only
      // one of them without a category below it.
      default:
        DrawResourceText(IDS_CHART_LABEL_ACCOUNT, top, x, black);
        if (group->m_nId != IDS_CHART_GROUP_ACCOUNT) DrawResourceText(IDS_CHART_LABEL_CATEGORY, second, x, black);
        break;
    }
  }
  return true;
}

bool CChartFilterControl::Render(bool present) {
  // The base class draws without presenting, so the labels are on the surface before it reaches
  // the screen and the strip does not flash up without them.
  if (!CLedgerineHeaderPanel::Render(false)) return false;
  DrawLabels();
  return present ? PresentSurface() : true;
}

bool CChartFilterControl::RepaintBar() {
  if (!IsWindowValid()) return false;
  // Painting happens before this call returns, so the bar shows its new state even when a long
  // update follows.
  return RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW) != FALSE;
}

void CChartFilterControl::OnScrolled() {
  // The groups moved: their controls follow, and the strip is drawn with its new arrows.
  LayoutControls();
  RepaintBar();
  // The controls were moved without repainting, so the owner has to redraw the places they left.
  if (m_pOwner != nullptr && m_pOwner->IsWindowValid()) m_pOwner->Invalidate();
}

void CChartFilterControl::OnArrowHotChanged() { RepaintBar(); }

// ---- the owner's mouse -----------------------------------------------------------------------------

bool CChartFilterControl::OnOwnerLButtonDown(UINT flags, POINT ownerPoint) {
  // The owner passes its clicks here; true tells it that the point lay on the strip and was
  // handled.
  if (!IsWindowValid() || m_pOwner == nullptr || !IsWindowVisible()) return false;
  POINT p = ownerPoint;
  ::MapWindowPoints(m_pOwner->m_hWnd, m_hWnd, &p, 1);
  RECT client;
  GetClientRect(&client);
  if (!::PtInRect(&client, p)) return false;
  OnLButtonDown(flags, CPoint(p.x, p.y));
  return true;
}

bool CChartFilterControl::OnOwnerMouseMove(UINT flags, POINT ownerPoint) {
  if (!IsWindowValid() || m_pOwner == nullptr || !IsWindowVisible()) return false;
  POINT p = ownerPoint;
  ::MapWindowPoints(m_pOwner->m_hWnd, m_hWnd, &p, 1);
  RECT client;
  GetClientRect(&client);
  if (!::PtInRect(&client, p)) {
    // Leaving the strip has to end the tooltip and the capture here, because no later movement
    // over the strip would do it.
    OnOwnerMouseLeft();
    return false;
  }
  OnMouseMove(flags, CPoint(p.x, p.y));
  // The owner holds the mouse while an arrow is hot, so that leaving the arrow is seen.
  if (IsArrowHot() && !m_bMouseHeld) {
    ::SetCapture(m_pOwner->m_hWnd);
    m_bMouseHeld = true;
  } else if (!IsArrowHot() && m_bMouseHeld) {
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so the flag is cleared first in
    // case the owner calls back. The capture is released only if the owner still has it, since
    // another window may have taken it meanwhile.
    m_bMouseHeld = false;
    if (::GetCapture() == m_pOwner->m_hWnd) ::ReleaseCapture();
  }
  return true;
}

void CChartFilterControl::OnOwnerMouseLeft() {
  if (IsArrowHot()) HideTooltip();
  // The flag says that the bar took the capture, so a capture the owner set for its own purposes
  // is left alone.
  if (m_bMouseHeld) {
    m_bMouseHeld = false;
    if (m_pOwner != nullptr && ::GetCapture() == m_pOwner->m_hWnd) ::ReleaseCapture();
  }
}

// ---- changes -----------------------------------------------------------------------------------------

bool CChartFilterControl::OnFilterChanged() {
  // Changes made by FillLists and SetDefaults stop here, before m_bChanged is set, so that flag
  // tells of changes made after the bar was filled.
  if (m_bFilling) return false;
  m_bChanged = true;
  LayoutControls();
  RepaintBar();
  if (m_pOwner == nullptr) return false;
  // The bar is already repainted at this point, and the command bars follow last so that they
  // reflect the updated view.
  m_pOwner->UpdateView();
  if (m_pOwner->GetCommandBars() != nullptr) m_pOwner->GetCommandBars()->UpdateCommandBars();
  return true;
}

// ---- the choices -------------------------------------------------------------------------------------

int32_t CChartFilterControl::GetSelectedInterval() const {
  // The interval is recognised by its text, without regard to case. Only the first three texts are
  // compared; anything else, including no selection, counts as 3, the year.
  const int index = m_interval.GetCurSel();
  const std::string text = index >= 0 ? m_interval.GetLBText(index) : std::string();
  for (int32_t i = 0; i < 3; ++i) {
    if (_stricmp(text.c_str(), LoadNarrow(kIntervalTexts[i]).c_str()) == 0) return i;
  }
  return 3;
}

bool CChartFilterControl::SelectInterval(int32_t interval) {
  if (interval < 0 || interval > 3) return false;
  // An interval set through this method counts as the program's choice, so a caller that restores
  // a user's pick has to set the mark again afterwards.
  m_bIntervalPicked = false;
  m_interval.SetCurSel(interval);
  return true;
}

int32_t CChartFilterControl::GetSelectedYear() const {
  const int index = m_years.GetCurSel();
  long year = 0;
  // The year is read from the entry's text, so "2023" gives 2023; with no selection or no number
  // in it the current year is used.
  if (index < 0 || std::sscanf(m_years.GetLBText(index).c_str(), "%ld", &year) != 1) {
    return GetLocalYear(GetCurrentFileTime());
  }
  return (int32_t)year;
}

int64_t CChartFilterControl::GetSelectedAccountId() const {
  const int index = m_accounts.GetCurSel();
  // The value -1 means that no account is selected, for example because the list is empty.
  return index >= 0 ? (int64_t)m_accounts.GetItemData(index) : -1;
}

bool CChartFilterControl::SelectAccountById(int64_t id) {
  for (int i = 0; i < m_accounts.GetCount(); ++i) {
    // For -1 the first account is taken. An unknown identifier returns false and leaves the
    // selection as it was.
    if (id == -1 || (int64_t)m_accounts.GetItemData(i) == id) return m_accounts.SetCurSel(i) >= 0;
  }
  return false;
}

int64_t CChartFilterControl::GetSelectedCategoryId() const {
  const int index = m_categories.GetCurSel();
  // No identifier was stored with the blank entry, so it is recognised by its empty text and not
  // by its item data.
  if (index < 0 || m_categories.GetLBText(index).empty()) return -1;
  return (int64_t)m_categories.GetItemData(index);
}

bool CChartFilterControl::SelectCategoryById(int64_t id) {
  // The search starts at 1 because entry 0 is the blank one, and for -1 it does not run at all.
  for (int i = 1; id != -1 && i < m_categories.GetCount(); ++i) {
    if ((int64_t)m_categories.GetItemData(i) == id) return m_categories.SetCurSel(i) >= 0;
  }
  // A category that no longer exists chooses the empty item.
  if (m_categories.GetCount() > 0) m_categories.SetCurSel(0);
  return id == -1;
}

CKeelString CChartFilterControl::GetSelectedPayeeName() const {
  const int index = m_payees.GetCurSel();
  return CKeelString(index >= 0 ? m_payees.GetLBText(index).c_str() : "");
}

bool CChartFilterControl::SelectPayeeById(int64_t id) {
  if (id == -1) return m_payees.GetCount() > 0 && m_payees.SetCurSel(0) >= 0;
  CMainFrame* frame = GetMainFrame();
  // The payee list stores names without identifiers, so each name is looked up until one gives the
  // wanted id. If none does, the selection stays unchanged, unlike in SelectCategoryById.
  for (int i = 1; frame != nullptr && i < m_payees.GetCount(); ++i) {
    const std::string name = m_payees.GetLBText(i);
    if (name.empty()) break;
    if (frame->GetPayeeIdByName(CKeelString(name.c_str())) == id) return m_payees.SetCurSel(i) >= 0;
  }
  return false;
}

bool CChartFilterControl::IsTrendLineChecked() const { return m_trend.IsWindowValid() && m_trend.IsChecked(); }

std::vector<int64_t> CChartFilterControl::GetSelectedAccounts() const { return m_accountSet.GetSelection(); }

// SetSelection does not report a change, so the owner is not updated; the caller has to refresh
// the view itself.
void CChartFilterControl::SetSelectedAccounts(const std::vector<int64_t>& ids) { m_accountSet.SetSelection(ids); }

CLedgerineFilter CChartFilterControl::FillFilter() const {
  CLedgerineFilter filter;
  // Without a frame the filter goes back with both ends at the current time.
  filter.start = filter.end = GetCurrentFileTime();
  if (GetMainFrame() == nullptr) return filter;
  const SDateRange& range = m_range.GetRange();
  filter.start = range.start;
  filter.end = range.end;
  filter.preset = range.preset;
  // Start, end and preset are copied even from a range that is not valid, so a reader has to look
  // at rangeApplies before using them.
  filter.rangeApplies = range.valid;
  return filter;
}
