/*
 * Builds a report of one account's transactions, narrowed by date range, payee and category, with
 * a total row at the bottom. A change in one of the three fields leads to RefreshReport, which
 * empties the list, rebuilds the columns, reads both combo boxes into m_filter and lets
 * FillReportRows build rows from the opener's loaded ledger. The rows refer to the opener's
 * transactions without owning them, so they are dropped before each refill and in the destructor.
 * Changes are ignored until OnInitDialog sets m_bInitialised; loading the stored range then
 * produces the first report.
 */
#include "accounts/TransactionReportDialog.h"

#include <algorithm>
#include <cstdio>

#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/TransactionEntry.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "shell/DialogPlacement.h"
#include "shell/MainFrame.h"
#include "shell/ProgramIcon.h"
#include "shell/core/Configuration.h"

namespace {

// The placement is saved and restored under this one key, so a new value would leave stored
// placements unread.
const char kPositionKey[] = "TransactionReportDialog";

CKeelString ComboText(CComboBox* list, int index) {
  // GetCurSel gives -1 when nothing is selected, which becomes empty text here.
  if (index < 0) return CKeelString();
  return CKeelString(list->GetLBText(index).c_str());
}

}  // namespace

// ---- the strip and the range ------------------------------------------------------------------

bool CTransactionReportStrip::Render(bool present) {
  // The base draws without presenting, so the labels join the same surface before it is shown
  // once.
  if (!CViewHeaderPanel::Render(false)) return false;
  if (GetGroupCount() > 0) {
    // The offsets pair with LayoutControls: labels at 15, 40 and 65 stand 3 pixels below the tops
    // of the fields at 12, 37 and 62. Move both together.
    const RECT& group = GetGroup(0)->m_rect;
    DrawText(StringTableText(IDS_REPORT_DATE_RANGE_LABEL), group.top + 15, group.left + 12, RGB(0, 0, 0));
    DrawText(StringTableText(IDS_TRANSACTION_REPORT_PAYEE_LABEL), group.top + 40, group.left + 12, RGB(0, 0, 0));
    DrawText(StringTableText(IDS_TRANSACTION_REPORT_CATEGORY_LABEL), group.top + 65, group.left + 12, RGB(0, 0, 0));
  }
  return present ? PresentSurface() : true;
}

bool CTransactionReportDateRangeSelection::OnDateRangeChanged(int64_t start, int64_t end, bool applies) {
  // The dialog clears m_pDialog in its destructor, so a late announcement stops here.
  if (m_pDialog == nullptr) return true;
  return m_pDialog->OnDateRangeChanged(start, end, applies);
}

// ---- the list -------------------------------------------------------------------------------

bool CTransactionReportDisplayControl::InitColumns() {
  CAccountEntry* account = GetAccount();
  if (account == nullptr) return false;
  for (const SLedgerColumn& column : GetTransactionReportColumns(account->AccountType)) {
    const int32_t type = column.kind == kLedgerNumberColumn ? kColumnTypeNumber
                         : column.kind == kLedgerDateColumn ? kColumnTypeDate
                                                            : kColumnTypeText;
    AddColumn(StringTableText(column.titleId), type);
  }
  m_publishTitle = account->Name;
  return true;
}

bool CTransactionReportDisplayControl::RebuildColumns() {
  RemoveAllColumns();
  return InitColumns();
}

void CTransactionReportDisplayControl::RemoveReportRows() {
  // The total row pointer, the fixed bottom row and m_rowsByNumber all refer to rows of the list,
  // so they are cleared before RemoveAllRows.
  m_pTotalRow = nullptr;
  SetFixedBottomRowId(-1);
  m_rowsByNumber.clear();
  RemoveAllRows();
  // The ledger rows point into the opener's transactions: they go with the rows.
  m_ledger.SetTransactions(std::vector<CTransactionEntry*>());
  // The report's taken list holds the opener's transaction pointers as well, so it is emptied
  // along with the ledger.
  m_report = STransactionReport();
}

// Adds to whatever the list holds, so RemoveReportRows has to run first, as RefreshReport does.
// The result tells whether a transaction passed the filter; with none, no total row is added.
bool CTransactionReportDisplayControl::FillReportRows(const STransactionReportFilter& filter) {
  CAccountEntry* account = GetAccount();
  if (m_pOpener == nullptr || account == nullptr || m_pOpener->GetLedger().GetTransactions().empty()) return false;
  // The early return stands before this line, so painting is never left switched off by it.
  SetRedraw(FALSE);
  m_nRowCounter = 0;
  const int32_t accountType = account->AccountType;
  m_report = BuildTransactionReport(accountType, m_pOpener->GetLedger().GetTransactions(), filter);
  // The opener's ledger ran the balances and resolved the payee names; these rows only show them.
  m_ledger.SetAccountType(accountType);
  m_ledger.SetTransactions(m_report.taken);
  m_ledger.FillRows(this);
  // Sized to the ledger before the rows are added, because Sort finds rows here by ledger number
  // and compares this size with the ledger's row count.
  m_rowsByNumber.assign(m_ledger.GetRowCount(), nullptr);
  for (size_t i = 0; i < m_ledger.GetRowCount(); ++i) {
    SLedgerRow shown = m_ledger.GetRow(i);
    shown.cells = ToTransactionReportCells(accountType, m_ledger.GetCells(i));
    AddTransactionRow(shown.record, shown);
  }
  if (!m_report.taken.empty()) {
    Guard guard(this);
    CAccountDisplayControlEntry* total = new CAccountDisplayControlEntry();
    total->m_nRowNumber = m_nRowCounter++;
    total->m_nImage = kRowImageNone;
    if (AddRow(total)) {
      const std::vector<CKeelString> cells = TransactionReportTotalCells(accountType, total->m_nRowNumber, m_report);
      for (size_t c = 0; c < cells.size(); ++c) total->SetColumnText((int32_t)c, cells[c]);
      m_pTotalRow = total;
      SetFixedBottomRowId(total->m_nRowId);
    } else {
      // The list did not take the row, so it is freed here. m_pTotalRow stays null and Sort then
      // expects no extra row.
      delete total;
    }
  }
  NoteContentChanged();
  RemeasureAllRows();
  Sort();
  // Stored widths win; columns are sized from their contents only when none load and there are
  // rows. Fitting to the view comes after both.
  const bool loaded = LoadColumnWidths();
  if (!loaded && HasRows()) AutoSizeAllColumns();
  m_wantedWidths.clear();
  if (m_bFitToView) FitColumnsToView();
  m_bWidthsSettled = true;
  UpdateScrollBars();
  SelectLastRow();
  SetRedraw(TRUE);
  Redraw();
  return !m_report.taken.empty();
}

bool CTransactionReportDisplayControl::Sort() {
  Guard guard(this);
  // The ledger's order is used only when the list matches it exactly: 5 ledger rows and a total
  // row need 6 displayed rows. In other states, such as a half-filled list, the base sorts.
  if (GetColumnCount() == 0 || m_rowsByNumber.size() != m_ledger.GetRowCount() ||
      m_display.size() != m_rowsByNumber.size() + (m_pTotalRow != nullptr ? 1 : 0)) {
    return CAccountDisplayControl::Sort();
  }
  // The ledger sorts the transactions' rows by their values; the total row stays last.
  m_ledger.Sort(m_nSortColumn, m_nDescending == 0);
  std::vector<CColumnViewControlEntry*> order;
  order.reserve(m_display.size());
  for (size_t p = 0; p < m_ledger.GetDisplayCount(); ++p) {
    // The ledger's display row gives a ledger number, and that number gives the list's row: if
    // number 2 is displayed first, m_rowsByNumber[2] comes first in the order.
    CAccountDisplayControlEntry* row = m_rowsByNumber[(size_t)m_ledger.GetDisplayRow(p).number];
    if (row != nullptr) order.push_back(row);
  }
  if (m_pTotalRow != nullptr) order.push_back(m_pTotalRow);
  // A null entry leaves the order too short, and swapping it in would lose a row from the display.
  // m_display is still untouched here, so the base sort can take over.
  if (order.size() != m_display.size()) return CAccountDisplayControl::Sort();
  m_display.swap(order);
  // The swap went round the base sort, so numbering, rectangles, the header arrow and the today
  // line are brought up to date here.
  Renumber();
  UpdateColumnRects();
  SetHeaderSortArrow(m_nSortColumn);
  MarkTodayLine();
  return true;
}

// The caller owns the returned menu and has to destroy it.
HMENU CTransactionReportDisplayControl::BuildContextMenu() {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING | (GetSelectedCount() > 0 ? 0 : MF_GRAYED), ID_SHOW_TOTAL,
                "Show Total for Selected Transactions...");
  ::AppendMenuA(menu, MF_STRING | (GetDisplayRowCount() > 0 ? 0 : MF_GRAYED), ID_PUBLISH_PDF, "Publish to PDF...");
  return menu;
}

void CTransactionReportDisplayControl::OnContextMenu() {
  if (m_pFrame == nullptr) return;
  if (IsShiftRightClick()) {
    OnShowTotalForSelected();
    return;
  }
  HMENU menu = BuildContextMenu();
  const POINT at = GetContextMenuPoint();
  const int chosen = (int)::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0,
                                           m_hWnd, nullptr);
  ::DestroyMenu(menu);
  // Posted, so the command runs after this handler has returned and the menu is gone. A dismissed
  // menu gives 0, which matches neither command.
  if (chosen == ID_SHOW_TOTAL || chosen == ID_PUBLISH_PDF) PostMessage(WM_COMMAND, (WPARAM)chosen, 0);
}

// ---- the dialog -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTransactionReportDialog, CLedgerineResizableDialog)
ON_WM_CLOSE()
ON_CONTROL(CBN_SELCHANGE, CTransactionReportDialog::kPayeeListId, OnListChanged)
ON_CONTROL(CBN_SELCHANGE, CTransactionReportDialog::kCategoryListId, OnListChanged)
END_MESSAGE_MAP()

CTransactionReportDialog::CTransactionReportDialog(CAccountDisplayControl* opener)
    : CLedgerineResizableDialog(opener, IDD_TRANSACTION_REPORT),
      m_pOpener(opener),
      m_pFrame(opener != nullptr ? opener->GetLedgerFrame() : nullptr),
      m_nAccountId(opener != nullptr ? opener->GetAccountId() : -1) {
  m_pMainFrame = m_pFrame;
  m_range.m_pDialog = this;
}

CTransactionReportDialog::~CTransactionReportDialog() {
  // m_range is a member and outlives this body, so its way back to the dialog is cut first.
  m_range.m_pDialog = nullptr;
  m_list.RemoveReportRows();
}

BOOL CTransactionReportDialog::OnInitDialog() {
  const BOOL result = CLedgerineResizableDialog::OnInitDialog();
  ShowProgramIcon(this);
  RECT window;
  GetWindowRect(&window);
  // Taken before RestoreWindowPosition, so the smallest size is the one the dialog opens with and
  // not a stored one.
  SetMinTrackSize(window.right - window.left, window.bottom - window.top);
  HFONT listFont = m_pOpener != nullptr ? (HFONT)m_pOpener->SendMessage(WM_GETFONT) : nullptr;
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  m_header.Create(this, kHeaderId);
  if (listFont != nullptr) m_header.SendMessage(WM_SETFONT, (WPARAM)listFont, FALSE);
  m_header.AddGroup(IDS_REPORT_FILTERS);
  m_range.m_pMainFrame = m_pFrame;
  m_range.CreateControl(this, kDateRangeId);
  if (font != nullptr) m_range.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  m_range.SetDefaultSize();
  m_list.SetMainFrame(m_pFrame);
  m_list.SetOpener(m_pOpener);
  m_list.SetAccountId(m_nAccountId);
  CAccountEntry* account = m_list.GetAccount();
  if (account != nullptr) {
    const CKeelString key = GetTransactionReportWidthsKey(account->AccountType);
    if (!key.IsEmpty()) m_list.SetColumnWidthsKey(key);
  }
  m_list.Create(this);
  // With CBS_SORT the empty entry sorts to index 0, which the code below relies on when it treats
  // only indexes above 0 as a real choice.
  const DWORD comboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT;
  m_payees.Create(comboStyle, CRect(10, 10, 260, 300), this, kPayeeListId);
  m_categories.Create(comboStyle, CRect(10, 40, 260, 300), this, kCategoryListId);
  for (CComboBox* list : {&m_payees, &m_categories}) {
    if (font != nullptr) list->SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
  }
  FillPayeeList();
  FillCategoryList();
  if (m_header.GetGroupCount() > 0) {
    m_header.GetGroup(0)->AddItem(&m_range);
    m_header.GetGroup(0)->AddItem(&m_payees);
    m_header.GetGroup(0)->AddItem(&m_categories);
  }
  // The presets: the payee by the list's own prefix match, the category by its identifier.
  if (!m_filter.payeeName.IsEmpty()) {
    CKeelString name(m_filter.payeeName);
    // The search starts after item 0, and a miss gives -1, which leaves the empty entry selected.
    // The selection is what counts from here on, since RefreshReport overwrites m_filter from the
    // lists.
    const int found = m_payees.FindString(0, name.GetNarrowText());
    if (found > 0) m_payees.SetCurSel(found);
  }
  if (m_filter.categoryId != -1) {
    // An identifier that is not in the list leaves nothing selected, which RefreshReport reads as
    // -1, like the empty entry. SetCurSel sends no CBN_SELCHANGE, so presets start no refresh.
    m_categories.SetCurSel(-1);
    for (int i = 1; i < m_categories.GetCount(); ++i) {
      if ((int64_t)m_categories.GetItemData(i) == m_filter.categoryId) m_categories.SetCurSel(i);
    }
  }
  const bool placed = RestoreWindowPosition();
  if (!placed) {
    GetWindowRect(&window);
    // One pixel more makes this a real change of size, so the window receives WM_SIZE although
    // nothing was restored.
    MoveWindow(window.left, window.top, window.right - window.left + 1, window.bottom - window.top, TRUE);
  }
  LayoutControls();
  // Has to be set before LoadDateRange, or OnDateRangeChanged would drop the stored range and no
  // report would be built.
  m_bInitialised = true;
  // The stored range is announced, and so builds the report. A first opening takes the width
  // the report's columns need before they are fitted to what is left.
  m_list.m_bFitToView = placed;
  m_range.LoadDateRange();
  if (!placed) {
    // Needs the column widths of the report just built, so it follows LoadDateRange; fitting is
    // switched on only once the window has its final width.
    GrowToTheReport();
    m_list.m_bFitToView = true;
    m_list.FitColumnsToView();
  }
  return result;
}

void CTransactionReportDialog::GrowToTheReport() {
  RECT window, client, work = {0, 0, 0, 0};
  GetWindowRect(&window);
  GetClientRect(&client);
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int columns = 0;
  for (int c = 0; c < m_list.GetColumnCount(); ++c) columns += m_list.GetColumnWidth(c);
  columns -= m_list.GetStretchSurplus();
  const RECT area = *GetLayoutRect();
  const int frame = (window.right - window.left) - (client.right - client.left);
  const int margins = (client.right - client.left) - (area.right - area.left);
  // With columns of 900, a scroll bar of 17, margins of 24 and a frame of 16, this is 961. A work
  // area 1920 wide allows 1728, so 961 stands; one 1000 wide allows 900. The window never shrinks
  // below its present size.
  const int wanted = columns + ::GetSystemMetrics(SM_CXVSCROLL) + margins + frame + 4;
  const int widest = (work.right - work.left) * 9 / 10;
  const int width = std::max((int)(window.right - window.left), std::min(wanted, widest));
  const int height = std::max((int)(window.bottom - window.top), std::min(480, (int)(work.bottom - work.top) * 3 / 4));
  if (width == window.right - window.left && height == window.bottom - window.top) return;
  // Grown about its centre, and kept on the work area.
  int left = (window.left + window.right) / 2 - width / 2;
  int top = (window.top + window.bottom) / 2 - height / 2;
  // A window from 100 to 800 grown to 961 starts at 450 - 480 = -30 and is moved to 0. The left
  // and top limits are applied last, so that corner stays on the work area.
  left = std::max((int)work.left, std::min(left, (int)work.right - width));
  top = std::max((int)work.top, std::min(top, (int)work.bottom - height));
  MoveWindow(left, top, width, height, TRUE);
}

void CTransactionReportDialog::FillPayeeList() {
  m_payees.ResetContent();
  m_payees.AddString("");
  if (m_pOpener != nullptr) {
    for (const CKeelString& name : DistinctPayeeNames(m_pOpener->GetLedger().GetTransactions())) {
      CKeelString copy(name);
      m_payees.AddString(copy.GetNarrowText());
    }
  }
  m_payees.SetCurSel(0);
}

void CTransactionReportDialog::FillCategoryList() {
  m_categories.ResetContent();
  const int empty = m_categories.AddString("");
  m_categories.SetItemData(empty, (DWORD_PTR)(int64_t)-1);
  if (m_pFrame != nullptr) {
    CKeelOptimizedMap& categories = m_pFrame->GetLists().GetCategories();
    // The map itself keeps the position of the walk, so nothing in the loop may return before
    // EndIteration.
    for (void* v = categories.GetFirst(); v != nullptr; v = categories.GetNext()) {
      CCategoryEntry* category = static_cast<CCategoryEntry*>(v);
      CKeelString name(category->Name);
      // Sorting decides where the item lands, so the identifier goes to the index AddString
      // returns, not to a running count.
      const int at = m_categories.AddString(name.GetNarrowText());
      // The item keeps the category's identifier, never a pointer into the reloadable list.
      if (at >= 0) m_categories.SetItemData(at, (DWORD_PTR)category->ID);
    }
    categories.EndIteration();
  }
  m_categories.SetCurSel(0);
}

bool CTransactionReportDialog::OnDateRangeChanged(int64_t start, int64_t end, bool applies) {
  if (!m_bInitialised) return true;
  m_filter.start = start;
  m_filter.end = end;
  m_filter.rangeApplies = applies;
  return RefreshReport();
}

void CTransactionReportDialog::OnListChanged() {
  if (m_bInitialised) RefreshReport();
}

// Returns false both when there is no account to report on and when no transaction passes the
// filter.
bool CTransactionReportDialog::RefreshReport() {
  m_list.RemoveReportRows();
  if (m_pFrame == nullptr || m_list.GetAccount() == nullptr) return false;
  m_pFrame->BeginWaitCursor();
  m_list.SetRedraw(FALSE);
  m_list.RebuildColumns();
  m_list.SetRedraw(TRUE);
  CKeelString payee = ComboText(&m_payees, m_payees.GetCurSel());
  payee.TrimLeft();
  payee.TrimRight();
  m_filter.payeeName = payee;
  const int category = m_categories.GetCurSel();
  // Index 0 is the empty entry and -1 means no selection; both become -1.
  m_filter.categoryId = category > 0 ? (int64_t)m_categories.GetItemData(category) : -1;
  const bool any = m_list.FillReportRows(m_filter);
  m_pFrame->EndWaitCursor();
  return any;
}

bool CTransactionReportDialog::LayoutControls() {
  // A layout asked for before OnInitDialog has created both windows does nothing.
  if (!m_list.IsWindowValid() || !m_header.IsWindowValid()) return false;
  const RECT area = *GetLayoutRect();
  const int stripHeight = 125;
  // The strip reaches 12 pixels past the area on both sides, while its group keeps the area's
  // width. The moves here do not repaint; the RedrawWindow at the end does it once for all
  // controls.
  m_header.MoveWindow(area.left - 12, area.top, (area.right - area.left) + 24, stripHeight, FALSE);
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->m_nWidth = area.right - area.left;
  m_header.LayoutGroups();
  RECT group = {area.left, area.top, area.right, area.top + stripHeight};
  if (m_header.GetGroupCount() > 0) {
    // The group's rectangle is in the strip's coordinates, but the fields are children of the
    // dialog, so it is mapped before they are placed.
    group = m_header.GetGroup(0)->m_rect;
    ::MapWindowPoints(m_header.m_hWnd, m_hWnd, (POINT*)&group, 2);
  }
  // Labels start 12 pixels into the group, which leaves them 72 before the fields.
  const int x = group.left + 84;
  m_range.MoveWindow(x, group.top + 12, std::max(250, m_range.GetWidthForText()), 20, FALSE);
  // For a drop-down list the height of 300 includes the opened list, not just the closed field.
  m_payees.MoveWindow(x, group.top + 37, 250, 300, FALSE);
  m_categories.MoveWindow(x, group.top + 62, 250, 300, FALSE);
  // The strip was made first: the fields stand above it.
  for (CWnd* control : {(CWnd*)&m_range, (CWnd*)&m_payees, (CWnd*)&m_categories}) {
    ::SetWindowPos(control->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  const int grip = ::GetSystemMetrics(SM_CYHSCROLL);
  const int top = area.top + stripHeight;
  // The list stops one scroll bar height above the bottom: with a bottom of 500, a top of 145 and
  // 17 for the bar it is 338 high. A window too low for that gives 0, not a negative height.
  m_list.MoveWindow(area.left, top, area.right - area.left, std::max(0, (int)area.bottom - grip - top), FALSE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
  return true;
}

bool CTransactionReportDialog::SaveWindowPosition() { return SaveDialogPlacement(m_pFrame, this, kPositionKey); }

bool CTransactionReportDialog::RestoreWindowPosition() { return RestoreDialogPlacement(m_pFrame, this, kPositionKey); }

void CTransactionReportDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kHelpTopic);
  Invalidate();
}

void CTransactionReportDialog::OnClose() {
  // Saved first, while the window still stands to be measured; OnCancel ends the dialog.
  SaveWindowPosition();
  OnCancel();
}
