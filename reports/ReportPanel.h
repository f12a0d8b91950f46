// The report panels: money spent over a date range by category, by payee, or by payee within one
// checking or credit account, and the net income summary and detail. Each loads the transactions
// once when it is created and recomputes from them when the range, the "Show Excluded
// Categories" switch, the account or the excluded items change; a double click on a line lists
// the transactions behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/ComboBox.h"
#include "reports/ListsReportHost.h"
#include "reports/ReportDisplayControl.h"
#include "reports/core/ExpenseReport.h"
#include "reports/core/NetIncomeReport.h"
#include "shell/DateRangeControl.h"
#include "shell/LedgerineControls.h"
#include "shell/LedgerineDialogs.h"
#include "shell/MainDisplay.h"
#include "ui/StaticText.h"
#include "ui/ViewHeaderPanel.h"

class CReportPanel;

// The filter strip: its group "Report Filters" with the labels of the controls laid in it.
class CReportFilterStrip : public CViewHeaderPanel {
 public:
  bool Render(bool present) override;
  bool m_bAccountLabel = false;
};

class CReportDateRange : public CDateRangeControl {
 public:
  bool OnDateRangeChanged(int64_t start, int64_t end, bool valid) override;
  CReportPanel* m_pPanel = nullptr;
};

// "Show Excluded Categories", or the detail's "Show Memos".
class CReportSwitch : public CLedgerineRadioButton {
 public:
  void OnCheckChanged() override;
  CReportPanel* m_pPanel = nullptr;
  bool m_bMemos = false;
};

class CReportPanel : public CClientTaskPanelControlBase, public CReportListOwner {
 public:
  enum Kind { kByCategory, kByPayee, kByAccountPayee, kNetIncomeSummary, kNetIncomeDetail };
  static const UINT kExcludeCommand = 4039;
  static const UINT kIncludeCommand = 4048;
  static const UINT kHeaderId = 225;
  static const UINT kDateRangeId = 2203;
  static const UINT kSwitchId = 2118;
  static const UINT kMemosSwitchId = 2119;
  static const UINT kAccountListId = 2117;

  explicit CReportPanel(Kind kind);
  ~CReportPanel() override;

  bool Create(CWnd* parent) override;
  void OnClose() override;

  bool LoadTransactions();
  bool ComputeReport();
  bool SetDateRange(int64_t start, int64_t end, bool applies);
  void SetShowExcluded(bool show);
  // The detail's memo column: shown or not, the report built again.
  void SetShowMemos(bool show);
  // The account the account-payee report counts; -1 for none (then every account counts).
  int64_t GetSelectedAccountId() const { return m_filterAccountId; }
  bool SelectAccount(int64_t accountId);
  // Opens the transactions behind the first selected line; nothing for the Total row.
  void OpenDrillDown();
  void OnReportRowOpened() override { OpenDrillDown(); }
  bool ShowTotalForSelected() override;
  void AddContextMenuItems(HMENU menu) override;
  void OnReportCommand(UINT id) override;
  const ReportRow* WritePendingRow(size_t reportRow) override;
  bool PendingTexts(int32_t column, const std::vector<size_t>& reportRows, std::vector<std::string>* texts) override;
  // Net income: whether a selected row of the report's own kind (category lines in the summary,
  // transactions in the detail) is included or excluded, and the change of their state.
  bool CanExcludeSelected(bool exclude);
  bool ExcludeSelectedItems(bool exclude);
  bool IsNetIncome() const { return m_kind == kNetIncomeSummary || m_kind == kNetIncomeDetail; }

  Kind GetKind() const { return m_kind; }
  // The help topic of the report, which its drill-down shares.
  int GetHelpTopic() const;
  CReportDisplayControl* GetList() { return &m_list; }
  CReportDateRange* GetDateRange() { return &m_range; }
  CReportSwitch* GetSwitch() { return &m_switch; }
  CReportSwitch* GetMemosSwitch() { return &m_memos; }
  CComboBox* GetAccountList() { return &m_accounts; }
  const ExpenseFilter& GetFilter() const { return m_filter; }
  const CReportTransactions& GetLoaded() const { return m_loaded; }
  CReportHost* GetReportHost() { return m_host.get(); }
  // The item an exclusion names for a row: a category (summary; -1 for "Uncategorized", which
  // is excluded like any category) or a transaction (detail). False for a row that names none.
  bool ExclusionId(const CReportDisplayEntry* row, int64_t* id) const;
  // The drill-down's window title for a line: "Transactions for <category or payee>".
  std::string DrillDownTitle(int64_t line);
  // The transactions behind a line and their total.
  std::vector<const CTransactionFigures*> DrillDown(int64_t line, int64_t* totalCents);
  // Whether the line's transactions are income (a net income line of that kind), else spending.
  bool IsIncomeLine(int64_t line) const;

 protected:
  void OnSize(UINT type, int cx, int cy);
  // Command 9: the help key, which the main frame passes on to the panel.
  void OnHelpCommand();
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
  NetIncomeOptions m_netOptions;
  std::vector<NetIncomeLine> m_netLines;
  uint32_t m_nComputations = 0;
  std::vector<ReportRow> m_rows;
  // Writes the detail's transaction rows when the list first shows them.
  std::unique_ptr<CNetIncomeRowTexts> m_rowTexts;
  CReportFilterStrip m_header;
  CReportDateRange m_range;
  CReportSwitch m_switch;
  CReportSwitch m_memos;  // the detail's only
  CComboBox m_accounts;
  CReportDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};

// The modal list of the transactions behind one line of an expense report.
class CReportDrillDownDialog : public CLedgerineResizableDialog {
 public:
  CReportDrillDownDialog(CReportPanel* panel, int64_t line);
  BOOL OnInitDialog() override;
  CReportDisplayControl* GetList() { return &m_list; }

  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  bool LayoutControls() override;
  void OnHelp() override;

 protected:
  // The close box and Alt+F4 keep the position for the next opening; Esc does not.
  void OnClose();

  CReportPanel* m_pPanel;
  int64_t m_nLine;
  CReportDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};

// The drill-downs by their reports: one dialog class with the report's kind.
class CCategoryDrillDownReportDialog : public CReportDrillDownDialog {
 public:
  using CReportDrillDownDialog::CReportDrillDownDialog;
};
class CPayeeDrillDownReportDialog : public CReportDrillDownDialog {
 public:
  using CReportDrillDownDialog::CReportDrillDownDialog;
};
class CAccountPayeeDrillDownReportDialog : public CReportDrillDownDialog {
 public:
  using CReportDrillDownDialog::CReportDrillDownDialog;
};
class CNetIncomeDrillDownReportDialog : public CReportDrillDownDialog {
 public:
  using CReportDrillDownDialog::CReportDrillDownDialog;
};

// The reports by their tasks: one panel class with the report's kind.
class CCategoryExpenseReportPanel : public CReportPanel {
 public:
  CCategoryExpenseReportPanel() : CReportPanel(kByCategory) {}
};
class CPayeeExpenseReportPanel : public CReportPanel {
 public:
  CPayeeExpenseReportPanel() : CReportPanel(kByPayee) {}
};
class CAccountPayeeExpenseReportPanel : public CReportPanel {
 public:
  CAccountPayeeExpenseReportPanel() : CReportPanel(kByAccountPayee) {}
};
class CNetIncomeReportPanel : public CReportPanel {
 public:
  CNetIncomeReportPanel() : CReportPanel(kNetIncomeSummary) {}
};
class CNetIncomeDetailReportPanel : public CReportPanel {
 public:
  CNetIncomeDetailReportPanel() : CReportPanel(kNetIncomeDetail) {}
};

// Registers the expense and net income reports with the main display under their task identifiers.
void RegisterReportPanels(CMainDisplay& display);
