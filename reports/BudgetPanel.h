// CBudgetPanel: "Manage Budget". The budget items grouped into income and expenses, each with
// the monthly average that the last twelve months of transactions give, the totals of each kind
// and the monthly and yearly savings or loss; Create Budget writes a whole budget from the
// transactions, Update Budget (for all or the selected items) sets items to their averages,
// Delete removes the selected items. The panel reads the frame's budget items by identifier
// after every reload; it keeps no pointer into the frame's list between commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/ListsReportHost.h"
#include "reports/ReportDisplayControl.h"
#include "reports/core/BudgetManagement.h"
#include "shell/MainDisplay.h"

class CBudgetPanel : public CClientTaskPanelControlBase, public CReportListOwner {
 public:
  static const UINT kCreateCommand = 4021;
  static const UINT kUpdateCommand = 4104;
  static const UINT kUpdateSelectedCommand = 4105;
  static const UINT kDeleteCommand = 4027;
  static const UINT kAddCommand = 4001;
  static const UINT kEditCommand = 4033;
  static const int kHelpTopic = 1066;

  CBudgetPanel();
  ~CBudgetPanel() override;

  bool Create(CWnd* parent) override;
  void OnClose() override;

  bool LoadBudgetTransactions();
  // False, having told the user, when the months' transactions did not all read.
  bool TransactionsReadWhole();
  bool RefreshBudgetList();
  bool CanCreateBudget();
  bool CanUpdateBudget();
  bool HasSelectedBudgetItem();
  // Each asks first; ask false skips the question (the caller has asked). Create Budget then
  // says what it wrote from which months, unless the caller asked.
  bool CreateBudget(bool ask);
  bool UpdateBudget(bool selectedOnly, bool ask);
  bool DeleteSelectedItems(bool ask);
  // Add and Edit run the budget item dialog and write what it returns.
  bool AddBudgetItem();
  bool EditBudgetItem();
  // Edit needs exactly one selected row, and that row an item.
  bool CanEditBudgetItem();

  void AddContextMenuItems(HMENU menu) override;
  void OnReportCommand(UINT id) override;
  void OnReportRowOpened() override { EditBudgetItem(); }
  void OnReportDeleteKey() override { DeleteSelectedItems(true); }

  CReportDisplayControl* GetList() { return &m_list; }
  int32_t GetMonths() const { return m_span.months; }
  const BudgetSpan& GetSpan() const { return m_span; }
  const BudgetPeriod& GetPeriod() const { return m_period; }

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnPaint() override;
  bool CreateToolBar();
  void OnToolbarCommand(UINT id);
  void OnCreateCommand();
  void OnUpdateAllCommand();
  void OnAddCommand();
  void OnEditCommand();
  void OnDeleteCommand();
  void OnHelpCommand();
  void OnUpdateCommand(CCmdUI* ui);
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  void Layout();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  bool Ask(const char* question, UINT extra = 0);
  std::vector<int64_t> SelectedItemIds();
  void FreeTransactions();
  void ReportCreatedBudget(size_t items);

  std::unique_ptr<CListsReportHost> m_host;
  CImageList m_toolImages[3];
  int m_nLaidOutTop = -1;
  std::vector<CTransactionFigures> m_transactions;
  int64_t m_nUnreadTransactions = 0;  // of the months', rows that could not be read
  BudgetPeriod m_period;
  BudgetSpan m_span;  // of the period's transactions, as the last refresh found it
  // The budget item each list row shows, by the row's place among the rows filled; -1 for none.
  std::vector<int64_t> m_rowItemIds;
  CReportDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};
