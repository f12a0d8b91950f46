// The ledger's dialogs: the transaction dialog (add, edit, record) with the payee picker beside
// its payee field, transfer funds, assign category, assign payee, and show entries containing
// text. Each reads and writes its controls and leaves the rules to the window-free models
// (TransactionDialogModel, TransactionForm, AmountExpression, PayeePickerModel, TextFilter).
// The dialogs hold identifiers of the account and the transaction, never the objects.
#pragma once

#include <cstdint>
#include <vector>

#include "accounts/core/PayeePickerModel.h"
#include "accounts/core/TextFilter.h"
#include "accounts/core/TransactionDialogModel.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "model/ChangePreparation.h"
#include "platform/framework/Controls.h"
#include "shell/LedgerineDialogs.h"
#include "shell/TimeSelection.h"
#include "ui/EditField.h"
#include "ui/NativeDisplayControl.h"
#include "ui/TooltipWindow.h"

class CAccountDisplayControl;
class CMainFrame;
class CMemorizedTransactionEntry;
class CTransactionEntry;

// The picker tells its owner that the user picked a payee.
#define WM_PAYEE_PICKED (WM_USER + 177)

// A dialog's place as "left,top,width,height" under its key in section LastPosition (left and
// top not below 0); restored only when it is sound and on the desktop.
void SavePosition(CMainFrame* frame, CWnd* dialog, const char* key);
void RestorePosition(CMainFrame* frame, CWnd* dialog, const char* key);
// The margin of a resizable dialog's layout: between the controls and the edges, and above the
// buttons.
static const int kDialogMargin = 12;
// Help, Cancel and OK placed from the area's bottom-right corner leftwards, in that order, with
// the dialog margin around them and half of it between them; missing buttons are passed over.
void PlaceDialogButtons(CWnd* dialog, const RECT& area);

// The owner-drawn list of payee names beside a payee field: one row per payee with at least one
// transaction (of the account, or of all accounts), in natural order; a click picks, typing in
// the owner's field highlights the best match.
class CPayeeSelectionControl : public CNativeDisplayControl {
 public:
  CPayeeSelectionControl();
  ~CPayeeSelectionControl() override;

  bool CreatePicker(CWnd* owner, UINT id);
  void Reload();
  void HighlightBestMatch(const CKeelString& text);
  // The last transaction of the picked payee; null when nothing is picked.
  CTransactionEntry* GetPickedTransaction();
  const CPayeePickerModel& GetModel() const { return m_model; }
  void UpdateScrollRange();

  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  bool m_bAccountOnly = false;
  // The ledger of the account, when one is open: its loaded transactions serve the account's
  // payees.
  CAccountDisplayControl* m_pList = nullptr;

  void OnPaint() override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void FreeTransactions();
  void SyncBar();
  // The entry whose drawn name holds the point; -1 for none.
  int64_t RowAt(POINT point) const;
  void OnMouseLeave();
  void UpdateTip(int64_t row);

  CPayeePickerModel m_model;
  CKeelOptimizedMap m_transactions;  // transaction id -> last transaction of a payee
  bool m_bOwnsTransactions = true;   // false while they are the ledger's
  std::vector<RECT> m_rects;         // entry index -> text rectangle as last drawn
  std::vector<bool> m_cut;           // entry index -> its name was cut at the list's edge
  CTooltipWindow m_tip;              // shows a cut name whole
  int64_t m_tipRow = -2;             // the row the tip was last set for
  bool m_bLeaveArmed = false;        // the list hears when the mouse leaves it
  CScrollBar m_bar;
  DECLARE_MESSAGE_MAP()
};

class CAddTransactionDialog;
class CTransferFundsDialog;

// The transaction dialog's date field: a picked date updates the dialog's state.
class CAddTransactionDateSelection : public CTimeSelection {
 public:
  ~CAddTransactionDateSelection() override = default;
  void OnDateChanged() override;
  CAddTransactionDialog* m_pOwner = nullptr;
};

// The transfer dialog's date field: a picked date runs the dialog's change handling.
class CTransferFundsDateSelection : public CTimeSelection {
 public:
  ~CTransferFundsDateSelection() override = default;
  void OnDateChanged() override;
  CTransferFundsDialog* m_pOwner = nullptr;
};

class CAddTransactionDialog : public CLedgerineResizableDialog {
 public:
  CAddTransactionDialog(CWnd* parent, TransactionDialogMode mode);
  // The list that opened the dialog, the account and, when editing, the transaction's id.
  void Setup(CMainFrame* frame, int64_t accountId, CAccountDisplayControl* list, int64_t transactionId);
  // Record mode: the scheduled transaction the fields are filled from (the caller's).
  void SetScheduled(const CMemorizedTransactionEntry* scheduled) { m_pScheduled = scheduled; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;

  // Results after IDOK.
  CKeelString m_payeeName;
  int64_t m_nCategoryId = -1;
  int64_t m_nDate = 0;
  int32_t m_nCheck = 0;
  CKeelString m_paymentType;
  int32_t m_nType = 0;
  double m_dAmount = 0;
  CKeelString m_memo;
  // The user changed the payee text (an edited transaction's untouched name keeps its spelling).
  bool m_bPayeeEdited = false;

  CPayeeSelectionControl* GetPicker() { return &m_picker; }
  const STransactionDialogState& GetState() const { return m_state; }
  // The date field's notification: a picked date.
  void OnDateFieldChanged();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPayeePicked(WPARAM, LPARAM);
  LRESULT OnAmountChanged(WPARAM, LPARAM);
  void ReadControls();
  void WriteControls();
  void UpdateState();
  void ApplyNextCheck();
  // An expression or target balance in the amount field, worked out as the user leaves the
  // field: the field shows the amount and the type list the type it chose, so that OK then
  // stores it at once. A plain number is left as typed.
  void ResolveAmountOnLeave();
  // The balance a target balance counts from: the account's for a new transaction, the one
  // before the edited transaction's otherwise (in cents).
  int64_t TargetBase();
  // Selects the type of the evaluated amount when it differs; true when it did.
  bool ApplyEvaluatedType(int32_t type);
  void SelectCategory(int64_t id);
  CTransactionEntry* FindEdited();
  int32_t LatestCheck();

  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CAccountDisplayControl* m_pList = nullptr;
  int64_t m_nTransactionId = -1;
  const CMemorizedTransactionEntry* m_pScheduled = nullptr;
  TransactionDialogMode m_mode;
  STransactionDialogState m_state;
  CKeelString m_originalPayee;
  CNumberEditControl m_amount;
  CAddTransactionDateSelection m_date;
  CPayeeSelectionControl m_picker;
  bool m_bInitialised = false;
  bool m_bCheckLive = true;
  // The table is readied for the store while the user fills the dialog.
  CTransactionChangePreparation m_preparation;
  DECLARE_MESSAGE_MAP()
};

class CTransferFundsDialog : public CLedgerineResizableDialog {
 public:
  explicit CTransferFundsDialog(CWnd* parent);
  void Setup(CMainFrame* frame, int64_t sourceAccountId);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;

  int64_t m_nTargetAccountId = -1;
  int64_t m_nDate = 0;
  int64_t m_nCategoryId = -1;
  double m_dAmount = 0;
  CKeelString m_memo;
  // The date field's notification: OK stays enabled.
  void OnDateFieldChanged();

 protected:
  CMainFrame* m_pFrame = nullptr;
  int64_t m_nSourceAccountId = -1;
  CNumberEditControl m_amount;
  CTransferFundsDateSelection m_date;
  CTransactionChangePreparation m_preparation;
  DECLARE_MESSAGE_MAP()
};

class CAssignCategoryDialog : public CLedgerineResizableDialog {
 public:
  explicit CAssignCategoryDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;
  CMainFrame* m_pFrame = nullptr;
  int64_t m_nCategoryId = -1;
};

class CAssignPayeeDialog : public CLedgerineResizableDialog {
 public:
  explicit CAssignPayeeDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool LayoutControls() override;
  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CKeelString m_payeeName;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnPayeePicked(WPARAM, LPARAM);
  void UpdateState();
  CPayeeSelectionControl m_picker;
  bool m_bInitialised = false;
  DECLARE_MESSAGE_MAP()
};

class CShowEntriesContainingTextDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CShowEntriesContainingTextDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  // The text, its words and the choices, after IDOK.
  STextFilter GetFilter() const;

  CMainFrame* m_pFrame = nullptr;
  CKeelString m_findText;
  bool m_bExact = false;
  bool m_bAnyWord = false;
  bool m_bAllWords = false;
  bool m_bCaseSensitive = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void RestorePlace();
  void SavePlace();
  static constexpr const char* kPlaceKey = "ShowEntriesContainingTextDialog";
};
