/*
 * Runs two modal dialogs, one that checks a typed password against the database and one that
 * changes the protection. In both, a change to an input rereads the controls and decides anew
 * whether OK is enabled. OnOK disables the inputs, reads them once more, passes them to a rule
 * function and acts on its outcome. An outcome that does not end the dialog goes through
 * UpdateButtons, which enables the inputs again, and the focus returns to the password field.
 */
#include "shell/PasswordDialogs.h"

#include <string>

#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/MessageBoxRules.h"
#include "shell/core/PasswordRules.h"

namespace {

const int kLoginHelpTopic = 1062;
const int kSetPasswordHelpTopic = 1028;

// The typed text of an edit, as the digest takes it.
CKeelString TypedPassword(HWND dialog, int id) {
  HWND edit = ::GetDlgItem(dialog, id);
  const int length = ::GetWindowTextLengthW(edit);
  // GetWindowTextW also writes a terminating null, so the buffer is one unit longer than the text
  // and is cut back afterwards: an entry of 4 characters needs 5 and returns 4.
  std::u16string text(length + 1, u'\0');
  ::GetWindowTextW(edit, (LPWSTR)&text[0], length + 1);
  text.resize(length);
  return PasswordFromTyped(text);
}

void Enable(HWND dialog, int id, bool enable) { ::EnableWindow(::GetDlgItem(dialog, id), enable); }

}  // namespace

BEGIN_MESSAGE_MAP(CLoginDialog, CLedgerineNonResizableDialog)
  ON_CONTROL(EN_CHANGE, IDC_LOGIN_PASSWORD, OnEditChange)
END_MESSAGE_MAP()

CLoginDialog::CLoginDialog(CMainFrame* frame)
    : CLedgerineNonResizableDialog(IDD_LOGIN, (CWnd*)frame), m_pFrame(frame) {
  m_pMainFrame = (CApplicationMainFrame*)frame;
}

BOOL CLoginDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  SetDlgItemText(IDC_LOGIN_PASSWORD, "");
  UpdateButtons();
  return TRUE;
}

// Besides following the typing, this undoes the disabling done in OnOK. OK is switched off first
// and comes back only when the rule accepts the entry. Without a frame the controls are left
// untouched.
void CLoginDialog::UpdateButtons() {
  if (m_pFrame == nullptr) return;
  m_password = TypedPassword(m_hWnd, IDC_LOGIN_PASSWORD);
  Enable(m_hWnd, IDOK, false);
  Enable(m_hWnd, IDCANCEL, true);
  Enable(m_hWnd, ID_HELP, true);
  Enable(m_hWnd, IDC_LOGIN_PASSWORD, true);
  if (IsLoginOkEnabled(m_password)) Enable(m_hWnd, IDOK, true);
}

void CLoginDialog::OnOK() {
  // With the inputs disabled, the entry cannot be edited and OK cannot be pressed again while the
  // check runs.
  Enable(m_hWnd, IDOK, false);
  Enable(m_hWnd, IDCANCEL, false);
  Enable(m_hWnd, IDC_LOGIN_PASSWORD, false);
  m_password = TypedPassword(m_hWnd, IDC_LOGIN_PASSWORD);
  switch (CheckLogin(m_pFrame != nullptr ? m_pFrame->GetDatabase() : nullptr, m_password)) {
    case kLoginAccepted:
      EndDialog(IDOK);
      return;
    case kLoginCancel:
      // Without a frame there is no database to open: the login never passes.
      EndDialog(IDCANCEL);
      return;
    case kLoginRefused:
      // m_pFrame is used unchecked here, which relies on CheckLogin answering a null database with
      // kLoginCancel. The refused text stays in the field for correction.
      m_pFrame->ShowMessageBoxFromResource(this, IDS_WRONG_PASSWORD, kBoxOk | kBoxIconHand);
      break;
    case kLoginEmpty:
      break;
  }
  // This must come before the focus call, because the password field is still disabled and a
  // disabled window takes no keyboard input.
  UpdateButtons();
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_LOGIN_PASSWORD));
}

void CLoginDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kLoginHelpTopic);
}

BEGIN_MESSAGE_MAP(CSetPasswordDialog, CLedgerineNonResizableDialog)
  ON_CONTROL(EN_CHANGE, IDC_SET_PASSWORD_FIRST, OnEditChange)
  ON_CONTROL(EN_CHANGE, IDC_SET_PASSWORD_SECOND, OnEditChange)
  ON_BN_CLICKED(IDC_SET_PASSWORD_ENABLE, OnEditChange)
END_MESSAGE_MAP()

CSetPasswordDialog::CSetPasswordDialog(CMainFrame* frame)
    : CLedgerineNonResizableDialog(IDD_SET_PASSWORD, (CWnd*)frame), m_pFrame(frame) {
  m_pMainFrame = (CApplicationMainFrame*)frame;
}

BOOL CSetPasswordDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  SetDlgItemText(IDC_SET_PASSWORD_FIRST, "");
  SetDlgItemText(IDC_SET_PASSWORD_SECOND, "");
  // The check box has to show the database's state before UpdateButtons runs, since that call
  // reads the box back into m_bProtection.
  if (m_pFrame != nullptr) {
    m_bProtection = m_pFrame->GetDatabase()->IsSecurityEnabled();
    CheckDlgButton(IDC_SET_PASSWORD_ENABLE, m_bProtection ? BST_CHECKED : BST_UNCHECKED);
  }
  UpdateButtons();
  return TRUE;
}

bool CSetPasswordDialog::ReadControls() {
  m_password = TypedPassword(m_hWnd, IDC_SET_PASSWORD_FIRST);
  m_reentered = TypedPassword(m_hWnd, IDC_SET_PASSWORD_SECOND);
  m_bProtection = IsDlgButtonChecked(IDC_SET_PASSWORD_ENABLE) == BST_CHECKED;
  return !m_password.IsEmpty() || !m_reentered.IsEmpty();
}

// The check box is wired to this as well as the two entries, because the protection flag also
// takes part in the decision about OK.
void CSetPasswordDialog::UpdateButtons() {
  if (m_pFrame == nullptr) return;
  ReadControls();
  Enable(m_hWnd, IDOK, false);
  Enable(m_hWnd, IDCANCEL, true);
  Enable(m_hWnd, ID_HELP, true);
  Enable(m_hWnd, IDC_SET_PASSWORD_FIRST, true);
  Enable(m_hWnd, IDC_SET_PASSWORD_SECOND, true);
  if (IsSetPasswordOkEnabled(m_password, m_reentered, m_bProtection)) Enable(m_hWnd, IDOK, true);
}

void CSetPasswordDialog::OnOK() {
  Enable(m_hWnd, IDOK, false);
  Enable(m_hWnd, IDCANCEL, false);
  Enable(m_hWnd, IDC_SET_PASSWORD_FIRST, false);
  Enable(m_hWnd, IDC_SET_PASSWORD_SECOND, false);
  ReadControls();
  // The outcome rests on the values just read by ReadControls. Without a frame the rule gets a
  // null database, and the cases that show a message need a frame, so they must not be returned
  // for it.
  const ESetPasswordOutcome outcome =
      ApplySetPassword(m_pFrame != nullptr ? m_pFrame->GetDatabase() : nullptr, m_password,
                       m_reentered, m_bProtection);
  switch (outcome) {
    case kSetPasswordCancel:
      EndDialog(IDCANCEL);
      return;
    // An update and a removal both end with IDOK; only the message tells them apart.
    case kSetPasswordUpdated:
      m_pFrame->ShowMessageBoxFromResource(this, IDS_PASSWORD_UPDATED, kBoxOk | kBoxIconInformation);
      EndDialog(IDOK);
      return;
    case kSetPasswordDisabled:
      m_pFrame->ShowMessageBoxFromResource(this, IDS_PASSWORD_DISABLED, kBoxOk | kBoxIconInformation);
      EndDialog(IDOK);
      return;
    // A mismatch or a failed save keeps the dialog open with both entries as typed, so the user
    // can try again. An incomplete entry does the same without a message.
    case kSetPasswordMismatch:
      m_pFrame->ShowMessageBoxFromResource(this, IDS_PASSWORD_MISMATCH, kBoxOk | kBoxIconHand);
      break;
    case kSetPasswordFailed:
      m_pFrame->ShowMessageBoxFromResource(this, IDS_PASSWORD_NOT_SAVED, kBoxOk | kBoxIconHand);
      break;
    case kSetPasswordIncomplete:
      break;
  }
  UpdateButtons();
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_SET_PASSWORD_FIRST));
}

void CSetPasswordDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(kSetPasswordHelpTopic);
}
