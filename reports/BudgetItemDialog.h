// CAddBudgetCategoryDialog: adds or edits one budget item: a category (of those included in
// budgets), its kind (income or expense) and the monthly amount. It only collects and checks;
// the budget panel writes the item. OK stays disabled until the amount is positive; a second
// item of the same category and kind is refused with a message and the dialog stays open.
#pragma once

#include <cstdint>
#include <memory>

#include "model/BudgetItem.h"
#include "platform/framework/ComboBox.h"
#include "reports/ListsReportHost.h"
#include "shell/LedgerineDialogs.h"
#include "ui/EditField.h"

class CMainFrame;

class CAddBudgetCategoryDialog : public CLedgerineResizableDialog {
 public:
  static const UINT kAddTitle = 6046;
  static const UINT kEditTitle = 6260;

  CAddBudgetCategoryDialog(CWnd* parent, UINT titleId);

  // Set by the opener before the dialog runs. The edited item is read only here.
  CMainFrame* m_pFrame = nullptr;
  bool m_bHasPanel = false;
  const CBudgetItem* m_pItem = nullptr;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;
  bool SaveWindowPosition() override;
  bool RestoreWindowPosition() override;
  bool LayoutControls() override;

  // The results after OK: the category (-1 for none chosen), the kind and the amount.
  int64_t GetCategoryId() const { return m_nCategoryId; }
  int32_t GetItemType() const { return m_nItemType; }
  double GetAmount() const { return m_dAmount; }

  void UpdateOkButton();
  CNumberEditControl* GetAmountField() { return &m_amount; }
  CComboBox* GetCategoryList() { return &m_categories; }
  CComboBox* GetKindList() { return &m_kinds; }

 protected:
  void ReadFields();
  LRESULT OnAmountChanged(WPARAM, LPARAM);
  void OnClose() { OnCancel(); }

  CNumberEditControl m_amount;
  CComboBox m_categories;
  CComboBox m_kinds;
  UINT m_nTitleId;
  int64_t m_nCategoryId = -1;
  int32_t m_nItemType = CBudgetItem::kIncome;
  double m_dAmount = 0.0;
  bool m_bInitialised = false;
  DECLARE_MESSAGE_MAP()
};
