#pragma once
// Bank reconciliation: which of the account's recent transactions explain the difference
// between the balance the bank reports and the ledger's balance. An outstanding payment makes
// the bank's balance higher by its amount, an outstanding deposit lower, so each candidate
// contributes +amount (type 0) or -amount (type 1) and a solution is a set of candidates whose
// contributions add up to the difference exactly, in cents.
//
// Every single candidate that matches is a solution; only when none does are combinations of
// 2 up to the maximum searched, the full candidate set included. The combination search meets
// in the middle: the candidates are split in two halves, the subsets of one half are kept
// sorted by sum and the subsets of the other half look up the sum they still need, so 60
// candidates with up to 8 chosen take a few ten million steps instead of billions. It stops
// when the cancel flag is set and after kMaxKeptSolutions solutions; both are reported.

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/KeelString.h"

class CTransactionEntry;

static const int32_t kDefaultLookBackDays = 30;
static const int32_t kMaxLookBackDays = 90;
static const int32_t kDefaultMaxTransactions = 10;
static const int32_t kMaxMaxTransactions = 60;
static const int32_t kMinReducedMaximum = 5;
static const uint64_t kMaxSubsetsToTest = 5000000000ULL;
// The newest this many candidates are searched; older ones in the window are left out and the
// user is told.
static const int32_t kMaxReconciliationCandidates = 128;
static const int32_t kMaxKeptSolutions = 1000;

// Below 0 gives the default; above the limit the limit.
int32_t BoundLookBackDays(int32_t days);
int32_t BoundMaxTransactions(int32_t count);
// Calculate needs a look-back of at least one day and a maximum above 0; any bank balance,
// zero and negative ones included, can be reconciled.
bool CanCalculateReconciliation(int32_t lookBackDays, int32_t maxTransactions);
// Combinations of k out of n, and subsets of 1 to k out of n; 0 when k > n or either is
// negative, 1 for k = 0; a count beyond 64 bits is UINT64_MAX.
uint64_t GetCombinationCount(int64_t n, int64_t k);
uint64_t GetSubsetCount(int64_t n, int64_t k);

struct SReconcileCandidate {
  const CTransactionEntry* transaction = nullptr;
  int64_t contributionCents = 0;
};

struct SReconcileSetup {
  int64_t differenceCents = 0;
  bool balancesMatch = false;  // nothing outstanding: no search
  bool noTransactions = false;
  std::vector<SReconcileCandidate> candidates;  // newest first
  int32_t candidatesInWindow = 0;               // before the cap
  bool candidatesCapped = false;
  int32_t lookBackDays = 0;      // bounded
  int32_t requestedMaximum = 0;  // bounded, before the reduction
  int32_t maximum = 0;           // in effect
  bool reduced = false;          // lowered to keep the subsets within the bound: ask first
};

// The reference is the last loaded transaction (load order = transaction order) and its
// running balance; the candidates are the transactions dated from 00:00 of the day lookBackDays
// before it whose amount is at least one cent, newest first.
SReconcileSetup PrepareReconciliation(const std::vector<const CTransactionEntry*>& loaded,
                                      int64_t bankBalanceCents, int32_t lookBackDays,
                                      int32_t maxTransactions);

// A solution: indexes into the setup's candidates, ascending.
using SReconcileSolution = std::vector<int32_t>;

struct SReconcileResult {
  std::vector<SReconcileSolution> solutions;
  bool cancelled = false;
  bool solutionsCapped = false;
  uint64_t subsetsVisited = 0;
};

// Runs the search; cancel may be null. Safe to run on a worker thread: it reads only the setup.
SReconcileResult SearchReconciliation(const SReconcileSetup& setup,
                                      const std::atomic<bool>* cancel);

// Deletes every solution that holds one of the cleared transactions (they cannot be
// outstanding); returns the number deleted.
int32_t NarrowSolutions(const SReconcileSetup& setup, const std::vector<int64_t>& clearedIds,
                        std::vector<SReconcileSolution>* solutions);
// The transactions of all solutions, once each, in load order (the order of loaded), so the
// result list never depends on which rows a filter shows.
std::vector<const CTransactionEntry*> GetSolutionTransactions(
    const SReconcileSetup& setup, const std::vector<SReconcileSolution>& solutions,
    const std::vector<const CTransactionEntry*>& loaded);

struct SReconcileTotals {
  int64_t paymentCents = 0;
  int64_t depositCents = 0;
  int64_t reconciledCents = 0;  // the magnitude of their difference
};
SReconcileTotals GetSolutionTotals(const SReconcileSetup& setup, const SReconcileSolution& solution);

// The program's messages about a search.
CKeelString BuildReducedMaximumMessage(int32_t candidates, int32_t maximum);
CKeelString BuildMultipleSolutionsMessage(int64_t differenceCents);
CKeelString BuildReconciledMessage(int64_t differenceCents);
CKeelString BuildSolutionCountText(int32_t solutions);
// Said after a search that a bound cut short: older candidates left out, the solutions
// capped, or the search cancelled. Empty when none applies.
CKeelString BuildSearchBoundsMessage(const SReconcileSetup& setup, const SReconcileResult& result);
