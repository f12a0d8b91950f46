// The chart panels: a toolbar with "Update", a filter bar (date range, display interval, trend
// line, and per kind a payee, a category, an investment account, a set of them or a budget
// year) and one chart control of the chosen kind below them. Every change of a choice rebuilds
// the chart; the kinds remember their payee, category and account choices in the configuration
// and restore them once.
#pragma once

#include <cstdint>
#include <set>

#include "platform/framework/ImageList.h"
#include "platform/kit/XTPChartControl.h"
#include "reports/ListsReportHost.h"
#include "reports/core/ChartKinds.h"
#include "shell/ChartFilterControl.h"
#include "shell/MainDisplay.h"

class CBaseChart;

// The window that draws a chart: the kit's chart control with the chart's data model and the
// populator that turns the model into what the control draws. A click on a legend entry draws the
// series it names in the highlight colour, by one rebuild of the owning panel.
class CChartEngine : public CXTPChartControl {
 public:
  explicit CChartEngine(CReportHost* host) : m_data(host), m_populator(&GetContent(), &m_data) {}
  CChartDataManager* GetDataManager() { return &m_data; }
  CChartPopulator* GetPopulator() { return &m_populator; }
  // The panel whose rebuild a legend click runs; null once it closes.
  void SetOwner(CBaseChart* owner) { m_pOwner = owner; }
  CBaseChart* GetOwner() const { return m_pOwner; }

 protected:
  void OnLegendClicked(int32_t entry, CPoint point) override;
  // Any click ends the highlight of a legend click before it.
  void OnLButtonDown(UINT flags, CPoint point);

  CBaseChart* m_pOwner = nullptr;
  CChartDataManager m_data;
  CChartPopulator m_populator;
  DECLARE_MESSAGE_MAP()
};

// The chart control of one kind: the engine with the kind's help and the choices it remembers.
class CBaseChartControl : public CChartEngine {
 public:
  CBaseChartControl(int32_t kind, CReportHost* host) : CChartEngine(host), m_nKind(kind) {}
  int32_t GetKind() const { return m_nKind; }
  static const UINT kHelpCommand = 9;

  bool m_bRestored = false;
  int64_t m_nRememberedAccount = -1;

  // Opens the kind's help topic through the main frame, then redraws.
  void ShowHelp();

 protected:
  // A click gives the chart the keyboard focus, without which F1 never reaches it.
  void OnLButtonDown(UINT flags, CPoint point);
  // F1 asks for help as the program's help key does: command 9 to the chart.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

  int32_t m_nKind;
  DECLARE_MESSAGE_MAP()
};

// The panel of a chart: the toolbar with "Update", the filter bar and the chart control below it.
class CBaseChart : public CClientTaskPanelControlBase {
 public:
  static const UINT kChartId = 560;
  static const UINT kFilterBarId = 225;
  static const UINT kUpdateChartCommand = 4018;

  explicit CBaseChart(int32_t kind);
  ~CBaseChart() override;

  bool Create(CWnd* parent) override;
  void OnClose() override;
  // Lays the chart out again once the toolbar has its height.
  void OnPaint() override;

  // Makes the chart control of the panel's kind, its owner set; false for no control.
  virtual bool CreateChartControl();
  bool DestroyChartControl();
  // Reads the filter bar, restores the remembered choices on the first build, rebuilds and
  // stores the choices back; true when a point was drawn.
  bool RebuildChart();
  // "&Update Chart...": the rebuild, after which the command waits for the next change.
  void OnUpdateChart();
  bool IsUpdateAllowed() const { return m_bUpdateAllowed; }
  // A choice in the bar changed.
  void OnFilterChanged() { m_bar.OnFilterChanged(); }
  // False before Create hides the bar and gives its height to the chart.
  void SetFilterBarShown(bool shown) { m_bFilterBarShown = shown; }
  bool IsFilterBarShown() const { return m_bFilterBarShown; }

  int32_t GetKind() const { return m_nKind; }
  CBaseChartControl* GetChart() { return m_chart.get(); }
  CChartFilterControl* GetFilterBar() { return &m_bar; }
  CChartDataManager* GetDataManager() { return m_chart ? m_chart->GetDataManager() : nullptr; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnUpdateChartCommandUI(CCmdUI* ui);
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  bool CreateToolBar();
  // The kind's choice of the bar's groups, set before the bar is created.
  void ConfigureFilterBar();
  // Copies the bar's period into the data model's filter; false without a chart control.
  bool ApplyFilter();
  void LayoutChart();
  void RestoreChoices();
  void SaveChoices();

  int32_t m_nKind;
  bool m_bUpdateAllowed = false;
  bool m_bUpdatedOnce = false;
  bool m_bCreated = false;
  bool m_bFilterBarShown = true;
  bool m_bRebuilding = false;
  int m_nLaidOutTop = -1;  // the top of the area below the toolbar at the last layout
  std::unique_ptr<CListsReportHost> m_host;
  std::unique_ptr<CBaseChartControl> m_chart;
  CChartFilterControl m_bar;
  CImageList m_toolImages[3];
  DECLARE_MESSAGE_MAP()
};

// The panel that a chart task of the task tree opens: its kind's chart control, built again when
// the data changed and when its view is brought up to date.
class CChartPanel : public CBaseChart {
 public:
  explicit CChartPanel(int32_t kind) : CBaseChart(kind) {}
  bool CreateChartControl() override;
  bool RefreshData() override;
  void UpdateView() override;
};

// Registers the eighteen chart kinds with the main display under their task identifiers.
void RegisterChartPanels(CMainDisplay& display);
