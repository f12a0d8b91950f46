// The scheduled transactions of an account under its ledger, and of every active account in one
// list: each one's next due date with an icon for later, due soon or overdue, its payee,
// category, period, the amount of the latest matching transaction and its notes. From the list
// the user records a due transaction through the transaction dialog (which moves it to its next
// due date only when the transaction was stored), skips it, adds, edits, moves and deletes
// scheduled transactions, and filters the list by text.
//
// The lists hold the account's identifier, never the account object: the main frame reloads its
// account map while a ledger is open. Every command that changes a scheduled transaction ends in
// a rebuild from the database, so rows are never edited in place.
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/core/LedgerRows.h"
#include "accounts/core/ScheduleDates.h"
#include "accounts/core/ScheduledAmounts.h"
#include "accounts/core/ScheduledRows.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "platform/framework/CmdUI.h"
#include "shell/LedgerineControls.h"
#include "ui/ColumnViewControl.h"
#include "ui/NativeDisplayControl.h"

class CAccountEntry;
class CAccountLedgerPanel;
class CMainFrame;
class CMemorizedTransactionEntry;
class CMenu;
class CTransactionEntry;

class CMemorizedTransactionsDisplayControlEntry : public CLedgerineColumnViewControlEntry {
 public:
  int64_t m_nSequence = 0;
  CMemorizedTransactionEntry* m_pScheduled = nullptr;  // the list's, not owned by the row
  int64_t m_nDueDate = 0;
  int64_t m_nLastAmountCents = 0;
  DueState m_nState = kDueLater;
};

class CMemorizedTransactionsDisplayControl : public CLedgerineColumnViewControl,
                                             public CLedgerNames,
                                             public CScheduledAccountNames {
 public:
  CMemorizedTransactionsDisplayControl();
  ~CMemorizedTransactionsDisplayControl() override;

  void SetMainFrame(CMainFrame* frame);
  CMainFrame* GetLedgerFrame() const { return m_pFrame; }
  // The ledger whose transaction dialog records; null in the list of all accounts.
  void SetLedgerPanel(CAccountLedgerPanel* panel) { m_pLedgerPanel = panel; }
  void SetAccountId(int64_t id) { m_nAccountId = id; }
  int64_t GetAccountId() const { return m_nAccountId; }
  CAccountEntry* GetAccount() const;
  const CKeelString& GetColumnWidthsKey() const { return m_columnWidthsKey; }

  // --- The list control's hooks ---
  bool InitColumns() override;
  bool InitImageList() override;
  bool OnColumnResized(int column) override;
  void OnDeleteKey() override;
  void OnRowOpened() override;
  void OnContextMenu() override;
  CKeelString GetCategoryName(int64_t categoryId) override;
  CKeelString GetAccountName(int64_t accountId) override;

  // --- Loading ---
  // Columns, widths and rows; false without an account (or, for all accounts, without rows).
  bool Rebuild();
  // The rows again from the database, the columns kept.
  virtual bool LoadRows();
  void Clear();
  void ClearScheduled();
  bool SaveColumnWidths() override;
  bool LoadColumnWidths() override;
  // Selects the row of that scheduled transaction and records it.
  bool RecordScheduledTransactionById(int64_t id);
  // Due states for the current day without a reload.
  void RefreshDueStates();
  std::vector<CMemorizedTransactionsDisplayControlEntry*> GetSelectedRows();
  CMemorizedTransactionsDisplayControlEntry* FindRowByScheduledId(int64_t id);
  bool HasRows() const { return GetDisplayRowCount() > 0; }
  // The latest transaction of a payee in an account, in the transactions the list shows amounts
  // from (the scheduled dialog fills its fields from it); null when there is none.
  const CTransactionEntry* FindLatestOfPayee(int64_t accountId, int64_t payeeId);

  // --- Enabling ---
  bool CanRecord() const { return GetSelectedCount() == 1; }
  bool CanSkip() const { return GetSelectedCount() == 1; }
  bool CanEdit() const { return GetSelectedCount() == 1; }
  bool CanDelete() const { return GetSelectedCount() >= 1; }
  bool CanMove() const;
  bool CanShowQuickReport() const { return GetSelectedCount() == 1 && m_pLedgerPanel != nullptr; }
  // The context menu with each item enabled as the list's state allows; *popup is the one shown.
  virtual bool BuildContextMenu(CMenu* menu, CMenu** popup);

  // --- Commands ---
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnRecord();
  void OnSkip();
  void OnMove();
  void OnQuickReport();
  void OnShowAll();
  void OnShowEntriesContainingText();
  void OnFind();
  void OnSizeColumnsToData();
  void OnUpdateCommand(CCmdUI* ui);

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnListCommand(UINT id);
  // Adds a row per scheduled transaction in due order from the amounts of the transactions.
  bool AddScheduledRows(const std::vector<CTransactionEntry*>& transactions);
  std::vector<CTransactionEntry*> OwnTransactions() const;
  void FreeOwnTransactions();
  // The transactions the amounts come from: the ledger's loaded ones, or the list's own.
  std::vector<CTransactionEntry*> AmountTransactions();
  bool StoreDialogValues(class CAddMemorizedTransactionDialog* dialog, int64_t scheduledId);

  CMainFrame* m_pFrame = nullptr;
  CAccountLedgerPanel* m_pLedgerPanel = nullptr;
  int64_t m_nAccountId = -1;
  bool m_bAllAccounts = false;
  CKeelString m_columnWidthsKey;
  int64_t m_nRowCounter = 0;
  CKeelOptimizedMap m_scheduled;     // owned CMemorizedTransactionEntry by id
  CKeelOptimizedMap m_transactions;  // owned CTransactionEntry by id, when the list loads its own
  bool m_bLoadingWidths = false;
  bool m_bWidthsSettled = false;
  DECLARE_MESSAGE_MAP()
};

// The pane under an account's ledger: a title strip "Upcoming Transactions" above the list.
class CMemorizedTransactionManager : public CNativeDisplayControl {
 public:
  static const int kTitleHeight = 30;

  CMemorizedTransactionManager();
  ~CMemorizedTransactionManager() override;

  void SetMainFrame(CMainFrame* frame);
  void SetLedgerPanel(CAccountLedgerPanel* panel) { m_pLedgerPanel = panel; }
  void SetAccountId(int64_t id);
  bool Rebuild() { return m_list.Rebuild(); }
  bool Reload() { return m_list.LoadRows(); }
  void Clear() { m_list.Clear(); }
  bool CreateControl(CWnd* parent, UINT id) override;
  CMemorizedTransactionsDisplayControl* GetList() { return &m_list; }

  void OnPaint() override;
  COLORREF GetBackgroundColor() override { return IsWindowEnabled() ? 0xFFFFFF : RGB(238, 238, 244); }

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }

  CMainFrame* m_pFrame = nullptr;
  CAccountLedgerPanel* m_pLedgerPanel = nullptr;
  CMemorizedTransactionsDisplayControl m_list;
  DECLARE_MESSAGE_MAP()
};

// The list of every active account's scheduled transactions in the all-scheduled dialog: an
// Account column instead of Notes, and Enter records through the dialog.
class CAllMemorizedTransactionsDialog;
class CAllMemorizedDisplayControl : public CMemorizedTransactionsDisplayControl {
 public:
  CAllMemorizedDisplayControl();
  bool InitColumns() override;
  bool LoadRows() override { return LoadAllRows(); }
  void OnDeleteKey() override {}
  void OnRowOpened() override;
  void OnContextMenu() override;
  bool BuildContextMenu(CMenu* menu, CMenu** popup) override;
  virtual bool LoadAllRows();

  CAllMemorizedTransactionsDialog* m_pDialog = nullptr;
};
