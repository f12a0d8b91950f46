// The account dialog of Add Account and Edit Account: name, type, description and, when an
// existing account is edited, its Active flag. It collects; the frame's commands store the
// account and report. An edit that would change the type of an account holding transactions is
// refused here, so the user can put the type back or cancel.
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "shell/LedgerineDialogs.h"

class CAccountEntry;
class CMainFrame;

class CAddAccountDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CAddAccountDialog(CMainFrame* frame);

  // Edit mode for the account: its fields are shown and Active can be changed.
  void SetEditedAccount(const CAccountEntry* account);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;

  // The results after IDOK.
  CKeelString m_name;
  CKeelString m_description;
  int32_t m_accountType = 0;
  bool m_bActive = true;

 protected:
  void ReadControls();
  void EnableButtons(bool enable);

  CMainFrame* m_pFrame;
  UINT m_modeStringId;
  bool m_bEdit = false;
  // The edited account, kept by identifier: the account map may be reloaded meanwhile.
  int64_t m_accountId = -1;
  CKeelString m_editedName;
  CKeelString m_editedDescription;
  int32_t m_editedType = 0;
  bool m_bEditedActive = true;
};
