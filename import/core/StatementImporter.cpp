#include "import/core/StatementImporter.h"

#include <algorithm>

#include "foundation/MoneyRounding.h"
#include "import/core/ImportHost.h"
#include "import/core/RenamingRules.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"
#include "model/AccountEntry.h"

namespace {

const size_t kQueueLength = 256;

int64_t LowerNameKey(CKeelString name) {
  name.MakeLower();
  return name.GetHash();
}

}  // namespace

SStatementRecord::SStatementRecord() { Reset(); }

void SStatementRecord::Reset() {
  line = 0;
  hasDate = false;
  date = 0;
  hasAmount = false;
  amount = 0.0;
  amountRefusal = kRefusedAmount;
  check = 0;
  fitId = 0;
  legacyFitId = 0;
  payee = CKeelString();
  memo = CKeelString();
  paymentKind = CKeelString();
  category = CKeelString();
}

void TakeAmount(const char* text, size_t length, SStatementRecord* record, char decimalMark) {
  const int32_t result = ReadStatementAmount(text, length, &record->amount, decimalMark);
  // To the cent as the ledger keeps it, so that the imported total is the sum of the rows shown
  // and a record is compared with stored rows by the amount they hold.
  record->amount = RoundToCents(record->amount);
  record->hasAmount = result == kAmountRead;
  record->amountRefusal = result == kAmountImplausible ? kRefusedAmountBound : kRefusedAmount;
}

const char* RefusalReasonText(int32_t reason) {
  switch (reason) {
    case kRefusedDate:
      return "no readable date";
    case kRefusedAmount:
      return "no readable amount";
    case kRefusedPayee:
      return "the payee could not be created";
    case kRefusedInsert:
      return "the transaction could not be saved";
    case kRefusedDescription:
      return "no description";
    case kRefusedLookup:
      return "the account's statement identifiers could not be read";
    case kRefusedAmountBound:
      return "the amount is beyond any plausible amount";
    default:
      return "more fields than the header";
  }
}

CStatementImporter::CStatementImporter() : m_pMainFrame(nullptr), m_pAccount(nullptr) {
  ResetCounters();
}

CStatementImporter::~CStatementImporter() { FreeWorkingSets(); }

void CStatementImporter::ResetCounters() {
  m_nReadCount = m_nImportedCount = m_nDuplicateCount = m_nFailedCount = 0;
  m_nCategoriesCreated = 0;
  m_refusals.clear();
  m_failure = CKeelString();
}

bool CStatementImporter::HasMembers() {
  ResetCounters();
  if (m_pMainFrame == nullptr || m_pAccount == nullptr || m_path.IsEmpty()) {
    return Fail("The import has no account or no file.");
  }
  return true;
}

namespace {

const char* LoadFailureText(int32_t result) {
  switch (result) {
    case kStatementTooLarge:
      return "The file is too large for a statement.";
    case kStatementNotText:
      return "The file is not a text file.";
    case kStatementEmpty:
      return "The file is empty.";
    default:
      return "The file cannot be read.";
  }
}

}  // namespace

bool CStatementImporter::LoadBytes(std::string* bytes) {
  const int32_t result = LoadStatementFile(m_path, bytes);
  return result == kStatementLoaded || Fail(LoadFailureText(result));
}

bool CStatementImporter::CheckBytes(std::string* bytes) {
  const int32_t result = PrepareStatementBytes(bytes);
  return result == kStatementLoaded || Fail(LoadFailureText(result));
}

void CStatementImporter::BeginRecords() {
  FreeWorkingSets();
  // Most records ask one or two identifiers; a queue's worth of buckets avoids the first
  // rehashes, and the map grows with the file from there.
  m_held.reserve(2 * kQueueLength);
  m_pMainFrame->BeginImport();
}

void CStatementImporter::ExpectRecords(size_t count) { m_held.reserve(2 * count); }

void CStatementImporter::FreeWorkingSets() {
  m_queue.clear();
  m_held.clear();
  m_heldWithValues.clear();
  m_legacyRowsUsed.clear();
  m_lastCategory.RemoveAndFreeAll();
  m_dates.RemoveAndFreeAll();
}

bool CStatementImporter::DateOf(const SDateFields& fields, int64_t* date) {
  const int64_t key = fields.year * 10000LL + fields.month * 100 + fields.day;
  const int64_t* known = static_cast<const int64_t*>(m_dates.Lookup(key));
  if (known != nullptr) {
    *date = *known;
    return true;
  }
  if (!m_pMainFrame->ParseImportDate(FormatDateFields(fields), date)) return false;
  m_dates.AddCopy(key, date);
  return true;
}

void CStatementImporter::Refuse(int32_t line, int32_t reason) {
  m_refusals.push_back({line, reason});
}

void CStatementImporter::EnterRecord(SStatementRecord* r, bool checkDuplicates,
                                     bool carryCategory) {
  m_queue.push_back({*r, checkDuplicates, carryCategory, kEnter});
  if (m_queue.size() >= kQueueLength) EnterQueue();
}

bool CStatementImporter::AskHeld(const std::vector<int64_t>& ids, bool values) {
  std::vector<int64_t> ask;
  for (int64_t id : ids) {
    const auto found = m_held.find(id);
    if (found == m_held.end() || (values && !found->second.empty() &&
                                  m_heldWithValues.count(id) == 0)) {
      ask.push_back(id);
    }
  }
  if (ask.empty()) return true;
  std::vector<SHeldStatementRow> rows;
  if (!m_pMainFrame->FindStatementIds(m_pAccount->ID, ask, values, &rows)) return false;
  // An identifier asked again for its values keeps the rows it had before the import: rows
  // this import inserted since are no earlier records.
  std::unordered_map<int64_t, std::unordered_set<int64_t>> before;
  for (int64_t id : ask) {
    std::vector<SHeldStatementRow>& held = m_held[id];
    if (held.empty()) continue;
    for (const SHeldStatementRow& row : held) before[id].insert(row.rowId);
    held.clear();
  }
  for (const SHeldStatementRow& row : rows) {
    const auto old = before.find(row.fitId);
    if (old == before.end() || old->second.count(row.rowId) != 0) {
      m_held[row.fitId].push_back(row);
    }
  }
  // Only an identifier some row holds is ever asked again for its values.
  if (values) {
    for (const SHeldStatementRow& row : rows) m_heldWithValues.insert(row.fitId);
  }
  return true;
}

const std::vector<SHeldStatementRow>* CStatementImporter::HeldRows(int64_t fitId) const {
  const auto found = m_held.find(fitId);
  return found == m_held.end() ? nullptr : &found->second;
}

bool CStatementImporter::MatchesLegacyRow(const SStatementRecord& r) {
  const std::vector<SHeldStatementRow>* rows = HeldRows(r.legacyFitId);
  if (rows == nullptr) return false;
  // The same day at noon, whatever time-zone rule applied when either was stored.
  const int64_t kSameDay = 13LL * 3600 * 10000000;
  const double magnitude = r.amount < 0.0 ? -r.amount : r.amount;
  for (const SHeldStatementRow& row : *rows) {
    const int64_t apart = row.serviceDate - r.date;
    const double difference = row.amount - magnitude;
    if (apart > -kSameDay && apart < kSameDay && difference > -0.005 && difference < 0.005 &&
        m_legacyRowsUsed.insert(row.rowId).second) {
      return true;
    }
  }
  return false;
}

void CStatementImporter::EnterQueue() {
  if (m_queue.empty()) return;
  // Which of the queue's identifiers the account held before the import; an identifier met
  // before in this import was asked then. A record's earlier identifier is asked only when its
  // own is not held, with the rows' dates and amounts.
  const auto checked = [](const SQueued& q) {
    return q.checkDuplicates && q.record.hasDate && q.record.hasAmount && q.record.fitId != 0;
  };
  std::vector<int64_t> ids;
  for (const SQueued& q : m_queue) {
    if (checked(q)) ids.push_back(q.record.fitId);
  }
  // An identifier the host could not answer for stays unasked, and its records unchecked.
  AskHeld(ids, false);
  ids.clear();
  for (const SQueued& q : m_queue) {
    const SStatementRecord& r = q.record;
    const std::vector<SHeldStatementRow>* held = HeldRows(r.fitId);
    if (checked(q) && r.legacyFitId != 0 && r.legacyFitId != r.fitId && held != nullptr &&
        held->empty()) {
      ids.push_back(r.legacyFitId);
    }
  }
  AskHeld(ids, true);
  for (SQueued& q : m_queue) {
    SStatementRecord& r = q.record;
    q.fate = kEnter;
    if (!checked(q)) continue;  // a record without date or amount is refused when entered
    const std::vector<SHeldStatementRow>* held = HeldRows(r.fitId);
    const bool legacy = r.legacyFitId != 0 && r.legacyFitId != r.fitId;
    if (held == nullptr || (held->empty() && legacy && HeldRows(r.legacyFitId) == nullptr)) {
      // Without the answer a record could be entered twice; it is refused instead.
      q.fate = kUnchecked;
    } else if (!held->empty() || (legacy && MatchesLegacyRow(r))) {
      q.fate = kDuplicate;
    }
  }
  // The names of the records to enter, renamed, and the categories last used with the names
  // not met before: each name is looked up once, before any row of it is inserted, so the rows
  // this import adds never decide a later record's category.
  std::vector<CKeelString> names;
  CKeelOptimizedMap asked;  // name key -> int64_t copy
  for (SQueued& q : m_queue) {
    SStatementRecord& r = q.record;
    if (q.fate != kEnter || !r.hasDate || !r.hasAmount) continue;
    // Rules rename payees only; a category name is the user's own and stays as written.
    ApplyRenamingRules(m_pMainFrame->GetRenamingRules(), &r.payee);
    if (!q.carryCategory || r.payee.IsEmpty()) continue;
    const int64_t key = LowerNameKey(r.payee);
    if (m_lastCategory.Lookup(key) != nullptr || asked.Lookup(key) != nullptr) continue;
    asked.AddCopy(key, &key);
    names.push_back(r.payee);
  }
  asked.RemoveAndFreeAll();
  if (!names.empty()) {
    std::vector<int64_t> categories;
    m_pMainFrame->FindLastCategoriesOfPayees(names, &categories);
    for (size_t n = 0; n < names.size(); ++n) {
      const int64_t category = n < categories.size() ? categories[n] : -1;
      m_lastCategory.AddCopy(LowerNameKey(names[n]), &category);
    }
  }
  for (SQueued& q : m_queue) EnterOne(&q.record, q.fate, q.carryCategory);
  m_queue.clear();
}

void CStatementImporter::EnterOne(SStatementRecord* r, int32_t fate, bool carryCategory) {
  if (!r->hasDate) return Refuse(r->line, kRefusedDate);
  if (!r->hasAmount) return Refuse(r->line, r->amountRefusal);
  ++m_nReadCount;
  if (fate == kUnchecked) {
    ++m_nFailedCount;
    return Refuse(r->line, kRefusedLookup);
  }
  if (fate == kDuplicate) {
    ++m_nDuplicateCount;
    return;
  }
  SImportedTransaction t;
  t.accountId = m_pAccount->ID;
  t.serviceDate = r->date;
  t.check = r->check;
  t.paymentKind = r->check > 0 ? CKeelString() : r->paymentKind;
  t.transactionType = TransactionTypeFor(m_pAccount->AccountType, r->amount);
  t.amount = r->amount < 0.0 ? -r->amount : r->amount;
  t.fitId = r->fitId;
  t.memo = r->memo;
  t.categoryId = -1;
  if (carryCategory) {
    if (!r->payee.IsEmpty()) {
      const int64_t* last =
          static_cast<const int64_t*>(m_lastCategory.Lookup(LowerNameKey(r->payee)));
      if (last != nullptr) t.categoryId = *last;
    }
  } else if (!r->category.IsEmpty()) {
    t.categoryId = m_pMainFrame->FindCategoryByName(r->category);
    if (t.categoryId == -1) {
      // A category that cannot be made leaves the record without one.
      t.categoryId = m_pMainFrame->FindOrAddCategory(r->category);
      if (t.categoryId != -1) ++m_nCategoriesCreated;
    }
  }
  // A record without a name has no payee; it never makes an empty payee.
  t.payeeId = -1;
  if (!r->payee.IsEmpty()) {
    t.payeeId = m_pMainFrame->GetOrAddPayee(r->payee);
    if (t.payeeId == -1) {
      ++m_nFailedCount;
      return Refuse(r->line, kRefusedPayee);
    }
  }
  if (!m_pMainFrame->AddTransaction(t)) {
    ++m_nFailedCount;
    return Refuse(r->line, kRefusedInsert);
  }
  ++m_nImportedCount;
}

bool CStatementImporter::Fail(const char* text) {
  m_failure = text;
  return false;
}

bool CStatementImporter::FinishImport(bool anyRecord, const char* noRecordText) {
  EnterQueue();
  FreeWorkingSets();
  // The readers refuse some lines themselves while earlier records wait in the queue.
  std::stable_sort(m_refusals.begin(), m_refusals.end(),
                   [](const SImportRefusal& a, const SImportRefusal& b) {
                     return a.line < b.line;
                   });
  if (!anyRecord) return Fail(noRecordText);
  if (m_nFailedCount > 0) {
    CKeelString text;
    text.Format("%ld of the transactions could not be saved.", m_nFailedCount);
    m_failure = text;
    return false;
  }
  if (m_nReadCount == 0) return Fail("No record of the file could be read.");
  return true;
}
