// Table "CheckFormat": one check layout per account.

#include "database/EngineLock.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/AccountEntry.h"
#include "model/CheckPrintFormat.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/LedgerineSchema.h"

namespace {
const char kCheckFormat[] = "CheckFormat";
}  // namespace

// Fills the pending row that PrepareNewRow or PrepareRowForUpdate opened under this number.
// Nothing is stored until the caller inserts or commits it, which lets AddCheckFormat and
// UpdateCheckFormat share the column list.
void CLedgerineDatabaseInterface::WritePositionTexts(int32_t number, const CCheckPrintFormat& layout) {
  const struct {
    const char* column;
    const CCheckPrintFormatEntry* position;
  } texts[] = {
      {"DateText", &layout.DatePosition},
      {"PayeeText", &layout.PayeePosition},
      {"AmountText", &layout.AmountPosition},
      {"WrittenAmountText", &layout.WrittenAmountPosition},
      {"MemoText", &layout.MemoPosition},
  };
  for (const auto& t : texts) {
    // A position that is not valid is stored as the empty text and reads back as the default.
    CKeelString text;
    CCheckPrintFormat::FormatEntry(&text, t.position);
    SetTextValue(number, t.column, text);
  }
  SetDoubleValue(number, "CheckWidth", layout.CheckWidth);
  SetBoolValue(number, "VerticalOrientation", layout.VerticalOrientation);
}

// *newId is set to -1 before any step that can fail, so a caller that passed a pointer can test it
// even after a false return.
bool CLedgerineDatabaseInterface::AddCheckFormat(int64_t accountId, const CCheckPrintFormat& layout,
                                                 int64_t* newId) {
  CEngineLockScope lock(GetLock());
  if (newId == nullptr) return false;
  *newId = -1;
  int32_t number = 0;
  if (!PrepareNewRow(kCheckFormat, &number)) return false;
  SetInt64Value(number, "AccountID", accountId);
  WritePositionTexts(number, layout);
  *newId = InsertRowWithTimestamps(number);
  return *newId != -1;
}

bool CLedgerineDatabaseInterface::UpdateCheckFormat(int64_t id, const CCheckPrintFormat& layout) {
  CEngineLockScope lock(GetLock());
  int32_t number = 0;
  if (id == -1 || !PrepareRowForUpdate(kCheckFormat, id, &number)) return false;
  WritePositionTexts(number, layout);
  return CommitRowWithTimestamp(number);
}

// Asks for the row identifier alone, since the callers need no other column. The answer is -1 for
// no layout and also for a failed query, so -1 does not prove that the account has none.
int64_t CLedgerineDatabaseInterface::FindCheckFormatId(int64_t accountId) {
  CEngineLockScope lock(GetLock());
  if (accountId == -1) return -1;
  ResetQuery();
  if (!SetQueryTable(kCheckFormat) || !AddQueryResultColumn(kRowIdColumn) ||
      !AddQueryInt64Condition("AccountID", 0, accountId) || !ExecuteSelect()) {
    // Drops the half-built query, so that its table and conditions do not stay behind in the
    // shared query.
    ResetQuery();
    return -1;
  }
  int64_t id = -1;
  if (m_results.GetRowCount() > 0 && !m_results.GetInt64Value(0, kRowIdColumn, &id)) id = -1;
  m_results.RemoveAll();
  return id;
}

bool CLedgerineDatabaseInterface::LoadCheckFormat(int64_t accountId, CCheckPrintFormat* layout) {
  CEngineLockScope lock(GetLock());
  if (layout == nullptr) return false;
  // The defaults must be set before the first return that follows the null test, because the
  // caller relies on a usable layout even when the answer is false.
  layout->SetDefaults();
  if (accountId == -1) return false;
  ResetQuery();
  if (!SetQueryTable(kCheckFormat) || !AddQueryInt64Condition("AccountID", 0, accountId) ||
      !ExecuteSelect()) {
    ResetQuery();
    return false;
  }
  const bool found = m_results.GetRowCount() > 0;
  if (found) {
    layout->AccountID = accountId;
    // These pairs mirror the ones in WritePositionTexts. A position added to one list must be
    // added to the other, or it is saved and never read back, or the reverse.
    const struct {
      const char* column;
      CCheckPrintFormatEntry* position;
    } texts[] = {
        {"DateText", &layout->DatePosition},
        {"PayeeText", &layout->PayeePosition},
        {"AmountText", &layout->AmountPosition},
        {"WrittenAmountText", &layout->WrittenAmountPosition},
        {"MemoText", &layout->MemoPosition},
    };
    for (const auto& t : texts) {
      CKeelString text;
      m_results.GetTextValue(0, t.column, &text);
      CCheckPrintFormat::ParseEntry(text, t.position);
    }
    m_results.GetDoubleValue(0, "CheckWidth", &layout->CheckWidth);
    m_results.GetBoolValue(0, "VerticalOrientation", &layout->VerticalOrientation);
  }
  m_results.RemoveAll();
  return found;
}

// The lock spans the look-up and the update, so the row found cannot be changed by another lock
// holder in between. Both nested calls take the recursive lock again.
bool CLedgerineDatabaseInterface::SaveCheckFormat(int64_t accountId, const CCheckPrintFormat& layout) {
  CEngineLockScope lock(GetLock());
  if (accountId == -1) return false;
  const int64_t id = FindCheckFormatId(accountId);
  if (id == -1) return false;
  return UpdateCheckFormat(id, layout);
}

bool CLedgerineDatabaseInterface::DeleteAccountCheckFormat(int64_t accountId) {
  if (accountId == -1) return false;
  return DeleteWhereInt64(kCheckFormat, "AccountID", accountId);
}

// Gives each loaded account the host's default layout. True means that at least one row was added,
// not that all were: with three accounts and one successful insert the answer is still true.
bool CLedgerineDatabaseInterface::AddDefaultCheckFormats() {
  CEngineLockScope lock(GetLock());
  if (m_pMainFrame == nullptr) return false;
  CKeelOptimizedMap accounts;
  const bool loaded = LoadAccounts(&accounts);
  if (loaded) m_pMainFrame->LoadDefaultCheckPrintFormat();
  bool added = false;
  // Runs even when LoadAccounts returned false, so that any record already in the map is still
  // deleted.
  for (void* v = accounts.GetFirst(); v != nullptr; v = accounts.GetNext()) {
    CAccountEntry* account = static_cast<CAccountEntry*>(v);
    int64_t id = -1;
    if (AddCheckFormat(account->ID, m_pMainFrame->GetDefaultCheckPrintFormat(), &id)) added = true;
    // The identifier has to be used before this point. The map keeps the dangling pointer until
    // RemoveAll, so nothing may read a record again after its pass.
    delete account;
  }
  accounts.RemoveAll();
  return added;
}
