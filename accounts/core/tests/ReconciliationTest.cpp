/*
 * Checks the search for recent ledger entries that explain why a bank balance differs from the
 * ledger's. The tests that search fill a Book, let it compute running balances, and pass its
 * entries with a bank balance in cents to PrepareReconciliation; the resulting setup goes to
 * SearchReconciliation, directly or on a worker. Payments contribute positive cents and deposits
 * negative ones, and a solution's contributions add up to bank less ledger. Solutions are indexes
 * into the setup's candidates, so a result can be read only with its own setup. The candidates
 * point at the book's entries, so the book has to stay alive.
 */
#include "accounts/core/Reconciliation.h"
#include "accounts/core/ReconciliationRows.h"
#include "accounts/core/ReconciliationRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "accounts/core/LedgerMoney.h"
#include "accounts/core/tests/LedgerTestSupport.h"

namespace {

// A checking ledger whose transactions are dated one day apart up to 2025-06-30, balances
// computed.
struct Book {
  CTransactionEntry* Add(int32_t type, double amount, int daysBeforeEnd = 0) {
    // Widening the day count keeps the product in 64 bits: one day is 864,000,000,000 ticks. IDs
    // follow the order of the calls, starting at 1, and the tests name entries by them.
    CTransactionEntry* t = ledger.Add(type, amount, LocalDate(2025, 6, 30) - int64_t{daysBeforeEnd} * kFileTimeTicksPerDay);
    return t;
  }
  std::vector<const CTransactionEntry*> Loaded() {
    // Load order is date order; Add is called oldest first.
    rows.SetAccountType(0);
    rows.SetTransactions(ledger.All());
    // Fills in RunningBalance for the entries just set. Tests read the last one as the ledger's
    // balance, so entries added later need another Loaded call.
    rows.UpdateBalances();
    std::vector<const CTransactionEntry*> loaded;
    for (CTransactionEntry* t : ledger.All()) loaded.push_back(t);
    return loaded;
  }
  TestLedger ledger;
  CLedgerRows rows;
};

// The solutions as sets of transaction IDs.
std::set<std::set<int64_t>> Solutions(const SReconcileSetup& setup, const SReconcileResult& r) {
  // Sets make the comparison independent of the order in which solutions are found, but they also
  // merge repeats; a test that must notice duplicates has to compare r.solutions.size() too.
  std::set<std::set<int64_t>> all;
  for (const SReconcileSolution& s : r.solutions) {
    std::set<int64_t> ids;
    for (int32_t i : s) ids.insert(setup.candidates[i].transaction->ID);
    all.insert(ids);
  }
  return all;
}

using IdSets = std::set<std::set<int64_t>>;

}  // namespace

// In "payment less deposit" the ledger stands at 1000 - 70 + 20 = 950 and the bank at 1000, so
// 5000 cents are missing and 7000 - 2000 supplies them. In "single match wins over pairs" 25 + 25
// would also make the missing 50, but pairs are not reported once a single entry fits.
TEST(Reconciliation, FindsTheOutstandingTransactions) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, double>> cleared;      // older, in the ledger and the bank
    std::vector<std::pair<int32_t, double>> outstanding;  // recent, not yet at the bank
    double bankBalance;  // the ledger's balance less the outstanding payments plus deposits
    int32_t maximum;
    IdSets expected;  // IDs count from 1 over cleared then outstanding
  } cases[] = {
      {"one payment", {{1, 1000}}, {{0, 50}}, 1000.00, 10, {{2}}},
      {"single match wins over pairs", {{1, 1000}}, {{0, 25}, {0, 25}, {0, 50}}, 950.00, 10, {{4}}},
      {"equal payments are ambiguous", {{1, 1000}}, {{0, 50}, {0, 50}}, 950.00, 10, {{2}, {3}}},
      {"the full set is tried", {{1, 1000}}, {{0, 20}, {0, 30}}, 1000.00, 10, {{2, 3}}},
      {"two pairs", {{1, 1000}}, {{0, 10}, {0, 40}, {0, 15}, {0, 35}}, 950.00, 2, {{2, 3}, {4, 5}}},
      {"payment less deposit", {{1, 1000}}, {{0, 70}, {1, 20}}, 1000.00, 10, {{2, 3}}},
      {"zero bank balance", {{1, 100}, {0, 100}}, {{1, 100}}, 0.00, 10, {{3}}},
      {"negative bank balance", {{1, 10}, {0, 15}}, {{0, 60}, {1, 5}}, -5.00, 10, {{3, 4}}},
      {"cents add up exactly", {{1, 10}}, {{0, 0.10}, {0, 0.20}, {0, 7}}, 3.00, 10, {{2, 3}}},
      {"no solution", {{1, 1000}}, {{0, 17}, {0, 29}}, 1001.00, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Book book;
    // Cleared entries start 40 days back, beyond the 30-day window passed below, so they shape the
    // balance without becoming candidates. Counting down keeps the calls oldest first, as Loaded
    // expects.
    int day = 40;
    for (const auto& e : c.cleared) book.Add(e.first, e.second, day--);
    day = 5;
    for (const auto& e : c.outstanding) book.Add(e.first, e.second, day--);
    const SReconcileSetup setup =
        PrepareReconciliation(book.Loaded(), AmountToCents(c.bankBalance), 30, c.maximum);
    ASSERT_FALSE(setup.balancesMatch);
    const SReconcileResult r = SearchReconciliation(setup, nullptr);
    EXPECT_EQ(Solutions(setup, r), c.expected);
    EXPECT_FALSE(r.cancelled);
    EXPECT_FALSE(r.solutionsCapped);
  }
}

// 100,000 two-decimal transactions around a balance of a million, summed in cents: a statement
// balance that two small outstanding payments explain is met exactly.
TEST(Reconciliation, FindsAnExactMatchAfterALongRunNearAMillion) {
  Book book;
  book.Add(1, 999999.99, 400);
  uint32_t seed = 4242;
  // i / 400 runs from 0 to 249, which puts these entries 300 to 51 days back, outside the window:
  // they only exercise the balance. Amounts are 1 to 100,000 cents, payments and deposits in turn.
  // The unsigned seed wraps by definition, so the sequence repeats on every run.
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    book.Add(i % 2, CentsToAmount(1 + (seed >> 8) % 100000), 300 - i / 400);
  }
  book.Add(0, 0.10, 5);
  book.Add(0, 0.20, 4);
  book.Add(0, 7.00, 3);
  const std::vector<const CTransactionEntry*> loaded = book.Loaded();
  const int64_t ledger = AmountToCents(loaded.back()->RunningBalance);
  EXPECT_GT(ledger, 90000000);  // still near a million
  // The 30 cents are 0.10 + 0.20. Their IDs are 100002 and 100003, after the opening deposit and
  // the 100,000 entries of the loop; the payment of 7.00 is there as a wrong choice.
  const SReconcileSetup setup = PrepareReconciliation(loaded, ledger + 30, 30, 10);
  ASSERT_FALSE(setup.balancesMatch);
  const SReconcileResult r = SearchReconciliation(setup, nullptr);
  EXPECT_EQ(Solutions(setup, r), (IdSets{{100003, 100002}}));
}

TEST(Reconciliation, SetupBoundsTheSearch) {
  Book book;
  book.Add(1, 5000, 60);  // outside a 30-day window
  // All forty share one date, so the newest-first order checked below has to come from load order:
  // the last one added, 40.00 with ID 41, leads.
  for (int i = 0; i < 40; ++i) book.Add(0, 1 + i, 20);
  SReconcileSetup setup = PrepareReconciliation(book.Loaded(), 0, 30, 60);
  EXPECT_EQ(setup.candidates.size(), 40u);
  EXPECT_EQ(setup.requestedMaximum, 60);
  // The requested 60 is cut to 11. Going by the counts tested below, allowing 12 entries would
  // raise the subsets of 40 candidates from about 3.5 to 9.1 billion.
  EXPECT_EQ(setup.maximum, 11);
  EXPECT_TRUE(setup.reduced);
  // Newest first.
  EXPECT_EQ(setup.candidates.front().transaction->ID, 41);
  EXPECT_EQ(setup.candidates.front().contributionCents, 4000);

  setup = PrepareReconciliation(book.Loaded(), 0, 30, 8);
  EXPECT_EQ(setup.maximum, 8);
  EXPECT_FALSE(setup.reduced);

  const int64_t ledger = AmountToCents(book.ledger.All().back()->RunningBalance);
  EXPECT_TRUE(PrepareReconciliation(book.Loaded(), ledger, 30, 10).balancesMatch);
  EXPECT_TRUE(PrepareReconciliation({}, 100, 30, 10).noTransactions);

  // A negative setting selects the defaults of 30 days and 10 transactions, and large ones stop at
  // 90 and 60. Zero passes through unchanged, which is why CanCalculateReconciliation has to
  // refuse it.
  struct Bound {
    int32_t in, days, max;
  } bounds[] = {{-1, 30, 10}, {0, 0, 0}, {45, 45, 45}, {120, 90, 60}};
  for (const Bound& b : bounds) {
    EXPECT_EQ(BoundLookBackDays(b.in), b.days) << b.in;
    EXPECT_EQ(BoundMaxTransactions(b.in), b.max) << b.in;
  }
  EXPECT_FALSE(CanCalculateReconciliation(30, 0));
  EXPECT_FALSE(CanCalculateReconciliation(0, 10));
  EXPECT_TRUE(CanCalculateReconciliation(1, 1));
}

// A count too large for 64 bits stays at UINT64_MAX; a wrapped one could look small enough to
// search. The first two figures differ by the number of ways to choose 12 of 40, 5,586,853,480.
// Choosing more than there are, or from a negative number, gives 0.
TEST(Reconciliation, CountsWithoutWrapping) {
  EXPECT_EQ(GetSubsetCount(40, 12), 9119901051ULL);
  EXPECT_EQ(GetSubsetCount(40, 11), 3533047571ULL);
  EXPECT_EQ(GetCombinationCount(5, 0), 1ULL);
  EXPECT_EQ(GetCombinationCount(5, 6), 0ULL);
  EXPECT_EQ(GetCombinationCount(-1, 0), 0ULL);
  EXPECT_EQ(GetCombinationCount(60, 30), 118264581564861424ULL);
  EXPECT_EQ(GetCombinationCount(1000, 500), UINT64_MAX);
  EXPECT_EQ(GetSubsetCount(128, 128), UINT64_MAX);
  EXPECT_EQ(GetSubsetCount(3, 0), 1ULL);
}

// The split search against plain enumeration of every subset, over many small random books.
TEST(Reconciliation, MatchesExhaustiveSearch) {
  uint32_t seed = 99;
  auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 60; ++round) {
    Book book;
    book.Add(1, 10000, 40);
    // Gives 2 to 12 recent entries, so the enumeration below walks at most 4095 masks. The opening
    // deposit is 40 days old and stays out of the candidates.
    const int n = 2 + static_cast<int>(next() % 11);
    for (int i = 0; i < n; ++i) {
      // Few distinct amounts so that many subsets share sums.
      book.Add(next() % 3 == 0 ? 1 : 0, 1 + next() % 6, 3);
    }
    const int32_t maximum = 1 + static_cast<int32_t>(next() % n);
    const std::vector<const CTransactionEntry*> loaded = book.Loaded();
    const int64_t ledger = AmountToCents(loaded.back()->RunningBalance);
    // Places the bank balance between 6.00 below the ledger's and 5.99 above it, so differences of
    // both signs occur.
    const int64_t bank = ledger + static_cast<int64_t>(next() % 1200) - 600;
    const SReconcileSetup setup = PrepareReconciliation(loaded, bank, 30, maximum);
    if (setup.balancesMatch) continue;
    const SReconcileResult r = SearchReconciliation(setup, nullptr);
    // A capped result holds only part of the solutions and cannot be compared with the full
    // enumeration.
    if (r.solutionsCapped) continue;

    IdSets singles, combos;
    const int m = static_cast<int>(setup.candidates.size());
    // Bit i of the mask selects candidate i. Starting at 1 leaves out the empty set.
    for (uint32_t mask = 1; mask < (1u << m); ++mask) {
      const int size = __builtin_popcount(mask);
      // Uses the setup's maximum, not the requested one, because preparation may have reduced it.
      if (size > setup.maximum) continue;
      int64_t sum = 0;
      std::set<int64_t> ids;
      bool movesBalance = true;
      for (int i = 0; i < m; ++i) {
        if (!(mask & (1u << i))) continue;
        sum += setup.candidates[i].contributionCents;
        movesBalance = movesBalance && setup.candidates[i].contributionCents != 0;
        ids.insert(setup.candidates[i].transaction->ID);
      }
      if (sum != setup.differenceCents || !movesBalance) continue;
      (size == 1 ? singles : combos).insert(ids);
    }
    // Mirrors the search's rule that larger subsets count only when no single entry explains the
    // difference.
    const IdSets& expected = singles.empty() ? combos : singles;
    ASSERT_EQ(Solutions(setup, r), expected) << "round " << round;
    // The set comparison above would hide a subset reported twice; the plain count shows it.
    ASSERT_EQ(r.solutions.size(), expected.size()) << "round " << round;
  }
}

TEST(Reconciliation, NarrowingAndResultsComeFromSolutions) {
  Book book;
  book.Add(1, 1000, 40);
  book.Add(0, 10, 4);   // 2
  book.Add(0, 40, 3);   // 3
  book.Add(0, 15, 2);   // 4
  book.Add(0, 35, 1);   // 5
  const std::vector<const CTransactionEntry*> loaded = book.Loaded();
  // The ledger stands at 900.00 and the bank at 950.00, so with at most two entries the missing
  // 50.00 is either 10 + 40 (IDs 2 and 3) or 15 + 35 (IDs 4 and 5).
  const SReconcileSetup setup = PrepareReconciliation(loaded, 950 * 100, 30, 2);
  SReconcileResult r = SearchReconciliation(setup, nullptr);
  ASSERT_EQ(r.solutions.size(), 2u);
  // The union in load order, whatever the ledger displays.
  std::vector<int64_t> ids;
  for (const CTransactionEntry* t : GetSolutionTransactions(setup, r.solutions, loaded)) ids.push_back(t->ID);
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 4, 5}));

  // The return value is the number of solutions dropped because they contain a given ID. 99 is in
  // neither and changes nothing; 2 drops {2, 3} and leaves {4, 5}, which the later call with 4
  // drops as well.
  EXPECT_EQ(NarrowSolutions(setup, {99}, &r.solutions), 0);
  EXPECT_EQ(NarrowSolutions(setup, {2}, &r.solutions), 1);
  ASSERT_EQ(r.solutions.size(), 1u);
  const SReconcileTotals totals = GetSolutionTotals(setup, r.solutions[0]);
  EXPECT_EQ(totals.paymentCents, 5000);
  EXPECT_EQ(totals.depositCents, 0);
  EXPECT_EQ(totals.reconciledCents, 5000);
  EXPECT_EQ(Text(BuildReconciledMessage(setup.differenceCents)),
            "You have successfully reconciled the $50.00 difference between your bank "
            "balance and your Ledgerine balance.");
  EXPECT_EQ(NarrowSolutions(setup, {4}, &r.solutions), 1);
  EXPECT_TRUE(r.solutions.empty());
}

TEST(Reconciliation, CancelAndSolutionCapAreReported) {
  Book book;
  book.Add(1, 100000, 40);
  for (int i = 0; i < 60; ++i) book.Add(0, 1000 + i * 7.31, 10);
  const std::vector<const CTransactionEntry*> loaded = book.Loaded();
  // A difference no subset reaches makes the search walk everything.
  const SReconcileSetup big = PrepareReconciliation(loaded, 1, 30, 8);
  std::atomic<bool> cancel(true);
  // The flag is set before the search begins, yet some subsets may still be visited: the limit of
  // 70,000 leaves room for a search that looks at the flag only now and then.
  const SReconcileResult cancelled = SearchReconciliation(big, &cancel);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_LE(cancelled.subsetsVisited, 70000u);
  EXPECT_NE(Text(BuildSearchBoundsMessage(big, cancelled)).find("cancelled"), std::string::npos);

  Book same;
  same.Add(1, 1000, 40);
  for (int i = 0; i < 40; ++i) same.Add(0, 5, 1);
  // The ledger stands at 800.00, so the missing 15.00 is any three of the forty payments of 5.00:
  // 9880 solutions, far more than are kept.
  const SReconcileSetup many = PrepareReconciliation(same.Loaded(), 81500, 30, 3);
  const SReconcileResult capped = SearchReconciliation(many, nullptr);
  EXPECT_TRUE(capped.solutionsCapped);
  EXPECT_EQ(capped.solutions.size(), static_cast<size_t>(kMaxKeptSolutions));
  EXPECT_NE(Text(BuildSearchBoundsMessage(many, capped)).find("1000 solutions"), std::string::npos);
  // With nothing reduced, capped or cancelled there is no limit to report, and the message is
  // empty.
  EXPECT_EQ(Text(BuildSearchBoundsMessage(many, SReconcileResult())), "");
}

TEST(Reconciliation, CandidatesBeyondTheCapAreSaid) {
  Book book;
  for (int i = 0; i < 150; ++i) book.Add(0, 1 + i, 1);
  const SReconcileSetup setup = PrepareReconciliation(book.Loaded(), 1, 30, 60);
  EXPECT_EQ(setup.candidates.size(), static_cast<size_t>(kMaxReconciliationCandidates));
  // Counts the entries in the window before the cap, so the message can name both figures.
  EXPECT_EQ(setup.candidatesInWindow, 150);
  EXPECT_TRUE(setup.candidatesCapped);
  EXPECT_GE(setup.maximum, kMinReducedMaximum);
  EXPECT_NE(Text(BuildSearchBoundsMessage(setup, SReconcileResult())).find("newest 128 of the 150"),
            std::string::npos);
}

TEST(ReconciliationRows, RowsAndTotalsFromTheSolutions) {
  Book book;
  book.Add(1, 1000, 40);
  CTransactionEntry* payment = book.Add(0, 50, 2);
  payment->PayeeName = "Landlord";
  payment->Check = 1001;
  const std::vector<const CTransactionEntry*> loaded = book.Loaded();
  const SReconcileSetup setup = PrepareReconciliation(loaded, 100000, 30, 10);
  const SReconcileResult r = SearchReconciliation(setup, nullptr);
  ASSERT_EQ(r.solutions.size(), 1u);
  TestCategories categories;
  // The 50.00 payment is the whole difference, so there is one entry row and a totals row. The
  // last three totals cells are payments, deposits and payments less deposits.
  const std::vector<SReconcileRow> rows = BuildReconciliationRows(setup, r.solutions, loaded, &categories);
  ASSERT_EQ(rows.size(), 2u);
  std::vector<std::string> cells;
  for (const CKeelString& c : rows[0].cells) cells.push_back(Text(c));
  EXPECT_EQ(cells, (std::vector<std::string>{"1", "06/28/2025", "1001", "Landlord", "", "",
                                             "$50.00", "", ""}));
  cells.clear();
  for (const CKeelString& c : rows[1].cells) cells.push_back(Text(c));
  EXPECT_EQ(cells, (std::vector<std::string>{"2", "Totals", "", "", "", "", "$50.00", "$0.00",
                                             "$50.00"}));
  // The totals row stands for no ledger entry, so code that follows record has to expect null.
  EXPECT_EQ(rows[1].record, nullptr);
  EXPECT_EQ(GetReconciliationColumnTitles().size(), 9u);
  // Without solutions there is no totals row either.
  EXPECT_TRUE(BuildReconciliationRows(setup, {}, loaded, &categories).empty());
}

TEST(ReconciliationRun, RunsOnAWorkerAndCancels) {
  Book book;
  book.Add(1, 100000, 40);
  for (int i = 0; i < 60; ++i) book.Add(0, 1000 + i * 7.31, 10);
  const SReconcileSetup setup = PrepareReconciliation(book.Loaded(), 1, 30, 8);
  CReconciliationRun run;
  ASSERT_TRUE(run.Start(setup));
  // A run takes one search at a time: a second Start is refused until Finish has collected the
  // first.
  EXPECT_FALSE(run.Start(setup));
  run.Cancel();
  const SReconcileResult cancelled = run.Finish();
  EXPECT_TRUE(run.IsDone());
  // The worker races with Cancel, so the test accepts either a cancelled result or one that
  // visited some subsets.
  EXPECT_TRUE(cancelled.cancelled || cancelled.subsetsVisited > 0);

  // A small search runs to its end and can be started again.
  Book small;
  small.Add(1, 1000, 40);
  small.Add(0, 20, 2);
  small.Add(0, 30, 1);
  ASSERT_TRUE(run.Start(PrepareReconciliation(small.Loaded(), 100000, 30, 10)));
  const SReconcileResult r = run.Finish();
  EXPECT_FALSE(r.cancelled);
  ASSERT_EQ(r.solutions.size(), 1u);
  EXPECT_EQ(r.solutions[0].size(), 2u);
  // A run destroyed while searching cancels and joins.
  CReconciliationRun abandoned;
  // Declared last, so it is destroyed first, while the book its candidates point into still
  // exists.
  abandoned.Start(setup);
}
