/*
 * Reads the transactions behind a report and turns their numbers into the texts its rows show.
 * Load sorts the figures into one list per account type and notes the range it asked for, which
 * Covers later compares with a new filter to tell whether another load is needed. Memos stay out
 * of that load: MemoOf fetches them singly at first, then all together, in a cache that const
 * methods may fill. Payee names and the offsets from UTC to local time are cached the same way, so
 * that rows sharing a payee or a day do not repeat the costly question.
 */
#include "reports/core/ReportTransactions.h"

#include <algorithm>

#include "foundation/CalendarFields.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/LedgerineHost.h"
#include "model/TransactionEntry.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  // A null text becomes an empty string, since a std::string must not be built from a null
  // pointer.
  return narrow != nullptr ? narrow : "";
}

const std::string kNoMemo;

// Local minus UTC at that moment, in FILETIME ticks. The local time comes in whole milliseconds:
// taken from the moment's own, the last moment of a day would always seem to have another offset
// than its first, and no day would ever be worked out from one.
bool LocalOffset(int64_t date, int64_t* offset) {
  OsSystemTime local;
  int64_t wall = 0;
  if (!FileTimeToLocalSystemTime(date, &local) || !UtcFieldsToFileTime(local, &wall)) return false;
  *offset = wall - (date - date % kFileTimeTicksPerMillisecond);
  return true;
}
// About five pages of a list.
const size_t kMemosReadOneByOne = 256;

}  // namespace

bool CReportTransactions::Load(CReportHost* host, std::initializer_list<int32_t> accountTypes,
                               const ExpenseFilter& range, bool withMemos) {
  Clear();
  CLedgerineDatabaseInterface* db = host != nullptr ? host->GetDatabase() : nullptr;
  if (db == nullptr) return false;
  // Set before the early return below, so that Covers also answers for a range in which the host
  // has no account of these types.
  m_bLoaded = true;
  m_bRange = range.rangeOn;
  m_start = range.start;
  m_end = range.end;
  std::unordered_map<int64_t, int32_t> typeOf;
  std::vector<int64_t> accountIds;
  for (const CAccountEntry* account : host->GetAccounts()) {
    const int32_t type = account->AccountType;
    // The type becomes an index into the five lists of m_byType, so one outside 0 to 4 is skipped
    // even if the caller asked for it.
    if (type < 0 || type >= 5 ||
        std::find(accountTypes.begin(), accountTypes.end(), type) == accountTypes.end()) {
      continue;
    }
    typeOf[account->ID] = type;
    accountIds.push_back(account->ID);
  }
  std::vector<CTransactionFigures> all;
  if (accountIds.empty() ||
      !db->LoadTransactionFigures(&accountIds, range.rangeOn, range.start, range.end, &all)) {
    return false;
  }
  for (const CTransactionFigures& t : all) m_byType[typeOf[t.AccountID]].push_back(t);
  for (auto& list : m_byType) SortTransactionFigures(&list);
  m_host = host;
  m_bMemos = withMemos;
  return true;
}

void CReportTransactions::ReadMemos() const {
  // Marked first, so that without a database the read is not tried again: MemoOf then answers with
  // an empty text for an identifier missing from the cache.
  m_bMemosRead = true;
  m_memos.clear();
  CLedgerineDatabaseInterface* db = m_host != nullptr ? m_host->GetDatabase() : nullptr;
  if (db == nullptr) return;
  std::vector<std::pair<int64_t, CKeelString>> memos;
  db->LoadTransactionMemos(m_bRange, m_start, m_end, &memos);
  for (const auto& [id, memo] : memos) m_memos.emplace(id, Narrow(memo));
}

// A load without a range covers every filter, while a ranged load covers only a filter whose own
// range lies inside it. After loading 100 to 200, a filter of 120 to 200 is covered, but 120 to
// 201 or a filter without a range is not.
bool CReportTransactions::Covers(const ExpenseFilter& filter) const {
  if (!m_bLoaded) return false;
  if (!m_bRange) return true;
  return filter.rangeOn && filter.start >= m_start && filter.end <= m_end;
}

void CReportTransactions::Clear() {
  for (auto& list : m_byType) {
    list.clear();
    list.shrink_to_fit();
  }
  m_memos.clear();
  m_bMemos = false;
  m_bMemosRead = false;
  m_nMemosAsked = 0;
  m_bLoaded = false;
  m_bRange = false;
}

bool CReportTransactions::Empty() const {
  for (const auto& list : m_byType) {
    if (!list.empty()) return false;
  }
  return true;
}

const std::vector<CTransactionFigures>& CReportTransactions::Of(int32_t accountType) const {
  static const std::vector<CTransactionFigures> kNone;
  return accountType >= 0 && accountType < 5 ? m_byType[accountType] : kNone;
}

// Only identifiers missing from the cache are counted, so asking again for the same row is free.
// The 257th such question reads every memo. The returned reference points into the cache, which
// ReadMemos and Clear empty, so a caller should not hold it across further calls.
const std::string& CReportTransactions::MemoOf(int64_t id) const {
  if (!m_bMemos) return kNoMemo;
  auto found = m_memos.find(id);
  if (found != m_memos.end() || m_bMemosRead) return found != m_memos.end() ? found->second : kNoMemo;
  // A transaction's memo costs one read by its identifier, every memo of the range one select
  // over all of them: the few rows of a page read their own.
  if (++m_nMemosAsked <= kMemosReadOneByOne) {
    return m_memos.emplace(id, LoadTransactionTexts(m_host, id).memo).first->second;
  }
  ReadMemos();
  found = m_memos.find(id);
  return found != m_memos.end() ? found->second : kNoMemo;
}

void CReportTransactions::ExpectMemos(size_t count) const {
  // With 240 memos asked for, 16 more still fit the limit of 256, but 20 more would make 260 and
  // read everything at once, before 16 single reads are spent.
  if (m_bMemos && !m_bMemosRead && m_nMemosAsked + count > kMemosReadOneByOne) ReadMemos();
}

TransactionTexts LoadTransactionTexts(CReportHost* host, int64_t id) {
  TransactionTexts texts;
  CLedgerineDatabaseInterface* db = host != nullptr ? host->GetDatabase() : nullptr;
  CTransactionEntry entry;
  if (db == nullptr || !db->LoadTransaction(id, &entry)) return texts;
  texts.check = Narrow(entry.EletronicPaymentType);
  if (entry.Check >= 1) {
    char number[32];
    KeelFormat(number, sizeof number, "%ld", entry.Check);
    texts.check = number;
  }
  texts.memo = Narrow(entry.Memo);
  return texts;
}

const std::string& CPayeeNames::Of(const CTransactionFigures& t) {
  auto found = m_names.find(t.PayeeID);
  if (found != m_names.end()) return found->second;
  CLedgerineHost* payees = m_host != nullptr ? m_host->GetPayeeHost() : nullptr;
  std::string name;
  if (payees != nullptr && t.PayeeID != -1) name = Narrow(payees->GetPayeeName(t.PayeeID));
  // An empty name is stored too, so an unknown payee is not looked up again for its next
  // transaction.
  return m_names.emplace(t.PayeeID, name).first->second;
}

int64_t CReportDates::OffsetOf(int64_t date) {
  const int64_t day = date / kFileTimeTicksPerDay;
  auto found = m_days.find(day);
  if (found == m_days.end()) {
    auto ask = [](int64_t moment) {
      int64_t offset = 0;
      return LocalOffset(moment, &offset) ? offset : kChanging;
    };
    const auto before = m_days.find(day - 1), after = m_days.find(day + 1);
    const int64_t start = day * kFileTimeTicksPerDay;
    // A neighbouring day supplies the shared boundary, so three days met in a row cost four
    // questions instead of six. Both values are copied before the emplace below, which may rehash
    // the map and invalidate the two iterators.
    Boundaries boundaries = {before != m_days.end() ? before->second.last : ask(start),
                              after != m_days.end() ? after->second.first : ask(start + kFileTimeTicksPerDay - 1)};
    found = m_days.emplace(day, boundaries).first;
  }
  // Five hours behind UTC at both ends gives that offset for the whole day; five at the start and
  // four at the end gives kChanging. If both ends are unknown they are equal, and the result is
  // kChanging as well.
  return found->second.first == found->second.last ? found->second.first : kChanging;
}

std::string CReportDates::Of(int64_t date) {
  if (date <= 0) return std::string();
  const int64_t offset = OffsetOf(date);
  OsSystemTime local;
  if (offset == kChanging || !FileTimeToUtcFields(date + offset, &local)) {
    return Narrow(FormatDate(date, false, false));
  }
  char text[32];
  KeelFormat(text, sizeof text, "%02d/%02d/%04d", local.wMonth, local.wDay, local.wYear >= 10000 ? 9999 : local.wYear);
  return text;
}

int64_t CReportDates::KeyOf(int64_t date) {
  if (date <= 0) return 0;
  const int64_t offset = OffsetOf(date);
  // Dates Of asks the system for are keys of their own, below every local day's.
  if (offset == kChanging || date + offset < 0) return -date;
  // Adding one makes the first local day 1, which keeps 0 for dates that have no text.
  return (date + offset) / kFileTimeTicksPerDay + 1;
}
