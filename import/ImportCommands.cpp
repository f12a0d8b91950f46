#include "import/ImportCommands.h"

#include <memory>
#include <string>

#include "accounts/core/LedgerRows.h"
#include "foundation/PathUtilities.h"
#include "import/core/CSVImportManager.h"
#include "import/core/ImportCommand.h"
#include "import/core/QFXImportManager.h"
#include "import/core/QIFImportManager.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/TransactionEntry.h"
#include "shell/MainFrame.h"
#include "ui/BrowseForFile.h"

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

// The dialog's filter list: the kind's files, or every file when the kind names none.
std::string FilterOf(const SImportKindInfo& info) {
  std::string filter;
  if (info.filterName != nullptr) {
    filter.append(info.filterName).append(1, '\0').append(info.filterPattern).append(1, '\0');
  } else {
    filter.append("All Files").append(1, '\0').append("*.*").append(1, '\0');
  }
  filter.append(1, '\0');
  return filter;
}

// An account whose ledger is not on show gets its stored balance and check number from its
// transactions here, so that the task tree shows the imported rows at once (a shown ledger does
// the same when it reloads).
void UpdateStoredBalance(CMainFrame& frame, int64_t accountId, int32_t accountType) {
  CKeelOptimizedMap loaded;
  if (frame.GetDatabase()->LoadAccountTransactions(accountId, &loaded, false)) {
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
  const CKeelString key = GetImportPathKey(account);

  CBrowseForFile browse;
  browse.m_pOwner = owner;
  browse.m_title = info.title;
  CKeelString last;
  if (frame.GetOptionString(kImportFolderSection, key, &last) && !last.IsEmpty()) {
    std::string text(last.GetNarrowText());
    const size_t slash = text.find_last_of("\\/");
    if (slash == std::string::npos) {
      browse.m_initialFile = last;
    } else {
      browse.m_initialFolder = text.substr(0, slash).c_str();
      browse.m_initialFile = text.substr(slash + 1).c_str();
    }
  }
  const std::string filter = FilterOf(info);
  const CKeelString path = browse.ShowOpenDialog(filter.c_str(), false);
  if (path.IsEmpty()) return;
  if (!FileExists(path)) {
    frame.ShowMessageBox(owner, FormatMissingImportFileMessage(path), MB_OK | MB_ICONEXCLAMATION, false);
    return;
  }
  frame.SetOptionString(kImportFolderSection, key, path);

  CMainFrameImportHost host(&frame);
  std::unique_ptr<CStatementImporter> importer = MakeImporter(kind);
  importer->m_pMainFrame = &host;
  importer->m_pAccount = account;
  importer->SetPath(path);
  HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  const bool imported = RunImporter(importer.get(), kind);
  ::SetCursor(previous);

  // The ledger and its balance first, so the rows stand behind the message.
  if (const CAccountEntry* target = lists.GetAccount(accountId)) {
    if (IsLedgerShown(frame, accountId)) {
      frame.GetMainDisplay().RefreshClientPanel();
    } else {
      UpdateStoredBalance(frame, accountId, target->AccountType);
    }
  }
  frame.ShowMessageBox(owner, FormatImportResultMessage(kind, imported, path, *importer),
                       MB_OK | (imported ? MB_ICONINFORMATION : MB_ICONEXCLAMATION), false);
}

void HandleImportCommand(CMainFrame& frame, UINT commandId) {
  for (int32_t kind = kImportCsv; kind <= kImportQif; ++kind) {
    if (GetImportKindInfo(kind).command == commandId) {
      RunImportCommand(frame, kind);
      return;
    }
  }
}
