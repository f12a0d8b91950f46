#pragma once
// The dialogs of check printing: the optional memo asked before a check from the ledger prints.

#include "foundation/KeelString.h"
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
