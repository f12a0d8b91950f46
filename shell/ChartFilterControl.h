// CChartFilterControl: the strip at the top of a chart panel in which the user chooses what the
// chart covers: the date range, the display interval, whether a trend line is drawn, and, by the
// flags its owner sets before creating it, a payee, a category, an investment (or checking)
// account, a set of investment accounts or a budget year. The same bar with only its account
// group is the account chooser of the check layout editor.
//
// The bar is a caption strip; its controls are children of the owning panel (the strip itself
// lets the mouse through), registered with the groups they stand in, so that the strip shows,
// hides and repaints them with their group when it scrolls. A changed choice tells the bar,
// which lays out, redraws, and asks the owner to bring its view up to date. The owner passes
// the mouse over the strip on to it (its scroll arrows) and captures the mouse while an arrow
// is hot.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"
#include "shell/AccountSelectionFilter.h"
#include "shell/DateRangeControl.h"
#include "shell/LedgerineControls.h"

class CAccountEntry;
class CChartFilterControl;
class CClientTaskPanelControlBase;
class CMainFrame;

// The date range, the display interval and the investment-account set as given to the charts.
struct CLedgerineFilter {
  int64_t start = 0;
  int64_t end = 0;
  int32_t preset = 0;
  bool rangeApplies = false;
};

class CChartFilterDateRange : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) override;
  CChartFilterControl* m_pBar = nullptr;
};

class CChartFilterRadioButton : public CLedgerineRadioButton {
 public:
  void OnCheckChanged() override;
  CChartFilterControl* m_pBar = nullptr;
};

// A list of the bar: its selection change reaches the bar before its parent sees it.
class CChartFilterComboBox : public CLedgerineComboBox {
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  CChartFilterControl* m_pBar = nullptr;
};

class CChartFilterAccountSelectionFilterControl : public CAccountSelectionFilterControl {
 public:
  bool OnAccountSelectionChanged() override;
  CChartFilterControl* m_pBar = nullptr;
};

class CChartFilterControl : public CLedgerineHeaderPanel {
 public:
  static const UINT kAccountListId = 2073;
  static const UINT kCategoryListId = 2074;
  static const UINT kDateRangeId = 2075;
  static const UINT kIntervalListId = 2076;
  static const UINT kPayeeListId = 2077;
  static const UINT kTrendBoxId = 2078;
  static const UINT kYearListId = 2079;
  static const UINT kAccountSelectionId = 2151;
  static constexpr int kBarHeight = 125;

  CChartFilterControl();
  ~CChartFilterControl() override;

  // The owner is told of changes and lends its frame; set before Create.
  void SetOwner(CClientTaskPanelControlBase* owner) { m_pOwner = owner; }
  CClientTaskPanelControlBase* GetOwner() const { return m_pOwner; }
  CMainFrame* GetMainFrame() const;
  void SetCaptionText(const CKeelString& text) { m_caption = text; }

  // The groups of the set flags, every control (those of no set flag hidden and disabled), the
  // lists filled and the defaults chosen.
  bool Create(CWnd* parent, UINT id) override;
  // The stored date range, "Month", the trend line off, the first item of every shown list,
  // no investment account, the current year.
  void SetDefaults();

  // The bar across the top of the owner's paint rectangle (12 pixels wider on each side), its
  // groups and their controls; returns the bar's bottom in the owner's coordinates.
  virtual int LayoutControls();
  // The same within the owner's paint rectangle read before the owner stopped redrawing (a
  // window that does not redraw counts as hidden, and its toolbar then takes no room).
  int LayoutControlsIn(const RECT& paint);
  virtual bool OnFilterChanged();
  virtual bool RepaintBar();
  bool Render(bool present) override;
  void OnScrolled() override;
  void OnArrowHotChanged() override;

  // The owner's mouse over the strip: a click on an arrow scrolls, a move makes an arrow hot;
  // the owner holds the mouse while an arrow is hot and lets go when none is. True when the
  // point lay on the strip.
  bool OnOwnerLButtonDown(UINT flags, POINT ownerPoint);
  bool OnOwnerMouseMove(UINT flags, POINT ownerPoint);

  // The choices.
  int32_t GetSelectedInterval() const;
  // The program's choice of interval (a build narrowing it for a short span, a new account):
  // it replaces one the user picked.
  bool SelectInterval(int32_t interval);
  // Whether the user picked the interval in its list since the program last chose one and the
  // date range last changed: the charts then build with it as it is.
  bool IsIntervalPicked() const { return m_bIntervalPicked; }
  void SetIntervalPicked(bool picked) { m_bIntervalPicked = picked; }
  int32_t GetSelectedYear() const;
  // The chosen account's identifier; -1 for none.
  int64_t GetSelectedAccountId() const;
  // -1 chooses the first item.
  bool SelectAccountById(int64_t id);
  // -1 for the empty item or no choice.
  int64_t GetSelectedCategoryId() const;
  bool SelectCategoryById(int64_t id);
  CKeelString GetSelectedPayeeName() const;
  bool SelectPayeeById(int64_t id);
  bool IsTrendLineChecked() const;
  std::vector<int64_t> GetSelectedAccounts() const;
  void SetSelectedAccounts(const std::vector<int64_t>& ids);
  CLedgerineFilter FillFilter() const;
  bool IsChanged() const { return m_bChanged; }

  CChartFilterDateRange* GetDateRange() { return &m_range; }
  CComboBox* GetIntervalList() { return &m_interval; }
  CComboBox* GetPayeeList() { return &m_payees; }
  CComboBox* GetCategoryList() { return &m_categories; }
  CComboBox* GetAccountList() { return &m_accounts; }
  CComboBox* GetYearList() { return &m_years; }
  CChartFilterAccountSelectionFilterControl* GetAccountSelection() { return &m_accountSet; }
  CChartFilterRadioButton* GetTrendBox() { return &m_trend; }

  // What the bar shows; set by the owner before Create.
  bool m_bIntervalShown = true;
  bool m_bTrendBoxShown = true;
  bool m_bYearShown = false;
  bool m_bDateRangeShown = true;
  bool m_bPayeeShown = false;
  bool m_bPayeeCategoryShown = false;
  bool m_bReturnsCategoryShown = false;
  bool m_bAccountShown = false;
  bool m_bAccountAndReturnsCategoryShown = false;
  bool m_bAccountsAndReturnsCategoryShown = false;
  bool m_bAccountSelectionShown = false;
  bool m_bCheckingAccounts = false;
  bool m_bAccountAndCategoryShown = false;
  bool m_bAccountsAndCategoryShown = false;

 protected:
  virtual bool DrawLabels();
  bool ShowsAccountList() const;
  bool ShowsAccountSelection() const;
  bool ShowsCategoryList() const;
  bool ShowsFilters() const { return m_bDateRangeShown || m_bIntervalShown || m_bTrendBoxShown; }
  void FillLists();
  // Hides a control of no set flag and disables it; registers a shown one with its group.
  void Place(CWnd* control, bool shown, UINT group);
  void OnOwnerMouseLeft();

  CClientTaskPanelControlBase* m_pOwner = nullptr;
  CKeelString m_caption;
  CChartFilterDateRange m_range;
  CChartFilterComboBox m_interval;
  CChartFilterRadioButton m_trend;
  CChartFilterComboBox m_payees;
  CChartFilterComboBox m_categories;
  CChartFilterComboBox m_accounts;
  CChartFilterComboBox m_years;
  CChartFilterAccountSelectionFilterControl m_accountSet;
  bool m_bChanged = false;
  bool m_bIntervalPicked = false;
  bool m_bFilling = false;  // choices made by the bar itself are no user's change
  bool m_bMouseHeld = false;
};
