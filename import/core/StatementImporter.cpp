#include "import/core/StatementImporter.h"

#include "import/core/ImportHost.h"
#include "import/core/RenamingRules.h"
#include "import/core/StatementText.h"
#include "import/core/StatementValues.h"
#include "model/AccountEntry.h"

namespace {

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
  check = 0;
  fitId = 0;
  payee = CKeelString();
  memo = CKeelString();
  paymentKind = CKeelString();
  category = CKeelString();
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

void CStatementImporter::LoadWorkingSets(bool duplicates, bool lastCategories) {
  FreeWorkingSets();
  if (duplicates) m_pMainFrame->LoadStatementIds(m_pAccount->ID, &m_existingIds);
  if (lastCategories) m_pMainFrame->GetLastCategoryPerPayee(&m_lastCategory);
}

void CStatementImporter::FreeWorkingSets() {
  m_existingIds.RemoveAndFreeAll();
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

int64_t CStatementImporter::LastCategoryOf(const CKeelString& payee) {
  if (payee.IsEmpty()) return -1;
  const int64_t* category = static_cast<const int64_t*>(m_lastCategory.Lookup(LowerNameKey(payee)));
  return category != nullptr ? *category : -1;
}

void CStatementImporter::Refuse(int32_t line, int32_t reason) {
  m_refusals.push_back({line, reason});
}

void CStatementImporter::EnterRecord(SStatementRecord* r, bool checkDuplicates,
                                     bool carryCategory) {
  if (!r->hasDate) return Refuse(r->line, kRefusedDate);
  if (!r->hasAmount) return Refuse(r->line, kRefusedAmount);
  ++m_nReadCount;
  SImportedTransaction t;
  t.accountId = m_pAccount->ID;
  t.serviceDate = r->date;
  t.check = r->check;
  t.paymentKind = r->check > 0 ? CKeelString() : r->paymentKind;
  t.transactionType = TransactionTypeFor(m_pAccount->AccountType, r->amount);
  t.amount = r->amount < 0.0 ? -r->amount : r->amount;
  t.fitId = r->fitId;
  t.memo = r->memo;
  if (checkDuplicates && r->fitId != 0 && m_existingIds.Lookup(r->fitId) != nullptr) {
    ++m_nDuplicateCount;
    return;
  }
  // Rules rename payees only; a category name is the user's own and stays as written.
  ApplyRenamingRules(m_pMainFrame->GetRenamingRules(), &r->payee);
  t.categoryId = -1;
  if (carryCategory) {
    t.categoryId = LastCategoryOf(r->payee);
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
  FreeWorkingSets();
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
