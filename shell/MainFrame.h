// CMainFrame: the program's main window and hub. It owns the one database object, the
// configuration file, and the in-memory lists and look-ups (CShellLists, which is also the data
// model's host); it runs the start sequence (default configuration, open or create the
// database, the password step, the lists) and the close sequence (window position, unused
// payees, database closed).
#pragma once

#include <cstdint>

#include "foundation/KeelString.h"
#include "model/LedgerineDatabaseInterface.h"
#include "shell/core/Configuration.h"
#include "shell/MainDisplay.h"
#include "shell/core/ShellLists.h"
#include "ui/ApplicationMainFrame.h"

// The private start message the frame posts to itself when it is created.
#define WM_LEDGERINE_START_UP (WM_USER + 100)
// Posted to the frame after its pending account and scheduled-transaction identifiers were
// written: show that account's ledger and record that scheduled transaction.
#define WM_LEDGERINE_RECORD_SCHEDULED (WM_USER + 101)

class CMainFrame;

// The text of a string of the program's string table; empty when it has none of that number.
CKeelString StringTableText(UINT id);

// The frame's lists: the data model's host, with a wait cursor and the task tree's refresh.
class CMainFrameLists : public CShellLists {
 public:
  CMainFrameLists(CMainFrame* frame, CLedgerineDatabaseInterface* database,
                  CLedgerineConfiguration* configuration)
      : CShellLists(database, configuration), m_pFrame(frame) {}
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 protected:
  void OnAccountChanged(int64_t accountId) override;

 private:
  CMainFrame* m_pFrame;
};

class CMainFrame : public CApplicationMainFrame {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The program's panels: called once with the display when the frame is created (the program
  // sets it before the frame exists; see app/PanelRegistration.cpp).
  using PanelRegistration = void (*)(CMainDisplay& display);
  static void SetPanelRegistration(PanelRegistration registration) { s_panelRegistration = registration; }
  CMainDisplay& GetMainDisplay() { return m_display; }
  // The import commands live in a layer above the shell; the program sets their handler.
  using ImportCommandHandler = void (*)(CMainFrame& frame, UINT commandId);
  static void SetImportCommandHandler(ImportCommandHandler handler) { s_importCommandHandler = handler; }
  // So does the dialog of all scheduled transactions.
  using AllScheduledHandler = void (*)(CMainFrame& frame);
  static void SetAllScheduledHandler(AllScheduledHandler handler) { s_allScheduledHandler = handler; }

  // --- Configuration ---
  CLedgerineConfiguration& GetConfiguration() { return m_configuration; }
  CKeelString GetConfigFilePath() const { return m_configuration.GetConfigFilePath(); }
  bool GetOptionString(CKeelString section, CKeelString key, CKeelString* value) override;
  bool SetOptionString(CKeelString section, CKeelString key, CKeelString value) override;
  bool WriteDefaultConfigFile() { return m_configuration.WriteDefaultConfigFile(); }
  bool GetOptionInt64(CKeelString section, CKeelString key, int64_t* value) {
    return m_configuration.GetOptionInt64(section, key, value);
  }
  bool SetOptionInt64(CKeelString section, CKeelString key, int64_t value) {
    return m_configuration.SetOptionInt64(section, key, value);
  }
  bool GetOptionDouble(CKeelString section, CKeelString key, double* value) {
    return m_configuration.GetOptionDouble(section, key, value);
  }
  bool LoadDateRange(CKeelString key, int64_t* from, int64_t* to, int32_t* preset) {
    return m_configuration.LoadDateRange(key, from, to, preset);
  }
  bool SaveDateRange(int64_t from, int64_t to, int32_t preset, CKeelString key) {
    return m_configuration.SaveDateRange(from, to, preset, key);
  }
  bool LoadLastSelection(CKeelString key, int64_t* id) { return m_configuration.LoadLastSelection(key, id); }
  bool SaveLastSelection(CKeelString key, int64_t id) { return m_configuration.SaveLastSelection(key, id); }
  bool SaveWindowPosition();
  bool RestoreWindowPosition();

  // --- Lists and look-ups ---
  CMainFrameLists& GetLists() { return m_lists; }
  CLedgerineDatabaseInterface* GetDatabase() { return &m_database; }
  bool IsDatabaseOpen() const { return m_database.IsOpen(); }
  bool HasCurrentAccount() const { return IsDatabaseOpen() && m_lists.GetCurrentAccount() != nullptr; }
  CKeelString FormatCurrency(double amount);
  // The look-ups that every panel and dialog uses; the rest are on GetLists().
  CAccountEntry* GetAccount(int64_t id) const { return m_lists.GetAccount(id); }
  CCategoryEntry* GetCategory(int64_t id) const { return m_lists.GetCategory(id); }
  CKeelString GetPayeeName(int64_t id) { return m_lists.GetPayeeName(id); }
  int64_t GetPayeeIdByName(CKeelString name) { return m_lists.GetPayeeIdByName(name); }
  int64_t GetOrAddPayee(CKeelString name) { return m_lists.GetOrAddPayee(name); }

  // Reloads the account map whole (keeping the current account while it is there and active)
  // and rebuilds the tree.
  bool ReloadAccounts();

  // --- Messages ---
  // 0 without showing anything for an empty text or caption; otherwise the answer.
  int ShowMessageBox(CWnd* parent, CKeelString text, CKeelString caption, UINT type, bool topMost);
  // With the application title as caption.
  int ShowMessageBox(CWnd* parent, CKeelString text, UINT type, bool topMost);
  int ShowMessageBoxFromResource(CWnd* parent, UINT stringId, UINT type);

  // --- Save-file choosers for published files ---
  // The save dialog titled by the string, with the one filter; the chosen path with ".pdf"
  // (".csv") added when its file name lacks it; empty on Cancel. The dialog belongs to the owner's
  // top-level window (the frame's when no owner is given).
  CKeelString BrowseForPdfFile(UINT titleId, CWnd* owner = nullptr);
  CKeelString BrowseForCsvFile(UINT titleId, CWnd* owner = nullptr);

  // The database folder as the configuration holds it (empty when none is set), and its write,
  // which tells the user when the settings file cannot be written.
  CKeelString GetDatabasePathSetting();
  bool SetDatabasePathSetting(const CKeelString& folder);

  // --- Start and end ---
  bool StartUpDatabase();
  // The welcome dialog, then Add Account: the start of a database without accounts.
  void ShowWelcome();
  bool OpenDatabase();
  bool CloseDatabase();
  void UpdateWindowTitle();
  // Closes every registered dialog, each within a bounded time.
  bool CloseOpenWindows();
  void CloseApplication();

  int OnCreate(LPCREATESTRUCT lpcs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnClose() override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  CKeelString* GetHelpFilePath(CKeelString* out) override;
  bool ShowHelp(int topic) override;

  // Written by whoever posts WM_LEDGERINE_RECORD_SCHEDULED; -1 for none.
  int64_t m_pendingAccountId = -1;
  int64_t m_pendingScheduledId = -1;
  bool SetupRibbonMenu() override;
  bool LoadCommandImages() override;

 protected:
  LRESULT OnStartUp(WPARAM, LPARAM);
  LRESULT OnRibbonLayoutChanged(WPARAM, LPARAM);
  void OnSetDatabasePassword();
  void OnExit();
  void OnSetDatabaseFolder();
  void OnBackupDatabase();
  void OnRestoreDatabase();
  void OnCheckDatabaseIntegrity();
  LRESULT OnRecordScheduledRequest(WPARAM, LPARAM);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnTimer(UINT_PTR id);
  void OnHelpCommand();
  void OnProgramHelp();
  void OnEmailSupport();
  void OnEmailSuggestions();
  void SendMailTo(UINT addressStringId);
  void OnAddAccount();
  void OnEditAccount();
  void OnDeleteAccount();
  void OnInactivateAccount();
  void OnShowAllInactiveAccounts();
  void OnUpdateNeedsDatabase(CCmdUI* ui);
  void OnUpdateNeedsCurrentAccount(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);
  void OnImportCommand(UINT id);
  void OnUpdateImportCommand(CCmdUI* ui);
  void OnAllMemorizedTransactions();
  void OnUpdateAllMemorizedTransactions(CCmdUI* ui);

  CLedgerineDatabaseInterface m_database;
  CLedgerineConfiguration m_configuration;
  CMainFrameLists m_lists;
  // The client area: the task tree and the current panel.
  CMainDisplay m_display;
  static PanelRegistration s_panelRegistration;
  static ImportCommandHandler s_importCommandHandler;
  static AllScheduledHandler s_allScheduledHandler;
  CImageList m_commandImages;
  DECLARE_MESSAGE_MAP()
};
