/*
 * Ties together a filter bar, a data model and the chart control that draws it, for the chart kind
 * given at construction. The kind number decides which controls the bar offers and which choices
 * are remembered between sessions. The update command, a changed choice and a legend click all
 * lead to OnUpdateChart, and RebuildChart then gathers the bar's choices, has BuildChartKind build
 * the chart and stores the choices. Stored choices are read back only once per chart control, in
 * its first rebuild. Chart, bar and interval listener hold links back to the panel, which have to
 * be cut before it goes away.
 */
#include "reports/ChartPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPImageManager.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/charts_resource.h"
#include "shell/MainFrame.h"

namespace {

// Kinds 5 and 7 work on one account, kinds 6 and 8 on a set of accounts. In each pair the lower
// number uses the stored return accounts and the higher one the balance accounts, so these tests
// must agree with the branches in RestoreChoices and SaveChoices.
bool IsIndividual(int32_t kind) { return kind == 5 || kind == 7; }
bool IsSelected(int32_t kind) { return kind == 6 || kind == 8; }

}  // namespace

BEGIN_MESSAGE_MAP(CChartEngine, CXTPChartControl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CChartEngine::OnLButtonDown(UINT flags, CPoint point) {
  // The chart drawn keeps its colours until it is next built.
  m_populator.SetHighlightedKey(-1);
  CXTPChartControl::OnLButtonDown(flags, point);
}

void CChartEngine::OnLegendClicked(int32_t entry, CPoint) {
  // A legend of one entry has nothing to pick out, and an entry of no series of the model (the
  // trend line) picks nothing: neither redraws.
  if (GetLayout().legendEntries.size() < 2 || m_pOwner == nullptr) return;
  // The entry is matched to a series by its text, and the result may be null.
  const CChartDataSeriesEntry* series = m_data.GetSeries(m_populator.FindSeriesForLegendEntry(GetLegendEntryText(entry)));
  if (series == nullptr) return;
  // The series is drawn in the highlight colour by this one rebuild.
  m_populator.SetHighlightedKey(series->Key);
  m_pOwner->OnUpdateChart();
  // -1 means no highlight. Without this reset, the next rebuild for another reason would still
  // draw the series highlighted.
  m_populator.SetHighlightedKey(-1);
}

BEGIN_MESSAGE_MAP(CBaseChartControl, CChartEngine)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_COMMAND(CBaseChartControl::kHelpCommand, ShowHelp)
END_MESSAGE_MAP()

void CBaseChartControl::OnLButtonDown(UINT flags, CPoint point) {
  // A child window gets key messages only while it has the focus, so F1 reaches OnKeyDown after a
  // click on the chart.
  SetFocus();
  CChartEngine::OnLButtonDown(flags, point);
}

void CBaseChartControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  Default();
  // Posted and not called, so the key message is finished before the help opens; the message map
  // leads the command to ShowHelp.
  if (key == VK_F1) PostMessage(WM_COMMAND, kHelpCommand, 0);
}

void CBaseChartControl::ShowHelp() {
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CMainFrame* frame = m_pOwner != nullptr ? m_pOwner->GetFrame() : nullptr;
  if (info != nullptr && frame != nullptr) frame->ShowHelp(info->helpTopic);
  Invalidate();
}

// ---- the panel ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBaseChart, CClientTaskPanelControlBase)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_KICKIDLE, OnKickIdleMessage)
ON_COMMAND(CBaseChart::kUpdateChartCommand, OnUpdateChart)
ON_UPDATE_COMMAND_UI(CBaseChart::kUpdateChartCommand, OnUpdateChartCommandUI)
END_MESSAGE_MAP()

CBaseChart::CBaseChart(int32_t kind) : m_nKind(kind) {}

// The bar and the chart are members and are destroyed after this body has run. Without an owner
// they cannot call into a panel that is already being taken down.
CBaseChart::~CBaseChart() {
  m_bar.SetOwner(nullptr);
  if (m_chart) m_chart->SetOwner(nullptr);
}

// Only changes flags from the bar's defaults and never puts them back; kinds 0 to 3 keep the
// defaults. Create calls it, through CreateChartControl, before the bar's own Create.
void CBaseChart::ConfigureFilterBar() {
  switch (m_nKind) {
    case 4: m_bar.m_bReturnsCategoryShown = true; break;
    case 5: m_bar.m_bAccountAndReturnsCategoryShown = true; break;
    case 6: m_bar.m_bAccountsAndReturnsCategoryShown = true; break;
    case 7: m_bar.m_bAccountAndCategoryShown = true; break;
    case 8: m_bar.m_bAccountsAndCategoryShown = true; break;
    case 9:
    case 10:
    case 11:
      m_bar.m_bPayeeShown = true;
      m_bar.m_bPayeeCategoryShown = true;
      break;
    // Like kinds 9 to 11, but without the trend box.
    case 12:
      m_bar.m_bPayeeShown = true;
      m_bar.m_bPayeeCategoryShown = true;
      m_bar.m_bTrendBoxShown = false;
      break;
    case 13:
    case 14:
    case 15:
      // The budget charts offer only their year.
      m_bar.m_bYearShown = true;
      m_bar.m_bDateRangeShown = false;
      m_bar.m_bIntervalShown = false;
      m_bar.m_bTrendBoxShown = false;
      break;
    default: break;
  }
}

// The base class has no chart of its own and answers false, which makes Create fail; CChartPanel
// overrides this to supply one.
bool CBaseChart::CreateChartControl() {
  DestroyChartControl();
  return false;
}

bool CBaseChart::DestroyChartControl() {
  if (!m_chart) return false;
  // The window is destroyed while the control object still exists, and the object is released
  // afterwards.
  if (m_chart->IsWindowValid()) m_chart->DestroyWindow();
  m_chart.reset();
  return true;
}

bool CChartPanel::CreateChartControl() {
  DestroyChartControl();
  CMainFrame* frame = GetFrame();
  if (GetChartKind(m_nKind) == nullptr || frame == nullptr) return false;
  // The host is made once and kept when the chart control is made anew. The control gets a plain
  // pointer to it, so the host has to outlive the chart.
  if (!m_host) m_host.reset(new CListsReportHost(&frame->GetLists(), frame->GetDatabase()));
  m_chart.reset(new CBaseChartControl(m_nKind, m_host.get()));
  m_chart->SetOwner(this);
  ConfigureFilterBar();
  return true;
}

bool CBaseChart::Create(CWnd* parent) {
  if (!CClientTaskPanelControlBase::Create(parent) || parent == nullptr) return false;
  // A kind outside the table leaves the panel without a chart.
  if (GetFrame() == nullptr || !CreateChartControl()) return false;
  CreateToolBar();
  // The size is only a start; LayoutChart below sets the real one.
  m_chart->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, kChartId);
  // The data model narrows the interval for short spans; the bar shows what it chose.
  m_chart->GetDataManager()->SetIntervalListener([this](int32_t interval) { m_bar.SelectInterval(interval); });
  m_bar.SetOwner(this);
  m_bar.Create(this, kFilterBarId);
  LayoutChart();
  // Set only after the bar and the chart exist: until then UpdateView returns at once, so changes
  // made while the controls are being created start no rebuild. Create itself draws no chart.
  m_bCreated = true;
  m_bUpdateAllowed = true;
  if (!m_bFilterBarShown) m_bar.ShowWindow(SW_HIDE);
  return true;
}

bool CBaseChart::CreateToolBar() {
  m_pCommandBars = CXTPCommandBars::CreateCommandBars();
  m_pCommandBars->SetSite(this);
  m_pCommandBars->GetCommandBarsOptions()->szIcons = CSize(20, 20);
  CreateImageListFromBitmap(IDB_CHART_TOOLBAR, &m_toolImages[0], 20);
  CreateImageListFromBitmap(IDB_CHART_TOOLBAR_HOT, &m_toolImages[1], 20);
  CreateImageListFromBitmap(IDB_CHART_TOOLBAR_DISABLED, &m_toolImages[2], 20);
  CXTPImageManager* images = m_pCommandBars->GetImageManager();
  images->SetIcons(IDR_CHART_TOOLBAR, &m_toolImages[0], CXTPImageManager::imageNormal);
  images->SetIcons(IDR_CHART_TOOLBAR, &m_toolImages[1], CXTPImageManager::imageHot);
  images->SetIcons(IDR_CHART_TOOLBAR, &m_toolImages[2], CXTPImageManager::imageDisabled);
  CKeelString title;
  title.LoadString(IDS_CHART_TOOLBAR);
  m_pToolBar = m_pCommandBars->Add(title.GetNarrowText(), 0);
  if (m_pToolBar == nullptr || !m_pToolBar->LoadToolBar(IDR_CHART_TOOLBAR)) return false;
  // "Update" shows its caption beside its picture.
  CXTPControls* controls = m_pToolBar->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) {
    SetCommandControlTextFromResource((uint32_t)controls->GetAt(i)->GetID(), controls->GetAt(i));
  }
  return true;
}

// Enabled after Create and while a changed choice is waiting to be drawn; OnUpdateChart closes it
// again.
void CBaseChart::OnUpdateChartCommandUI(CCmdUI* ui) { ui->Enable(m_bUpdateAllowed && m_chart != nullptr); }

LRESULT CBaseChart::OnKickIdleMessage(WPARAM, LPARAM) {
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
  return 0;
}

// Relies on RebuildChart having checked the frame, and on a CChartPanel chart being made only for
// a kind in the table, so neither pointer is tested here.
void CBaseChart::RestoreChoices() {
  CMainFrame* frame = GetFrame();
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CLedgerineConfiguration& config = frame->GetConfiguration();
  int64_t id = -1;
  if (IsIndividual(m_nKind)) {
    if (m_nKind == 5) config.LoadLastIndividualReturnAccount(&id);
    else config.LoadLastIndividualBalanceAccount(&id);
    // A stored account that no longer exists leaves the first one chosen.
    if (!m_bar.SelectAccountById(id)) m_bar.SelectAccountById(-1);
  }
  if (IsSelected(m_nKind)) {
    CKeelOptimizedMap stored;
    if (m_nKind == 6) config.LoadSelectedReturnAccounts(&stored);
    else config.LoadSelectedBalanceAccounts(&stored);
    std::vector<int64_t> ids;
    // The map's values are read as pointers to identifiers, the form in which SaveChoices adds
    // them. They are copied out before the map frees them.
    for (void* v = stored.GetFirst(); v != nullptr; v = stored.GetNext()) ids.push_back(*static_cast<int64_t*>(v));
    stored.EndIteration();
    stored.RemoveAndFreeAll();
    m_bar.SetSelectedAccounts(ids);
    m_bar.SelectInterval(kChartIntervalMonth);
  }
  if (info->payeeKey != nullptr) {
    // id may still hold the account loaded above. Resetting it keeps that number from being taken
    // for a payee when nothing is stored.
    id = -1;
    frame->LoadLastSelection(CKeelString(info->payeeKey), &id);
    m_bar.SelectPayeeById(id);
  }
  if (info->categoryKey != nullptr) {
    id = -1;
    frame->LoadLastSelection(CKeelString(info->categoryKey), &id);
    m_bar.SelectCategoryById(id);
  }
}

void CBaseChart::SaveChoices() {
  CMainFrame* frame = GetFrame();
  const ChartKindInfo* info = GetChartKind(m_nKind);
  CLedgerineConfiguration& config = frame->GetConfiguration();
  if (info->payeeKey != nullptr) {
    const CKeelString name = m_bar.GetSelectedPayeeName();
    CKeelString copy(name);
    // No payee chosen is stored as -1, the same value RestoreChoices starts from.
    frame->SaveLastSelection(CKeelString(info->payeeKey), copy.IsEmpty() ? -1 : frame->GetPayeeIdByName(name));
  }
  if (info->categoryKey != nullptr) frame->SaveLastSelection(CKeelString(info->categoryKey), m_bar.GetSelectedCategoryId());
  const int64_t account = m_bar.GetSelectedAccountId();
  // Having no account selected does not overwrite the last real one.
  if (m_nKind == 5 && account != -1) config.SaveLastIndividualReturnAccount(account);
  if (m_nKind == 7 && account != -1) config.SaveLastIndividualBalanceAccount(account);
  if (IsSelected(m_nKind)) {
    CKeelOptimizedMap set;
    // The identifier serves as both key and value; the copies made here are freed after saving.
    for (int64_t id : m_bar.GetSelectedAccounts()) set.AddCopy(id, &id);
    if (m_nKind == 6) config.SaveSelectedReturnAccounts(&set);
    else config.SaveSelectedBalanceAccounts(&set);
    set.RemoveAndFreeAll();
  }
}

// Carries over only the date range. Accounts, payee, category, interval, trend and year travel in
// ChartChoices instead.
bool CBaseChart::ApplyFilter() {
  if (!m_chart) return false;
  ChartFilter& filter = m_chart->GetDataManager()->Filter();
  const CLedgerineFilter chosen = m_bar.FillFilter();
  filter.start = chosen.start;
  filter.end = chosen.end;
  filter.preset = chosen.preset;
  filter.rangeOn = chosen.rangeApplies;
  return true;
}

bool CBaseChart::RebuildChart() {
  // Selecting accounts or intervals below changes the bar, and a change that came back through
  // UpdateView would start a second rebuild inside this one. The flag turns such a call away.
  if (!m_chart || GetFrame() == nullptr || m_bRebuilding) return false;
  m_bRebuilding = true;
  CChartDataManager* data = m_chart->GetDataManager();
  data->ResetFilter();
  ApplyFilter();
  // Must come before SaveChoices, which would otherwise replace the stored choices with the bar's
  // initial state. Later rebuilds take the bar as it stands.
  if (!m_chart->m_bRestored) RestoreChoices();
  ChartChoices choices;
  if (IsIndividual(m_nKind)) {
    // Another account starts again at months.
    const int64_t account = m_bar.GetSelectedAccountId();
    // Done before the interval is read below, so the reset counts for this drawing. Going from
    // account 3 to account 5 selects months; drawing account 5 again keeps the interval picked
    // since.
    if (account != m_chart->m_nRememberedAccount) m_bar.SelectInterval(kChartIntervalMonth);
    m_chart->m_nRememberedAccount = account;
    choices.account = m_host->GetAccount(account);
  }
  choices.interval = m_bar.GetSelectedInterval();
  choices.intervalPicked = m_bar.IsIntervalPicked();
  choices.trend = m_bar.IsTrendLineChecked();
  choices.payee = m_bar.GetSelectedPayeeName();
  choices.categoryId = m_bar.GetSelectedCategoryId();
  const std::vector<int64_t> accounts = m_bar.GetSelectedAccounts();
  choices.accounts = std::set<int64_t>(accounts.begin(), accounts.end());
  choices.year = m_bar.GetSelectedYear();
  HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  const bool drawn = BuildChartKind(m_nKind, choices, data, m_chart->GetPopulator());
  ::SetCursor(previous);
  SaveChoices();
  m_chart->m_bRestored = true;
  m_chart->Refresh();
  m_bRebuilding = false;
  // Reports what BuildChartKind answered. The choices are saved and the control refreshed even
  // when that is false.
  return drawn;
}

void CBaseChart::OnUpdateChart() {
  if (GetFrame() == nullptr || !m_chart) return;
  RebuildChart();
  m_bUpdateAllowed = false;
  m_bUpdatedOnce = true;
  if (m_pCommandBars != nullptr) m_pCommandBars->UpdateCommandBars();
}

bool CChartPanel::RefreshData() {
  OnUpdateChart();
  // Tells only that a chart control exists, not that the rebuild drew something.
  return m_chart != nullptr;
}

void CChartPanel::UpdateView() {
  if (!m_bCreated) return;
  // A choice changed: the command is open until the chart is drawn with it, which is at once.
  m_bUpdateAllowed = true;
  OnUpdateChart();
}

void CBaseChart::LayoutChart() {
  if (!IsWindowValid() || !m_chart || !m_chart->IsWindowValid()) return;
  // The toolbar takes its place first: the bar and the chart share what it leaves. Both before
  // redrawing is held off: a window that does not redraw counts as hidden, and the toolbar takes
  // no place in a hidden window.
  RepositionBars();
  RECT paint;
  GetPaintRect(&paint);
  m_nLaidOutTop = paint.top;
  SetRedraw(FALSE);
  // LayoutControlsIn returns the top edge left for the chart; with the bar hidden, the chart
  // starts directly below the toolbar.
  const int top = m_bFilterBarShown ? m_bar.LayoutControlsIn(paint) : paint.top;
  // The height cannot go below zero when the panel is shorter than its bars. No repaint is asked
  // for, since the whole window is invalidated below.
  m_chart->MoveWindow(paint.left, top, paint.right - paint.left, std::max(0L, paint.bottom - top), FALSE);
  SetRedraw(TRUE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
}

void CBaseChart::OnPaint() {
  CClientTaskPanelControlBase::OnPaint();
  // The toolbar gets its height from the frame's layout, which may come after the panel's own.
  RECT paint;
  GetPaintRect(&paint);
  // LayoutChart records the new top, so this settles after one extra layout and does not repeat
  // with each paint.
  if (paint.top != m_nLaidOutTop) LayoutChart();
}

void CBaseChart::OnSize(UINT, int, int) { LayoutChart(); }

// The strip lets the mouse through to the panel: its arrows get the clicks and moves over it.
void CBaseChart::OnLButtonDown(UINT flags, CPoint point) {
  if (m_bFilterBarShown) m_bar.OnOwnerLButtonDown(flags, point);
}

void CBaseChart::OnMouseMove(UINT flags, CPoint point) {
  if (m_bFilterBarShown) m_bar.OnOwnerMouseMove(flags, point);
}

void CBaseChart::OnClose() {
  m_bar.SetOwner(nullptr);
  if (m_chart) {
    // Without an owner, a late legend click or F1 on the chart finds no panel and does nothing.
    m_chart->SetOwner(nullptr);
    m_chart->GetDataManager()->SetIntervalListener(nullptr);
  }
  CClientTaskPanelControlBase::OnClose();
}

void RegisterChartPanels(CMainDisplay& display) {
  for (int32_t kind = 0; kind < kChartKindCount; ++kind) {
    // The result of GetChartKind is used without a test, so the table needs an entry for each
    // number below kChartKindCount. The lambda captures kind by value because the factory may run
    // it after the loop has ended.
    display.GetPanelFactory().Register(GetChartKind(kind)->command,
                                       [kind] { return std::make_unique<CChartPanel>(kind); });
  }
}
