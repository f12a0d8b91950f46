// The expense reports' panels: money spent over a date range by category, by payee, or by payee
// within one checking or credit account. Each loads the transactions once when it is created and
// recomputes from them when the range, the "Show Excluded Categories" switch or the account
// changes; a double click on a line lists the transactions behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/ComboBox.h"
#include "reports/ListsReportHost.h"
#include "reports/ReportDisplayControl.h"
#include "reports/core/ExpenseReport.h"
#include "shell/DateRangeControl.h"
#include "shell/LedgerineDialogs.h"
#include "shell/MainDisplay.h"
#include "ui/StaticText.h"
#include "ui/ViewHeaderPanel.h"

class CExpenseReportPanel;

// The filter strip: its group "Report Filters" with the labels of the controls laid in it.
class CExpenseReportHeader : public CViewHeaderPanel {
 public:
  bool Render(bool present) override;
  bool m_bAccountLabel = false;
};

class CExpenseReportDateRange : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) override;
  CExpenseReportPanel* m_pPanel = nullptr;
};

class CExpenseReportSwitch : public CRadioButton {
 public:
  void ToggleChecked() override;
  CExpenseReportPanel* m_pPanel = nullptr;
};

class CExpenseReportPanel : public CClientTaskPanelControlBase, public CReportListOwner {
 public:
  enum Kind { kByCategory, kByPayee, kByAccountPayee };
  static const UINT kHeaderId = 225;
  static const UINT kDateRangeId = 2203;
  static const UINT kSwitchId = 2118;
  static const UINT kAccountListId = 2117;

  explicit CExpenseReportPanel(Kind kind);
  ~CExpenseReportPanel() override;

  bool Create(CWnd* parent) override;
  void OnPaint() override;
  void OnClose() override;

  bool LoadTransactions();
  bool ComputeReport();
  bool SetDateRange(int64_t start, int64_t end, bool applies);
  void SetShowExcluded(bool show);
  // The account the account-payee report counts; -1 for none (then every account counts).
  int64_t GetSelectedAccountId() const { return m_filterAccountId; }
  bool SelectAccount(int64_t accountId);
  // Opens the transactions behind the first selected line; nothing for the Total row.
  void OpenDrillDown();
  void OnReportRowOpened() override { OpenDrillDown(); }

  Kind GetKind() const { return m_kind; }
  CReportDisplayControl* GetList() { return &m_list; }
  CExpenseReportDateRange* GetDateRange() { return &m_range; }
  CExpenseReportSwitch* GetSwitch() { return &m_switch; }
  CComboBox* GetAccountList() { return &m_accounts; }
  const ExpenseFilter& GetFilter() const { return m_filter; }
  const CReportTransactions& GetLoaded() const { return m_loaded; }
  CReportHost* GetReportHost() { return m_host.get(); }
  // The drill-down's window title for a line: "Transactions for <category or payee>".
  std::string DrillDownTitle(int64_t line);
  // The transactions behind a line and their total.
  std::vector<const CTransactionEntry*> DrillDown(int64_t line, int64_t* totalCents);

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnAccountChanged();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  bool FillAccountList();
  void UpdatePublishTitle();
  void LayoutControls();

  Kind m_kind;
  std::unique_ptr<CListsReportHost> m_host;
  CReportTransactions m_loaded;
  ExpenseFilter m_filter;
  int64_t m_filterAccountId = -1;
  std::vector<CategoryExpenseLine> m_categoryLines;
  std::vector<PayeeExpenseLine> m_payeeLines;
  CExpenseReportHeader m_header;
  CExpenseReportDateRange m_range;
  CExpenseReportSwitch m_switch;
  CComboBox m_accounts;
  CReportDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};

// The modal list of the transactions behind one line of an expense report.
class CExpenseDrillDownDialog : public CLedgerineResizableDialog {
 public:
  CExpenseDrillDownDialog(CExpenseReportPanel* panel, int64_t line);
  BOOL OnInitDialog() override;
  CReportDisplayControl* GetList() { return &m_list; }

  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  bool LayoutControls() override;

 protected:
  // The close box and Alt+F4 keep the position for the next opening; Esc does not.
  void OnClose();

  CExpenseReportPanel* m_pPanel;
  int64_t m_nLine;
  CReportDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};

// Registers the three expense reports with the main display under their task identifiers.
void RegisterReportPanels(CMainDisplay& display);
