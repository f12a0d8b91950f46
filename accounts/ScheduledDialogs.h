// The dialogs of the scheduled transactions: adding or editing one (payee, last service date,
// category, type, period and days of the month, notes), choosing the account a Move sends them
// to, and the list of every active account's scheduled transactions, which totals a selection
// and hands one to its account's ledger for recording.
#pragma once

#include <cstdint>

#include "accounts/LedgerDialogs.h"
#include "accounts/ScheduledTransactions.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "platform/framework/ImageList.h"
#include "shell/LedgerineDialogs.h"
#include "shell/TimeSelection.h"

class CMainFrame;
class CXTPCommandBars;
class CXTPToolBar;

// Window positions of the scheduled dialogs: "left,top,width,height" under the dialog's key in
// section LastPosition, pulled back onto the desktop when saved.
bool SaveScheduledDialogPosition(CMainFrame* frame, CWnd* dialog, const char* key);
bool RestoreScheduledDialogPosition(CMainFrame* frame, CWnd* dialog, const char* key);

class CAddMemorizedTransactionDialog;

// The scheduled transaction dialog's date field: a picked date updates the dialog's controls.
class CAddMemorizedTransactionDateSelection : public CTimeSelection {
 public:
  ~CAddMemorizedTransactionDateSelection() override = default;
  void OnDateChanged() override;
  CAddMemorizedTransactionDialog* m_pOwner = nullptr;
};

class CAddMemorizedTransactionDialog : public CLedgerineResizableDialog {
 public:
  // edit false: "Add Memorized Transaction"; true: "Edit Memorized Transaction".
  CAddMemorizedTransactionDialog(CMemorizedTransactionsDisplayControl* list, bool edit);
  ~CAddMemorizedTransactionDialog() override;
  // The account, and for Edit the scheduled transaction (the list's entry, read at start).
  void Setup(CMainFrame* frame, int64_t accountId, CMemorizedTransactionEntry* scheduled);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;
  // The date field's notification: a picked date.
  void OnDateFieldChanged();

  // The values after IDOK.
  CKeelString m_payeeName;
  int64_t m_nCategoryId = -1;
  int64_t m_nDate = 0;
  int32_t m_nTransactionType = 0;
  int32_t m_nPeriodType = 2;
  int32_t m_nTwiceAMonthType = 0;
  CKeelString m_notes;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void FillPayees();
  void FillFromScheduled();
  void OnPayeeChanged();
  void UpdateControls();
  void CollectValues();
  void SelectPayee(const CKeelString& name);
  void FreePayees();

  CMemorizedTransactionsDisplayControl* m_pList;
  bool m_bEdit;
  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CMemorizedTransactionEntry* m_pScheduled = nullptr;
  CAddMemorizedTransactionDateSelection m_date;
  CKeelOptimizedMap m_payees;  // owned: the last transaction of each payee name
  bool m_bInitialised = false;
  DECLARE_MESSAGE_MAP()
};

class CMoveMemorizedTransactionDialog : public CLedgerineResizableDialog {
 public:
  explicit CMoveMemorizedTransactionDialog(CMemorizedTransactionsDisplayControl* list);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;

  CMainFrame* m_pFrame = nullptr;
  int64_t m_nCurrentAccountId = -1;  // never offered
  int64_t m_nChosenAccountId = -1;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CAllMemorizedTransactionsDialog : public CLedgerineResizableDialog {
 public:
  explicit CAllMemorizedTransactionsDialog(CWnd* parent);
  ~CAllMemorizedTransactionsDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;

  // Records the one selected row: the frame is told which account and scheduled transaction,
  // and the dialog closes before anything is recorded.
  void OnRecordTransaction();
  void OnShowTotal();
  // The totals of the selected rows: payments, then deposits (the Total command shows them).
  SSelectionTotals ComputeSelectedTotals();
  CAllMemorizedDisplayControl* GetList() { return &m_list; }

  CMainFrame* m_pFrame = nullptr;

 protected:
  void OnClose();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnKickIdleMessage(WPARAM, LPARAM);
  void OnUpdateCommand(CCmdUI* ui);
  bool CreateToolBar();

  CAllMemorizedDisplayControl m_list;
  CXTPCommandBars* m_pCommandBars = nullptr;
  CXTPToolBar* m_pToolBar = nullptr;
  CImageList m_toolImages[3];
  DECLARE_MESSAGE_MAP()
};

// The frame's "All Memorized Transactions" command: the dialog, modally, then the display redrawn.
void RunAllScheduledTransactions(CMainFrame& frame);
