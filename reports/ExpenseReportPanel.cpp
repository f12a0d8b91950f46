/*
 * Shows an expense report and, on demand, the transactions behind one of its lines. Create loads
 * the transactions into m_loaded; a change of the range, the switch or the account then runs
 * ComputeReport over that load and refills the list, without another read of the database. A list
 * row keeps the index of its computed line, and that index is what DrillDown and DrillDownTitle
 * take. The dialog holds a plain pointer to the panel and asks it for the title, the filter and
 * the transactions, so the panel has to outlive it.
 */
#include "reports/ExpenseReportPanel.h"

#include <cstdio>

#include "foundation/DateFormat.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "resources/reports_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

const int32_t kNumber = kColumnTypeNumber;
const int32_t kText = kColumnTypeText;

// The label heads the second column, "Category" or "Payee"; the other four titles are the same for
// every kind.
std::vector<SReportColumn> LineColumns(const char* label) {
  return {{"Index", kNumber}, {label, kText}, {"Number Transactions", kNumber}, {"Total", kNumber},
          {"Percentage", kNumber}};
}

const char* WidthsKey(CExpenseReportPanel::Kind kind) {
  switch (kind) {
    case CExpenseReportPanel::kByCategory: return "CategoryExpenseReport";
    case CExpenseReportPanel::kByPayee: return "PayeeExpenseReport";
    default: return "AccountPayeeExpenseReport";
  }
}

// The keys name stored widths, so a changed spelling would lose what was saved under the old one;
// the last key lacks the "Report" of the other two.
const char* DrillDownWidthsKey(CExpenseReportPanel::Kind kind) {
  switch (kind) {
    case CExpenseReportPanel::kByCategory: return "CategoryExpenseReportDrillDown";
    case CExpenseReportPanel::kByPayee: return "PayeeExpenseReportDrillDown";
    default: return "AccountPayeeExpenseDrillDown";
  }
}

// Both payee drill-downs open where either was last closed.
const char* DrillDownPositionKey(CExpenseReportPanel::Kind kind) {
  return kind == CExpenseReportPanel::kByCategory ? "CategoryExpenseReportDrillDownDialog"
                                                  : "PayeeExpenseReportDrillDownDialog";
}

// Works on a copy, so the caller's string stays untouched; an empty text returns before
// GetNarrowText is asked.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

CKeelString PeriodText(const ExpenseFilter& filter) {
  return CKeelString(("Period " + Narrow(FormatDate(filter.start, false, false)) + " - " +
                      Narrow(FormatDate(filter.end, false, false))).c_str());
}

}  // namespace

// ---- the strip, the selector and the switch --------------------------------------------------------------

bool CExpenseReportHeader::Render(bool present) {
  // The base draws without presenting, so the labels land on the same surface before it is shown
  // once at the end.
  if (!CViewHeaderPanel::Render(false)) return false;
  if (GetGroupCount() > 0) {
    const RECT& group = GetGroup(0)->m_rect;
    // The offsets go with LayoutControls: labels start 12 pixels into the group and controls 84,
    // and the label tops of 15 and 43 belong to the controls placed at 12 and 37. Moving one means
    // moving the other.
    DrawText(CKeelString("Date Range:"), group.top + 15, group.left + 12, RGB(0, 0, 0));
    if (m_bAccountLabel) DrawText(CKeelString("Account:"), group.top + 43, group.left + 12, RGB(0, 0, 0));
  }
  return present ? PresentSurface() : true;
}

// False tells that no panel took the change, as after OnClose has cleared the pointer.
bool CExpenseReportDateRange::OnDateRangeChanged(int64_t start, int64_t end, bool valid) {
  return m_pPanel != nullptr && m_pPanel->SetDateRange(start, end, valid);
}

void CExpenseReportSwitch::ToggleChecked() {
  // The base flips the state first, so IsChecked below gives the new one.
  CRadioButton::ToggleChecked();
  if (m_pPanel != nullptr) m_pPanel->SetShowExcluded(IsChecked());
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExpenseReportPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_CONTROL(CBN_SELCHANGE, CExpenseReportPanel::kAccountListId, OnAccountChanged)
END_MESSAGE_MAP()

CExpenseReportPanel::CExpenseReportPanel(Kind kind)
    : m_kind(kind), m_list(WidthsKey(kind), LineColumns(kind == kByCategory ? "Category" : "Payee")) {
  // The account report's title depends on the chosen account, so it starts empty and
  // UpdatePublishTitle fills it in.
  m_list.m_publishTitle = kind == kByCategory ? "Expenses by Category" : kind == kByPayee ? "Expenses by Payee" : "";
}

CExpenseReportPanel::~CExpenseReportPanel() {
  // Both controls are members, destroyed only after this body has run; cutting their pointers
  // first keeps a late notification from reaching a panel that is being torn down.
  m_range.m_pPanel = nullptr;
  m_switch.m_pPanel = nullptr;
}

bool CExpenseReportPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  // FillAccountList and LoadTransactions both give up without the host, so it is made before
  // either runs.
  m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  m_header.Create(this, kHeaderId);
  m_header.AddGroup(IDS_REPORT_FILTERS);
  m_header.m_bAccountLabel = m_kind == kByAccountPayee;
  m_range.m_pMainFrame = frame;
  m_range.CreateControl(this, kDateRangeId);
  m_range.SetDefaultSize();
  m_switch.Create(this, kSwitchId);
  m_switch.SetText("Show Excluded Categories");
  if (m_kind == kByAccountPayee) {
    // CBS_SORT orders the items by name, whatever the order of adding. The height of a drop-down
    // combo box includes its opened list.
    m_accounts.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_SORT,
                      CRect(10, 10, 200, 100), this, kAccountListId);
    if (font != nullptr) m_accounts.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    // Picks the first account without computing, so the first ComputeReport below already counts
    // that account alone.
    FillAccountList();
  }
  // The strip redraws the controls of its group after painting itself.
  if (m_header.GetGroupCount() > 0) {
    m_header.GetGroup(0)->AddItem(&m_range);
    m_header.GetGroup(0)->AddItem(&m_switch);
    if (m_kind == kByAccountPayee) m_header.GetGroup(0)->AddItem(&m_accounts);
  }
  // The list loads and saves its column widths through the frame and reports an opened row to its
  // owner, which leads to OpenDrillDown.
  m_list.SetMainFrame(frame);
  m_list.SetOwner(this);
  m_list.Create(this);
  // The stored range is announced before the load: its report is empty and replaced below.
  m_range.LoadDateRange();
  m_range.m_pPanel = this;
  m_switch.m_pPanel = this;
  LoadTransactions();
  ComputeReport();
  LayoutControls();
  UpdatePublishTitle();
  return true;
}

// The lines were computed from the old load, so they are dropped with it; until ComputeReport runs
// again, DrillDown finds no line for any index. The kind decides which transaction types are
// loaded.
bool CExpenseReportPanel::LoadTransactions() {
  m_categoryLines.clear();
  m_payeeLines.clear();
  m_loaded.Clear();
  if (m_host == nullptr) return false;
  return m_loaded.Load(m_host->GetDatabase(), m_kind == kByCategory ? kCategoryExpenseTypes : kPayeeExpenseTypes);
}

// The totals run parallel to the lines: FillReport gives a row whose line is 3 the amount
// totals[3]. True means at least one line was found, whether or not the list has a window yet.
bool CExpenseReportPanel::ComputeReport() {
  if (m_host == nullptr) return false;
  std::vector<ReportRow> rows;
  std::vector<int64_t> totals;
  if (m_kind == kByCategory) {
    m_categoryLines = ComputeCategoryExpenses(m_loaded, m_filter, m_host.get());
    for (const CategoryExpenseLine& line : m_categoryLines) totals.push_back(line.totalCents);
    rows = CategoryExpenseRows(m_categoryLines, m_host.get());
  } else {
    // The plain payee report passes -1, which counts every account.
    m_payeeLines = ComputePayeeExpenses(m_loaded, m_filter, m_host.get(),
                                        m_kind == kByAccountPayee ? m_filterAccountId : -1);
    for (const PayeeExpenseLine& line : m_payeeLines) totals.push_back(line.totalCents);
    rows = PayeeExpenseRows(m_payeeLines);
  }
  if (!m_list.IsWindowValid()) return !totals.empty();
  m_list.FillReport(rows, totals);
  return !totals.empty();
}

bool CExpenseReportPanel::SetDateRange(int64_t start, int64_t end, bool applies) {
  m_filter.start = start;
  m_filter.end = end;
  m_filter.rangeOn = applies;
  ComputeReport();
  UpdatePublishTitle();
  Redraw();
  return true;
}

// The publishing title and subtitle name only the account and the period, so this switch leaves
// them alone.
void CExpenseReportPanel::SetShowExcluded(bool show) {
  m_filter.showExcluded = show;
  ComputeReport();
  Redraw();
}

bool CExpenseReportPanel::FillAccountList() {
  if (m_host == nullptr || !m_accounts.IsWindowValid()) return false;
  m_accounts.ResetContent();
  for (const CAccountEntry* account : AccountPayeeChoices(m_host.get())) {
    // AddString returns the item's sorted position, or a negative value on failure, when there is
    // no item to carry the ID. Later insertions move an item's data along with it.
    const int index = m_accounts.AddString(Narrow(account->Name).c_str());
    if (index >= 0) m_accounts.SetItemData(index, (DWORD_PTR)account->ID);
  }
  // With no account to choose, m_filterAccountId keeps its value, which is -1 at the start.
  if (m_accounts.GetCount() == 0) return false;
  m_accounts.SetCurSel(0);
  m_filterAccountId = (int64_t)m_accounts.GetItemData(0);
  return true;
}

bool CExpenseReportPanel::SelectAccount(int64_t accountId) {
  for (int i = 0; i < m_accounts.GetCount(); ++i) {
    if ((int64_t)m_accounts.GetItemData(i) == accountId) {
      // SetCurSel sends no CBN_SELCHANGE, so the handler is called by hand; without that the
      // report would go on counting the old account.
      m_accounts.SetCurSel(i);
      OnAccountChanged();
      return true;
    }
  }
  return false;
}

void CExpenseReportPanel::OnAccountChanged() {
  const int index = m_accounts.GetCurSel();
  m_filterAccountId = index >= 0 ? (int64_t)m_accounts.GetItemData(index) : -1;
  ComputeReport();
  Redraw();
  UpdatePublishTitle();
}

void CExpenseReportPanel::UpdatePublishTitle() {
  if (m_kind != kByAccountPayee || m_host == nullptr) return;
  const CAccountEntry* account = m_host->GetAccount(m_filterAccountId);
  // An account the lists do not find leaves both titles as they were.
  if (account == nullptr) return;
  m_list.m_publishTitle = CKeelString(("Expenses by Payee for " + Narrow(account->Name)).c_str());
  m_list.m_publishSubtitle = PeriodText(m_filter);
}

std::string CExpenseReportPanel::DrillDownTitle(int64_t line) {
  if (m_kind == kByCategory) {
    if (line < 0 || (size_t)line >= m_categoryLines.size() || m_host == nullptr) return std::string();
    const CCategoryEntry* category = m_host->GetCategory(m_categoryLines[(size_t)line].categoryId);
    // A line without a known category keeps the dialog's own caption.
    return category == nullptr ? std::string() : "Transactions for " + Narrow(category->Name);
  }
  if (line < 0 || (size_t)line >= m_payeeLines.size()) return std::string();
  return "Transactions for " + m_payeeLines[(size_t)line].payee;
}

// Passes on the load, filter and account that ComputeReport uses, so the transactions are picked
// under the choices that made the line. The caller must give a valid totalCents; it is zeroed
// first, so a line out of range gives an empty list and a total of 0.
std::vector<const CTransactionEntry*> CExpenseReportPanel::DrillDown(int64_t line, int64_t* totalCents) {
  *totalCents = 0;
  if (m_host == nullptr) return {};
  if (m_kind == kByCategory) {
    if (line < 0 || (size_t)line >= m_categoryLines.size()) return {};
    return CategoryDrillDown(m_loaded, m_filter, m_categoryLines[(size_t)line].categoryId, m_host.get(), totalCents);
  }
  if (line < 0 || (size_t)line >= m_payeeLines.size()) return {};
  return PayeeDrillDown(m_loaded, m_filter, m_payeeLines[(size_t)line].payee, m_host.get(),
                        m_kind == kByAccountPayee ? m_filterAccountId : -1, totalCents);
}

void CExpenseReportPanel::OpenDrillDown() {
  if (GetFrame() == nullptr) return;
  std::vector<CReportDisplayEntry*> selected = m_list.GetSelectedReportRows();
  // The selected rows come in display order, so the front one is the topmost. Its m_nLine stays
  // the index of the computed line, whichever column the list is sorted by.
  if (selected.empty() || selected.front()->m_bTotal || selected.front()->m_nLine < 0) return;
  CExpenseDrillDownDialog dialog(this, selected.front()->m_nLine);
  dialog.DoModal();
}

void CExpenseReportPanel::LayoutControls() {
  // Create makes the list last, so a size message that arrives before then does nothing here;
  // Create lays everything out itself at its end.
  if (!IsWindowValid() || !m_list.IsWindowValid()) return;
  SetRedraw(FALSE);
  RECT paint;
  GetPaintRect(&paint);
  const bool accountRow = m_kind == kByAccountPayee;
  const int stripHeight = accountRow ? 115 : 95;
  // The strip reaches 12 pixels past the paint area on both sides: an area from 0 to 600 gives a
  // left edge of -12 and a width of 624.
  m_header.MoveWindow(paint.left - 12, paint.top, (paint.right - paint.left) + 24, stripHeight, FALSE);
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->m_nWidth = paint.right - paint.left;
  m_header.LayoutGroups();
  RECT group = {paint.left, paint.top, paint.right, paint.top + stripHeight};
  if (m_header.GetGroupCount() > 0) {
    // The group's rectangle is in the strip's coordinates, while the controls are children of the
    // panel; mapping its two corners brings it into the panel's.
    group = m_header.GetGroup(0)->m_rect;
    ::MapWindowPoints(m_header.m_hWnd, m_hWnd, (POINT*)&group, 2);
  }
  const int groupWidth = group.right - group.left;
  // Leaves 12 pixels free at the group's right edge until the width reaches 265: a group of 300
  // gives 204, ending at 84 + 204 = 288, and from 361 on the width stays 265.
  const int width = std::min(265, groupWidth - 96);
  const int x = group.left + 84;
  m_range.MoveWindow(x, group.top + 12, width, 20, FALSE);
  if (accountRow) {
    // The height of 200 is room for the opened list; the closed box shows only its own line.
    m_accounts.MoveWindow(x, group.top + 37, width, 200, FALSE);
    m_switch.MoveWindow(x, group.top + 62, std::min(265, groupWidth - 108), 20, FALSE);
  } else {
    m_switch.MoveWindow(x, group.top + 37, width, 20, FALSE);
  }
  // The strip is a sibling that covers the same area, so the controls are raised above it. The
  // account list has a window only in the account report, hence the check.
  for (CWnd* control : {(CWnd*)&m_range, (CWnd*)&m_switch, (CWnd*)&m_accounts}) {
    if (control->IsWindowValid()) ::SetWindowPos(control->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // A panel lower than the strip would give a negative height: 80 pixels under a strip of 95 make
  // -15, which becomes 0.
  m_list.MoveWindow(paint.left, paint.top + stripHeight, paint.right - paint.left,
                    std::max(0L, paint.bottom - (paint.top + stripHeight)), FALSE);
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CExpenseReportPanel::OnSize(UINT, int, int) { LayoutControls(); }

void CExpenseReportPanel::OnPaint() {
  // OnEraseBkgnd erases nothing, so the background is filled here. BeginPaint also validates the
  // area; without it Windows would keep sending WM_PAINT.
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  HBRUSH background = ::CreateSolidBrush(GetBackgroundColor());
  ::FillRect(dc, &ps.rcPaint, background);
  ::DeleteObject(background);
  ::EndPaint(m_hWnd, &ps);
}

void CExpenseReportPanel::OnClose() {
  // The controls are detached first, so that no late change recomputes a report from the emptied
  // load. The rows go before the transactions, since a row can hold a pointer to one.
  m_range.m_pPanel = nullptr;
  m_switch.m_pPanel = nullptr;
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  m_categoryLines.clear();
  m_payeeLines.clear();
  m_loaded.Clear();
  CClientTaskPanelControlBase::OnClose();
}

// ---- the drill-down ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CExpenseDrillDownDialog, CLedgerineResizableDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CExpenseDrillDownDialog::CExpenseDrillDownDialog(CExpenseReportPanel* panel, int64_t line)
    : CLedgerineResizableDialog(panel, panel->GetKind() == CExpenseReportPanel::kByCategory
                                           ? IDD_CATEGORY_DRILLDOWN
                                           : IDD_PAYEE_DRILLDOWN),
      m_pPanel(panel),
      m_nLine(line),
      m_list(DrillDownWidthsKey(panel->GetKind()),
             {{"Index", kNumber}, {"Date", kColumnTypeDate}, {"Account", kText}, {"Check/Type", kNumber},
              {"Payee", kText}, {"Category", kText}, {"Memo", kText}, {"Payment", kNumber}}) {
  m_pMainFrame = panel->GetFrame();
}

BOOL CExpenseDrillDownDialog::OnInitDialog() {
  const BOOL result = CLedgerineResizableDialog::OnInitDialog();
  const std::string title = m_pPanel->DrillDownTitle(m_nLine);
  if (!title.empty()) {
    SetWindowText(title.c_str());
    m_list.m_publishTitle = CKeelString(title.c_str());
    m_list.m_publishSubtitle = PeriodText(m_pPanel->GetFilter());
  }
  RECT window;
  GetWindowRect(&window);
  // Taken before the stored position is restored, so the smallest size comes from the dialog's
  // initial size and not from the last one used.
  SetMinTrackSize(window.right - window.left, window.bottom - window.top);
  m_list.SetMainFrame(m_pPanel->GetFrame());
  m_list.Create(this);
  // The position comes before the layout and the filling, because FillReport fits the columns to
  // the width the list has by then.
  RestoreWindowPosition();
  LayoutControls();
  int64_t total = 0;
  std::vector<const CTransactionEntry*> transactions = m_pPanel->DrillDown(m_nLine, &total);
  std::vector<int64_t> totals;
  // Rounds to the nearest cent, halves away from zero. The cast alone would cut off: 0.29 * 100.0
  // is slightly under 29 and would give 28, while adding 0.5 first gives 29. Negative amounts need
  // -0.5 for the same reason.
  for (const CTransactionEntry* t : transactions) totals.push_back((int64_t)(t->Amount * 100.0 + (t->Amount < 0 ? -0.5 : 0.5)));
  // Sorted by date, with the Total row kept last.
  m_list.FillReport(DrillDownRows(transactions, total, m_pPanel->GetReportHost()), totals, true);
  m_list.SortByColumn(1, true);
  return result;
}

bool CExpenseDrillDownDialog::LayoutControls() {
  if (!m_list.IsWindowValid()) return false;
  RECT area = *GetLayoutRect();
  // A strip as high as a horizontal scroll bar stays free below the list.
  const int grip = ::GetSystemMetrics(SM_CYHSCROLL);
  m_list.MoveWindow(area.left, area.top, area.right - area.left,
                    std::max(0L, (area.bottom - area.top) - grip), FALSE);
  Invalidate();
  return true;
}

bool CExpenseDrillDownDialog::SaveWindowPosition() {
  CMainFrame* frame = m_pPanel->GetFrame();
  // A minimized window reports a placeholder position off the screen, which must not replace the
  // stored one.
  if (frame == nullptr || IsIconic()) return false;
  RECT r;
  GetWindowRect(&r);
  char text[96];
  // Only the corner is clamped; the size comes from the unclamped edges. A window from -8 to 792
  // is stored with left 0 and its full width of 800.
  snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", (long)std::max(0L, r.left), (long)std::max(0L, r.top),
           (long)(r.right - r.left), (long)(r.bottom - r.top));
  return frame->SetOptionString(CLedgerineConfiguration::kLastPositionSection,
                                DrillDownPositionKey(m_pPanel->GetKind()), CKeelString(text));
}

bool CExpenseDrillDownDialog::RestoreWindowPosition() {
  CMainFrame* frame = m_pPanel->GetFrame();
  if (frame == nullptr) return false;
  CKeelString value;
  long left = 0, top = 0, width = 0, height = 0;
  // All four numbers and a positive size are required, in the order SaveWindowPosition writes
  // them: "100,80,640,400" opens at 100, 80 with 640 by 400. Anything else leaves the dialog where
  // it is.
  if (!frame->GetOptionString(CLedgerineConfiguration::kLastPositionSection,
                              DrillDownPositionKey(m_pPanel->GetKind()), &value) ||
      value.IsEmpty() || sscanf(value.GetNarrowText(), "%ld,%ld,%ld,%ld", &left, &top, &width, &height) != 4 ||
      width <= 0 || height <= 0) {
    return false;
  }
  MoveWindow((int)left, (int)top, (int)width, (int)height, TRUE);
  return true;
}

void CExpenseDrillDownDialog::OnClose() {
  // The position is read from the window, so it is saved before OnCancel ends the dialog.
  SaveWindowPosition();
  OnCancel();
}

// ---- registration ------------------------------------------------------------------------------

void RegisterReportPanels(CMainDisplay& display) {
  // Each function builds a new panel of its kind. The numbers are the task identifiers, and they
  // do not follow the order of the kinds: 4071 is by payee, 4070 by payee within an account.
  display.GetPanelFactory().Register(4017, [] { return std::make_unique<CExpenseReportPanel>(CExpenseReportPanel::kByCategory); });
  display.GetPanelFactory().Register(4071, [] { return std::make_unique<CExpenseReportPanel>(CExpenseReportPanel::kByPayee); });
  display.GetPanelFactory().Register(4070, [] { return std::make_unique<CExpenseReportPanel>(CExpenseReportPanel::kByAccountPayee); });
}
