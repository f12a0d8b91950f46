// The login dialog, which asks for the database password at start, and the set-password
// dialog, which sets, changes or removes it. Their decisions live in shell/core/PasswordRules;
// these windows read the entries, enable the buttons and show the messages.
#pragma once

#include "foundation/KeelString.h"
#include "shell/LedgerineDialogs.h"

class CMainFrame;

class CLoginDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CLoginDialog(CMainFrame* frame);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  void UpdateButtons();

  // The password as the digest reads it (UTF-8 bytes of what was typed).
  CKeelString m_password;

 protected:
  void OnEditChange() { UpdateButtons(); }
  CMainFrame* m_pFrame;
  DECLARE_MESSAGE_MAP()
};

class CSetPasswordDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CSetPasswordDialog(CMainFrame* frame);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  // Reads both entries and the check box; true when either entry holds text.
  bool ReadControls();
  void UpdateButtons();

  CKeelString m_password;
  CKeelString m_reentered;
  bool m_bProtection = true;

 protected:
  void OnEditChange() { UpdateButtons(); }
  CMainFrame* m_pFrame;
  DECLARE_MESSAGE_MAP()
};
