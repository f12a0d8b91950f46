#pragma once
// The transactions a report counts: loaded once by account type as figures (no texts), in the
// transaction order's numeric keys, and owned until the report goes or loads again. A report with
// a date range loads only that range's dates, through the date index; it loads again only for a
// range that reaches beyond what it holds. Memos, when wanted, are read when asked for: a report
// that shows memos needs them only for the rows it shows, a page at a time, until it shows many.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/TransactionFigures.h"
#include "reports/core/ReportHost.h"

struct ExpenseFilter {
  bool rangeOn = false;
  int64_t start = 0;
  int64_t end = 0;
  bool showExcluded = false;
};

class CReportTransactions {
 public:
  // The accounts of each given type that the host knows, every date or the filter's range when
  // it applies; with memos, their memo texts too (when first asked for). True when any
  // transaction was loaded.
  bool Load(CReportHost* host, std::initializer_list<int32_t> accountTypes,
            const ExpenseFilter& range = ExpenseFilter(), bool withMemos = false);
  // Whether every transaction that the filter's range takes is loaded.
  bool Covers(const ExpenseFilter& filter) const;
  void Clear();
  bool Empty() const;
  const std::vector<CTransactionFigures>& Of(int32_t accountType) const;
  // The memo of a loaded transaction; empty unless loaded with memos. The first questions read
  // one transaction each; after a few pages' worth, the memos of everything loaded are read.
  const std::string& MemoOf(int64_t id) const;
  // About to ask for the memos of that many transactions: when they would go past the ones read
  // one by one, every memo is read now.
  void ExpectMemos(size_t count) const;

 private:
  void ReadMemos() const;

  std::vector<CTransactionFigures> m_byType[5];
  CReportHost* m_host = nullptr;
  bool m_bMemos = false;
  mutable bool m_bMemosRead = false;  // every memo of what is loaded
  mutable size_t m_nMemosAsked = 0;
  mutable std::unordered_map<int64_t, std::string> m_memos;  // read so far, or every one
  bool m_bLoaded = false;
  bool m_bRange = false;
  int64_t m_start = 0;
  int64_t m_end = 0;
};

// The payment type or check number and the memo of one transaction, read from the database for
// a list that shows them.
struct TransactionTexts {
  std::string check;  // the check number when it has one, else its payment type
  std::string memo;
};
TransactionTexts LoadTransactionTexts(CReportHost* host, int64_t id);
// Payee names of transactions, each payee's asked of the host once; empty for a transaction
// without a payee or with one the host does not know.
class CPayeeNames {
 public:
  explicit CPayeeNames(CReportHost* host) : m_host(host) {}
  const std::string& Of(const CTransactionFigures& t);

 private:
  CReportHost* m_host;
  std::unordered_map<int64_t, std::string> m_names;
};

// Local dates of many transactions as FormatDate writes them without the time. Asking the system
// for a local time costs more than the rest of a row's texts, so a UTC day's offset from local
// time is asked once, at the day's first and last moment, and while the two agree every date of
// the day is worked out from it; on a day the clocks change each date is asked for. A day's last
// moment and the next day's first are one millisecond apart: a day met next to one already asked
// for takes that day's offset for their boundary, as a change of the clocks between the two would
// only make it seem a day of a change.
class CReportDates {
 public:
  std::string Of(int64_t date);
  // A number two dates share only if Of writes them alike: on a day without a change of the
  // clocks, their local day's.
  int64_t KeyOf(int64_t date);

 private:
  // Local minus UTC time on the UTC day of the date, or kChanging.
  int64_t OffsetOf(int64_t date);
  static constexpr int64_t kChanging = INT64_MIN;
  // Local minus UTC time at a UTC day's first and last millisecond; kChanging where unknown.
  struct Boundaries {
    int64_t first;
    int64_t last;
  };
  std::unordered_map<int64_t, Boundaries> m_days;  // by UTC day
};
