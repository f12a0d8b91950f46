// The dialogs of Set Database Folder, Backup Database and Restore Database. The folder and backup
// dialogs ask for one folder; the restore dialog for a backup file and an empty folder to restore
// into. None of them accepts a folder that is, or lies in, the installation folder, compared as
// full normalised paths so no spelling slips past (a relative path, "..", "/" or other case).
#pragma once

#include "foundation/KeelString.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/LedgerineDialogs.h"

class CMainFrame;

// Reads one folder from an edit with a "..." chooser beside it.
class CFolderChoiceDialog : public CLedgerineNonResizableDialog {
 public:
  CFolderChoiceDialog(UINT templateId, CMainFrame* frame, int editId, UINT browseTitleId, int helpTopic);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnHelp() override;

  CKeelString m_folder;

 protected:
  void OnBrowseFolder();
  void EnableButtons(bool enable);
  // Message 6276 and false when the folder is or lies in the installation folder.
  bool CheckNotInInstallation(const CKeelString& folder);
  // Says message (its %s the folder as typed), then why checked (the folder as it was looked
  // at) cannot be used when that is known, and keeps the dialog open on the folder's edit.
  void RefuseFolder(const SResultMessage& message, const CKeelString& folder, const CKeelString& checked);

  CMainFrame* m_pFrame;
  int m_editId;
  UINT m_browseTitleId;
  int m_helpTopic;
};

class CDatabaseFolderDialog : public CFolderChoiceDialog {
 public:
  explicit CDatabaseFolderDialog(CMainFrame* frame);
  // The folder rule, and a folder that is not there and cannot be made is refused with the
  // dialog open: the database in use stays open and its folder stays the one stored.
  void OnOK() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CBackupDatabaseDialog : public CFolderChoiceDialog {
 public:
  explicit CBackupDatabaseDialog(CMainFrame* frame);
  // The folder rule, and a folder must be given and be (or become) a folder: otherwise the
  // dialog says so and stays open, instead of closing with nothing backed up.
  void OnOK() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CRestoreDatabaseDialog : public CFolderChoiceDialog {
 public:
  explicit CRestoreDatabaseDialog(CMainFrame* frame);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnHelp() override;

  CKeelString m_backupFile;

 protected:
  void OnBrowseFile();
  DECLARE_MESSAGE_MAP()
};

// True when folder is the installation folder or inside it, however it is spelled.
bool IsInInstallationFolder(const CKeelString& folder);
