#include "shell/DatabaseDialogs.h"

#include <string>

#include "foundation/PathUtilities.h"
#include "foundation/ProgramFolders.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/core/MessageBoxRules.h"
#include "ui/BrowseForFile.h"
#include "ui/BrowseForFolder.h"

namespace {

const int kFolderHelpTopic = 1027;
const int kBackupHelpTopic = 1014;
const int kRestoreHelpTopic = 1026;

CKeelString EditText(HWND dialog, int id) {
  char text[1024] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return CKeelString(text);
}

void SetEditText(HWND dialog, int id, const CKeelString& text) {
  CKeelString copy(text);
  ::SetDlgItemTextA(dialog, id, copy.GetNarrowText());
}

// The folder as the system resolves it: relative paths against the current folder, "." and
// ".." levels, short names of existing levels expanded.
CKeelString FullPath(const CKeelString& folder) {
  CKeelString copy(folder);
  const char* path = copy.GetNarrowText();
  char full[MAX_PATH * 2] = {};
  const DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return folder;
  char longer[MAX_PATH * 2] = {};
  const DWORD longLength = ::GetLongPathNameA(full, longer, sizeof longer);
  return CKeelString(longLength > 0 && longLength < sizeof longer ? longer : full);
}

CKeelString CurrentFolder() {
  char folder[MAX_PATH * 2] = {};
  ::GetCurrentDirectoryA(sizeof folder, folder);
  return CKeelString(folder);
}

}  // namespace

bool IsInInstallationFolder(const CKeelString& folder) {
  if (CKeelString(folder).IsEmpty()) return false;
  const CKeelString base = CurrentFolder();
  const CKeelString home = FullPath(GetProgramFolder());
  return IsFolderInsideFolder(folder, home, base) || IsFolderInsideFolder(FullPath(folder), home, base);
}

// --- CFolderChoiceDialog ---

CFolderChoiceDialog::CFolderChoiceDialog(UINT templateId, CMainFrame* frame, int editId, UINT browseTitleId,
                                         int helpTopic)
    : CLedgerineNonResizableDialog(templateId, (CWnd*)frame),
      m_pFrame(frame),
      m_editId(editId),
      m_browseTitleId(browseTitleId),
      m_helpTopic(helpTopic) {
  m_pMainFrame = (CApplicationMainFrame*)frame;
}

BOOL CFolderChoiceDialog::OnInitDialog() {
  CLedgerineNonResizableDialog::OnInitDialog();
  SetEditText(m_hWnd, m_editId, m_folder);
  return TRUE;
}

void CFolderChoiceDialog::EnableButtons(bool enable) {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), enable);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), enable);
}

bool CFolderChoiceDialog::CheckNotInInstallation(const CKeelString& folder) {
  if (!IsInInstallationFolder(folder)) return true;
  CKeelString text;
  text.Format(kFolderInInstallationMessage.text, CKeelString(folder).GetNarrowText());
  if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  return false;
}

void CFolderChoiceDialog::OnOK() {
  EnableButtons(false);
  const CKeelString folder = EditText(m_hWnd, m_editId);
  if (!CheckNotInInstallation(folder)) {
    EnableButtons(true);
    return;
  }
  if (!CKeelString(folder).IsEmpty()) CreateFolderPath(folder);
  m_folder = folder;
  EndDialog(IDOK);
}

void CFolderChoiceDialog::OnCancel() {
  m_folder = "";
  EnableButtons(false);
  EndDialog(IDCANCEL);
}

void CFolderChoiceDialog::OnHelp() {
  if (m_pFrame != nullptr) m_pFrame->ShowHelp(m_helpTopic);
}

void CFolderChoiceDialog::OnBrowseFolder() {
  if (m_pFrame == nullptr) return;
  CBrowseForFolder chooser;
  chooser.m_pOwner = this;
  CKeelString title;
  title.LoadString(m_browseTitleId);
  chooser.SetTitle(title);
  chooser.m_initialFolder = EditText(m_hWnd, m_editId);
  const CKeelString chosen = chooser.Browse();
  if (!CKeelString(chosen).IsEmpty() && PathExists(chosen)) m_folder = chosen;
  SetEditText(m_hWnd, m_editId, m_folder);
}

// --- The three dialogs ---

BEGIN_MESSAGE_MAP(CDatabaseFolderDialog, CFolderChoiceDialog)
  ON_BN_CLICKED(IDC_DATABASE_FOLDER_BROWSE, OnBrowseFolder)
END_MESSAGE_MAP()

CDatabaseFolderDialog::CDatabaseFolderDialog(CMainFrame* frame)
    : CFolderChoiceDialog(IDD_DATABASE_FOLDER, frame, IDC_DATABASE_FOLDER, IDS_BROWSE_DATABASE_FOLDER,
                          kFolderHelpTopic) {}

BEGIN_MESSAGE_MAP(CBackupDatabaseDialog, CFolderChoiceDialog)
  ON_BN_CLICKED(IDC_BACKUP_FOLDER_BROWSE, OnBrowseFolder)
END_MESSAGE_MAP()

CBackupDatabaseDialog::CBackupDatabaseDialog(CMainFrame* frame)
    : CFolderChoiceDialog(IDD_BACKUP_DATABASE, frame, IDC_BACKUP_FOLDER, IDS_BROWSE_BACKUP_FOLDER,
                          kBackupHelpTopic) {}

BEGIN_MESSAGE_MAP(CRestoreDatabaseDialog, CFolderChoiceDialog)
  ON_BN_CLICKED(IDC_RESTORE_FILE_BROWSE, OnBrowseFile)
  ON_BN_CLICKED(IDC_RESTORE_FOLDER_BROWSE, OnBrowseFolder)
END_MESSAGE_MAP()

CRestoreDatabaseDialog::CRestoreDatabaseDialog(CMainFrame* frame)
    : CFolderChoiceDialog(IDD_RESTORE_DATABASE, frame, IDC_RESTORE_FOLDER, IDS_BROWSE_BACKUP_FOLDER,
                          kRestoreHelpTopic) {}

BOOL CRestoreDatabaseDialog::OnInitDialog() {
  CFolderChoiceDialog::OnInitDialog();
  SetEditText(m_hWnd, IDC_RESTORE_FILE, m_backupFile);
  return TRUE;
}

void CRestoreDatabaseDialog::OnOK() {
  EnableButtons(false);
  const CKeelString folder = EditText(m_hWnd, IDC_RESTORE_FOLDER);
  const CKeelString file = EditText(m_hWnd, IDC_RESTORE_FILE);
  const bool refused = !CheckNotInInstallation(folder);
  if (!refused && !CKeelString(folder).IsEmpty()) CreateFolderPath(folder);
  if (!refused) m_folder = folder;
  const bool folderEmpty = CKeelString(folder).IsEmpty() || IsFolderEmpty(folder);
  const SRestoreCheck check = CheckRestoreChoice(refused, folderEmpty, FileExists(file));
  CKeelString text;
  if (check.folderNotEmpty) {
    text.Format(kRestoreFolderNotEmptyMessage.text, CKeelString(folder).GetNarrowText());
    m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  } else if (check.fileMissing) {
    text.Format(kBackupFileMissingMessage.text, CKeelString(file).GetNarrowText());
    m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  }
  if (!check.accept) {
    EnableButtons(true);
    return;
  }
  m_backupFile = file;
  EndDialog(IDOK);
}

void CRestoreDatabaseDialog::OnHelp() {
  CFolderChoiceDialog::OnHelp();
  Invalidate();
}

void CRestoreDatabaseDialog::OnBrowseFile() {
  if (m_pFrame == nullptr) return;
  m_backupFile = EditText(m_hWnd, IDC_RESTORE_FILE);
  CBrowseForFile chooser;
  chooser.m_pOwner = this;
  CKeelString path(m_backupFile);
  std::string text = path.GetNarrowText();
  const size_t slash = text.find_last_of("\\/");
  if (slash != std::string::npos) chooser.m_initialFolder = text.substr(0, slash + 1).c_str();
  if (FileExists(m_backupFile)) chooser.m_initialFile = text.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
  static const char kFilter[] = "All Files\0*.*\0\0";
  const CKeelString chosen = chooser.ShowOpenDialog(kFilter, false);
  if (!CKeelString(chosen).IsEmpty()) m_backupFile = chosen;
  SetEditText(m_hWnd, IDC_RESTORE_FILE, m_backupFile);
}
