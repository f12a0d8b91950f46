#include "reports/ChartPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "resources/charts_resource.h"
#include "shell/MainFrame.h"

namespace {

const char* const kIntervals[] = {"Day", "Week", "Month", "Year"};
const int kBarHeight = 125;

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

UINT SecondGroup(uint32_t flags) {
  if (flags & kChartFilterYear) return IDS_CHART_GROUP_BUDGET_YEAR;
  if (flags & kChartFilterPayee) return IDS_CHART_GROUP_PAYEE_CATEGORY;
  return 0;
}

// The category balances and the returns kinds name their groups after their controls.
UINT KindGroup(int32_t kind) {
  switch (kind) {
    case 4: return IDS_CHART_GROUP_RETURNS_CATEGORY;
    case 5:
    case 6: return IDS_CHART_GROUP_ACCOUNT_RETURNS;
    case 7: return IDS_CHART_GROUP_ACCOUNT_CATEGORY;
    case 8: return IDS_CHART_GROUP_ACCOUNTS_CATEGORY;
    default: return SecondGroup(GetChartKind(kind)->filter);
  }
}

bool IsIndividual(int32_t kind) { return kind == 5 || kind == 7; }
bool IsSelected(int32_t kind) { return kind == 6 || kind == 8; }

}  // namespace

// ---- the bar's parts ---------------------------------------------------------------------------

bool CChartFilterDateRange::OnDateRangeChanged(int64_t, int64_t, bool) {
  if (m_pPanel != nullptr) m_pPanel->OnFilterChanged();
  return m_pPanel != nullptr;
}

void CChartFilterRadioButton::ToggleChecked() {
  CRadioButton::ToggleChecked();
  if (m_pPanel != nullptr) m_pPanel->OnFilterChanged();
}

bool CChartFilterControl::Render(bool present) {
  if (!CViewHeaderPanel::Render(false)) return false;
  const COLORREF black = RGB(0, 0, 0);
  for (int i = 0; i < GetGroupCount(); ++i) {
    const CViewHeaderPanelGroup* group = GetGroup(i);
    const int x = group->m_rect.left + 12, top = group->m_rect.top + 15, second = group->m_rect.top + 40;
    switch (group->m_nId) {
      case IDS_CHART_FILTERS:
        if (m_nFlags & kChartFilterDateRange) DrawText(CKeelString("Date Range:"), top, x, black);
        if (m_nFlags & kChartFilterInterval) DrawText(CKeelString("Display Interval:"), second, x, black);
        break;
      case IDS_CHART_GROUP_BUDGET_YEAR: DrawText(CKeelString("Year:"), top, x, black); break;
      case IDS_CHART_GROUP_PAYEE_CATEGORY:
        DrawText(CKeelString("Payee:"), top, x, black);
        DrawText(CKeelString("Category:"), second, x, black);
        break;
      case IDS_CHART_GROUP_RETURNS_CATEGORY: DrawText(CKeelString("Category:"), top, x, black); break;
      default:
        DrawText(CKeelString("Account:"), top, x, black);
        DrawText(CKeelString("Category:"), second, x, black);
        break;
    }
  }
  return present ? PresentSurface() : true;
}

BEGIN_MESSAGE_MAP(CBaseChartControl, CXTPChartControl)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_COMMAND(CBaseChartControl::kHelpCommand, ShowHelp)
END_MESSAGE_MAP()

void CBaseChartControl::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CXTPChartControl::OnLButtonDown(flags, point);
}

void CBaseChartControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  Default();
  if (key == VK_F1) PostMessage(WM_COMMAND, kHelpCommand, 0);
}

void CBaseChartControl::ShowHelp() {
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CMainFrame* frame = m_pPanel != nullptr ? m_pPanel->GetFrame() : nullptr;
  if (info != nullptr && frame != nullptr) frame->ShowHelp(info->helpTopic);
  Invalidate();
}

void CBaseChartControl::OnLegendClicked(int32_t entry, CPoint) {
  const int64_t key = m_populator.FindSeriesForLegendEntry(GetLegendEntryText(entry));
  m_populator.SetHighlightedKey(key == m_populator.GetHighlightedKey() ? -1 : key);
  if (m_pPanel != nullptr) m_pPanel->OnUpdateChart();
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CChartPanel, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_CONTROL(CBN_SELCHANGE, CChartPanel::kIntervalListId, OnListChanged)
ON_CONTROL(CBN_SELCHANGE, CChartPanel::kPayeeListId, OnListChanged)
ON_CONTROL(CBN_SELCHANGE, CChartPanel::kCategoryListId, OnListChanged)
ON_CONTROL(CBN_SELCHANGE, CChartPanel::kAccountListId, OnListChanged)
ON_CONTROL(CBN_SELCHANGE, CChartPanel::kYearListId, OnListChanged)
ON_CONTROL(LBN_SELCHANGE, CChartPanel::kAccountSelectionId, OnListChanged)
ON_COMMAND(CChartPanel::kUpdateChartCommand, OnUpdateChart)
END_MESSAGE_MAP()

CChartPanel::CChartPanel(int32_t kind) : m_nKind(kind) {}

CChartPanel::~CChartPanel() {
  m_range.m_pPanel = nullptr;
  m_trend.m_pPanel = nullptr;
  m_accountSet.m_pPanel = nullptr;
  if (m_chart) m_chart->m_pPanel = nullptr;
}

bool CChartPanel::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CMainFrame* frame = GetFrame();
  if (info == nullptr || frame == nullptr) return false;
  m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  const uint32_t flags = info->filter;
  m_chart.reset(new CBaseChartControl(m_nKind, m_host.get()));
  m_chart->m_pPanel = this;
  m_chart->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, kChartId);
  // The data model narrows the interval for short spans; the bar shows what it chose.
  m_chart->GetDataManager()->SetIntervalListener([this](int32_t interval) {
    m_bFilling = true;
    SelectInterval(interval);
    m_bFilling = false;
  });

  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  m_bar.m_nFlags = flags;
  m_bar.Create(this, kFilterBarId);
  if (flags & (kChartFilterDateRange | kChartFilterInterval)) m_bar.AddGroup(IDS_CHART_FILTERS, 400);
  const UINT second = KindGroup(m_nKind);
  if (second != 0) m_bar.AddGroup(second, second == IDS_CHART_GROUP_BUDGET_YEAR ? 280 : 400);
  auto combo = [&](CComboBox* box, UINT id, bool shown, DWORD sort) {
    box->Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | sort | (shown ? WS_VISIBLE : 0),
                CRect(0, 0, 100, 300), this, id);
    if (font != nullptr) box->SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    box->EnableWindow(shown);
  };
  m_range.m_pMainFrame = frame;
  m_range.CreateControl(this, kDateRangeId);
  m_range.SetDefaultSize();
  if (!(flags & kChartFilterDateRange)) m_range.ShowWindow(SW_HIDE);
  combo(&m_interval, kIntervalListId, flags & kChartFilterInterval, 0);
  m_trend.Create(this, kTrendBoxId);
  m_trend.SetText("Show Trend Line");
  if (!(flags & kChartFilterTrend)) m_trend.ShowWindow(SW_HIDE);
  combo(&m_payees, kPayeeListId, flags & kChartFilterPayee, CBS_SORT);
  combo(&m_categories, kCategoryListId, flags & kChartFilterCategory, CBS_SORT);
  combo(&m_accounts, kAccountListId, flags & kChartFilterAccount, CBS_SORT);
  combo(&m_years, kYearListId, flags & kChartFilterYear, 0);
  m_accountSet.m_pMainFrame = frame;
  m_accountSet.CreateControl(this, kAccountSelectionId);
  if (font != nullptr) m_accountSet.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
  if (!(flags & kChartFilterAccounts)) m_accountSet.ShowWindow(SW_HIDE);
  FillLists();
  m_range.LoadDateRange();
  m_range.m_pPanel = this;
  m_trend.m_pPanel = this;
  m_accountSet.m_pPanel = this;
  LayoutChart();
  m_bCreated = true;
  m_bUpdateAllowed = true;
  return true;
}

void CChartPanel::FillLists() {
  m_bFilling = true;
  for (const char* text : kIntervals) m_interval.AddString(text);
  m_interval.SetCurSel(kChartIntervalMonth);
  const uint32_t flags = GetChartKind(m_nKind)->filter;
  if (flags & kChartFilterPayee) {
    m_payees.AddString("");
    // The payees that transactions name (the list sorts them): their identifiers alone are read.
    CKeelOptimizedMap ids;
    m_host->GetDatabase()->CollectTransactionPayeeIds(&ids);
    std::set<std::string> seen;
    for (void* v = ids.GetFirst(); v != nullptr; v = ids.GetNext()) {
      const std::string name = Narrow(m_host->GetPayeeHost()->GetPayeeName(*static_cast<int64_t*>(v)));
      if (!name.empty() && seen.insert(name).second) m_payees.AddString(name.c_str());
    }
    ids.EndIteration();
    ids.RemoveAndFreeAll();
    m_payees.SetCurSel(0);
  }
  if (flags & kChartFilterCategory) {
    m_categories.AddString("");
    CKeelOptimizedMap& all = GetFrame()->GetLists().GetCategories();
    for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) {
      const CCategoryEntry* c = static_cast<const CCategoryEntry*>(v);
      const int index = m_categories.AddString(Narrow(c->Name).c_str());
      if (index >= 0) m_categories.SetItemData(index, (DWORD_PTR)c->ID);
    }
    all.EndIteration();
    m_categories.SetCurSel(0);
  }
  for (const CAccountEntry* a : m_host->GetAccounts()) {
    if (!a->Active || a->AccountType != CAccountEntry::kInvestment) continue;
    if (flags & kChartFilterAccount) {
      const int index = m_accounts.AddString(Narrow(a->Name).c_str());
      if (index >= 0) m_accounts.SetItemData(index, (DWORD_PTR)a->ID);
    }
  }
  if (m_accounts.GetCount() > 0) m_accounts.SetCurSel(0);
  const int year = GetLocalYear(GetCurrentFileTime());
  for (int i = 0; i < 20; ++i) m_years.AddString(std::to_string(year - i).c_str());
  m_years.SetCurSel(0);
  m_bFilling = false;
}

int32_t CChartPanel::GetSelectedInterval() const {
  const int index = m_interval.GetCurSel();
  const std::string text = index >= 0 ? m_interval.GetLBText(index) : std::string();
  for (int32_t i = 0; i < 3; ++i) {
    if (_stricmp(text.c_str(), kIntervals[i]) == 0) return i;
  }
  return kChartIntervalYear;
}

bool CChartPanel::SelectInterval(int32_t interval) {
  if (interval < 0 || interval > 3) return false;
  m_interval.SetCurSel(interval);
  return true;
}

int32_t CChartPanel::GetSelectedYear() const {
  const int index = m_years.GetCurSel();
  long year = 0;
  if (index < 0 || std::sscanf(m_years.GetLBText(index).c_str(), "%ld", &year) != 1) {
    return GetLocalYear(GetCurrentFileTime());
  }
  return (int32_t)year;
}

int64_t CChartPanel::GetSelectedCategoryId() const {
  const int index = m_categories.GetCurSel();
  if (index < 0 || m_categories.GetLBText(index).empty()) return -1;
  return (int64_t)m_categories.GetItemData(index);
}

bool CChartPanel::SelectCategoryById(int64_t id) {
  for (int i = 1; id != -1 && i < m_categories.GetCount(); ++i) {
    if ((int64_t)m_categories.GetItemData(i) == id) return m_categories.SetCurSel(i) >= 0;
  }
  // A category that no longer exists chooses the empty item.
  m_categories.SetCurSel(0);
  return id == -1;
}

CKeelString CChartPanel::GetSelectedPayeeName() const {
  const int index = m_payees.GetCurSel();
  return CKeelString(index >= 0 ? m_payees.GetLBText(index).c_str() : "");
}

bool CChartPanel::SelectPayeeById(int64_t id) {
  if (id == -1) return m_payees.SetCurSel(0) >= 0;
  CMainFrame* frame = GetFrame();
  for (int i = 1; frame != nullptr && i < m_payees.GetCount(); ++i) {
    const std::string name = m_payees.GetLBText(i);
    if (name.empty()) break;
    if (frame->GetPayeeIdByName(CKeelString(name.c_str())) == id) return m_payees.SetCurSel(i) >= 0;
  }
  return false;
}

int64_t CChartPanel::GetSelectedAccountId() const {
  const int index = m_accounts.GetCurSel();
  return index >= 0 ? (int64_t)m_accounts.GetItemData(index) : -1;
}

bool CChartPanel::SelectAccountById(int64_t id) {
  for (int i = 0; i < m_accounts.GetCount(); ++i) {
    if (id == -1 || (int64_t)m_accounts.GetItemData(i) == id) return m_accounts.SetCurSel(i) >= 0;
  }
  return false;
}

std::set<int64_t> CChartPanel::GetSelectedAccounts() const {
  const std::vector<int64_t>& chosen = m_accountSet.GetSelection();
  return std::set<int64_t>(chosen.begin(), chosen.end());
}

void CChartPanel::SetSelectedAccounts(const std::set<int64_t>& ids) {
  m_accountSet.SetSelection(std::vector<int64_t>(ids.begin(), ids.end()));
}

bool CChartFilterAccountSelectionFilterControl::OnAccountSelectionChanged() {
  if (m_pPanel != nullptr) m_pPanel->OnFilterChanged();
  return m_pPanel != nullptr;
}

void CChartPanel::RestoreChoices() {
  CMainFrame* frame = GetFrame();
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CLedgerineConfiguration& config = frame->GetConfiguration();
  int64_t id = -1;
  if (m_nKind == 5 || m_nKind == 7) {
    id = -1;
    if (m_nKind == 5) config.LoadLastIndividualReturnAccount(&id);
    else config.LoadLastIndividualBalanceAccount(&id);
    if (!SelectAccountById(id)) SelectAccountById(-1);
  }
  if (IsSelected(m_nKind)) {
    CKeelOptimizedMap stored;
    if (m_nKind == 6) config.LoadSelectedReturnAccounts(&stored);
    else config.LoadSelectedBalanceAccounts(&stored);
    std::set<int64_t> ids;
    for (void* v = stored.GetFirst(); v != nullptr; v = stored.GetNext()) ids.insert(*static_cast<int64_t*>(v));
    stored.EndIteration();
    stored.RemoveAndFreeAll();
    SetSelectedAccounts(ids);
    SelectInterval(kChartIntervalMonth);
  }
  if (info->payeeKey != nullptr) {
    id = -1;
    frame->LoadLastSelection(CKeelString(info->payeeKey), &id);
    SelectPayeeById(id);
  }
  if (info->categoryKey != nullptr) {
    id = -1;
    frame->LoadLastSelection(CKeelString(info->categoryKey), &id);
    SelectCategoryById(id);
  }
}

void CChartPanel::SaveChoices() {
  CMainFrame* frame = GetFrame();
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CLedgerineConfiguration& config = frame->GetConfiguration();
  if (info->payeeKey != nullptr) {
    const CKeelString name = GetSelectedPayeeName();
    CKeelString copy(name);
    frame->SaveLastSelection(CKeelString(info->payeeKey), copy.IsEmpty() ? -1 : frame->GetPayeeIdByName(name));
  }
  if (info->categoryKey != nullptr) frame->SaveLastSelection(CKeelString(info->categoryKey), GetSelectedCategoryId());
  const int64_t account = GetSelectedAccountId();
  if (m_nKind == 5 && account != -1) config.SaveLastIndividualReturnAccount(account);
  if (m_nKind == 7 && account != -1) config.SaveLastIndividualBalanceAccount(account);
  if (IsSelected(m_nKind)) {
    CKeelOptimizedMap set;
    for (int64_t id : GetSelectedAccounts()) set.AddCopy(id, &id);
    if (m_nKind == 6) config.SaveSelectedReturnAccounts(&set);
    else config.SaveSelectedBalanceAccounts(&set);
    set.RemoveAndFreeAll();
  }
}

bool CChartPanel::RebuildChart() {
  if (!m_chart || GetFrame() == nullptr) return false;
  CChartDataManager* data = m_chart->GetDataManager();
  data->ResetFilter();
  ChartFilter& filter = data->Filter();
  const SDateRange& range = m_range.GetRange();
  filter.start = range.start;
  filter.end = range.end;
  filter.preset = range.preset;
  filter.rangeOn = range.valid;
  m_bFilling = true;
  if (!m_chart->m_bRestored) RestoreChoices();
  ChartChoices choices;
  if (IsIndividual(m_nKind)) {
    // Another account starts again at months.
    const int64_t account = GetSelectedAccountId();
    if (account != m_chart->m_nRememberedAccount) SelectInterval(kChartIntervalMonth);
    m_chart->m_nRememberedAccount = account;
    choices.account = m_host->GetAccount(account);
  }
  choices.interval = GetSelectedInterval();
  choices.trend = IsTrendLineChecked();
  choices.payee = GetSelectedPayeeName();
  choices.categoryId = GetSelectedCategoryId();
  choices.accounts = GetSelectedAccounts();
  choices.year = GetSelectedYear();
  ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  const bool drawn = BuildChartKind(m_nKind, choices, data, m_chart->GetPopulator());
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_bFilling = false;
  SaveChoices();
  m_chart->m_bRestored = true;
  m_chart->Refresh();
  return drawn;
}

void CChartPanel::OnUpdateChart() {
  if (GetFrame() == nullptr || !m_chart) return;
  RebuildChart();
  m_bUpdateAllowed = false;
  m_bUpdatedOnce = true;
}

bool CChartPanel::RefreshData() {
  OnUpdateChart();
  return m_chart != nullptr;
}

void CChartPanel::UpdateView() {
  if (m_bCreated) OnUpdateChart();
}

void CChartPanel::OnFilterChanged() {
  if (m_bFilling) return;
  m_bUpdateAllowed = true;
  m_bar.Render(true);
  UpdateView();
}

void CChartPanel::OnListChanged() { OnFilterChanged(); }

void CChartPanel::LayoutChart() {
  if (!IsWindowValid() || !m_chart || !m_chart->IsWindowValid()) return;
  SetRedraw(FALSE);
  RECT paint;
  GetPaintRect(&paint);
  m_bar.MoveWindow(paint.left - 12, paint.top, (paint.right - paint.left) + 24, kBarHeight, FALSE);
  m_bar.LayoutGroups();
  for (int i = 0; i < m_bar.GetGroupCount(); ++i) {
    const CViewHeaderPanelGroup* g = m_bar.GetGroup(i);
    RECT r = g->m_rect;
    ::MapWindowPoints(m_bar.m_hWnd, m_hWnd, (POINT*)&r, 2);
    const bool filters = g->m_nId == IDS_CHART_FILTERS;
    const int label = filters ? 90 : (g->m_nId == IDS_CHART_GROUP_BUDGET_YEAR ? 50 : 60);
    const int x = r.left + 12 + label, width = std::max(40, (int)(r.right - r.left) - label - 24);
    const int top = r.top + 12, second = r.top + 37, third = r.top + 64;
    if (filters) {
      m_range.MoveWindow(x, top, width, 20, FALSE);
      m_interval.MoveWindow(x, second, width, 200, FALSE);
      m_trend.MoveWindow(x, third, width, 20, FALSE);
    } else if (g->m_nId == IDS_CHART_GROUP_BUDGET_YEAR) {
      m_years.MoveWindow(x, top, width, 200, FALSE);
    } else if (g->m_nId == IDS_CHART_GROUP_PAYEE_CATEGORY) {
      m_payees.MoveWindow(x, top, width, 200, FALSE);
      m_categories.MoveWindow(x, second, width, 200, FALSE);
    } else if (g->m_nId == IDS_CHART_GROUP_RETURNS_CATEGORY) {
      m_categories.MoveWindow(x, top, width, 200, FALSE);
    } else {
      m_accounts.MoveWindow(x, top, width, 200, FALSE);
      m_accountSet.MoveWindow(x, top, width, 20, FALSE);
      m_categories.MoveWindow(x, second + 4, width, 200, FALSE);
    }
  }
  for (CWnd* c : {(CWnd*)&m_range, (CWnd*)&m_interval, (CWnd*)&m_trend, (CWnd*)&m_payees, (CWnd*)&m_categories,
                  (CWnd*)&m_accounts, (CWnd*)&m_years, (CWnd*)&m_accountSet}) {
    if (c->IsWindowValid()) ::SetWindowPos(c->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  m_chart->MoveWindow(paint.left, paint.top + kBarHeight, paint.right - paint.left,
                      std::max(0L, paint.bottom - (paint.top + kBarHeight)), FALSE);
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CChartPanel::OnSize(UINT, int, int) { LayoutChart(); }

void CChartPanel::OnClose() {
  m_range.m_pPanel = nullptr;
  m_trend.m_pPanel = nullptr;
  m_accountSet.m_pPanel = nullptr;
  if (m_chart) {
    m_chart->m_pPanel = nullptr;
    m_chart->GetDataManager()->SetIntervalListener(nullptr);
  }
  CClientTaskPanelControlBase::OnClose();
}

void RegisterChartPanels(CMainDisplay& display) {
  for (int32_t kind = 0; kind < kChartKindCount; ++kind) {
    display.GetPanelFactory().Register(GetChartKind(kind)->command,
                                       [kind] { return std::make_unique<CChartPanel>(kind); });
  }
}
