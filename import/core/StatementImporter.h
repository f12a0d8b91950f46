#pragma once
// CStatementImporter: what the three statement importers share. It holds the host, the target
// account and the file's path, counts what an import read and inserted, keeps the records it
// refused with their line numbers and reasons, and enters one finished record: transaction type
// from the account and the sign, duplicate test, payee renaming, category, payee and insert.
//
// An import reports success only when it read at least one record and every insert and payee
// creation it tried succeeded; records it refused (no date, no amount) are reported beside the
// counts and never guessed.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "import/core/ImportHost.h"

class CAccountEntry;
struct SDateFields;

// A statement record as a reader finished it, before it is entered.
struct SStatementRecord {
  int32_t line;  // 1-based line of the file where the record starts
  bool hasDate;
  int64_t date;
  bool hasAmount;
  double amount;  // signed as the statement wrote it
  int32_t amountRefusal;  // without an amount: why (kRefusedAmount or kRefusedAmountBound)
  int32_t check;
  int64_t fitId;  // 0: none
  // The identifier an earlier form of the importer gave the same record (0: the same as fitId,
  // or none): a transaction that holds it with the record's date and amount is this record,
  // imported before.
  int64_t legacyFitId;
  CKeelString payee;
  CKeelString memo;
  CKeelString paymentKind;
  CKeelString category;  // a category name to find or create (QIF); empty: none

  SStatementRecord();
  void Reset();
};

// Why a record was not entered.
enum RefusalReason {
  kRefusedDate = 0,
  kRefusedAmount = 1,
  kRefusedPayee = 2,
  kRefusedInsert = 3,
  kRefusedDescription = 4,
  kRefusedFields = 5,
  kRefusedLookup = 6,
  kRefusedAmountBound = 7,
};

struct SImportRefusal {
  int32_t line;
  int32_t reason;
};

class CStatementImporter {
 public:
  CStatementImporter();
  virtual ~CStatementImporter();

  // The host stands where the main frame does; neither it nor the account is owned.
  CImportHost* m_pMainFrame;
  CAccountEntry* m_pAccount;

  void SetPath(CKeelString path) { m_path = path; }
  const CKeelString& GetPath() const { return m_path; }
  // Records met in the file (entered, duplicates and failed inserts; not refused ones).
  int32_t GetReadCount() const { return m_nReadCount; }
  int32_t GetImportedCount() const { return m_nImportedCount; }
  int32_t GetDuplicateCount() const { return m_nDuplicateCount; }
  int32_t GetCategoriesCreatedCount() const { return m_nCategoriesCreated; }
  // Payee creations and inserts that failed.
  int32_t GetFailedCount() const { return m_nFailedCount; }
  const std::vector<SImportRefusal>& GetRefusals() const { return m_refusals; }
  // Why Import returned false; empty after a success.
  const CKeelString& GetFailureText() const { return m_failure; }

  // The host's date of those fields, asked once per day of the file.
  bool DateOf(const SDateFields& fields, int64_t* date);
  // Reads the file's bytes; the importers never write, rename or touch the file.
  bool LoadBytes(std::string* bytes);
  // The checks of a loaded file on bytes given directly; false with the failure text set.
  bool CheckBytes(std::string* bytes);

 protected:
  void ResetCounters();
  bool HasMembers();
  // Begins an import's records: forgets what an earlier one looked up and lets the host make
  // ready.
  void BeginRecords();
  // A hint of how many records the file holds (each asks one or two identifiers), so that the
  // working sets are sized once.
  void ExpectRecords(size_t count);
  void FreeWorkingSets();
  // Queues the record; a full queue is entered. Entering refuses a record without date or
  // amount, and otherwise counts it read and enters it. Records are entered in file order, a
  // queue at a time, so that the account is asked once per queue which of its statement
  // identifiers it holds; FinishImport enters the rest.
  void EnterRecord(SStatementRecord* record, bool checkDuplicates, bool carryCategory);
  void Refuse(int32_t line, int32_t reason);

  // Sets the failure text and returns false.
  bool Fail(const char* text);
  // Enters the queued records; then success when something was read and nothing failed, else
  // the failure text says why.
  bool FinishImport(bool anyRecord, const char* noRecordText);

  CKeelString m_path;
  int32_t m_nReadCount;
  int32_t m_nImportedCount;
  int32_t m_nDuplicateCount;
  int32_t m_nFailedCount;
  int32_t m_nCategoriesCreated;
  std::vector<SImportRefusal> m_refusals;
  CKeelString m_failure;

 private:
  // What the queue's look-ups decided for a record.
  enum { kEnter = 0, kDuplicate = 1, kUnchecked = 2 };
  struct SQueued {
    SStatementRecord record;
    bool checkDuplicates;
    bool carryCategory;
    int32_t fate;
  };
  void EnterQueue();
  void EnterOne(SStatementRecord* record, int32_t fate, bool carryCategory);

  // Asks the host for the identifiers not asked before (with the rows' values when told);
  // false when it could not answer.
  bool AskHeld(const std::vector<int64_t>& ids, bool values);
  // The account's rows that held the identifier when the import began; null when it was not
  // asked (or the host could not answer).
  const std::vector<SHeldStatementRow>* HeldRows(int64_t fitId) const;
  // Whether one of the rows holding the record's earlier identifier is the record: its date and
  // amount agree. A row found so stands for one record only.
  bool MatchesLegacyRow(const SStatementRecord& record);

  std::vector<SQueued> m_queue;
  // Every identifier asked, with the account's rows that held it when the import began (an
  // empty list for most). The rows this import inserts are never in it: they are no duplicates
  // of later records.
  std::unordered_map<int64_t, std::vector<SHeldStatementRow>> m_held;
  std::unordered_set<int64_t> m_heldWithValues;  // identifiers whose rows carry their values
  std::unordered_set<int64_t> m_legacyRowsUsed;  // row identifiers
  CKeelOptimizedMap m_lastCategory;   // hash of the lower-cased payee name -> int64_t category
  CKeelOptimizedMap m_dates;          // year * 10000 + month * 100 + day -> int64_t date
};

// Reads a statement's amount text into the record: hasAmount and the amount rounded to cents,
// or why there is none (an amount that cannot be read, or one beyond any plausible amount). The
// decimal mark is the file's, as ReadStatementAmount takes it.
void TakeAmount(const char* text, size_t length, SStatementRecord* record, char decimalMark = 0);

// The texts of the refusal reasons, as the result message lists them.
const char* RefusalReasonText(int32_t reason);
