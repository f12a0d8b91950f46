// The chart panels: a filter bar (date range, display interval, trend line, and per kind a
// payee, a category, an investment account, a set of them or a budget year) above one chart
// control of the chosen kind. Every change of a choice rebuilds the chart; the kinds remember
// their payee, category and account choices in the configuration and restore them once.
#pragma once

#include <cstdint>
#include <set>

#include "platform/framework/ComboBox.h"
#include "platform/kit/XTPChartControl.h"
#include "reports/AccountSelectionFilter.h"
#include "reports/ListsReportHost.h"
#include "reports/core/ChartKinds.h"
#include "shell/DateRangeControl.h"
#include "shell/MainDisplay.h"
#include "ui/StaticText.h"
#include "ui/ViewHeaderPanel.h"

class CChartPanel;

class CChartFilterDateRange : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) override;
  CChartPanel* m_pPanel = nullptr;
};

class CChartFilterRadioButton : public CRadioButton {
 public:
  void ToggleChecked() override;
  CChartPanel* m_pPanel = nullptr;
};

// The bar's field of investment accounts: a changed choice rebuilds the chart.
class CChartFilterAccountSelectionFilterControl : public CAccountSelectionFilterControl {
 public:
  bool OnAccountSelectionChanged() override;
  CChartPanel* m_pPanel = nullptr;
};

// The strip with the groups; its labels are drawn beside the controls the panel lays in them.
class CChartFilterControl : public CViewHeaderPanel {
 public:
  bool Render(bool present) override;
  uint32_t m_nFlags = 0;
};

// The chart control of one kind: the drawing control with the kind's data model and populator.
class CBaseChartControl : public CXTPChartControl {
 public:
  CBaseChartControl(int32_t kind, CReportHost* host)
      : m_nKind(kind), m_data(host), m_populator(&GetContent(), &m_data) {}
  int32_t GetKind() const { return m_nKind; }
  CChartDataManager* GetDataManager() { return &m_data; }
  CChartPopulator* GetPopulator() { return &m_populator; }
  static const UINT kHelpCommand = 9;

  CChartPanel* m_pPanel = nullptr;
  bool m_bRestored = false;
  int64_t m_nRememberedAccount = -1;

  // Opens the kind's help topic through the main frame, then redraws.
  void ShowHelp();

 protected:
  // A click on a legend entry draws its series highlighted.
  void OnLegendClicked(int32_t entry, CPoint point) override;
  // A click gives the chart the keyboard focus, without which F1 never reaches it.
  void OnLButtonDown(UINT flags, CPoint point);
  // F1 asks for help as the program's help key does: command 9 to the chart.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

  int32_t m_nKind;
  CChartDataManager m_data;
  CChartPopulator m_populator;
  DECLARE_MESSAGE_MAP()
};

class CChartPanel : public CClientTaskPanelControlBase {
 public:
  static const UINT kChartId = 560;
  static const UINT kFilterBarId = 225;
  static const UINT kAccountListId = 2073;
  static const UINT kCategoryListId = 2074;
  static const UINT kDateRangeId = 2075;
  static const UINT kIntervalListId = 2076;
  static const UINT kPayeeListId = 2077;
  static const UINT kTrendBoxId = 2078;
  static const UINT kYearListId = 2079;
  static const UINT kAccountSelectionId = 2151;
  static const UINT kUpdateChartCommand = 4018;

  explicit CChartPanel(int32_t kind);
  ~CChartPanel() override;

  bool Create(CWnd* parent) override;
  bool RefreshData() override;
  void UpdateView() override;
  void OnClose() override;

  // Reads the filter bar, restores the remembered choices on the first build, rebuilds and
  // stores the choices back; true when a point was drawn.
  bool RebuildChart();
  // "&Update Chart...": the rebuild, after which the command waits for the next change.
  void OnUpdateChart();
  bool IsUpdateAllowed() const { return m_bUpdateAllowed; }
  // A choice in the bar changed.
  void OnFilterChanged();

  int32_t GetKind() const { return m_nKind; }
  CBaseChartControl* GetChart() { return m_chart.get(); }
  CChartFilterControl* GetFilterBar() { return &m_bar; }
  CChartFilterDateRange* GetDateRange() { return &m_range; }
  CComboBox* GetIntervalList() { return &m_interval; }
  CComboBox* GetPayeeList() { return &m_payees; }
  CComboBox* GetCategoryList() { return &m_categories; }
  CComboBox* GetAccountList() { return &m_accounts; }
  CComboBox* GetYearList() { return &m_years; }
  CChartFilterAccountSelectionFilterControl* GetAccountSelection() { return &m_accountSet; }
  CChartFilterRadioButton* GetTrendBox() { return &m_trend; }

  int32_t GetSelectedInterval() const;
  bool SelectInterval(int32_t interval);
  int32_t GetSelectedYear() const;
  int64_t GetSelectedCategoryId() const;
  bool SelectCategoryById(int64_t id);
  CKeelString GetSelectedPayeeName() const;
  bool SelectPayeeById(int64_t id);
  int64_t GetSelectedAccountId() const;
  bool SelectAccountById(int64_t id);
  std::set<int64_t> GetSelectedAccounts() const;
  void SetSelectedAccounts(const std::set<int64_t>& ids);
  bool IsTrendLineChecked() const { return m_trend.IsWindowValid() && m_trend.IsChecked(); }

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnListChanged();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void FillLists();
  void LayoutChart();
  void RestoreChoices();
  void SaveChoices();

  int32_t m_nKind;
  bool m_bUpdateAllowed = false;
  bool m_bUpdatedOnce = false;
  bool m_bCreated = false;
  bool m_bFilling = false;
  std::unique_ptr<CListsReportHost> m_host;
  std::unique_ptr<CBaseChartControl> m_chart;
  CChartFilterControl m_bar;
  CChartFilterDateRange m_range;
  CComboBox m_interval;
  CChartFilterRadioButton m_trend;
  CComboBox m_payees;
  CComboBox m_categories;
  CComboBox m_accounts;
  CComboBox m_years;
  CChartFilterAccountSelectionFilterControl m_accountSet;
  DECLARE_MESSAGE_MAP()
};

// Registers the eighteen chart kinds with the main display under their task identifiers.
void RegisterChartPanels(CMainDisplay& display);
