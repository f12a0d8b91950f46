// CBankReconciliationDialog: which of a checking account's recent transactions have not yet
// cleared the bank. The user types the bank's balance; the search (accounts/core Reconciliation)
// runs on a worker thread while the dialog keeps answering, so "Cancel Search", Esc and the
// close box stop it at once and the solutions found so far are shown. Several solutions are
// narrowed by clicking the transactions that have cleared; a single one can be highlighted in
// the ledger, where the highlight stays until the ledger is rebuilt.
//
// The dialog reads the ledger's loaded transactions and running balances; the ledger does not
// reload while the modal dialog is open, so the solutions' transaction pointers stay valid.
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/AccountDisplayControl.h"
#include "accounts/core/Reconciliation.h"
#include "accounts/core/ReconciliationRows.h"
#include "accounts/core/ReconciliationRun.h"
#include "shell/LedgerineDialogs.h"
#include "ui/EditField.h"
#include "ui/StaticText.h"
#include "ui/ViewHeaderPanel.h"

class CBankReconciliationDialog;

// The result list: the transactions of the solutions, with a totals row when one is left.
class CBankRecDisplayControl : public CAccountDisplayControl {
 public:
  CBankRecDisplayControl();

  bool InitColumns() override;
  bool InitImageList() override { return false; }
  // A plain sort by the cells; the totals row stays last.
  bool Sort() override;
  void OnDeleteKey() override {}
  void OnRowOpened() override {}
  void OnContextMenu() override {}
  void OnSelectionChanged() override;

  // Replaces the rows; totalsFont is the index of the totals row's larger font.
  void FillFromRows(const std::vector<SReconcileRow>& rows, int totalsFont);
  void Clear();
  std::vector<int64_t> GetSelectedTransactionIds();

  CBankReconciliationDialog* m_pDialog = nullptr;
};

// The "Reconciliation Parameters" group: draws the fields' labels beside them.
class CReconcileParametersStrip : public CViewHeaderPanel {
 public:
  bool Render(bool present) override;
};

class CBankReconciliationDialog : public CLedgerineResizableDialog {
 public:
  // Posted by the result list when its selection changed, and to itself after initialisation.
  static const UINT kNarrowMessage = 0x48D;
  static const UINT kFocusMessage = 0x48C;
  static const UINT_PTR kPollTimer = 0x52;

  explicit CBankReconciliationDialog(CWnd* parent);
  ~CBankReconciliationDialog() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;

  // The commands; the tests call them as the toolbar does.
  void OnCalculateReconciliation();
  void OnHighlightResults();
  void OnStopSearch();
  bool CanCalculate();
  bool CanHighlight() const;
  bool IsSearching() const { return m_run.IsRunning(); }

  const std::vector<SReconcileSolution>& GetSolutions() const { return m_solutions; }
  int64_t GetDifferenceCents() const { return m_nDifferenceCents; }
  int32_t GetMaximumInEffect() const { return m_nMaximumInEffect; }
  CBankRecDisplayControl* GetResults() { return &m_results; }
  CStaticText* GetInformation() { return &m_information; }
  CNumberEditControl* GetBankBalanceField() { return &m_bankBalance; }
  CNumberEditControl* GetLookBackField() { return &m_lookBack; }
  CNumberEditControl* GetMaximumField() { return &m_maximum; }
  // The text of the last message the search showed (its bounds, its outcome); empty when none.
  const CKeelString& GetLastMessage() const { return m_lastMessage; }

  CMainFrame* m_pFrame = nullptr;
  CAccountDisplayControl* m_pList = nullptr;

 protected:
  void OnTimer(UINT_PTR id);
  LRESULT OnNarrow(WPARAM, LPARAM);
  LRESULT OnFocusBalance(WPARAM, LPARAM);
  LRESULT OnFieldChanged(WPARAM, LPARAM);
  void OnUpdateCalculate(CCmdUI* ui);
  void OnUpdateHighlight(CCmdUI* ui);
  void UpdateToolBar();
  void UpdateInformation();
  void FillResults();
  void FinishSearch();
  int ShowMessage(const CKeelString& text, UINT type);
  std::vector<const CTransactionEntry*> LoadedTransactions() const;

  CNumberEditControl m_bankBalance;
  CNumberEditControl m_lookBack;
  CNumberEditControl m_maximum;
  CStaticText m_information;
  CBankRecDisplayControl m_results;
  CReconcileParametersStrip m_parameters;
  int64_t m_nDifferenceCents = 0;
  int32_t m_nMaximumInEffect = 0;
  std::vector<SReconcileSolution> m_solutions;
  int m_nTotalsFont = -1;
  CReconciliationRun m_run;
  CKeelString m_lastMessage;
  bool m_bInitialised = false;
  DECLARE_MESSAGE_MAP()
};
