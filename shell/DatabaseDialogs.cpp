/*
 * Runs the dialogs in which the user picks the database folder, a backup folder, or a backup file
 * and the folder to restore it into. A shared base dialog fills the folder box, browses, shows
 * refusals and switches the buttons. On OK a dialog turns its buttons off, reads the box, turns
 * down a folder inside the program's own and has the folder prepared before it closes. A refusal
 * turns the buttons on again and leaves the dialog open. The outcome stays in m_folder and, for a
 * restore, m_backupFile.
 */
#include "shell/DatabaseDialogs.h"

#include <string>

#include "foundation/PathUtilities.h"
#include "foundation/ProgramFolders.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/core/FolderUse.h"
#include "shell/core/MessageBoxRules.h"
#include "shell/core/ShellServices.h"
#include "ui/BrowseForFile.h"
#include "ui/BrowseForFolder.h"

namespace {

const int kFolderHelpTopic = 1027;
const int kBackupHelpTopic = 1014;
const int kRestoreHelpTopic = 1026;

// Reads at most 1023 characters and cuts off the rest; the zeroed buffer gives an empty string
// when the control has no text or does not exist.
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
  // The call returns 0 on failure and the needed size when the buffer is too small; in both cases
  // the folder is handed back as it came.
  if (length == 0 || length >= sizeof full) return folder;
  char longer[MAX_PATH * 2] = {};
  // This fails for a path that does not exist, and the unexpanded full path is then the result.
  const DWORD longLength = ::GetLongPathNameA(full, longer, sizeof longer);
  return CKeelString(longLength > 0 && longLength < sizeof longer ? longer : full);
}

// Without the blanks, tabs and line breaks around it: " C:\Backups " names C:\Backups.
CKeelString Trimmed(const CKeelString& text) {
  CKeelString copy(text);
  std::string value = copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
  const char* blanks = " \t\r\n";
  const size_t first = value.find_first_not_of(blanks);
  if (first == std::string::npos) return CKeelString();
  // For " C:\Backups " the first kept character is at 1 and the last at 10, so 10 - 1 + 1 = 10
  // characters are taken. Text of blanks alone has already returned as an empty string, so both
  // positions exist here.
  value = value.substr(first, value.find_last_not_of(blanks) - first + 1);
  return CKeelString(value.c_str());
}

CKeelString MessageText(const SResultMessage& message) {
  CKeelString text;
  text.LoadString((uint32_t)message.stringId);
  return text;
}

// The unusable folder's message, then why, when that is known, of the folder as it was checked.
CKeelString UnusableFolderText(const SResultMessage& message, const CKeelString& folder, const CKeelString& checked) {
  CKeelString text;
  text.Format(MessageText(message), CKeelString(folder).GetNarrowText());
  const SFolderUnusableReason reason = GetFolderUnusableReason(checked);
  // A string id of 0 means that no reason is known, and the first message then stands alone.
  if (reason.message.stringId == 0) return text;
  CKeelString why;
  why.Format(MessageText(reason.message), CKeelString(reason.value).GetNarrowText());
  return text + "\n\n" + why;
}

}  // namespace

bool IsInInstallationFolder(const CKeelString& folder) {
  // An empty folder names no place yet, so it is not inside; each dialog decides for itself
  // whether to accept an empty one.
  if (CKeelString(folder).IsEmpty()) return false;
  // A relative folder is taken from the program's folder, as the database folder is when it is
  // opened (never from the current folder, which depends on how the program was started).
  const CKeelString base = GetProgramFolder();
  const CKeelString home = FullPath(base);
  const CKeelString resolved = ResolveDatabaseFolder(folder, base);
  // Both spellings are tested, because a path can reach the program's folder in a roundabout way:
  // with the program in C:\App, "C:\Other\..\App\Data" shows itself as C:\App\Data only after
  // FullPath.
  return IsFolderInsideFolder(resolved, home, base) || IsFolderInsideFolder(FullPath(resolved), home, base);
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

// With both buttons off, a second click cannot start OK or Cancel again while the first is at
// work. Every path that keeps the dialog open must turn them on again.
void CFolderChoiceDialog::EnableButtons(bool enable) {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), enable);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), enable);
}

// Returns true when the folder may be used. Otherwise it has shown the message itself, but the
// buttons stay off: turning them on is left to the caller.
bool CFolderChoiceDialog::CheckNotInInstallation(const CKeelString& folder) {
  if (!IsInInstallationFolder(folder)) return true;
  CKeelString text;
  text.Format(MessageText(kFolderInInstallationMessage), CKeelString(folder).GetNarrowText());
  if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  return false;
}

// The message names the folder as the user typed it, while the reason is looked up for the path
// that was really tested; the two differ for a relative database folder.
void CFolderChoiceDialog::RefuseFolder(const SResultMessage& message, const CKeelString& folder,
                                       const CKeelString& checked) {
  const CKeelString text = UnusableFolderText(message, folder, checked);
  if (m_pFrame != nullptr) m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  EnableButtons(true);
  ::SetFocus(::GetDlgItem(m_hWnd, m_editId));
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
  // Browsing starts from what the box holds now, which may be newer than m_folder.
  chooser.m_initialFolder = EditText(m_hWnd, m_editId);
  const CKeelString chosen = chooser.Browse();
  // An empty answer or a path that does not exist leaves m_folder unchanged.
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

void CDatabaseFolderDialog::OnOK() {
  EnableButtons(false);
  const CKeelString folder = EditText(m_hWnd, m_editId);
  if (!CheckNotInInstallation(folder)) {
    EnableButtons(true);
    return;
  }
  // Looked at where the start will open it (a relative folder is taken from the program's
  // folder), while the database in use is still open and the setting unchanged. An empty folder
  // stands for the default one, which the start makes.
  const CKeelString resolved = ResolveDatabaseFolder(folder, GetProgramFolder());
  // Only an unusable folder is refused here; unlike the backup dialog, this one lets a folder that
  // was not given pass.
  if (PrepareFolderForUse(resolved) == kFolderUnusable) {
    RefuseFolder(kDatabaseFolderUnusableMessage, folder, resolved);
    return;
  }
  // The text is kept as typed, not as resolved, so a relative choice stays relative.
  m_folder = folder;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CBackupDatabaseDialog, CFolderChoiceDialog)
  ON_BN_CLICKED(IDC_BACKUP_FOLDER_BROWSE, OnBrowseFolder)
END_MESSAGE_MAP()

CBackupDatabaseDialog::CBackupDatabaseDialog(CMainFrame* frame)
    : CFolderChoiceDialog(IDD_BACKUP_DATABASE, frame, IDC_BACKUP_FOLDER, IDS_BROWSE_BACKUP_FOLDER,
                          kBackupHelpTopic) {}

void CBackupDatabaseDialog::OnOK() {
  EnableButtons(false);
  const CKeelString folder = Trimmed(EditText(m_hWnd, m_editId));
  if (!CheckNotInInstallation(folder)) {
    EnableButtons(true);
    return;
  }
  const EFolderUse use = PrepareFolderForUse(folder);
  // A backup needs a named folder, so an empty box is refused too, with a message of its own.
  if (use != kFolderUsable) {
    RefuseFolder(use == kFolderNotGiven ? kBackupNoFolderMessage : kBackupFolderUnusableMessage, folder, folder);
    return;
  }
  m_folder = folder;
  EndDialog(IDOK);
}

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
  // Kept even if a later test fails and the dialog stays open; m_backupFile, by contrast, is set
  // only on acceptance.
  if (!refused) m_folder = folder;
  // Not there after the attempt to make it (no such drive, a path below a file): unusable, which
  // the emptiness check alone would call "not empty". A refused folder is not made.
  const bool folderUsable = (refused ? GetFolderUse(folder) : PrepareFolderForUse(folder)) != kFolderUnusable;
  // Must follow the preparation above: a new folder has been made by then and is found empty. An
  // empty box counts as an empty folder.
  const bool folderEmpty = CKeelString(folder).IsEmpty() || IsFolderEmpty(folder);
  const SRestoreCheck check = CheckRestoreChoice(refused, folderUsable, folderEmpty, FileExists(file));
  CKeelString text;
  // At most one message appears, the unusable folder before the one that is not empty, and that
  // before the missing file.
  if (check.folderUnusable) {
    text = UnusableFolderText(kRestoreFolderUnusableMessage, folder, folder);
    m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_RESTORE_FOLDER));
  } else if (check.folderNotEmpty) {
    text.Format(MessageText(kRestoreFolderNotEmptyMessage), CKeelString(folder).GetNarrowText());
    m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  } else if (check.fileMissing) {
    text.Format(MessageText(kBackupFileMissingMessage), CKeelString(file).GetNarrowText());
    m_pFrame->ShowMessageBox(this, text, kBoxOk | kBoxIconHand, false);
  }
  // This flag alone decides whether the dialog closes; the others only choose the message.
  if (!check.accept) {
    EnableButtons(true);
    return;
  }
  m_backupFile = file;
  EndDialog(IDOK);
}

void CRestoreDatabaseDialog::OnHelp() {
  CFolderChoiceDialog::OnHelp();
  // Has the dialog painted again after the help call.
  Invalidate();
}

void CRestoreDatabaseDialog::OnBrowseFile() {
  if (m_pFrame == nullptr) return;
  // Taken from the box first, so that typed text survives when no file is chosen.
  m_backupFile = EditText(m_hWnd, IDC_RESTORE_FILE);
  CBrowseForFile chooser;
  chooser.m_pOwner = this;
  CKeelString path(m_backupFile);
  std::string text = path.GetNarrowText();
  const size_t slash = text.find_last_of("\\/");
  if (slash != std::string::npos) chooser.m_initialFolder = text.substr(0, slash + 1).c_str();
  // The text is split after its last separator: in "D:\Save\old.bak" that is at 7, giving the
  // folder "D:\Save\" and the name "old.bak". Without a separator the whole text is the name and
  // no starting folder is set. The name is offered only if the file exists.
  if (FileExists(m_backupFile)) chooser.m_initialFile = text.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
  // Pairs of label and pattern, each ended by a null character, with an extra null closing the
  // list; code that treats this as an ordinary string would see only the first label.
  static const char kFilter[] = "All Files\0*.*\0\0";
  const CKeelString chosen = chooser.ShowOpenDialog(kFilter, false);
  if (!CKeelString(chosen).IsEmpty()) m_backupFile = chosen;
  SetEditText(m_hWnd, IDC_RESTORE_FILE, m_backupFile);
}
