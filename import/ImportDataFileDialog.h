#pragma once
// CImportDataFileDialog: picks the statement file that an import command reads into the current
// account. It names the account, offers the file last imported into that account (remembered in
// the configuration per account type and name), browses with the kind's one file filter, and
// accepts only a path that names an existing file, which it then remembers.

#include <cstdint>

#include "foundation/KeelString.h"
#include "shell/LedgerineDialogs.h"

class CAccountEntry;
class CMainFrame;

class CImportDataFileDialog : public CLedgerineNonResizableDialog {
 public:
  // parent: the window the dialog belongs to (null: the frame).
  explicit CImportDataFileDialog(CMainFrame* frame, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;
  void OnBrowse();

  // The configuration key of the account's remembered file.
  CKeelString GetImportPathKey() const;
  // OK is enabled exactly when the path field holds text; Cancel always. Run after the
  // initialisation, after browsing and on every change of the path field.
  void UpdateButtons();

  void SetFilePath(CKeelString path) { m_filePath = path; }
  const CKeelString& GetFilePath() const { return m_filePath; }

  // Not owned; none at construction.
  CAccountEntry* m_pAccount = nullptr;
  // The title string of the kind: 6282 CSV, 6283 QFX, 6284 QIF.
  uint32_t m_nTitleId = 6284;

 protected:
  CKeelString PathFieldText() const;
  void SetPathField(const CKeelString& text);

  CMainFrame* m_pFrame;
  CKeelString m_filePath;
  DECLARE_MESSAGE_MAP()
};
