// CAccountDisplayControl: the transactions of one account in the multi-column list. The
// window-free ledger (CLedgerRows) runs the balances in cents and writes each row's cells; this
// window loads the account's transactions, shows those rows with their images, sorts them with
// the today line, filters them by text, keeps the column widths in the configuration file, and
// runs the ledger's commands (add, edit, delete, transfer, assign, totals, filter).
//
// The list keeps the account's identifier, never the account object: the main frame's account
// map is reloaded while a ledger is open, and every use looks the account up again.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "accounts/core/LedgerRows.h"
#include "accounts/core/TextFilter.h"
#include "accounts/core/TransferFunds.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "platform/framework/CmdUI.h"
#include "shell/LedgerineControls.h"
#include "ui/ColumnViewControl.h"

class CAccountEntry;
class CMainFrame;
class CTransactionEntry;

// The colours of the today line and of the alternate-row shading.
static const COLORREF kTodayLineUpper = RGB(255, 210, 210);
static const COLORREF kTodayLineLower = RGB(255, 53, 53);

class CAccountDisplayControlEntry : public CLedgerineColumnViewControlEntry {
 public:
  // A ledger row reads its texts from the ledger's row of its number, which writes them on
  // first read; a row without a ledger (a report's rows and total) holds its own.
  const CKeelString& PeekColumnText(int32_t column) const override;
  int32_t GetColumnCount() const override;

  int64_t m_nRowNumber = 0;
  CTransactionEntry* m_pRecord = nullptr;  // the list's loaded transaction, not owned by the row
  const CLedgerRows* m_pLedger = nullptr;   // the list's ledger, when the row shows one of its rows
};

// The owner of the list: its scheduled-transactions pane is refreshed after changes.
class CMenu;
class CAccountDisplayControl;
// Loads the list's context menu (the checking popup for a checking account, else the accounts
// popup) with each item enabled as the list's state allows; *popup is the sub-menu to show.
bool BuildLedgerContextMenu(CAccountDisplayControl* list, CMenu* menu, CMenu** popup);

class CLedgerOwner {
 public:
  virtual ~CLedgerOwner() = default;
  virtual void RefreshScheduledPane() {}
};

class CAccountDisplayControl : public CLedgerineColumnViewControl, public CLedgerNames {
 public:
  CAccountDisplayControl();
  ~CAccountDisplayControl() override;

  void SetMainFrame(CMainFrame* frame);
  CMainFrame* GetLedgerFrame() const { return m_pFrame; }
  void SetAccountId(int64_t id) { m_nAccountId = id; }
  int64_t GetAccountId() const { return m_nAccountId; }
  // The shown account, looked up in the main frame's account map; null when it is gone.
  CAccountEntry* GetAccount() const;
  void SetOwner(CLedgerOwner* owner) { m_pOwner = owner; }
  void SetColumnWidthsKey(const CKeelString& key) { m_columnWidthsKey = key; }
  const CKeelString& GetColumnWidthsKey() const { return m_columnWidthsKey; }
  const CKeelString& GetPublishTitle() const { return m_publishTitle; }

  // --- The list control's hooks ---
  bool InitColumns() override;
  bool InitImageList() override;
  bool Sort() override;
  bool OnColumnResized(int column) override;
  // The widest text of the column over the shown rows, as the list measures it, without writing
  // the texts of the rows that were never read (the ledger measures those cells itself).
  int GetColumnContentWidth(int column) override;
  void OnDeleteKey() override;
  void OnRowOpened() override;
  void OnContextMenu() override;
  CKeelString GetCategoryName(int64_t categoryId) override;

  // --- Loading and rows ---
  // Columns, widths, transactions, balances, rows and sort for the shown account; the filter
  // ends. False without an account or when the load failed.
  bool RebuildGrid();
  // Every loaded row shown again (the filter ends), from the rows already made: nothing is
  // loaded or measured again. Falls back to RebuildGrid when the rows do not match the ledger.
  bool ShowAllLoadedRows();
  // Takes the transaction just stored into the loaded ones at its place in transaction order,
  // without loading the account again: balances from there on are run again and the rows whose
  // texts changed are rewritten. False (nothing changed) when it cannot be read.
  bool InsertStoredTransaction(int64_t transactionId);
  // After the record of a loaded transaction was read again: its place, the balances and the
  // rows from the first place that changed.
  bool RepositionLoadedTransaction(CTransactionEntry* record);
  // Removes the loaded transactions (and their rows) that were deleted from the store.
  bool RemoveLoadedTransactions(const std::vector<int64_t>& ids);
  bool LoadTransactions(bool fill);
  void ClearTransactions();
  bool FillRows();
  bool UpdateTransactionRow(CAccountDisplayControlEntry* row, bool redraw);
  void MarkTodayLine();
  bool SaveColumnWidths() override;
  bool LoadColumnWidths() override;
  void OnStoredWidthsSetting(bool begin) override;
  // Removes the rows that do not match; when none matches, shows the no-match message and keeps
  // every row. True when the list was filtered.
  bool ApplyTextFilter(const STextFilter& filter);
  bool IsFiltered() const { return m_bFiltered; }
  bool HasRows() const { return GetDisplayRowCount() > 0; }
  CAccountDisplayControlEntry* FindRowByRecord(const CTransactionEntry* record);
  std::vector<CAccountDisplayControlEntry*> GetSelectedRows();
  const CLedgerRows& GetLedger() const { return m_ledger; }
  // The last transaction of the payee in load order (the transaction dialog fills from it).
  CTransactionEntry* FindLatestByPayee(const CKeelString& name) const { return m_ledger.FindLatestByPayee(name); }
  // The balance after the transaction before this one in transaction order.
  int64_t GetBalanceBeforeCents(int64_t transactionId) const;
  int32_t GetLoadedCount() const { return m_loaded.GetCount(); }

  // --- Enabling tests ---
  bool CanTransferFunds();
  bool CanPrintCheck();
  bool CanBankReconcile();

  // --- Commands ---
  void OnAddTransaction();
  // Enters a due scheduled transaction through the transaction dialog in record mode, dated on
  // its due date; true when a transaction was stored. Moving its date on is the caller's.
  bool RecordScheduledTransaction(class CMemorizedTransactionEntry* scheduled, int64_t dueDate);
  void OnEditTransaction();
  void OnDeleteTransaction();
  void OnTransferFunds();
  // Stores a transfer from the shown account to the target (both halves or neither) and shows
  // the withdrawal among the loaded rows; the target's stored balance rises by the amount.
  STransferResult StoreTransfer(int64_t targetId, int64_t date, int64_t categoryId, double amount,
                                const CKeelString& memo);
  void OnAssignCategory();
  void OnAssignPayee();
  void OnShowTotalForSelected();
  void OnShowAll();
  void OnShowEntriesContainingText();
  // The reconciliation dialog over this ledger's loaded transactions (checking accounts).
  void OnBankReconciliation();
  void OnSizeColumnsToData();
  void OnFind();
  void OnShowQuickReport();
  void OnHelp();
  // The statement imports of the shown account: the main frame's import command of the id (the
  // one the ribbon and the toolbar run), with the shown account made current first.
  // Columns wider than the view: the text columns give way (down to their titles, their cells
  // wrapping) so that the amounts and the balance show; the widths are not stored.
  void FitColumnsToView();
  void OnImportQIF();
  void OnImportQFX();
  void OnImportCSV();
  // A check for the selected payment, with the memo the user gives, on the printer the user picks.
  void OnPrintCheck();
  void OnUpdatePrintCheck(CCmdUI* ui);
  // The rows as shown, titled with the account's name.
  void OnPublishToPDF();
  void OnPublishToCSV();
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateAddTransaction(CCmdUI* ui);
  void OnUpdateEditTransaction(CCmdUI* ui);
  void OnUpdateNeedsSelection(CCmdUI* ui);
  void OnUpdateTransferFunds(CCmdUI* ui);
  void OnUpdateNeedsRows(CCmdUI* ui);
  void OnUpdateNever(CCmdUI* ui);
  void OnUpdateBankReconciliation(CCmdUI* ui) { ui->Enable(CanBankReconcile()); }

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // The window's new size fits the columns to it again, from the widths the user wants.
  void OnSize(UINT type, int cx, int cy);
  void OnListCommand(UINT id);
  // The widths as loaded, sized or set by the user (the last column without the room it was
  // stretched by): what fitting to the window starts from.
  void NoteWantedWidths();
  std::vector<int32_t> m_wantedWidths;
  bool m_bFittingColumns = false;
  // A text column fitted to the window keeps at least this width (or its title's, or what it
  // wants when that is less), so its cells wrap between words, not into a letter a line, unless
  // the amounts and the balance would then be out of view: it then gives way to its title.
  static const int32_t kLeastTextColumnWidth = 100;
  bool AddTransactionRow(CTransactionEntry* transaction, const SLedgerRow& ledgerRow);
  // A list row that shows the ledger's row of that number (m_rowsByNumber is the caller's);
  // null when the list refused it.
  CAccountDisplayControlEntry* AddLedgerRow(size_t number);
  // Measures the rows in view only: every other row keeps its height (one line until it is
  // first measured) and is measured when it is laid out to be painted.
  bool RemeasureAllRows() override;
  // Every row's lines as they would paint, for publishing.
  void MeasureEveryRow();
  void RemoveRowsAtOnce(const std::vector<int32_t>& rowIds, bool keepHidden);
  void DeleteHiddenRows();
  // Writes the rows from this row number on again from the ledger (numbers, cells, images),
  // re-sorts, marks the today line and measures what changed.
  void RefreshRowsFrom(size_t from);
  // The stored balance and check number follow the loaded transactions, unless the load was not
  // whole (then they stay as stored).
  void StoreAccountFigures();
  // LRESULT OnTellUnread(WPARAM, LPARAM): tells the user that the ledger's load was not whole.
  LRESULT OnTellUnread(WPARAM wParam, LPARAM lParam);
  static const UINT kTellUnreadMessage = WM_APP + 0x148;
  // Fills m_rowsByRecord from the shown and the hidden rows numbered from this one on.
  void IndexRowsByRecord(size_t from);
  void RunImport(UINT commandId);
  // After an edit that changed a transfer half's amount, date or type: the other account's half
  // is not linked and stays as it was, and the user is told so.
  void TellOfTheTransfersOtherHalf(const CTransactionEntry& before, const CTransactionEntry& after);
  void ShowError(UINT stringId, const CKeelString& text, UINT type);
  void RefreshOwner();
  bool StoreDialogTransaction(class CAddTransactionDialog* dialog, int64_t* newId);

  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CLedgerOwner* m_pOwner = nullptr;
  int64_t m_nRowCounter = 0;
  CKeelString m_columnWidthsKey;
  CKeelString m_publishTitle;
  CKeelString m_publishSubtitle;  // empty: "As of" today
  CKeelOptimizedMap m_loaded;  // transaction id -> owned CTransactionEntry, in load order
  bool m_bLoadWhole = true;     // the last load read every row of the account
  int64_t m_nUnreadTransactions = 0;  // the rows it could not read
  CLedgerRows m_ledger;
  std::vector<CAccountDisplayControlEntry*> m_rowsByNumber;
  std::vector<CAccountDisplayControlEntry*> m_hiddenRows;  // the rows a filter took out, owned
  std::unordered_map<const CTransactionEntry*, CAccountDisplayControlEntry*> m_rowsByRecord;  // during a change
  std::vector<int32_t> m_seenWidths;  // the widths of the last layout  // the list's row of each ledger row
  bool m_bFiltered = false;
  bool m_bLoadingWidths = false;
  // While stored widths are set column by column: the list is laid out once, after the last.
  bool m_bDeferColumnLayout = false;
  bool m_bWidthsSettled = false;
  struct SContentWidth {
    uint32_t generation = 0;
    int width = -1;
  };
  std::vector<SContentWidth> m_contentWidths;  // per column, for the content it was measured on
  DECLARE_MESSAGE_MAP()
};
