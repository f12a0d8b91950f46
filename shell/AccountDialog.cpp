/*
 * Collects the fields of a new or an existing account and checks them before the dialog may close
 * with IDOK. SetEditedAccount switches to edit mode and has to run before the dialog does, because
 * OnInitDialog fills the controls from the copied values just once. OnOK reads the controls back
 * into the public result fields, refuses a blank name or a locked type, and otherwise ends the
 * dialog. Nothing is stored here; the caller reads the results.
 */
#include "shell/AccountDialog.h"

#include <string>

#include "foundation/UserText.h"
#include "model/AccountEntry.h"
#include "platform/framework/WideText.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/AccountCommandRules.h"
#include "shell/core/MessageBoxRules.h"

namespace {

const int kAddAccountHelpTopic = 1010;
const int kEditAccountHelpTopic = 1017;

}  // namespace

CAddAccountDialog::CAddAccountDialog(CMainFrame* frame)
    : CLedgerineNonResizableDialog(IDD_ADD_ACCOUNT, (CWnd*)frame), m_pFrame(frame), m_modeStringId(IDS_ADD_ACCOUNT_TITLE) {
  m_pMainFrame = (CApplicationMainFrame*)frame;
}

void CAddAccountDialog::SetEditedAccount(const CAccountEntry* account) {
  // Null leaves the dialog in add mode.
  if (account == nullptr) return;
  m_bEdit = true;
  m_modeStringId = IDS_EDIT_ACCOUNT_TITLE;
  m_accountId = account->ID;
  m_editedName = account->Name;
  m_editedDescription = account->Description;
  m_editedType = account->AccountType;
  m_bEditedActive = account->Active;
}

BOOL CAddAccountDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  m_name = "";
  m_description = "";
  m_bActive = true;
  HWND types = ::GetDlgItem(m_hWnd, IDC_ACCOUNT_TYPE);
  for (const SAccountTypeChoice& choice : kAccountTypeChoices) {
    CKeelString text;
    text.LoadString((uint32_t)choice.stringId);
    // The type goes into the item data at the index the box returns, so ReadControls gets the type
    // itself and not a list position.
    const LRESULT index = ::SendMessageA(types, CB_ADDSTRING, 0, (LPARAM)text.GetNarrowText());
    ::SendMessageA(types, CB_SETITEMDATA, (WPARAM)index, (LPARAM)choice.type);
  }
  ::SendMessageA(types, CB_SETCURSEL, 0, 0);
  if (m_bEdit) {
    WriteItemText(m_hWnd, IDC_ACCOUNT_NAME, m_editedName);
    WriteItemText(m_hWnd, IDC_ACCOUNT_DESCRIPTION, m_editedDescription);
    // Here the type serves as the list position, which holds as long as type n stands at place n
    // of kAccountTypeChoices. A type outside 0 to 4 leaves the first entry selected.
    if (m_editedType >= 0 && m_editedType < 5) ::SendMessageA(types, CB_SETCURSEL, (WPARAM)m_editedType, 0);
    CheckDlgButton(IDC_ACCOUNT_ACTIVE, m_bEditedActive ? BST_CHECKED : BST_UNCHECKED);
  } else {
    // A new account is always active.
    HWND active = ::GetDlgItem(m_hWnd, IDC_ACCOUNT_ACTIVE);
    ::EnableWindow(active, FALSE);
    ::ShowWindow(active, SW_HIDE);
  }
  CKeelString title;
  title.LoadString(m_modeStringId);
  SetWindowText(title.GetNarrowText());
  return TRUE;
}

namespace {

bool IsBlankName(const CKeelString& name) {
  // Trimming works on a copy, so m_name keeps the blanks the user typed around it; a name of three
  // blanks trims to nothing and counts as missing.
  CKeelString copy(name);
  copy.TrimLeft();
  copy.TrimRight();
  return copy.IsEmpty();
}

}  // namespace

void CAddAccountDialog::ReadControls() {
  m_name = ReadItemText(m_hWnd, IDC_ACCOUNT_NAME);
  m_description = ReadItemText(m_hWnd, IDC_ACCOUNT_DESCRIPTION);
  HWND types = ::GetDlgItem(m_hWnd, IDC_ACCOUNT_TYPE);
  const LRESULT selected = ::SendMessageA(types, CB_GETCURSEL, 0, 0);
  // With nothing selected the type falls back to 0.
  m_accountType = selected == CB_ERR ? 0 : (int32_t)::SendMessageA(types, CB_GETITEMDATA, (WPARAM)selected, 0);
  // In add mode the hidden check box is not asked.
  m_bActive = m_bEdit ? IsDlgButtonChecked(IDC_ACCOUNT_ACTIVE) == BST_CHECKED : true;
}

void CAddAccountDialog::EnableButtons(bool enable) {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), enable);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), enable);
}

void CAddAccountDialog::OnOK() {
  if (m_pFrame == nullptr) return;
  ReadControls();
  // The buttons stay disabled during the checks and message boxes, so each return that keeps the
  // dialog open has to enable them again.
  EnableButtons(false);
  // An account without a name cannot be told apart in the task tree, the lists and the reports.
  if (IsBlankName(m_name)) {
    m_pFrame->ShowMessageBox(this, StringTableText(IDS_ACCOUNT_NAME_MISSING), kBoxOk | kBoxIconHand, false);
    EnableButtons(true);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_ACCOUNT_NAME));
    return;
  }
  if (m_bEdit) {
    int64_t latest = 0;
    // Only the existence of a transaction matters here; the date itself is not used.
    const bool hasTransactions = m_pFrame->GetDatabase()->GetLatestAccountTransactionDate(m_accountId, &latest);
    if (CheckAccountEdit(m_editedType, m_accountType, hasTransactions) == kAccountTypeLocked) {
      CKeelString format;
      format.LoadString((uint32_t)kAccountTypeLockedMessage.stringId);
      const CKeelString text = FormatWithTexts(format, m_editedName);
      m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
      EnableButtons(true);
      ::SetFocus(::GetDlgItem(m_hWnd, IDC_ACCOUNT_TYPE));
      return;
    }
  }
  EndDialog(IDOK);
}

void CAddAccountDialog::OnCancel() {
  // Cancel fills the result fields too, so a caller must test for IDOK before using them.
  ReadControls();
  EnableButtons(false);
  EndDialog(IDCANCEL);
}

void CAddAccountDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_bEdit ? kEditAccountHelpTopic : kAddAccountHelpTopic);
}
