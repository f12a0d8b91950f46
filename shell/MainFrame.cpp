#include "shell/MainFrame.h"

#include <string>
#include <vector>

#include "database/DatabaseBackupWriter.h"
#include "foundation/PathUtilities.h"
#include "foundation/ProgramFolders.h"
#include "foundation/UserText.h"
#include "platform/framework/WinApp.h"
#include "platform/helpers/SystemHelpers.h"
#include "platform/kit/XTPRibbonBar.h"
#include "resources/resource.h"
#include "shell/core/DatabaseCommandRules.h"
#include "shell/AccountDialog.h"
#include "shell/DatabaseDialogs.h"
#include "shell/MailMessage.h"
#include "shell/WelcomeDialog.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "shell/MessageBoxDialog.h"
#include "ui/BrowseForFile.h"
#include "shell/core/AccountCommandRules.h"
#include "shell/PasswordDialogs.h"
#include "shell/core/ShellServices.h"
#include "model/AccountEntry.h"

IMPLEMENT_DYNCREATE(CMainFrame, CApplicationMainFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CApplicationMainFrame)
  ON_MESSAGE(WM_LEDGERINE_START_UP, OnStartUp)
  ON_MESSAGE(WM_LEDGERINE_RECORD_SCHEDULED, OnRecordScheduledRequest)
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_COMMAND(ID_HELP_COMMAND, OnHelpCommand)
  ON_COMMAND(ID_PROGRAM_HELP, OnProgramHelp)
  ON_COMMAND(ID_EMAIL_SUPPORT, OnEmailSupport)
  ON_COMMAND(ID_EMAIL_SUGGESTIONS, OnEmailSuggestions)
  ON_UPDATE_COMMAND_UI(ID_HELP_COMMAND, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_PROGRAM_HELP, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_EMAIL_SUPPORT, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_EMAIL_SUGGESTIONS, OnUpdateAlways)
  ON_MESSAGE(XTP_RIBBON_LAYOUT_CHANGED, OnRibbonLayoutChanged)
  ON_COMMAND(ID_SET_DATABASE_PASSWORD, OnSetDatabasePassword)
  ON_COMMAND(ID_APP_EXIT, OnExit)
  ON_COMMAND(ID_CHECK_DATABASE_INTEGRITY, OnCheckDatabaseIntegrity)
  ON_COMMAND(ID_SET_DATABASE_FOLDER, OnSetDatabaseFolder)
  ON_COMMAND(ID_BACKUP_DATABASE, OnBackupDatabase)
  ON_COMMAND(ID_RESTORE_DATABASE, OnRestoreDatabase)
  ON_COMMAND(ID_ADD_ACCOUNT, OnAddAccount)
  ON_COMMAND(ID_EDIT_ACCOUNT, OnEditAccount)
  ON_COMMAND(ID_DELETE_ACCOUNT, OnDeleteAccount)
  ON_COMMAND(ID_INACTIVATE_ACCOUNT, OnInactivateAccount)
  ON_COMMAND(ID_SHOW_ALL_INACTIVE_ACCOUNTS, OnShowAllInactiveAccounts)
  ON_UPDATE_COMMAND_UI(ID_ADD_ACCOUNT, OnUpdateNeedsDatabase)
  ON_UPDATE_COMMAND_UI(ID_EDIT_ACCOUNT, OnUpdateNeedsCurrentAccount)
  ON_UPDATE_COMMAND_UI(ID_DELETE_ACCOUNT, OnUpdateNeedsCurrentAccount)
  ON_UPDATE_COMMAND_UI(ID_INACTIVATE_ACCOUNT, OnUpdateNeedsCurrentAccount)
  ON_UPDATE_COMMAND_UI(ID_SHOW_ALL_INACTIVE_ACCOUNTS, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_SET_DATABASE_PASSWORD, OnUpdateNeedsDatabase)
  ON_UPDATE_COMMAND_UI(ID_BACKUP_DATABASE, OnUpdateNeedsDatabase)
  ON_UPDATE_COMMAND_UI(ID_SET_DATABASE_FOLDER, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_RESTORE_DATABASE, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_CHECK_DATABASE_INTEGRITY, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateAlways)
  ON_COMMAND_RANGE(ID_IMPORT_CSV, ID_IMPORT_QIF_ACCOUNT, OnImportCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_IMPORT_CSV, ID_IMPORT_QIF_ACCOUNT, OnUpdateImportCommand)
  ON_COMMAND(ID_ALL_MEMORIZED_TRANSACTIONS, OnAllMemorizedTransactions)
  ON_UPDATE_COMMAND_UI(ID_ALL_MEMORIZED_TRANSACTIONS, OnUpdateAllMemorizedTransactions)
END_MESSAGE_MAP()

namespace {

// How long the close of the open dialogs waits for each before it goes on.
const DWORD kDialogCloseWaitMs = 5000;
// A close asked while a modal window runs is tried again this often.
const UINT_PTR kDeferredCloseTimer = 0x4C43;
const UINT kDeferredClosePeriodMs = 100;

CKeelString LoadText(UINT id) {
  // A string of the table holds at most 4,095 characters.
  char text[4096] = {};
  ::LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
  return CKeelString(text);
}

}  // namespace

CKeelString StringTableText(UINT id) { return LoadText(id); }

void CMainFrameLists::BeginWaitCursor() { AfxGetApp()->DoWaitCursor(1); }
void CMainFrameLists::EndWaitCursor() { AfxGetApp()->DoWaitCursor(-1); }

void CMainFrameLists::OnAccountChanged(int64_t accountId) {
  CAccountEntry* account = GetAccount(accountId);
  if (account != nullptr) m_pFrame->GetMainDisplay().UpdateAccountBalance(accountId, account->CurrentBalance);
}

CMainFrame::PanelRegistration CMainFrame::s_panelRegistration = nullptr;
CMainFrame::ImportCommandHandler CMainFrame::s_importCommandHandler = nullptr;
CMainFrame::AllScheduledHandler CMainFrame::s_allScheduledHandler = nullptr;

void CMainFrame::OnAllMemorizedTransactions() {
  if (s_allScheduledHandler == nullptr || !IsDatabaseOpen()) return;
  s_allScheduledHandler(*this);
  m_display.Invalidate();
}

void CMainFrame::OnUpdateAllMemorizedTransactions(CCmdUI* ui) {
  ui->Enable(s_allScheduledHandler != nullptr && IsDatabaseOpen());
}

void CMainFrame::OnImportCommand(UINT id) {
  if (s_importCommandHandler != nullptr && m_lists.CanImportIntoCurrentAccount()) s_importCommandHandler(*this, id);
}

void CMainFrame::OnUpdateImportCommand(CCmdUI* ui) {
  ui->Enable(s_importCommandHandler != nullptr && IsDatabaseOpen() && m_lists.CanImportIntoCurrentAccount());
}

CMainFrame::CMainFrame() : m_lists(this, &m_database, &m_configuration) {
  m_database.SetMainFrame(&m_lists);
}

CMainFrame::~CMainFrame() {
  m_lists.ClearAll();
  m_database.SetMainFrame(nullptr);
}

// --- Configuration ---

bool CMainFrame::GetOptionString(CKeelString section, CKeelString key, CKeelString* value) {
  return m_configuration.GetOptionString(section, key, value);
}

bool CMainFrame::SetOptionString(CKeelString section, CKeelString key, CKeelString value) {
  return m_configuration.SetOptionString(section, key, value);
}

bool CMainFrame::SaveWindowPosition() {
  if (m_hWnd == nullptr || IsIconic()) return false;
  RECT window = {}, desktop = {};
  GetWindowRect(&window);
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  return m_configuration.SaveMainWindowPlacement(window.left, window.top, window.right, window.bottom,
                                                 desktop.right, desktop.bottom);
}

bool CMainFrame::RestoreWindowPosition() {
  if (m_hWnd == nullptr) return false;
  RECT window = {};
  GetWindowRect(&window);
  SWindowPlacement placement = {};
  const bool stored = m_configuration.LoadMainWindowPlacement(&placement);
  if (stored) {
    // The work area of the monitor the stored place lies on (the nearest one when it lies on none).
    RECT wanted = {placement.left, placement.top, placement.left + placement.width, placement.top + placement.height};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT& work = monitor.rcWork;
      placement = FitPlacementToWorkArea(placement, work.left, work.top, work.right, work.bottom);
    }
    MoveWindow(placement.left, placement.top, placement.width, placement.height, TRUE);
  } else {
    MoveWindow(window.left, window.top, window.right - window.left + 1, window.bottom - window.top, TRUE);
  }
  return stored;
}

CKeelString CMainFrame::FormatCurrency(double amount) {
  // The amount as the money text writes it (rounded to cents, grouped, its minus sign first),
  // put into string 6253, "$%s", so that the minus sign follows the dollar sign.
  CKeelString money = ::FormatCurrency(amount);
  std::string text = money.IsEmpty() ? std::string() : std::string(money.GetNarrowText());
  if (!text.empty() && text[0] == '$') text.erase(0, 1);
  CKeelString shown;
  shown.Format(LoadText(IDS_CURRENCY_FORMAT), text.c_str());
  return shown.IsEmpty() ? money : shown;
}

// --- Messages ---

int CMainFrame::ShowMessageBox(CWnd* parent, CKeelString text, CKeelString caption, UINT type, bool topMost) {
  if (text.IsEmpty() || caption.IsEmpty()) return 0;
  CMessageBoxDialog box(parent != nullptr ? parent : this);
  box.SetMessageText(text);
  box.SetCaption(caption);
  box.m_nType = type;
  box.m_bTopMost = topMost;
  box.DoModal();
  return box.m_nResult;
}

int CMainFrame::ShowMessageBox(CWnd* parent, CKeelString text, UINT type, bool topMost) {
  if (text.IsEmpty()) return 0;
  return ShowMessageBox(parent, text, LoadText(AFX_IDS_APP_TITLE), type, topMost);
}

int CMainFrame::ShowMessageBoxFromResource(CWnd* parent, UINT stringId, UINT type) {
  return ShowMessageBox(parent, LoadText(stringId), type, false);
}

namespace {

CKeelString BrowseForSaveFile(CWnd* owner, UINT titleId, const char* filter, const char* extension) {
  CBrowseForFile chooser;
  chooser.m_pOwner = owner;
  const CKeelString title = LoadText(titleId);
  const CKeelString chosen = chooser.ShowSaveDialog(filter, &title, true);
  return chosen.IsEmpty() ? CKeelString() : EnsureFileExtension(chosen, extension);
}

}  // namespace

CKeelString CMainFrame::BrowseForPdfFile(UINT titleId, CWnd* owner) {
  return BrowseForSaveFile(owner != nullptr ? owner : this, titleId, "PDF Files\0*.pdf\0\0", ".pdf");
}

CKeelString CMainFrame::BrowseForCsvFile(UINT titleId, CWnd* owner) {
  return BrowseForSaveFile(owner != nullptr ? owner : this, titleId, "CSV Files\0*.csv\0\0", ".csv");
}

// --- Creation ---

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!CApplicationMainFrame::OnCreateClient(lpcs, pContext)) return FALSE;
  m_hWindowIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  SetIcon(m_hWindowIcon, TRUE);
  SetIcon(m_hWindowIcon, FALSE);
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  const int result = CApplicationMainFrame::OnCreate(lpcs);
  if (result == -1) return -1;
  // The main display fills the client area between the ribbon and the status bar.
  m_display.m_pFrame = this;
  if (!m_display.Create(this, IDC_MAIN_DISPLAY)) return -1;
  if (s_panelRegistration != nullptr) s_panelRegistration(m_display);
  ShowStatusBar(true);
  UpdateWindowTitle();
  RestoreWindowPosition();
  RecalcLayout();
  if (m_hWnd != nullptr) PostMessage(WM_LEDGERINE_START_UP);
  return result;
}

bool CMainFrame::LoadCommandImages() {
  CXTPCommandBars* bars = GetCommandBars();
  if (bars == nullptr) return false;
  // Image n of bitmap 5007 belongs to the n-th command here.
  static const UINT kIconCommands[] = {4023, 4022, 4025, 4024, 4046, 4045, 4006, 4000, 4032, 4026,
                                       4005, 4037, 4031, 4086, 57664, 4042, 4043, 4080, 4010, 4102};
  if (!CreateImageListFromBitmap(IDR_MAINFRAME, &m_commandImages, 20)) return false;
  bars->GetImageManager()->SetIcons(kIconCommands, 20, &m_commandImages, CXTPImageManager::imageNormal);
  // The CSV import has no picture of its own: it shows the QFX import's statement (image 5,
  // moved to the front of a copy, mask and all).
  CImageList statement;
  statement.Attach(::ImageList_Duplicate(m_commandImages.m_hImageList));
  if (statement.m_hImageList != nullptr && ::ImageList_Copy(statement.m_hImageList, 0, statement.m_hImageList, 5, ILCF_SWAP)) {
    static const UINT kCsvImport[] = {ID_IMPORT_CSV};
    bars->GetImageManager()->SetIcons(kCsvImport, 1, &statement, CXTPImageManager::imageNormal);
  }
  return true;
}

bool CMainFrame::SetupRibbonMenu() {
  CXTPRibbonBar* ribbon = GetRibbonBar();
  if (ribbon == nullptr) return false;
  ribbon->SetSystemMenu(IDR_QUICK_ACCESS_MENU);
  ribbon->SetSystemButtonCaption("&Quick Access Menu");
  ribbon->SetSystemButtonIcon(
      (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0));
  struct TabContent {
    UINT tab, group;
    UINT commands[6];
  };
  static const TabContent kTabs[] = {
      {IDS_TAB_DATABASE, IDS_GROUP_DATABASE,
       {ID_BACKUP_DATABASE, ID_RESTORE_DATABASE, ID_CHECK_DATABASE_INTEGRITY, ID_SET_DATABASE_FOLDER,
        ID_SET_DATABASE_PASSWORD, 0}},
      {IDS_TAB_ACCOUNT, IDS_GROUP_ACCOUNT,
       {ID_ADD_ACCOUNT, ID_EDIT_ACCOUNT, ID_DELETE_ACCOUNT, ID_SHOW_ALL_INACTIVE_ACCOUNTS,
        ID_ALL_MEMORIZED_TRANSACTIONS, 0}},
      {IDS_TAB_IMPORT, IDS_GROUP_IMPORT, {ID_IMPORT_QIF_ACCOUNT, ID_IMPORT_QFX, ID_IMPORT_CSV, 0}},
      {IDS_TAB_HELP, IDS_GROUP_HELP, {ID_PROGRAM_HELP, ID_EMAIL_SUPPORT, ID_EMAIL_SUGGESTIONS, ID_APP_ABOUT, 0}},
  };
  for (const TabContent& content : kTabs) {
    CXTPRibbonGroup* group = ribbon->AddTab(content.tab)->AddGroup(content.group);
    for (const UINT* id = content.commands; *id; ++id) AddCommandToGroup(group->GetControls(), (int)*id, false);
  }
  // The quick-access bar; hidden entries wait in its customisation menu.
  struct QuickAccess {
    UINT command;
    bool beginGroup, hidden;
  };
  static const QuickAccess kQuickAccess[] = {
      {ID_BACKUP_DATABASE, true, false},   {ID_RESTORE_DATABASE, false, true},
      {ID_CHECK_DATABASE_INTEGRITY, false, true}, {ID_SET_DATABASE_FOLDER, false, true},
      {ID_IMPORT_QFX, true, false},        {ID_ALL_MEMORIZED_TRANSACTIONS, true, false},
      {ID_IMPORT_QIF_ACCOUNT, false, true}, {ID_PROGRAM_HELP, true, false},
  };
  for (const QuickAccess& entry : kQuickAccess) {
    AddQuickAccessCommand((int)entry.command, entry.beginGroup, entry.hidden, 20);
  }
  ribbon->SetQuickAccessInitialSet();
  return true;
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
  CApplicationMainFrame::RecalcLayout(bNotify);
  if (m_display.m_hWnd == nullptr) return;
  m_display.RecalcLayout();
}

LRESULT CMainFrame::OnRibbonLayoutChanged(WPARAM, LPARAM) {
  RecalcLayout();
  m_display.Redraw();
  return 0;
}

// --- Start ---

LRESULT CMainFrame::OnStartUp(WPARAM, LPARAM) {
  if (WriteDefaultConfigFile()) RestoreWindowPosition();
  StartUpDatabase();
  return 0;
}

bool CMainFrame::StartUpDatabase() {
  // A failed open leaves a closed database, which reports security off and loads nothing.
  OpenDatabase();
  if (m_database.IsSecurityEnabled()) {
    bool passed = false;
    if (m_database.GetPasswordHash().IsEmpty()) {
      CSetPasswordDialog dialog(this);
      passed = dialog.DoModal() == IDOK;
    } else {
      CLoginDialog dialog(this);
      passed = dialog.DoModal() == IDOK && !dialog.m_password.IsEmpty();
    }
    if (!passed) {
      CloseDatabase();
      return false;
    }
  }
  UpdateWindowTitle();
  m_lists.LoadAll();
  m_display.RebuildTaskTree();
  // A database without accounts: the first steps, then the first account.
  if (IsDatabaseOpen() && m_database.IsAccountTableEmpty()) ShowWelcome();
  return true;
}

void CMainFrame::ShowWelcome() {
  CWelcomeDialog welcome(this);
  welcome.m_pFrame = this;
  welcome.DoModal();
  OnAddAccount();
}

CKeelString CMainFrame::GetDatabasePathSetting() {
  CKeelString configured;
  m_configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabasePathKey, &configured);
  return configured;
}

bool CMainFrame::SetDatabasePathSetting(const CKeelString& folder) {
  if (m_configuration.SetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                      CLedgerineConfiguration::kDatabasePathKey, folder)) {
    return true;
  }
  // Said at once: otherwise the next start would open the previous folder without a word.
  CKeelString text;
  text.Format(LoadText(IDS_SETTINGS_NOT_WRITTEN), GetConfigFilePath().GetNarrowText(),
              CKeelString(folder).GetNarrowText());
  ShowMessageBox(this, text, MB_OK | MB_ICONHAND, false);
  return false;
}

bool CMainFrame::OpenDatabase() {
  CKeelString configured = GetDatabasePathSetting();
  if (configured.IsEmpty()) {
    configured = GetDefaultDatabaseFolder(GetProgramDriveLetter());
    CreateFolderPath(configured);
    // A settings file that cannot be written only means the default is worked out again next time.
    m_configuration.SetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                    CLedgerineConfiguration::kDatabasePathKey, configured);
  }
  CKeelString folder = ResolveDatabaseFolder(configured, GetProgramFolder());
  CreateFolderPath(folder);
  if (!PathExists(folder)) {
    // Nothing opens: the title must not go on naming the folder of the database closed before.
    if (!IsDatabaseOpen()) m_database.SetDatabaseFolder(CKeelString());
    return false;
  }
  folder.AddTrailingBackslash();
  AfxGetApp()->DoWaitCursor(1);
  CloseDatabase();
  m_database.SetDatabaseFolder(folder);
  const bool opened = m_database.OpenDatabase();
  AfxGetApp()->DoWaitCursor(-1);
  return opened;
}

bool CMainFrame::CloseDatabase() {
  // The panels go first: they may still read the database and the lists while they close.
  m_display.ResetCurrentPanel();
  m_display.ClearTaskTreeAccounts();
  const bool closed = m_database.Close();
  m_lists.ClearAll();
  if (m_display.m_hWnd != nullptr && m_display.IsWindowEnabled()) m_display.Invalidate();
  return closed;
}

void CMainFrame::UpdateWindowTitle() {
  CKeelString folder = m_database.GetDatabaseFolder();
  if (folder.IsEmpty()) {
    SetWindowText(LoadText(AFX_IDS_APP_TITLE).GetNarrowText());
    return;
  }
  CKeelString title;
  title.Format(LoadText(IDS_DATABASE_TITLE), folder.GetNarrowText());
  SetWindowText(title.GetNarrowText());
}

// --- End ---

bool CMainFrame::CloseOpenWindows() {
  // A snapshot: a dialog that unregisters while it closes changes the registry, not this list.
  std::vector<HWND> dialogs;
  GetOpenWindowListLock()->Lock();
  CKeelMap* registry = GetOpenWindowList();
  for (void* value = registry->GetFirst(); value != nullptr; value = registry->GetNext()) {
    dialogs.push_back((HWND)value);
  }
  registry->EndIteration();
  GetOpenWindowListLock()->Unlock();

  bool posted = false;
  for (HWND dialog : dialogs) {
    if (!::IsWindow(dialog) || !::PostMessageA(dialog, WM_CLOSE, 0, 0)) continue;
    posted = true;
    const DWORD start = ::GetTickCount();
    while (::IsWindow(dialog) && ::IsWindowVisible(dialog) && ::GetTickCount() - start < kDialogCloseWaitMs) {
      MSG msg;
      if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      } else {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      }
    }
  }
  return posted;
}

void CMainFrame::CloseApplication() {
  CloseOpenWindows();
  PostMessage(WM_CLOSE);
}

void CMainFrame::OnClose() {
  // A modal dialog or message box disables the frame and runs its own loop, and the code that
  // opened it goes on once it returns, using the frame, the panel and itself: they must outlive
  // it. The program's own dialogs are asked to close (a message box waits for its answer), and
  // the close is tried again once every modal loop has ended.
  if (!IsWindowEnabled()) {
    CloseAllModelessDialogs();
    SetTimer(kDeferredCloseTimer, kDeferredClosePeriodMs);
    return;
  }
  KillTimer(kDeferredCloseTimer);
  SaveWindowPosition();
  if (IsDatabaseOpen()) m_lists.DeleteUnusedPayees();
  ShowWindow(SW_HIDE);
  CloseDatabase();
  CApplicationMainFrame::OnClose();
}

// --- Commands ---

void CMainFrame::OnSetDatabasePassword() {
  if (!IsDatabaseOpen()) return;
  // Changing or removing a password takes the current one first: a session left unlocked must
  // not let anyone at the keyboard lift the protection.
  if (m_database.IsSecurityEnabled() && !m_database.GetPasswordHash().IsEmpty()) {
    CLoginDialog current(this);
    if (current.DoModal() != IDOK || current.m_password.IsEmpty()) return;
  }
  CSetPasswordDialog dialog(this);
  dialog.DoModal();
}

void CMainFrame::OnExit() { PostMessage(WM_CLOSE); }

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id != kDeferredCloseTimer) {
    Default();
    return;
  }
  if (!IsWindowEnabled()) return;
  KillTimer(kDeferredCloseTimer);
  PostMessage(WM_CLOSE);
}

namespace {

UINT IconFlag(EMessageIcon icon) { return icon == kIconStop ? MB_ICONHAND : MB_ICONASTERISK; }

// The string's text from the string table, with the path for its %s.
CKeelString FillPath(UINT stringId, const CKeelString& path) {
  CKeelString text;
  text.Format(LoadText(stringId), CKeelString(path).GetNarrowText());
  return text;
}

CKeelString FillPath(const SResultMessage& message, const CKeelString& path) {
  return FillPath((UINT)message.stringId, path);
}

// A message's text as the string table holds it under the message's number.
std::string TableText(const SResultMessage& message) {
  CKeelString text = LoadText((UINT)message.stringId);
  return text.GetNarrowText();
}

}  // namespace

void CMainFrame::OnSetDatabaseFolder() {
  CDatabaseFolderDialog dialog(this);
  dialog.m_folder = GetDatabasePathSetting();
  if (dialog.DoModal() == IDOK) {
    AfxGetApp()->DoWaitCursor(1);
    CloseDatabase();
    AfxGetApp()->DoWaitCursor(-1);
    // The start refuses a folder that another instance holds; so does the change, once this
    // instance has let go of its own database (the same folder chosen again is then free). The
    // database in use is opened again and the configuration keeps it.
    if (CheckDatabaseInUse(ResolveDatabaseFolder(dialog.m_folder, GetProgramFolder())) == kGuardInUse) {
      ShowMessageBox(this, FillPath(IDS_FOLDER_IN_USE, dialog.m_folder),
                     MB_OK | MB_ICONEXCLAMATION, false);
    } else {
      // An empty folder deletes the key: the start falls back to the default folder.
      SetDatabasePathSetting(dialog.m_folder);
    }
    StartUpDatabase();
  }
  UpdateWindowTitle();
}

void CMainFrame::OnBackupDatabase() {
  if (!IsDatabaseOpen()) return;
  CBackupDatabaseDialog dialog(this);
  m_configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseBackupPathKey, &dialog.m_folder);
  if (dialog.DoModal() != IDOK || dialog.m_folder.IsEmpty()) return;
  m_configuration.SetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseBackupPathKey, dialog.m_folder);
  const CKeelString path = BuildBackupFilePath(dialog.m_folder, FormatFileNameTimeStamp(GetCurrentFileTime()));
  AfxGetApp()->DoWaitCursor(1);
  const int32_t result = m_database.Backup(path);
  AfxGetApp()->DoWaitCursor(-1);
  const SResultMessage message = GetBackupResultMessage(result);
  // A backup that its check refused says why: damage to the data stays told until it is dealt with.
  const SDataDamage none;
  const SDataDamage& damage = result == kBackupIntegrityFailed ? m_database.GetLastIntegrityDamage() : none;
  ShowMessageBox(this, AppendDataDamage(FillPath(message, path).GetNarrowText(), damage, TableText),
                 MB_OK | IconFlag(message.icon), false);
}

void CMainFrame::OnRestoreDatabase() {
  CRestoreDatabaseDialog dialog(this);
  m_configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseRestoreSourceFilePathKey, &dialog.m_backupFile);
  m_configuration.GetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseRestorePathKey, &dialog.m_folder);
  if (dialog.DoModal() != IDOK || dialog.m_folder.IsEmpty() || dialog.m_backupFile.IsEmpty()) return;
  CKeelString folder = dialog.m_folder;
  folder.AddTrailingBackslash();
  m_configuration.SetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseRestoreSourceFilePathKey, dialog.m_backupFile);
  m_configuration.SetOptionString(CLedgerineConfiguration::kFileFolderSection,
                                  CLedgerineConfiguration::kDatabaseRestorePathKey, folder);
  AfxGetApp()->DoWaitCursor(1);
  m_display.ResetCurrentPanel();
  m_display.ClearTaskTreeAccounts();
  const int32_t result = m_database.Restore(dialog.m_backupFile, folder);
  const SResultMessage message = GetRestoreResultMessage(result);
  AfxGetApp()->DoWaitCursor(-1);
  UpdateWindowTitle();
  CKeelString text = FillPath(message, dialog.m_backupFile);
  // A failed restore leaves the database in use open (the engine opens it again after a switch
  // that failed), so it stays, with its accounts and without asking its password once more.
  const bool kept = result != 0 && IsDatabaseOpen();
  const SResultMessage reason = GetRestoreFailureReason(result);
  if (reason.stringId != 0) text = text + "\n\n" + LoadText((UINT)reason.stringId);
  if (kept) text = text + (reason.stringId != 0 ? " " : "\n\n") + LoadText(IDS_RESTORE_KEPT_DATABASE);
  ShowMessageBox(this, text, MB_OK | IconFlag(message.icon), false);
  if (kept) {
    m_lists.LoadAll();
    m_display.RebuildTaskTree();
    return;
  }
  if (result == 0) SetDatabasePathSetting(folder);
  // Opens the restored database after success; after a failure that closed it, the previous one.
  StartUpDatabase();
}

void CMainFrame::OnCheckDatabaseIntegrity() {
  // Runs on a closed database too: the engine's own answer then decides the message.
  AfxGetApp()->DoWaitCursor(1);
  const int32_t result = m_database.CheckIntegrity();
  AfxGetApp()->DoWaitCursor(-1);
  const SResultMessage message = GetIntegrityCheckMessage(result, m_database.GetLastIntegrityRepair());
  ShowMessageBox(this, AppendDataDamage(TableText(message).c_str(), m_database.GetLastIntegrityDamage(), TableText),
                 MB_OK | (message.icon == kIconStop ? MB_ICONHAND : MB_ICONASTERISK), false);
}

// --- Help, e-mail and the record request ---

namespace {

const int kHelpOverviewTopic = 1006;
const int kProgramHelpTopic = 1008;

}  // namespace

CKeelString* CMainFrame::GetHelpFilePath(CKeelString* out) {
  if (out == nullptr) return out;
  CApplicationMainFrame::GetHelpFilePath(out);
  out->Append(LoadText(IDS_HELP_FILE));
  return out;
}

bool CMainFrame::ShowHelp(int topic) {
  if (CApplicationMainFrame::ShowHelp(topic)) return true;
  // A help file without a context map still holds each topic under its number.
  CKeelString path;
  GetHelpFilePath(&path);
  CKeelString topicPath;
  topicPath.Format("%s::/topic_%d.htm", path.GetNarrowText(), topic);
  HWND window = nullptr;
  if (!ShowHtmlHelp(topicPath, 0, &window)) return false;
  m_hHelpWindow = window;
  return true;
}

void CMainFrame::OnHelpCommand() { ShowHelp(kHelpOverviewTopic); }
void CMainFrame::OnProgramHelp() { ShowHelp(kProgramHelpTopic); }

void CMainFrame::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  Default();
  if (key != VK_F1) return;
  CClientTaskPanelControlBase* panel = m_display.GetCurrentPanel();
  if (panel != nullptr && panel->IsWindowValid()) {
    panel->PostMessage(WM_COMMAND, ID_HELP, 0);
  } else {
    ShowHelp(kProgramHelpTopic);
  }
}

void CMainFrame::OnEmailSupport() { SendMailTo(IDS_SUPPORT_ADDRESS); }
void CMainFrame::OnEmailSuggestions() { SendMailTo(IDS_SUGGESTIONS_ADDRESS); }

void CMainFrame::SendMailTo(UINT addressStringId) {
  const CKeelString address = LoadText(addressStringId);
  const EMailOutcome outcome = OpenMailMessage(address);
  if (outcome != kMailNoMailProgram) return;  // opened, or the user cancelled it
  // Without a mail program nothing would happen at all; the address lets the user write anyway.
  CKeelString text;
  text.Format(LoadText(IDS_NO_MAIL_PROGRAM), CKeelString(address).GetNarrowText());
  ShowMessageBox(this, text, MB_OK | MB_ICONHAND, false);
}

LRESULT CMainFrame::OnRecordScheduledRequest(WPARAM, LPARAM) {
  if (m_pendingAccountId == -1 || m_pendingScheduledId == -1) return 0;
  if (GetAccount(m_pendingAccountId) == nullptr || !m_display.ShowAccountLedger(m_pendingAccountId)) return 0;
  CClientTaskPanelControlBase* panel = m_display.GetCurrentPanel();
  if (panel != nullptr && panel->GetAccountId() == m_pendingAccountId) {
    panel->RecordScheduledTransactionById(m_pendingScheduledId);
  }
  return 0;
}

// --- Account commands ---

namespace {

CKeelString FillName(const SResultMessage& message, const CKeelString& name) {
  return FormatWithTexts(LoadText((UINT)message.stringId), name);
}

UINT IconOf(const SResultMessage& message) { return message.icon == kIconStop ? MB_ICONHAND : MB_ICONASTERISK; }

}  // namespace

bool CMainFrame::ReloadAccounts() {
  const bool loaded = m_lists.ReloadAccounts();
  m_display.RebuildTaskTree();
  return loaded;
}

void CMainFrame::OnAddAccount() {
  if (!IsDatabaseOpen()) return;
  CAddAccountDialog dialog(this);
  if (dialog.DoModal() != IDOK) return;
  int64_t id = -1;
  if (m_database.AddAccount(dialog.m_name, dialog.m_description, dialog.m_accountType, &id)) {
    ShowMessageBox(this, FillName(kAccountAddedMessage, dialog.m_name), MB_OK | IconOf(kAccountAddedMessage), false);
    ReloadAccounts();
  } else {
    ShowMessageBox(this, FillName(kAccountAddFailedMessage, dialog.m_name), MB_OK | IconOf(kAccountAddFailedMessage),
                   false);
  }
}

void CMainFrame::OnEditAccount() {
  if (!HasCurrentAccount()) return;
  CAccountEntry* account = m_lists.GetCurrentAccount();
  const int64_t id = account->ID;
  CAddAccountDialog dialog(this);
  dialog.SetEditedAccount(account);
  if (dialog.DoModal() != IDOK) return;
  // Looked up again: the map may have been reloaded while the dialog was open.
  account = GetAccount(id);
  const bool updated =
      account != nullptr && m_database.UpdateAccount(id, dialog.m_name, dialog.m_description, dialog.m_accountType,
                                                     account->CurrentBalance, account->LatestCheckNumber,
                                                     dialog.m_bActive);
  if (updated) {
    ShowMessageBox(this, FillName(kAccountUpdatedMessage, dialog.m_name), MB_OK | IconOf(kAccountUpdatedMessage),
                   false);
    ReloadAccounts();
  } else {
    ShowMessageBox(this, FillName(kAccountUpdateFailedMessage, dialog.m_name),
                   MB_OK | IconOf(kAccountUpdateFailedMessage), false);
  }
}

void CMainFrame::OnDeleteAccount() {
  if (!HasCurrentAccount()) return;
  const CAccountEntry* account = m_lists.GetCurrentAccount();
  const int64_t id = account->ID;
  const CKeelString name = account->Name;
  const int answer = ShowMessageBox(this, FillName(kAccountDeleteQuestion, name),
                                    MB_YESNO | MB_DEFBUTTON2 | IconOf(kAccountDeleteQuestion), false);
  if (answer != IDYES) return;
  if (!m_database.DeleteAccount(id)) {
    ShowMessageBox(this, FillName(kAccountDeleteFailedMessage, name), MB_OK | IconOf(kAccountDeleteFailedMessage),
                   false);
    return;
  }
  ReloadAccounts();
  m_display.SetLedgerAccount(-1);
  m_display.RefreshClientPanel();
  m_display.Redraw();
}

void CMainFrame::OnInactivateAccount() {
  if (!HasCurrentAccount()) return;
  if (!m_database.SetAccountActive(m_lists.GetCurrentAccountId())) return;
  ReloadAccounts();
  m_display.SetLedgerAccount(-1);
  m_display.RefreshClientPanel();
}

void CMainFrame::OnShowAllInactiveAccounts() {
  if (!IsDatabaseOpen()) return;
  if (!m_database.ActivateAllAccounts()) {
    ShowMessageBox(this, LoadText((UINT)kShowInactiveFailedMessage.stringId), MB_OK | IconOf(kShowInactiveFailedMessage),
                   false);
    return;
  }
  ReloadAccounts();
}

void CMainFrame::OnUpdateNeedsDatabase(CCmdUI* ui) { ui->Enable(IsDatabaseOpen()); }
void CMainFrame::OnUpdateNeedsCurrentAccount(CCmdUI* ui) { ui->Enable(HasCurrentAccount()); }

void CMainFrame::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
