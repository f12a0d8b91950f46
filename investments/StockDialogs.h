// The stock ledger's dialogs: a position (add and edit), a sale (closing an open position and
// editing a closed one), a watch-list entry, the two stored amounts, the total return of a
// selection and the quote service. They collect and check values; the panel computes and writes.
// Each holds copies of the values it shows, never a record of the panel's map.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "shell/LedgerineDialogs.h"
#include "shell/TimeSelection.h"
#include "ui/EditField.h"

class CMainFrame;
class CStockOpenPositionEntry;
class CStockClosedPositionEntry;
class CStockWatchListEntry;

// A date field of a stock dialog: a picked date updates the dialog's OK button.
class CStockDialogDateField : public CTimeSelection {
 public:
  void OnDateChanged() override;
  CWnd* m_pNotify = nullptr;
};

// What the resizable stock dialogs share: the date field, the sector list, the remembered window
// position and the number fields.
class CStockEntryDialogBase : public CLedgerineResizableDialog {
 public:
  CStockEntryDialogBase(CWnd* parent, UINT templateId, UINT titleId, const char* positionKey);
  void SetMainFrame(CMainFrame* frame);

  // Results after OK.
  int64_t m_nDate;
  CKeelString m_ticker;
  int64_t m_nSectorId = -1;
  CKeelString m_notes;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool LayoutControls() override;
  virtual void UpdateOkButton() {}
  void CreateDateField(UINT placeId, int64_t date);
  void AttachNumberEdit(CNumberEditControl* edit, UINT id);
  void FillSectorList(UINT id);
  void SelectSector(UINT id, int64_t sectorId);
  int64_t GetSelectedSectorId(UINT id, int64_t current);
  // An edit whose whole text is one blank is emptied.
  void ClearSingleBlankTexts(UINT tickerId, UINT notesId);
  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  void ShowStopMessage(UINT stringId);

  CMainFrame* m_pFrame = nullptr;
  UINT m_nTitleId;
  const char* m_positionKey;
  CStockDialogDateField m_date;
  bool m_bReady = false;
  // The controls that stretch to the right edge of the layout area.
  UINT m_wideIds[4] = {0, 0, 0, 0};
  UINT m_notesId = 0;
};

// Adds or edits an open position.
class CAddStockOpenPositionDialog : public CStockEntryDialogBase {
 public:
  CAddStockOpenPositionDialog(CWnd* parent, UINT titleId);
  void SetPosition(const CStockOpenPositionEntry& position);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  double m_dShares = 0.0;
  double m_dSharePrice = 0.0;
  double m_dTargetPrice = 0.0;

 protected:
  void UpdateOkButton() override;
  void ReadControls();
  void ShowValues();
  bool m_bHasPosition = false;
  CNumberEditControl m_shares;
  CNumberEditControl m_sharePrice;
  CNumberEditControl m_targetPrice;
};

// Adds or edits a watch-list entry.
class CAddWatchListEntryDialog : public CStockEntryDialogBase {
 public:
  CAddWatchListEntryDialog(CWnd* parent, UINT titleId);
  void SetEntry(const CStockWatchListEntry& entry);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

 protected:
  void UpdateOkButton() override;
  void ReadControls();
  bool m_bHasEntry = false;
};

// Sells all or part of an open position.
// What the two sale dialogs share: the sale's figures, read from their controls, checked on OK.
class CStockSaleDialogBase : public CStockEntryDialogBase {
 public:
  using CStockEntryDialogBase::CStockEntryDialogBase;
  void OnOK() override;

  double m_dShares = 0.0;
  double m_dSellPrice = 0.0;
  double m_dSellFee = 0.0;

 protected:
  void UpdateOkButton() override;
  virtual void ReadControls() = 0;
  double m_dHeld = 0.0;
  CNumberEditControl m_sellPrice;
  CNumberEditControl m_sellFee;
};

class CCloseOpenStockPositionDialog : public CStockSaleDialogBase {
 public:
  static const UINT kPartialSharesMessage = 0x4AA;
  CCloseOpenStockPositionDialog(CWnd* parent, UINT titleId);
  void SetPosition(const CStockOpenPositionEntry& position);
  BOOL OnInitDialog() override;
  void OnHelp() override;
  bool WarnsOfPartialShares() const { return m_bPartialShares; }

 protected:
  void ReadControls() override;
  void OnPaint();
  LRESULT OnPartialSharesWarning(WPARAM, LPARAM);
  bool m_bPartialShares = false;
  bool m_bWarningShown = false;
  CNumberEditControl m_sharesEdit;
  DECLARE_MESSAGE_MAP()
};

// Changes the sale of a closed position: its close date, sell price, fee and notes.
class CEditStockClosedPositionDialog : public CStockSaleDialogBase {
 public:
  CEditStockClosedPositionDialog(CWnd* parent, UINT titleId);
  void SetPosition(const CStockClosedPositionEntry& position);
  BOOL OnInitDialog() override;
  void OnHelp() override;

 protected:
  void ReadControls() override;
};

// Edits one of the two stored amounts (the core cash position or the investment amount); OK
// writes it to the database, and stays open with a message when it cannot.
class CStockAmountDialog : public CLedgerineNonResizableDialog {
 public:
  enum Amount { kCoreCash, kInvestment };
  CStockAmountDialog(CWnd* parent, Amount amount);
  void SetMainFrame(CMainFrame* frame);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  double m_dAmount = 0.0;

 protected:
  Amount m_amount;
  CMainFrame* m_pFrame = nullptr;
  CNumberEditControl m_edit;
};

// The two stored amounts under the names of their dialogs.
class CUpdateCoreCashPositionDialog : public CStockAmountDialog {
 public:
  explicit CUpdateCoreCashPositionDialog(CWnd* parent);
};

class CUpdateInvestmentAmountDialog : public CStockAmountDialog {
 public:
  explicit CUpdateInvestmentAmountDialog(CWnd* parent);
};

// Shows the figures of a total return; the caller sets them before DoModal.
class CTotalActualReturnDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CTotalActualReturnDialog(CWnd* parent);
  void SetMainFrame(CMainFrame* frame);
  BOOL OnInitDialog() override;

  int32_t m_nPositions = 0;
  int32_t m_nTotalDays = 0;
  int32_t m_nAverageDays = 0;
  int32_t m_nDayOfYear = 0;
  double m_dTotalReturn = 0.0;
  double m_dHigh = 0.0;
  double m_dLow = 0.0;
  double m_dAverage = 0.0;
  double m_dYield = 0.0;
  double m_dAnnualized = 0.0;
  UINT m_nTitleId;

 protected:
  CMainFrame* m_pFrame = nullptr;
};

// Chooses the quote service; OK stores the choice.
class CSelectStockQuoteServiceDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CSelectStockQuoteServiceDialog(CWnd* parent);
  void SetMainFrame(CMainFrame* frame);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  int32_t GetSelectedService();

  int32_t m_nService = 1;

 protected:
  CMainFrame* m_pFrame = nullptr;
};
