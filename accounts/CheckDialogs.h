#pragma once
// The dialogs of check printing: the optional memo asked before a check from the ledger prints,
// and the check layout editor's "Edit Position" and "Specify Check Width". The editor's dialogs
// work on their own copy of the account's layout and store it only when the whole layout is
// usable; otherwise they say so and stay open with what was typed.

#include <cstdint>

#include "accounts/core/CheckPrintLayout.h"
#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"
#include "shell/LedgerineDialogs.h"

class CMainFrame;

class CSpecifyCheckMemoDialog : public CLedgerineNonResizableDialog {
 public:
  explicit CSpecifyCheckMemoDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  CMainFrame* m_pFrame = nullptr;
  CKeelString m_memo;  // empty until OK takes a text
};

class CCheckLayoutDialogBase : public CLedgerineNonResizableDialog {
 public:
  CCheckLayoutDialogBase(UINT templateId, CWnd* parent) : CLedgerineNonResizableDialog(templateId, parent) {}
  void OnHelp() override;
  CMainFrame* m_pFrame = nullptr;
  int64_t m_nAccountId = -1;
  CCheckPrintFormat m_layout;  // the dialog's copy, loaded when it opens

 protected:
  bool LoadLayout();
  // Stores the copy when it is usable and closes; otherwise shows the message and stays open.
  void StoreOrComplain(bool usable, UINT messageId);
};

class CManageCheckPrintingEditFieldDialog : public CCheckLayoutDialogBase {
 public:
  explicit CManageCheckPrintingEditFieldDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  CheckField m_field = CheckField::kDate;
};

class CManageCheckPrintingCheckWidthDialog : public CCheckLayoutDialogBase {
 public:
  explicit CManageCheckPrintingCheckWidthDialog(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
};
