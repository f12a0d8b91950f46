// The ledger core at real sizes and the reconciliation search at its bounds.
//
//   ledger_bench --folder=<scratch folder> [--transactions=100000] [--out=<file>]
//
// Ledger: a checking account of N transactions over 2,000 payees and 50 categories is written
// once into <folder>/ledger-book-N (kept for later runs), then loaded from the database, its
// payee names resolved, balances run, rows filled, sorted by Payee, filtered and shown again.
// Reconciliation: 40 candidates with up to 11 chosen and 60 with up to 8, each with a
// difference no subset reaches (the whole space is searched), and the time a cancel takes to
// be answered while the search runs.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/LedgerRows.h"
#include "accounts/core/Reconciliation.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StandaloneLedgerineHost.h"
#include "model/TransactionEntry.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never jumps with changes to the system time, so a difference is a true elapsed
// time, in fractional milliseconds.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rows are brace-initialized, which evaluates the members left to right: ms is read before the
// note is built, so a count formatted for the note is not timed.
struct Line {
  std::string what;
  double ms;
  std::string note;
};

// Builds each name from the id alone, with no lookup. BuildBook adds no category records and just
// stores ids 0 to 49 on the transactions, so id 7 reads "Category 7".
class Names : public CLedgerNames {
 public:
  CKeelString GetCategoryName(int64_t id) override {
    char text[32];
    snprintf(text, sizeof(text), "Category %lld", static_cast<long long>(id));
    return CKeelString(text);
  }
};

// The fixed seed and the unsigned wrap at 32 bits give the same sequence in each run, so timings
// compare like with like. The state is shared, so adding or moving a draw changes all data
// generated after it.
uint32_t g_seed = 20240317;
uint32_t Next() { return g_seed = g_seed * 1664525u + 1013904223u; }

// Stops at the first transaction that cannot be added and returns false; accountId is filled by
// AddAccount before that.
bool BuildBook(CLedgerineDatabaseInterface* db, CStandaloneLedgerineHost* host, int count,
               int64_t* accountId) {
  if (!db->AddAccount("Checking", "", 0, accountId)) return false;
  std::vector<int64_t> payees;
  for (int i = 0; i < 2000; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "Payee %d", i);
    payees.push_back(host->GetOrAddPayee(name));
  }
  // Transactions lie two hours apart and end two hours before now: 100,000 of them reach back
  // 200,000 hours, nearly 23 years. Widening count to 64 bits first keeps the product in tick
  // range.
  const int64_t start = GetCurrentFileTime() - int64_t{count} * kFileTimeTicksPerHour * 2;
  for (int i = 0; i < count; ++i) {
    const bool deposit = Next() % 5 == 0;
    // Whole cents from 1 to 300,000, so amounts run from 0.01 to 3000.00.
    const double amount = (1 + Next() % 300000) / 100.0;
    int64_t id = -1;
    if (!db->AddTransaction(*accountId, start + int64_t{i} * kFileTimeTicksPerHour * 2,
                            deposit ? 0 : 1000 + i, deposit ? "EFT" : "", deposit ? 1 : 0,
                            payees[Next() % payees.size()], Next() % 50, amount, 0,
                            "memo", &id)) {
      return false;
    }
  }
  return true;
}

void LedgerRun(const std::string& folder, int count, std::vector<Line>* lines) {
  const std::string dbFolder = folder + "/ledger-book-" + std::to_string(count);
  // Must be asked before the folder is created below, since its presence alone decides between
  // writing a book and reusing one. The count is in the name, so each size has its own book;
  // delete the folder to have it written afresh.
  const bool existed = std::filesystem::exists(dbFolder);
  if (!existed) std::filesystem::create_directories(dbFolder);
  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((dbFolder + "\\").c_str());
  CStandaloneLedgerineHost host(&db, CKeelString());
  db.SetMainFrame(&host);
  if (!db.OpenDatabase()) {
    fprintf(stderr, "cannot open %s\n", dbFolder.c_str());
    return;
  }
  host.ReloadPayees();
  // Stays 1 only if a reused book yields no account; otherwise BuildBook or the first loaded
  // account replaces it.
  int64_t accountId = 1;
  if (!existed) {
    auto t = Clock::now();
    if (!BuildBook(&db, &host, count, &accountId)) {
      fprintf(stderr, "cannot write the book\n");
      return;
    }
    lines->push_back({"write the book (once)", MsSince(t), ""});
  } else {
    CKeelOptimizedMap accounts;
    db.LoadAccounts(&accounts);
    void* first = accounts.GetFirst();
    accounts.EndIteration();
    if (first != nullptr) accountId = static_cast<CEntryBase*>(first)->ID;
    accounts.RemoveAll();  // a benchmark: the few account records are left to the process end
  }

  // This function owns the loaded transactions. The rows work on them through every step below, so
  // they are deleted only after the last one.
  CKeelOptimizedMap loaded;
  auto t = Clock::now();
  db.LoadAccountTransactions(accountId, &loaded, false);
  lines->push_back({"load the account's transactions", MsSince(t),
                    std::to_string(loaded.GetCount()) + " rows"});
  CLedgerRows rows;
  rows.SetAccountType(0);
  Names names;
  t = Clock::now();
  // Names and balances are worked out before FillRows makes the cell texts, and sorting and
  // filtering then run on filled rows.
  rows.SetTransactions(&loaded);
  rows.ResolvePayeeNames(&host);
  rows.UpdateBalances();
  lines->push_back({"resolve payee names, run balances", MsSince(t), ""});
  t = Clock::now();
  rows.FillRows(&names);
  lines->push_back({"fill rows (cell texts)", MsSince(t), ""});
  t = Clock::now();
  rows.Sort(3, true);
  lines->push_back({"sort by Payee", MsSince(t), ""});
  t = Clock::now();
  rows.Sort(1, false);
  const int64_t line = rows.GetTodayLinePosition(GetCurrentFileTime());
  lines->push_back({"sort by Date descending, today line", MsSince(t),
                    "line at " + std::to_string(line)});
  STextFilter filter;
  filter.text = "Payee 17";
  t = Clock::now();
  rows.ApplyTextFilter(filter);
  lines->push_back({"filter \"Payee 17\"", MsSince(t),
                    std::to_string(rows.GetDisplayCount()) + " rows left"});
  t = Clock::now();
  rows.ShowAll();
  lines->push_back({"show all", MsSince(t), ""});
  for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
    delete static_cast<CTransactionEntry*>(v);
  }
  loaded.RemoveAll();
  db.Close();
}

// Times one full search, then cancels a second one over the same setup. The transactions are
// handed to keep, which the caller deletes.
void ReconcileRun(int candidates, int maximum, std::vector<Line>* lines,
                  std::vector<CTransactionEntry*>* keep) {
  std::vector<const CTransactionEntry*> loaded;
  const int64_t now = GetCurrentFileTime();
  CTransactionEntry* opening = new CTransactionEntry();
  opening->TransactionType = 1;
  opening->Amount = 100000;
  opening->ServiceDate = now - 60 * kFileTimeTicksPerDay;
  keep->push_back(opening);
  loaded.push_back(opening);
  for (int i = 0; i < candidates; ++i) {
    CTransactionEntry* t = new CTransactionEntry();
    t->ID = i + 2;
    t->TransactionType = Next() % 4 == 0 ? 1 : 0;
    t->Amount = (1000 + Next() % 200000) / 100.0;
    // Oldest first, one hour apart: with 40 candidates the first is 40 hours old and the last one
    // hour. The last entry therefore carries the closing balance read below.
    t->ServiceDate = now - (candidates - i) * kFileTimeTicksPerHour;
    keep->push_back(t);
    loaded.push_back(t);
  }
  CLedgerRows rows;
  rows.SetAccountType(0);
  // The same objects as in loaded, but not const, so balances can be written to them. keep grows
  // over both runs: after the second it holds 41 + 61 entries, and only the last 61 belong here.
  std::vector<CTransactionEntry*> mutableLoaded(keep->end() - (candidates + 1), keep->end());
  rows.SetTransactions(mutableLoaded);
  rows.UpdateBalances();
  // A difference beyond the reach of every subset makes the search walk the whole space.
  const int64_t unreachable = 1000000000;
  const int64_t bank = AmountToCents(loaded.back()->RunningBalance) + unreachable;
  SReconcileSetup setup = PrepareReconciliation(loaded, bank, 30, maximum);
  setup.maximum = maximum;  // measure at exactly the named size
  auto t = Clock::now();
  SReconcileResult r = SearchReconciliation(setup, nullptr);
  const double full = MsSince(t);
  lines->push_back({"reconcile " + std::to_string(candidates) + " candidates, up to " +
                        std::to_string(maximum) + ", whole space",
                    full,
                    std::to_string(r.subsetsVisited) + " subsets walked, " +
                        std::to_string(r.solutions.size()) + " solutions"});

  std::atomic<bool> cancel(false);
  SReconcileResult cancelled;
  Clock::time_point setAt;
  std::thread worker([&]() { cancelled = SearchReconciliation(setup, &cancel); });
  // Half the time of the full search lands the cancel in mid-search: 800 ms gives a wait of 400
  // ms. The minimum of 1 ms covers searches too short to halve.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(1, static_cast<int>(full / 2))));
  // Taken before the flag is set, so the figure covers the search noticing it and the thread
  // ending. The join also makes the worker's result safe to read without a lock.
  setAt = Clock::now();
  cancel.store(true);
  worker.join();
  lines->push_back({"  cancel answered after", MsSince(setAt),
                    cancelled.cancelled ? "cancelled mid-search" : "finished before the cancel"});
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "bench/out";
  std::string out;
  int count = 100000;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "--folder=", 9) == 0) folder = argv[i] + 9;
    if (strncmp(argv[i], "--out=", 6) == 0) out = argv[i] + 6;
    if (strncmp(argv[i], "--transactions=", 15) == 0) count = atoi(argv[i] + 15);
  }
  std::vector<Line> lines;
  std::vector<CTransactionEntry*> keep;
  // The reconciliation runs draw 200 numbers before a book is written, two per candidate, so
  // changing their order or sizes changes the contents of a new book.
  ReconcileRun(40, 11, &lines, &keep);
  ReconcileRun(60, 8, &lines, &keep);
  LedgerRun(folder, count, &lines);
  for (CTransactionEntry* t : keep) delete t;

  std::string table = "| step | ms | note |\n|---|---:|---|\n";
  for (const Line& l : lines) {
    // Only the number passes through the fixed buffer; labels and notes are appended as strings
    // and cannot be cut short.
    char ms[32];
    snprintf(ms, sizeof(ms), "%.1f", l.ms);
    table += "| " + l.what + " | " + ms + " | " + l.note + " |\n";
  }
  fputs(table.c_str(), stdout);
  if (!out.empty()) {
    FILE* f = fopen(out.c_str(), "w");
    if (f != nullptr) {
      fputs(table.c_str(), f);
      fclose(f);
    }
  }
  return 0;
}
