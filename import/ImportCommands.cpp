#include "import/ImportCommands.h"

#include <memory>

#include "accounts/core/LedgerRows.h"
#include "foundation/PathUtilities.h"
#include "import/ImportDataFileDialog.h"
#include "import/core/CSVImportManager.h"
#include "import/core/ImportCommand.h"
#include "import/core/QFXImportManager.h"
#include "import/core/QIFImportManager.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/TransactionEntry.h"
#include "shell/MainFrame.h"

CMainFrameImportHost::CMainFrameImportHost(CMainFrame* frame)
    : CStandaloneImportHost(frame->GetDatabase(), &frame->GetLists()), m_pFrame(frame) {}

CKeelOptimizedMap* CMainFrameImportHost::GetRenamingRules() {
  CKeelOptimizedMap& rules = m_pFrame->GetLists().GetRenamingRules();
  return rules.GetCount() > 0 ? &rules : nullptr;
}

int64_t CMainFrameImportHost::FindCategoryByName(CKeelString name) {
  if (name.IsEmpty()) return -1;
  CCategoryEntry* category = m_pFrame->GetLists().FindCategoryByName(name);
  return category != nullptr ? category->ID : -1;
}

int64_t CMainFrameImportHost::FindOrAddCategory(CKeelString name) {
  if (name.IsEmpty()) return -1;
  CCategoryEntry* category = m_pFrame->GetLists().FindOrAddCategory(name);
  return category != nullptr ? category->ID : -1;
}

namespace {

std::unique_ptr<CStatementImporter> MakeImporter(int32_t kind) {
  switch (kind) {
    case kImportCsv: return std::unique_ptr<CStatementImporter>(new CSVImportManager());
    case kImportQfx: return std::unique_ptr<CStatementImporter>(new CQFXImportManager());
    default: return std::unique_ptr<CStatementImporter>(new CQIFImportManager());
  }
}

bool RunImporter(CStatementImporter* importer, int32_t kind) {
  switch (kind) {
    case kImportCsv: return static_cast<CSVImportManager*>(importer)->Import();
    case kImportQfx: return static_cast<CQFXImportManager*>(importer)->Import();
    default: return static_cast<CQIFImportManager*>(importer)->Import();
  }
}

// The kind's text from the string table; empty when it is not there (the built-in one is used).
CKeelString LoadedText(uint32_t id) {
  CKeelString text;
  if (!text.LoadString(id)) text = CKeelString("");
  return text;
}

// An account whose ledger is not on show gets its stored balance and check number from its
// transactions here, so that the task tree shows the imported rows at once (a shown ledger does
// the same when it reloads).
void UpdateStoredBalance(CMainFrame& frame, int64_t accountId, int32_t accountType) {
  CKeelOptimizedMap loaded;
  // A load that passed over rows it could not read gives a balance that is not the account's.
  if (frame.GetDatabase()->LoadAccountTransactions(accountId, &loaded, false) &&
      frame.GetDatabase()->WasLastTransactionLoadWhole()) {
    CLedgerRows ledger;
    ledger.SetAccountType(accountType);
    ledger.SetTransactions(&loaded);
    ledger.UpdateBalances();
    frame.GetLists().SetAccountBalance(accountId, ledger.GetCurrentBalance());
    frame.GetLists().SetAccountLatestCheckNumber(accountId, ledger.GetLatestCheckNumber());
    ledger.SetTransactions(std::vector<CTransactionEntry*>());
  }
  for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) delete static_cast<CTransactionEntry*>(v);
  loaded.EndIteration();
  loaded.RemoveAll();
}

bool IsLedgerShown(CMainFrame& frame, int64_t accountId) {
  CMainDisplay& display = frame.GetMainDisplay();
  const int32_t itemId = display.GetTaskTree()->GetAccountItemId(accountId);
  return itemId != 0 && display.GetCurrentPanel() != nullptr && display.GetCurrentPanelId() == itemId;
}

}  // namespace

void RunImportCommand(CMainFrame& frame, int32_t kind, CWnd* owner) {
  if (owner == nullptr) owner = &frame;
  if (!frame.IsDatabaseOpen()) return;
  CMainFrameLists& lists = frame.GetLists();
  CAccountEntry* account = lists.GetCurrentAccount();
  if (!CanImportIntoAccount(account)) return;
  const int64_t accountId = account->ID;
  const SImportKindInfo& info = GetImportKindInfo(kind);

  CImportDataFileDialog dialog(&frame, owner);
  dialog.m_pAccount = account;
  dialog.m_nTitleId = info.titleId;
  if (dialog.DoModal() != IDOK) return;
  const CKeelString path = dialog.GetFilePath();
  // The file went away after the dialog saw it: nothing to say beyond what the user did.
  if (!FileExists(path)) return;

  CMainFrameImportHost host(&frame);
  std::unique_ptr<CStatementImporter> importer = MakeImporter(kind);
  importer->m_pMainFrame = &host;
  importer->m_pAccount = account;
  importer->SetPath(path);
  // The QIF import runs without the wait cursor, as it always has; the others may take long.
  const bool waitCursor = kind != kImportQif;
  HCURSOR previous = waitCursor ? ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT)) : nullptr;
  const bool imported = RunImporter(importer.get(), kind);
  if (waitCursor) ::SetCursor(previous);

  // The ledger and its balance first, so the rows stand behind the message.
  if (const CAccountEntry* target = lists.GetAccount(accountId)) {
    if (IsLedgerShown(frame, accountId)) {
      frame.GetMainDisplay().RefreshClientPanel();
    } else {
      UpdateStoredBalance(frame, accountId, target->AccountType);
    }
  }
  const CKeelString format = LoadedText(imported ? info.successId : info.failureId);
  frame.ShowMessageBox(owner, FormatImportResultMessage(kind, imported, path, *importer, &format),
                       MB_OK | (imported ? MB_ICONINFORMATION : MB_ICONSTOP), false);
}

void HandleImportCommand(CMainFrame& frame, UINT commandId) {
  for (int32_t kind = kImportCsv; kind <= kImportQif; ++kind) {
    if (GetImportKindInfo(kind).command == commandId) {
      RunImportCommand(frame, kind);
      return;
    }
  }
}
