/*
 * Collects a budget item's category, kind and amount into members that the opener reads after OK.
 * OnInitDialog fills the controls, from the edited item if there is one, and ReadFields carries
 * their contents back to the members. That happens when the amount changes, to decide whether OK
 * is enabled, and again in OnOK, where CheckBudgetItem judges the entry against the existing
 * items.
 */
#include "reports/BudgetItemDialog.h"

#include <algorithm>
#include <cstdio>

#include "model/CategoryEntry.h"
#include "shell/ProgramIcon.h"
#include "reports/core/BudgetItemForm.h"
#include "resources/reports_resource.h"
#include "resources/resource.h"
#include "shell/DialogPlacement.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

// Adding and editing share this key, so both open where either was last left.
const char kPositionKey[] = "AddBudgetCategoryDialog";

}  // namespace

BEGIN_MESSAGE_MAP(CAddBudgetCategoryDialog, CLedgerineResizableDialog)
ON_WM_CLOSE()
ON_MESSAGE(WM_EDIT_FIELD_CHANGED, OnAmountChanged)
END_MESSAGE_MAP()

CAddBudgetCategoryDialog::CAddBudgetCategoryDialog(CWnd* parent, UINT titleId)
    : CLedgerineResizableDialog(parent, IDD_BUDGET_ITEM), m_nTitleId(titleId) {}

BOOL CAddBudgetCategoryDialog::OnInitDialog() {
  const BOOL result = CLedgerineResizableDialog::OnInitDialog();
  ShowProgramIcon(this);
  RECT window;
  GetWindowRect(&window);
  // The size the dialog has at this point becomes its minimum, so it must be taken before a stored
  // position is restored below.
  SetMinTrackSize(window.right - window.left, window.bottom - window.top);
  SetWindowText(StringTableText(m_nTitleId == kEditTitle ? IDS_EDIT_BUDGET_ITEM_TITLE : IDS_ADD_BUDGET_ITEM_TITLE).GetNarrowText());
  m_amount.SubclassDlgItem(IDC_BUDGET_AMOUNT, this);
  m_amount.Initialize(IDC_BUDGET_AMOUNT);
  m_amount.SetFontFromWindow(this);
  // Digits and the decimal point only: an amount is never negative.
  m_amount.SetAllowedCharacters("0123456789.");
  m_amount.m_bNegative = false;
  m_categories.SubclassDlgItem(IDC_BUDGET_CATEGORY, this);
  m_kinds.SubclassDlgItem(IDC_BUDGET_TYPE, this);
  // Without a frame there are no lists to read, and the category box stays empty.
  if (m_pFrame != nullptr) {
    CKeelOptimizedMap& categories = m_pFrame->GetLists().GetCategories();
    for (void* v = categories.GetFirst(); v != nullptr; v = categories.GetNext()) {
      const CCategoryEntry* category = static_cast<const CCategoryEntry*>(v);
      if (!m_pFrame->GetLists().IsCategoryIncludedInBudget(category->ID)) continue;
      CKeelString name(category->Name);
      const int at = m_categories.AddString(name.IsEmpty() ? "" : name.GetNarrowText());
      // The item keeps the identifier, never a pointer into the reloadable list.
      if (at >= 0) m_categories.SetItemData(at, (DWORD_PTR)category->ID);
    }
    // The map keeps the iteration state itself, so the walk is closed once GetNext has run out.
    categories.EndIteration();
    if (m_categories.GetCount() > 0) m_categories.SetCurSel(0);
  }
  // The order matters: the preselection below takes index 0 for income and 1 for expense, while
  // ReadFields goes by the entry's text.
  m_kinds.AddString(StringTableText(IDS_BUDGET_INCOME).GetNarrowText());
  m_kinds.AddString(StringTableText(IDS_BUDGET_EXPENSE).GetNarrowText());
  m_kinds.SetCurSel(0);
  m_amount.SetText(FormatBudgetAmount(0.0));
  if (m_pItem != nullptr) {
    if (m_pItem->CategoryID != -1) {
      // Dropping the default selection first leaves the box empty when the item's category is not
      // among those listed, instead of showing an unrelated first category.
      m_categories.SetCurSel(-1);
      for (int i = 0; i < m_categories.GetCount(); ++i) {
        if ((int64_t)m_categories.GetItemData(i) == m_pItem->CategoryID) m_categories.SetCurSel(i);
      }
    }
    m_kinds.SetCurSel(m_pItem->ItemType == CBudgetItem::kExpense ? 1 : 0);
    m_amount.SetText(FormatBudgetAmount(m_pItem->Amount));
  }
  UpdateOkButton();
  if (!RestoreWindowPosition()) {
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.right - window.left + 1, window.bottom - window.top, TRUE);
  }
  LayoutControls();
  if (m_pItem != nullptr) {
    m_amount.SetFocus();
    m_amount.MoveCaretToEnd();
  }
  // Until this is set, OnAmountChanged ignores the notices caused by filling the field, when the
  // other controls may not be ready.
  m_bInitialised = true;
  // FALSE tells the dialog manager to keep the focus that was put on the amount above.
  return m_pItem != nullptr ? FALSE : result;
}

void CAddBudgetCategoryDialog::ReadFields() {
  m_dAmount = ReadBudgetAmount(m_amount.GetText());
  const int kind = m_kinds.GetCurSel();
  m_nItemType = ReadBudgetItemType(kind >= 0 ? CKeelString(m_kinds.GetLBText(kind).c_str()) : CKeelString());
  const int category = m_categories.GetCurSel();
  // With nothing selected the previous identifier stays, which is -1 if no category was ever read.
  if (category >= 0) m_nCategoryId = (int64_t)m_categories.GetItemData(category);
}

void CAddBudgetCategoryDialog::UpdateOkButton() {
  ReadFields();
  // Only the amount decides here. A clash with another item is found in OnOK.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(IsBudgetAmountAccepted(m_dAmount) ? TRUE : FALSE);
  m_kinds.EnableWindow(TRUE);
}

LRESULT CAddBudgetCategoryDialog::OnAmountChanged(WPARAM, LPARAM) {
  if (m_bInitialised) UpdateOkButton();
  return 0;
}

void CAddBudgetCategoryDialog::OnOK() {
  // With no frame or no panel, the entry is neither checked nor is the position saved.
  if (m_pFrame == nullptr || !m_bHasPanel) {
    CLedgerineResizableDialog::OnOK();
    return;
  }
  ReadFields();
  std::vector<const CBudgetItem*> items;
  CKeelOptimizedMap& all = m_pFrame->GetLists().GetBudgetItems();
  for (void* v = all.GetFirst(); v != nullptr; v = all.GetNext()) items.push_back(static_cast<const CBudgetItem*>(v));
  // The walk ends before the message box can open, so no iteration is left pending while it is
  // shown.
  all.EndIteration();
  const int selected = m_categories.GetCurSel();
  const CKeelString name = selected >= 0 ? CKeelString(m_categories.GetLBText(selected).c_str()) : CKeelString();
  const std::string message = CheckBudgetItem(m_dAmount, m_nCategoryId, m_nItemType,
                                              m_pItem != nullptr ? m_pItem->ID : -1, items, name);
  if (!message.empty()) {
    m_pFrame->ShowMessageBox(this, CKeelString(message.c_str()), MB_OK | MB_ICONSTOP, false);
    return;
  }
  // Saved first, while the window still stands where the user left it.
  SaveWindowPosition();
  CLedgerineResizableDialog::OnOK();
}

void CAddBudgetCategoryDialog::OnCancel() {
  SaveWindowPosition();
  CLedgerineResizableDialog::OnCancel();
}

void CAddBudgetCategoryDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_nTitleId == kEditTitle ? 1068 : 1067);
  Invalidate();
}

// Stretches both lists to the right margin and lines the buttons up from the bottom right corner.
// It returns false while the category list has no window yet.
bool CAddBudgetCategoryDialog::LayoutControls() {
  if (!m_categories.IsWindowValid()) return false;
  const RECT area = *GetLayoutRect();
  for (CWnd* list : {(CWnd*)&m_categories, (CWnd*)&m_kinds}) {
    RECT r;
    list->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&r, 2);
    // The width never falls below 40, however narrow the area. Nothing is repainted here, because
    // the Invalidate at the end covers all the moves at once.
    list->MoveWindow(r.left, r.top, std::max(40, (int)(area.right - 12 - r.left)), 200, FALSE);
  }
  int x = area.right - 12;
  // Placed from right to left. With area.right at 400 and buttons 75 wide, Help starts at 313,
  // Cancel at 226 and OK at 139. A missing button takes no room.
  for (UINT id : {(UINT)ID_HELP, (UINT)IDCANCEL, (UINT)IDOK}) {
    CWnd* button = GetDlgItem(id);
    if (button == nullptr) continue;
    RECT r;
    button->GetWindowRect(&r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    x -= width;
    button->MoveWindow(x, area.bottom - 12 - height, width, height, FALSE);
    x -= 12;
  }
  Invalidate();
  return true;
}

bool CAddBudgetCategoryDialog::SaveWindowPosition() { return SaveDialogPlacement(m_pFrame, this, kPositionKey); }

bool CAddBudgetCategoryDialog::RestoreWindowPosition() { return RestoreDialogPlacement(m_pFrame, this, kPositionKey); }
