/*
 * Shows one of five reports, chosen by a Kind, in a panel with a strip of filters above the list,
 * and opens a modal dialog with the transactions behind a line. A change of range, account, switch
 * or exclusion updates the filter or the options and ends in ComputeReport, which turns m_loaded
 * into report lines, the lines into m_rows, and gives those to the list. The list refers back by
 * index, to m_rows for texts still pending and to the line vectors for drill-downs and totals, so
 * rows and lines are replaced together. The rows also show the loaded transactions and therefore
 * go before these are cleared. The dialog keeps only the panel and a line index, so the panel's
 * lines must stay as they are while it is open.
 */
#include "reports/ReportPanel.h"

#include "reports/BudgetPanel.h"
#include "shell/ProgramIcon.h"

#include <algorithm>
#include <cstdio>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateFormat.h"
#include "foundation/NumberFormat.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "resources/ledger_resource.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "shell/DialogPlacement.h"
#include "shell/MainFrame.h"
#include "shell/TotalsForTransactionsDialog.h"
#include "shell/core/Configuration.h"

namespace {

const int32_t kNumber = kColumnTypeNumber;
const int32_t kText = kColumnTypeText;

// The numbers of a line report's headings: index, label, count, total, percentage.
struct SLineHeadings {
  UINT index, label, count, total, percentage;
};

// Stored widths are taken by place, so a column added or moved here picks up the width saved for
// its neighbour.
std::vector<SReportColumn> LineColumns(const SLineHeadings& ids) {
  auto text = [](UINT id) { return std::string(StringTableText(id).GetNarrowText()); };
  return {{text(ids.index), kNumber}, {text(ids.label), kText}, {text(ids.count), kNumber},
          {text(ids.total), kNumber}, {text(ids.percentage), kNumber}};
}

// NetIncomeColumns gives titles without types, so the type is found by comparing the title: "Memo"
// gives a text column, "Date" a date column, and whatever is not listed a number column. A text
// column with a new title has to be named here too.
std::vector<SReportColumn> NetIncomeListColumns(const NetIncomeOptions& options) {
  std::vector<SReportColumn> columns;
  for (const std::string& title : NetIncomeColumns(options)) {
    const bool text = title == "Category" || title == "Account" || title == "Payee" || title == "Memo";
    columns.push_back({title, title == "Date" ? kColumnTypeDate : text ? kText : kNumber});
  }
  return columns;
}

// Runs while the constructor is still initialising members, so it works from default options of
// its own and not from the panel's. SetShowMemos later replaces the detail's columns with ones
// made from the panel's options.
std::vector<SReportColumn> ReportColumns(CReportPanel::Kind kind) {
  NetIncomeOptions options;
  switch (kind) {
    case CReportPanel::kByCategory:
      return LineColumns({IDS_CATEGORY_REPORT_INDEX, IDS_CATEGORY_REPORT_CATEGORY, IDS_CATEGORY_REPORT_COUNT,
                          IDS_CATEGORY_REPORT_TOTAL, IDS_CATEGORY_REPORT_PERCENTAGE});
    case CReportPanel::kNetIncomeSummary: return NetIncomeListColumns(options);
    case CReportPanel::kNetIncomeDetail: options.detail = true; return NetIncomeListColumns(options);
    case CReportPanel::kByPayee:
      return LineColumns({IDS_PAYEE_REPORT_INDEX, IDS_PAYEE_REPORT_PAYEE, IDS_PAYEE_REPORT_COUNT,
                          IDS_PAYEE_REPORT_TOTAL, IDS_PAYEE_REPORT_PERCENTAGE});
    default:
      return LineColumns({IDS_ACCOUNT_PAYEE_REPORT_INDEX, IDS_ACCOUNT_PAYEE_REPORT_PAYEE, IDS_ACCOUNT_PAYEE_REPORT_COUNT,
                          IDS_ACCOUNT_PAYEE_REPORT_TOTAL, IDS_ACCOUNT_PAYEE_REPORT_PERCENTAGE});
  }
}

// The five keys differ because widths are restored by place: reports with other columns sharing a
// key would take over each other's widths.
const char* WidthsKey(CReportPanel::Kind kind) {
  switch (kind) {
    case CReportPanel::kByCategory: return "CategoryExpenseReport";
    case CReportPanel::kByPayee: return "PayeeExpenseReport";
    case CReportPanel::kNetIncomeSummary: return "NetIncomeReport";
    case CReportPanel::kNetIncomeDetail: return "NetIncomeDetailReport";
    default: return "AccountPayeeExpenseReport";
  }
}

// The account payee report has no fixed title and starts with an empty one; UpdatePublishTitle
// puts the account's name in it.
CKeelString PublishTitle(CReportPanel::Kind kind) {
  switch (kind) {
    case CReportPanel::kByCategory: return StringTableText(IDS_CATEGORY_REPORT_TITLE);
    case CReportPanel::kByPayee: return StringTableText(IDS_PAYEE_REPORT_TITLE);
    case CReportPanel::kNetIncomeSummary: return StringTableText(IDS_NET_INCOME_SUMMARY_TITLE);
    case CReportPanel::kNetIncomeDetail: return StringTableText(IDS_NET_INCOME_DETAIL_TITLE);
    default: return "";
  }
}

// The net income detail has no case of its own because OpenDrillDown returns before making a
// dialog for it; the default serves the account payee report.
const char* DrillDownWidthsKey(CReportPanel::Kind kind) {
  switch (kind) {
    case CReportPanel::kByCategory: return "CategoryExpenseReportDrillDown";
    case CReportPanel::kByPayee: return "PayeeExpenseReportDrillDown";
    case CReportPanel::kNetIncomeSummary: return "NetIncomeReportDrillDown";
    default: return "AccountPayeeExpenseDrillDown";
  }
}

// Both payee drill-downs open where either was last closed, and so do the category and the net
// income drill-downs.
const char* DrillDownPositionKey(CReportPanel::Kind kind) {
  return kind == CReportPanel::kByPayee || kind == CReportPanel::kByAccountPayee
             ? "PayeeExpenseReportDrillDownDialog"
             : "CategoryExpenseReportDrillDownDialog";
}

// The characters are copied into a std::string, which outlives the local copy they are read from.
// An empty text returns before its characters are asked for.
std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// The drill-down lists' columns: the ledger's titles, with the account's, and the amount under
// Deposit for an income line.
std::vector<SReportColumn> DrillDownColumns(bool income) {
  auto text = [](UINT id) { return std::string(StringTableText(id).GetNarrowText()); };
  // The date must stay at place 1, since the dialog sorts by column 1 after filling the list.
  return {{text(IDS_LEDGER_INDEX), kNumber},      {text(IDS_LEDGER_DATE), kColumnTypeDate},
          {text(IDS_DRILL_ACCOUNT), kText},       {text(IDS_LEDGER_CHECK_TYPE), kNumber},
          {text(IDS_LEDGER_PAYEE), kText},        {text(IDS_LEDGER_CATEGORY), kText},
          {text(IDS_LEDGER_MEMO), kText},         {text(income ? IDS_LEDGER_DEPOSIT : IDS_LEDGER_PAYMENT), kNumber}};
}

CKeelString PeriodText(const ExpenseFilter& filter) {
  CKeelString text;
  // Both narrowed dates are temporaries that last to the end of this statement, so their c_str()
  // pointers hold while Format reads them. The table's string must take the start first and the
  // end second.
  text.Format(StringTableText(IDS_REPORT_PERIOD), Narrow(FormatDate(filter.start, false, false)).c_str(),
              Narrow(FormatDate(filter.end, false, false)).c_str());
  return text;
}

// A string of the table with one %s filled in.
std::string FilledText(UINT id, const std::string& value) {
  // The value goes in as an argument and not as part of the format, so a payee or category with a
  // percent sign in its name comes out unchanged.
  CKeelString text;
  text.Format(StringTableText(id), value.c_str());
  return Narrow(text);
}

}  // namespace

// ---- the strip, the selector and the switch --------------------------------------------------------------

bool CReportFilterStrip::Render(bool present) {
  // The base paints without presenting, so that the labels get onto the same surface before it is
  // shown once at the end.
  if (!CViewHeaderPanel::Render(false)) return false;
  if (GetGroupCount() > 0) {
    // The label offsets go with LayoutControls: 15 stands beside the range field placed at 12, and
    // 43 beside the account list placed at 37. Move one and the other has to follow.
    const RECT& group = GetGroup(0)->m_rect;
    DrawText(StringTableText(IDS_REPORT_DATE_RANGE_LABEL), group.top + 15, group.left + 12, RGB(0, 0, 0));
    if (m_bAccountLabel) DrawText(StringTableText(IDS_ACCOUNT_PAYEE_ACCOUNT_LABEL), group.top + 43, group.left + 12, RGB(0, 0, 0));
  }
  return present ? PresentSurface() : true;
}

// Without a panel, which is the state before Create connects it and after closing, the change is
// refused and nothing is computed.
bool CReportDateRange::OnDateRangeChanged(int64_t start, int64_t end, bool valid) {
  return m_pPanel != nullptr && m_pPanel->SetDateRange(start, end, valid);
}

// One class serves both check boxes and m_bMemos tells them apart. While m_pPanel is null a change
// does nothing, so setting the memo box's first state in Create cannot start a computation.
void CReportSwitch::OnCheckChanged() {
  if (m_pPanel == nullptr) return;
  if (m_bMemos) {
    m_pPanel->SetShowMemos(IsChecked());
  } else {
    m_pPanel->SetShowExcluded(IsChecked());
  }
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_COMMAND(ID_HELP, OnHelpCommand)
ON_WM_ERASEBKGND()
ON_CONTROL(CBN_SELCHANGE, CReportPanel::kAccountListId, OnAccountChanged)
END_MESSAGE_MAP()

CReportPanel::CReportPanel(Kind kind)
    : m_kind(kind), m_list(WidthsKey(kind), ReportColumns(kind)) {
  m_list.m_publishTitle = PublishTitle(kind);
  // Has to agree with the options ReportColumns used for the list: the rows are built from
  // m_netOptions, and their cells must fall under the columns made there.
  m_netOptions.detail = kind == kNetIncomeDetail;
  m_list.m_bOffersCsv = kind == kNetIncomeDetail;
  // The net income rows name the fonts of their labels themselves.
  m_list.m_bTotalLabelLarge = !IsNetIncome();
}

// The controls may outlast this body, as members do, so their way back is cut first and a late
// notification cannot reach a panel that is being destroyed.
CReportPanel::~CReportPanel() {
  m_range.m_pPanel = nullptr;
  m_switch.m_pPanel = nullptr;
  m_memos.m_pPanel = nullptr;
}

// Fails without a frame, because the lists and the database that the report reads come from it.
// The host must exist before FillAccountList, which reads the accounts through it, and the list's
// window before the range is announced, so that the first computation can fill it.
bool CReportPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  CMainFrame* frame = GetFrame();
  if (frame == nullptr) return false;
  m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  m_header.Create(this, kHeaderId);
  m_header.AddGroup(IDS_REPORT_FILTERS);
  m_header.m_bAccountLabel = m_kind == kByAccountPayee;
  m_range.m_pMainFrame = frame;
  m_range.CreateControl(this, kDateRangeId);
  m_range.SetDefaultSize();
  m_switch.Create(this, kSwitchId, IDS_SHOW_EXCLUDED_CATEGORIES, true);
  if (m_kind == kNetIncomeDetail) {
    m_memos.m_bMemos = true;
    m_memos.Create(this, kMemosSwitchId, IDS_SHOW_MEMOS, true);
    m_memos.SetChecked(m_netOptions.showMemos);
  }
  if (m_kind == kByAccountPayee) {
    m_accounts.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_SORT,
                      CRect(10, 10, 200, 100), this, kAccountListId);
    if (font != nullptr) m_accounts.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    // Filling also selects the first account, so m_filterAccountId is set before the first
    // computation.
    FillAccountList();
  }
  // The strip redraws the controls of its group after painting itself.
  if (m_header.GetGroupCount() > 0) {
    m_header.GetGroup(0)->AddItem(&m_range);
    m_header.GetGroup(0)->AddItem(&m_switch);
    if (m_kind == kNetIncomeDetail) m_header.GetGroup(0)->AddItem(&m_memos);
    if (m_kind == kByAccountPayee) m_header.GetGroup(0)->AddItem(&m_accounts);
  }
  m_list.SetMainFrame(frame);
  m_list.SetOwner(this);
  m_list.Create(this);
  // The panel owns the range field before the stored range is announced: the report counts the
  // range it opens with, and loads only that range's transactions.
  m_range.m_pPanel = this;
  m_switch.m_pPanel = this;
  m_memos.m_pPanel = this;
  // The announcement of the stored range loads and computes the report; only a range field that
  // announces nothing leaves it to be done here.
  const uint32_t computed = m_nComputations;
  m_range.LoadDateRange();
  if (!m_loaded.Covers(m_filter)) LoadTransactions();
  // If the range was announced, SetDateRange has already raised the counter, say from 0 to 1, and
  // the report is not computed twice. If the counter is unchanged, the list is still empty and is
  // filled here.
  if (m_nComputations == computed) ComputeReport();
  LayoutControls();
  UpdatePublishTitle();
  return true;
}

// Empties the list and all lines as well as reloading, so a caller must run ComputeReport
// afterwards or the panel stays blank. The account is not part of the load, which is why changing
// it only recomputes.
bool CReportPanel::LoadTransactions() {
  // The rows show the loaded transactions: they go first.
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  m_rows.clear();
  // The text writer was given the address of m_loaded, so it is dropped before the transactions
  // are cleared.
  m_rowTexts.reset();
  m_categoryLines.clear();
  m_payeeLines.clear();
  m_netLines.clear();
  m_loaded.Clear();
  if (m_host == nullptr) return false;
  return m_loaded.Load(m_host.get(),
                       IsNetIncome()           ? kNetIncomeTypes
                       : m_kind == kByCategory ? kCategoryExpenseTypes
                                               : kPayeeExpenseTypes,
                       m_filter, m_kind == kNetIncomeDetail);
}

// Rebuilds lines, rows and list from what is loaded, and loads nothing itself. The result tells
// whether the report has at least one line: false can mean an empty report as well as a missing
// host.
bool CReportPanel::ComputeReport() {
  if (m_host == nullptr) return false;
  ++m_nComputations;
  std::vector<ReportRow> rows;
  // One total for each line, in the order of the lines, because the list looks up lineTotals by
  // line index. Rows can differ in number from lines, as the Total row has no line.
  std::vector<int64_t> totals;
  if (IsNetIncome()) {
    m_netOptions.filter = m_filter;
    m_netLines = ComputeNetIncome(m_loaded, m_netOptions, m_host.get());
    for (const NetIncomeLine& line : m_netLines) totals.push_back(line.totalCents);
    rows = NetIncomeRows(m_netLines, m_loaded, m_netOptions, m_host.get());
    // The writer is kept after the fill because pending texts are asked for later, when a row is
    // painted, measured, sorted or published.
    m_rowTexts.reset(new CNetIncomeRowTexts(&m_loaded, m_netOptions, m_host.get()));
  } else if (m_kind == kByCategory) {
    m_categoryLines = ComputeCategoryExpenses(m_loaded, m_filter, m_host.get());
    for (const CategoryExpenseLine& line : m_categoryLines) totals.push_back(line.totalCents);
    rows = CategoryExpenseRows(m_categoryLines, m_host.get());
  } else {
    m_payeeLines = ComputePayeeExpenses(m_loaded, m_filter, m_host.get(),
                                        m_kind == kByAccountPayee ? m_filterAccountId : -1);
    for (const PayeeExpenseLine& line : m_payeeLines) totals.push_back(line.totalCents);
    rows = PayeeExpenseRows(m_payeeLines);
  }
  // The list's rows carry indexes into m_rows, so the new rows must be in place before FillReport:
  // a text read during the fill comes back through WritePendingRow.
  m_rows = std::move(rows);
  if (!m_list.IsWindowValid()) return !totals.empty();
  m_list.FillReport(m_rows, totals);
  return !totals.empty();
}

// The dates are stored even when the range does not apply, since the net income reports print them
// in their subtitle all the same.
bool CReportPanel::SetDateRange(int64_t start, int64_t end, bool applies) {
  m_filter.start = start;
  m_filter.end = end;
  m_filter.rangeOn = applies;
  // A range within what is loaded only recomputes; one beyond it loads its own transactions.
  if (m_host != nullptr && !m_loaded.Covers(m_filter)) LoadTransactions();
  ComputeReport();
  UpdatePublishTitle();
  Redraw();
  return true;
}

// Works on the transactions already loaded. Items excluded from the context menu are kept apart,
// in m_netOptions.excluded, and stay as they are.
void CReportPanel::SetShowExcluded(bool show) {
  m_filter.showExcluded = show;
  ComputeReport();
  Redraw();
}

void CReportPanel::SetShowMemos(bool show) {
  if (m_kind != kNetIncomeDetail || show == m_netOptions.showMemos) return;
  m_netOptions.showMemos = show;
  // The rows show the columns: they go with them and come back with the new ones.
  m_rows.clear();
  // With m_rows empty and no writer, a read during the change of columns gets null from
  // WritePendingRow and false from PendingTexts, instead of cells that belong to the old columns.
  m_rowTexts.reset();
  m_list.SetColumns(NetIncomeListColumns(m_netOptions));
  ComputeReport();
  Redraw();
}

bool CReportPanel::FillAccountList() {
  if (m_host == nullptr || !m_accounts.IsWindowValid()) return false;
  m_accounts.ResetContent();
  for (const CAccountEntry* account : AccountPayeeChoices(m_host.get())) {
    // The box sorts its items, so AddString returns the place the name was given and the id must
    // go there. Adding "Savings" and then "Checking" returns 0 both times, and the first item is
    // then "Checking"; that is why the selected id is read back from item 0 below and not taken
    // from the first choice.
    const int index = m_accounts.AddString(Narrow(account->Name).c_str());
    if (index >= 0) m_accounts.SetItemData(index, (DWORD_PTR)account->ID);
  }
  // With no accounts m_filterAccountId keeps the value it had.
  if (m_accounts.GetCount() == 0) return false;
  m_accounts.SetCurSel(0);
  m_filterAccountId = (int64_t)m_accounts.GetItemData(0);
  return true;
}

bool CReportPanel::SelectAccount(int64_t accountId) {
  for (int i = 0; i < m_accounts.GetCount(); ++i) {
    if ((int64_t)m_accounts.GetItemData(i) == accountId) {
      m_accounts.SetCurSel(i);
      // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly; otherwise the box
      // would name one account and the rows show another.
      OnAccountChanged();
      return true;
    }
  }
  return false;
}

void CReportPanel::OnAccountChanged() {
  const int index = m_accounts.GetCurSel();
  // With nothing selected the id becomes -1, the value the plain payee report passes as it has no
  // account to name.
  m_filterAccountId = index >= 0 ? (int64_t)m_accounts.GetItemData(index) : -1;
  ComputeReport();
  Redraw();
  UpdatePublishTitle();
}

void CReportPanel::UpdatePublishTitle() {
  // Both net income publications name their period, also when no range applies.
  if (IsNetIncome()) m_list.m_publishSubtitle = PeriodText(m_filter);
  // The category and payee reports keep the title set in the constructor and get no subtitle here.
  // An account the host does not know leaves the previous title and subtitle in place.
  if (m_kind != kByAccountPayee || m_host == nullptr) return;
  const CAccountEntry* account = m_host->GetAccount(m_filterAccountId);
  if (account == nullptr) return;
  m_list.m_publishTitle = CKeelString(FilledText(IDS_ACCOUNT_PAYEE_TITLE, Narrow(account->Name)).c_str());
  m_list.m_publishSubtitle = PeriodText(m_filter);
}

// An empty result tells the dialog to keep its own caption. The category report and the net income
// summary name a category, the others a payee; for the net income detail m_payeeLines stays empty,
// so each index fails the range check.
std::string CReportPanel::DrillDownTitle(int64_t line) {
  if (m_kind == kByCategory || m_kind == kNetIncomeSummary) {
    const size_t count = m_kind == kByCategory ? m_categoryLines.size() : m_netLines.size();
    if (line < 0 || (size_t)line >= count || m_host == nullptr) return std::string();
    const int64_t categoryId =
        m_kind == kByCategory ? m_categoryLines[(size_t)line].categoryId : m_netLines[(size_t)line].categoryId;
    const CCategoryEntry* category = m_host->GetCategory(categoryId);
    // A line without a known category keeps the dialog's own caption.
    return category == nullptr ? std::string() : FilledText(IDS_CATEGORY_DRILL_TITLE, Narrow(category->Name));
  }
  if (line < 0 || (size_t)line >= m_payeeLines.size()) return std::string();
  return FilledText(IDS_PAYEE_DRILL_TITLE, m_payeeLines[(size_t)line].payee);
}

// The total is zeroed first, so each early return gives an empty list with a total of 0.
std::vector<const CTransactionFigures*> CReportPanel::DrillDown(int64_t line, int64_t* totalCents) {
  *totalCents = 0;
  if (m_host == nullptr) return {};
  if (m_kind == kNetIncomeSummary) {
    if (line < 0 || (size_t)line >= m_netLines.size()) return {};
    const NetIncomeLine& l = m_netLines[(size_t)line];
    // Category and kind go together, because a category id by itself does not say whether the line
    // is income or expense.
    return NetIncomeDrillDown(m_loaded, m_filter, l.categoryId, l.kind, m_host.get(), totalCents);
  }
  if (m_kind == kNetIncomeDetail) return {};
  if (m_kind == kByCategory) {
    if (line < 0 || (size_t)line >= m_categoryLines.size()) return {};
    return CategoryDrillDown(m_loaded, m_filter, m_categoryLines[(size_t)line].categoryId, m_host.get(), totalCents);
  }
  if (line < 0 || (size_t)line >= m_payeeLines.size()) return {};
  // A payee line is identified by the payee's text, and the account limits it only in the account
  // payee report, just as when the lines were computed. The two calls must agree, or the
  // drill-down would not add up to its line.
  return PayeeDrillDown(m_loaded, m_filter, m_payeeLines[(size_t)line].payee, m_host.get(),
                        m_kind == kByAccountPayee ? m_filterAccountId : -1, totalCents);
}

// An index out of range counts as no income. The dialog asks this for the amount column's title
// and again for the totals side, the label and the colour, which must all agree.
bool CReportPanel::IsIncomeLine(int64_t line) const {
  return m_kind == kNetIncomeSummary && line >= 0 && (size_t)line < m_netLines.size() &&
         m_netLines[(size_t)line].kind == kNetIncomeIncome;
}

void CReportPanel::OpenDrillDown() {
  if (GetFrame() == nullptr) return;
  std::vector<CReportDisplayEntry*> selected = m_list.GetSelectedReportRows();
  // The detail lists its transactions already: a double click there opens nothing.
  if (m_kind == kNetIncomeDetail) return;
  // With several rows selected the first in display order is opened. The Total row has no line
  // behind it.
  if (selected.empty() || selected.front()->m_bTotal || selected.front()->m_nLine < 0) return;
  const int64_t line = selected.front()->m_nLine;
  switch (m_kind) {
    case kByPayee: CPayeeDrillDownReportDialog(this, line).DoModal(); break;
    case kByAccountPayee: CAccountPayeeDrillDownReportDialog(this, line).DoModal(); break;
    case kNetIncomeSummary: CNetIncomeDrillDownReportDialog(this, line).DoModal(); break;
    default: CCategoryDrillDownReportDialog(this, line).DoModal(); break;
  }
}

// The detail excludes single transactions and the summary whole categories, yet both ids go into
// the same m_netOptions.excluded. That works because a panel has one kind, so its set holds ids of
// one sort. For a row that cannot be excluded the result is false and the id is left alone.
bool CReportPanel::ExclusionId(const CReportDisplayEntry* row, int64_t* id) const {
  if (m_kind == kNetIncomeDetail) {
    if (row->m_pTransaction == nullptr) return false;
    *id = row->m_pTransaction->ID;
    return true;
  }
  if (m_kind != kNetIncomeSummary || row->m_pTransaction != nullptr || row->m_bTotal || row->m_nLine < 0 ||
      (size_t)row->m_nLine >= m_netLines.size()) {
    return false;
  }
  *id = m_netLines[(size_t)row->m_nLine].categoryId;
  return true;
}

bool CReportPanel::CanExcludeSelected(bool exclude) {
  for (CReportDisplayEntry* row : m_list.GetSelectedReportRows()) {
    int64_t id = -1;
    // Finds a row that the command would change. If id 7 is not in the set, its count is 0 and the
    // left side is true, which matches exclude but not include. A selection of both sorts enables
    // both commands.
    if (ExclusionId(row, &id) && (m_netOptions.excluded.count(id) == 0) == exclude) return true;
  }
  return false;
}

bool CReportPanel::ExcludeSelectedItems(bool exclude) {
  bool changed = false;
  for (CReportDisplayEntry* row : m_list.GetSelectedReportRows()) {
    int64_t id = -1;
    if (!ExclusionId(row, &id)) continue;
    // The insert or erase stands left of the || on purpose: with changed first, the short circuit
    // would skip the set operation for every row after the first change.
    changed = (exclude ? m_netOptions.excluded.insert(id).second : m_netOptions.excluded.erase(id) > 0) || changed;
  }
  // The report is recomputed once and only after the loop, because the fill replaces the very list
  // rows the loop's pointers refer to.
  if (changed) {
    ComputeReport();
    Redraw();
  }
  return changed;
}

// Each item is greyed when no selected row would change by it. A chosen command comes back through
// OnReportCommand.
void CReportPanel::AddContextMenuItems(HMENU menu) {
  if (!IsNetIncome()) return;
  ::AppendMenuA(menu, MF_STRING | (CanExcludeSelected(true) ? 0 : MF_GRAYED), kExcludeCommand,
                "Exclude Selected Items...");
  ::AppendMenuA(menu, MF_STRING | (CanExcludeSelected(false) ? 0 : MF_GRAYED), kIncludeCommand,
                "Include Selected Items...");
}

// Writes into m_rows itself, so the pointer given out holds only until the rows are replaced.
// Reports without a writer give the row as it was built.
const ReportRow* CReportPanel::WritePendingRow(size_t reportRow) {
  if (reportRow >= m_rows.size()) return nullptr;
  if (m_rowTexts != nullptr) m_rowTexts->Write(&m_rows[reportRow]);
  return &m_rows[reportRow];
}

bool CReportPanel::PendingTexts(int32_t column, const std::vector<size_t>& reportRows,
                                std::vector<std::string>* texts) {
  // The category and payee reports have no writer and answer false. A negative column is turned
  // away before the cast, which would make it a huge index.
  if (m_rowTexts == nullptr || column < 0) return false;
  *texts = m_rowTexts->DistinctTexts(m_rows, reportRows, (size_t)column);
  return true;
}

void CReportPanel::OnReportCommand(UINT id) {
  if (id == kExcludeCommand) ExcludeSelectedItems(true);
  if (id == kIncludeCommand) ExcludeSelectedItems(false);
}

bool CReportPanel::ShowTotalForSelected() {
  if (!IsNetIncome()) return false;
  CMainFrame* frame = GetFrame();
  std::vector<const ReportRow*> selected;
  for (CReportDisplayEntry* row : m_list.GetSelectedReportRows()) {
    if (row->m_nReportRow < m_rows.size()) selected.push_back(&m_rows[row->m_nReportRow]);
  }
  // True even though nothing is shown: false would make the list open its own totals box instead.
  if (frame == nullptr || selected.empty()) return true;
  SideTotals payments, deposits;
  SelectedNetIncomeTotals(selected, m_netLines, &payments, &deposits);
  ShowTotalsDialog(&m_list, frame, StringTableText(IDS_TYPE_ITEM_PAYMENT), StringTableText(IDS_TYPE_ITEM_DEPOSIT),
                   payments, deposits);
  return true;
}

void CReportPanel::LayoutControls() {
  if (!IsWindowValid() || !m_list.IsWindowValid()) return;
  // Drawing is off while the controls move, and each move asks for no repaint; the RedrawWindow at
  // the end then paints panel and children once.
  SetRedraw(FALSE);
  RECT paint;
  GetPaintRect(&paint);
  const bool accountRow = m_kind == kByAccountPayee;
  const bool memosRow = m_kind == kNetIncomeDetail;
  // The taller strip makes room for a third row of controls at 62, below those at 12 and 37.
  const int stripHeight = accountRow || memosRow ? 115 : 95;
  // The strip reaches 12 pixels past the paint area on both sides, hence 24 more in width.
  m_header.MoveWindow(paint.left - 12, paint.top, (paint.right - paint.left) + 24, stripHeight, FALSE);
  if (m_header.GetGroupCount() > 0) m_header.GetGroup(0)->m_nWidth = paint.right - paint.left;
  m_header.LayoutGroups();
  RECT group = {paint.left, paint.top, paint.right, paint.top + stripHeight};
  if (m_header.GetGroupCount() > 0) {
    // The group's rectangle is in the strip's coordinates, but the controls are children of the
    // panel, so it is mapped to the panel before they are placed.
    group = m_header.GetGroup(0)->m_rect;
    ::MapWindowPoints(m_header.m_hWnd, m_hWnd, (POINT*)&group, 2);
  }
  const int groupWidth = group.right - group.left;
  // The 96 is the 84 pixels left of the controls and 12 on the right. A group 600 wide gives
  // min(265, 504) = 265, one 300 wide gives 204.
  const int width = std::min(265, groupWidth - 96);
  const int x = group.left + 84;
  // The range field takes the room its dates need, where the strip has it.
  const int rangeWidth = std::min(std::max(width, m_range.GetWidthForText()), groupWidth - 96);
  m_range.MoveWindow(x, group.top + 12, rangeWidth, 20, FALSE);
  if (accountRow) {
    // For a drop-down box the height includes the opened list, so 200 does not cover the switch
    // placed below it.
    m_accounts.MoveWindow(x, group.top + 37, width, 200, FALSE);
    m_switch.MoveWindow(x, group.top + 62, std::min(265, groupWidth - 108), 20, FALSE);
  } else {
    m_switch.MoveWindow(x, group.top + 37, width, 20, FALSE);
    if (memosRow) m_memos.MoveWindow(x, group.top + 62, width, 20, FALSE);
  }
  // The controls are siblings of the strip and lie over it, so they are raised above it. Those not
  // created for this kind are passed over.
  for (CWnd* control : {(CWnd*)&m_range, (CWnd*)&m_switch, (CWnd*)&m_memos, (CWnd*)&m_accounts}) {
    if (control->IsWindowValid()) ::SetWindowPos(control->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  // A panel shorter than the strip gives the list a height of 0 and not a negative one.
  m_list.MoveWindow(paint.left, paint.top + stripHeight, paint.right - paint.left,
                    std::max(0L, paint.bottom - (paint.top + stripHeight)), FALSE);
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CReportPanel::OnSize(UINT, int, int) { LayoutControls(); }

// The drill-down dialogs use their panel's topic as well.
int CReportPanel::GetHelpTopic() const {
  switch (m_kind) {
    case kByCategory: return 1047;
    case kByPayee: return 1048;
    case kByAccountPayee: return 1049;
    case kNetIncomeSummary: return 1046;
    default: return 1045;
  }
}

void CReportPanel::OnHelpCommand() {
  CMainFrame* frame = GetFrame();
  if (frame != nullptr) frame->ShowHelp(GetHelpTopic());
  Invalidate();
}

// The controls are cut off first, so that a late change cannot start a computation over data being
// dropped. The rows then go before the transactions they show, and the base closes last.
void CReportPanel::OnClose() {
  m_range.m_pPanel = nullptr;
  m_switch.m_pPanel = nullptr;
  m_memos.m_pPanel = nullptr;
  if (m_list.IsWindowValid()) m_list.RemoveAllRows();
  m_rows.clear();
  m_rowTexts.reset();
  m_categoryLines.clear();
  m_payeeLines.clear();
  m_netLines.clear();
  m_loaded.Clear();
  CClientTaskPanelControlBase::OnClose();
}

// ---- the drill-down ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportDrillDownDialog, CLedgerineResizableDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Both payee reports share a template, as they share a stored position.
UINT DrillDownTemplate(CReportPanel::Kind kind) {
  switch (kind) {
    case CReportPanel::kByPayee:
    case CReportPanel::kByAccountPayee: return IDD_PAYEE_DRILLDOWN;
    case CReportPanel::kNetIncomeSummary: return IDD_NETINCOME_DRILLDOWN;
    default: return IDD_CATEGORY_DRILLDOWN;
  }
}

}  // namespace

// The initialisers already read the panel, so it may not be null. Whether the amount stands under
// Deposit or Payment is settled here for the life of the dialog.
CReportDrillDownDialog::CReportDrillDownDialog(CReportPanel* panel, int64_t line)
    : CLedgerineResizableDialog(panel, DrillDownTemplate(panel->GetKind())),
      m_pPanel(panel),
      m_nLine(line),
      m_list(DrillDownWidthsKey(panel->GetKind()),
             DrillDownColumns(panel->IsIncomeLine(line))) {
  m_pMainFrame = panel->GetFrame();
}

BOOL CReportDrillDownDialog::OnInitDialog() {
  const BOOL result = CLedgerineResizableDialog::OnInitDialog();
  ShowProgramIcon(this);
  const std::string title = m_pPanel->DrillDownTitle(m_nLine);
  if (!title.empty()) {
    SetWindowText(title.c_str());
    m_list.m_publishTitle = CKeelString(title.c_str());
    m_list.m_publishSubtitle = PeriodText(m_pPanel->GetFilter());
  }
  RECT window;
  GetWindowRect(&window);
  // The window still has the template's size here, which becomes the minimum. After
  // RestoreWindowPosition the stored size would be taken instead, and the user could no longer
  // shrink the dialog below it.
  SetMinTrackSize(window.right - window.left, window.bottom - window.top);
  m_list.SetMainFrame(m_pPanel->GetFrame());
  m_list.m_nHelpTopic = m_pPanel->GetHelpTopic();
  m_list.Create(this);
  RestoreWindowPosition();
  // Laid out after the position is restored and before the fill, so the columns are fitted to the
  // width the list really has.
  LayoutControls();
  int64_t total = 0;
  std::vector<const CTransactionFigures*> transactions = m_pPanel->DrillDown(m_nLine, &total);
  std::vector<int64_t> totals;
  // In this list each transaction counts as a line of its own, so the totals box can sum any
  // selection of them.
  for (const CTransactionFigures* t : transactions) totals.push_back(AmountToCents(t->Amount));
  // A net income line's drill-down totals its kind: the deposits of an income line, the
  // payments of an expense line; the expense reports' lines are all spending.
  const bool income = m_pPanel->IsIncomeLine(m_nLine);
  // m_lineSides stays empty, so each line goes to the default side: 0 is the Payment column, 1 the
  // Deposit column.
  m_list.m_nDefaultSide = income ? 1 : 0;
  UINT label = IDS_REPORT_TOTAL;
  uint32_t colour = kReportDefaultColour;
  if (m_pPanel->GetKind() == CReportPanel::kNetIncomeSummary) {
    label = income ? IDS_NET_INCOME_TOTAL_INCOME : IDS_NET_INCOME_TOTAL_EXPENSE;
    colour = income ? kNetIncomeBlue : kNetIncomeOrange;
  }
  // Sorted by date, with the Total row kept last.
  m_list.FillReport(DrillDownRows(transactions, total, m_pPanel->GetReportHost(),
                                 StringTableText(label).GetNarrowText(), colour), totals, true);
  m_list.SortByColumn(1, true);
  return result;
}

bool CReportDrillDownDialog::LayoutControls() {
  // A layout asked for before OnInitDialog has created the list finds no window and does nothing.
  if (!m_list.IsWindowValid()) return false;
  RECT area = *GetLayoutRect();
  // A strip as high as a horizontal scroll bar is left free below the list.
  const int grip = ::GetSystemMetrics(SM_CYHSCROLL);
  m_list.MoveWindow(area.left, area.top, area.right - area.left,
                    std::max(0L, (area.bottom - area.top) - grip), FALSE);
  Invalidate();
  return true;
}

bool CReportDrillDownDialog::SaveWindowPosition() {
  CMainFrame* frame = m_pPanel->GetFrame();
  // A minimised window reports a place off the screen, which must not replace the stored one.
  if (frame == nullptr || IsIconic()) return false;
  RECT r;
  GetWindowRect(&r);
  // The text is left, top, width and height, with a negative left or top raised to 0 and the size
  // kept. A window from -8,10 to 792,610 is stored as "0,10,800,600". Four 32-bit numbers and
  // their commas need 48 bytes at most, so 96 cannot cut the text.
  char text[96];
  snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", (long)std::max(0L, r.left), (long)std::max(0L, r.top),
           (long)(r.right - r.left), (long)(r.bottom - r.top));
  return frame->SetOptionString(CLedgerineConfiguration::kLastPositionSection,
                                DrillDownPositionKey(m_pPanel->GetKind()), CKeelString(text));
}

bool CReportDrillDownDialog::RestoreWindowPosition() {
  return RestoreDialogPlacement(m_pPanel->GetFrame(), this, DrillDownPositionKey(m_pPanel->GetKind()));
}

void CReportDrillDownDialog::OnHelp() {
  CMainFrame* frame = m_pPanel->GetFrame();
  if (frame != nullptr) frame->ShowHelp(m_pPanel->GetHelpTopic());
  Invalidate();
}

void CReportDrillDownDialog::OnClose() {
  // The position has to be read while the window still exists, so it is saved before OnCancel ends
  // the dialog.
  SaveWindowPosition();
  OnCancel();
}

// ---- registration ------------------------------------------------------------------------------

void RegisterReportPanels(CMainDisplay& display) {
  // Each lambda makes a new panel when it is called, so registering builds none by itself.
  display.GetPanelFactory().Register(4017, [] { return std::make_unique<CCategoryExpenseReportPanel>(); });
  display.GetPanelFactory().Register(4071, [] { return std::make_unique<CPayeeExpenseReportPanel>(); });
  display.GetPanelFactory().Register(4070, [] { return std::make_unique<CAccountPayeeExpenseReportPanel>(); });
  display.GetPanelFactory().Register(4066, [] { return std::make_unique<CNetIncomeReportPanel>(); });
  display.GetPanelFactory().Register(4065, [] { return std::make_unique<CNetIncomeDetailReportPanel>(); });
  display.GetPanelFactory().Register(4056, [] { return std::make_unique<CBudgetPanel>(); });
}
