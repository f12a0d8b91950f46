/*
 * Looks for sets of transactions whose amounts add up to the difference between the bank balance
 * and the running balance. PrepareReconciliation picks the candidates and a maximum set size;
 * SearchReconciliation tries single transactions and, when none fits, hands over to
 * CCombinationSearch, which stores the subset sums of one half of the candidates and walks the
 * other half for the remainder. Solutions are lists of indexes into setup.candidates, so
 * narrowing, totalling or listing them needs the same setup they were found with. Sums are whole
 * cents, which lets them be compared exactly. The functions at the end word the outcome for the
 * user.
 */
#include "accounts/core/Reconciliation.h"

#include <algorithm>
#include <cstdarg>
#include <limits>

#include "accounts/core/LedgerMoney.h"
#include "foundation/DateTime.h"
#include "foundation/KeelFormat.h"
#include "model/TransactionEntry.h"

namespace {

// A subset of one half: its sum, its members as bits, its size.
struct SHalfSubset {
  int64_t sum;
  // Bit i stands for value i of the half the subset was taken from, so a half may hold at most 64
  // values.
  uint64_t mask;
  int32_t size;
};

// Visits every subset of up to maxSize of the values (the empty one first), depth first, with
// the sum built incrementally. The visitor returns false to stop the walk.
template <class Visitor>
class CSubsetWalk {
 public:
  CSubsetWalk(const std::vector<int64_t>& values, int32_t maxSize, Visitor* visitor)
      : m_values(values), m_nMaxSize(maxSize), m_pVisitor(visitor) {}
  bool Run() { return Walk(0, 0, 0, 0); }

 private:
  // Each call reports its own subset, then extends it only with values after the last one taken,
  // so no subset comes up twice. For the values 5 and 7 with maxSize 2 the sums visited are 0, 5,
  // 12 and 7.
  bool Walk(size_t start, int32_t size, int64_t sum, uint64_t mask) {
    if (!(*m_pVisitor)(sum, mask, size)) return false;
    // Returning true here ends only this branch; false would stop the whole walk.
    if (size == m_nMaxSize) return true;
    for (size_t i = start; i < m_values.size(); ++i) {
      if (!Walk(i + 1, size + 1, sum + m_values[i], mask | (uint64_t{1} << i))) return false;
    }
    return true;
  }
  const std::vector<int64_t>& m_values;
  int32_t m_nMaxSize;
  Visitor* m_pVisitor;
};

// The stored half: subsets sorted by sum, then size, with a bit filter on the sums so that
// most look-ups of a sum that is not there cost one bit test.
class CSubsetTable {
 public:
  // Replaces whatever the table held, so one table can serve both passes in turn. The visitor here
  // does not stop the walk, so a cancel request is not noticed until the build is done.
  void Build(const std::vector<int64_t>& values, int32_t maxSize) {
    m_subsets.clear();
    auto keep = [this](int64_t sum, uint64_t mask, int32_t size) {
      m_subsets.push_back(SHalfSubset{sum, mask, size});
      return true;
    };
    CSubsetWalk<decltype(keep)> walk(values, maxSize, &keep);
    walk.Run();
    // Find relies on this order: equal sums lie together for the binary search, and the smaller
    // subsets come first, so it can stop at the first one that is too large.
    std::sort(m_subsets.begin(), m_subsets.end(), [](const SHalfSubset& a, const SHalfSubset& b) {
      return a.sum != b.sum ? a.sum < b.sum : a.size < b.size;
    });
    m_filter.assign(kFilterWords, 0);
    for (const SHalfSubset& s : m_subsets) {
      const uint64_t bit = Slot(s.sum);
      // The upper part of the slot number picks the word and the low six bits the bit in it: slot
      // 130 is bit 2 of word 2.
      m_filter[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
  }
  // Calls found(subset) for every stored subset of that sum and at most maxSize members, in
  // size order; stops when found returns false (and then returns false).
  template <class Found>
  bool Find(int64_t sum, int32_t maxSize, Found& found) const {
    const uint64_t bit = Slot(sum);
    // A clear bit proves the sum is absent. A set bit may come from another sum with the same
    // slot, so the sorted list still has to be searched.
    if ((m_filter[bit >> 6] & (uint64_t{1} << (bit & 63))) == 0) return true;
    auto it = std::lower_bound(m_subsets.begin(), m_subsets.end(), sum,
                               [](const SHalfSubset& s, int64_t v) { return s.sum < v; });
    for (; it != m_subsets.end() && it->sum == sum && it->size <= maxSize; ++it) {
      if (!found(*it)) return false;
    }
    return true;
  }

 private:
  static const size_t kFilterBits = size_t{1} << 20;
  static const size_t kFilterWords = kFilterBits / 64;
  static uint64_t Slot(int64_t sum) {
    // The multiplication is done unsigned so that it wraps in a defined way, for negative sums
    // too. Bits 40 to 59 of the product become the slot, as they depend on many more bits of the
    // sum than the low ones do.
    uint64_t x = static_cast<uint64_t>(sum) * 0x9E3779B97F4A7C15ULL;
    return (x >> 40) & (kFilterBits - 1);
  }
  std::vector<SHalfSubset> m_subsets;
  std::vector<uint64_t> m_filter;
};

// Finds the combinations of two or more candidates by meeting in the middle, which avoids walking
// every subset of the full set. Take a difference of 9, halves {2, 4} and {3, 5} and a maximum of
// 3, so h is 1. The first pass stores 0, 3 and 5 and walks {2, 4}: the sum 6 needs 3, giving
// 2+4+3, and the sum 4 needs 5, giving 4+5. The second pass stores 0, 2 and 4 and walks the second
// half from size 2: the sum 8 needs 1, which is not there.
class CCombinationSearch {
 public:
  CCombinationSearch(const SReconcileSetup& setup, const std::atomic<bool>* cancel,
                     SReconcileResult* result)
      : m_setup(setup), m_pCancel(cancel), m_pResult(result) {
    for (size_t i = 0; i < setup.candidates.size(); ++i) {
      // A transaction that does not move the balance cannot explain any part of it.
      if (setup.candidates[i].contributionCents != 0) m_items.push_back(static_cast<int32_t>(i));
    }
    const size_t half = m_items.size() / 2;
    // The halves keep the order of m_items; Keep depends on that to turn mask bits back into
    // candidates.
    for (size_t i = 0; i < m_items.size(); ++i) {
      const int64_t v = setup.candidates[m_items[i]].contributionCents;
      (i < half ? m_first : m_second).push_back(v);
    }
    m_nMax = std::min<int32_t>(setup.maximum, static_cast<int32_t>(m_items.size()));
  }

  void Run() {
    // Single transactions have been tried by SearchReconciliation before this runs.
    if (m_nMax < 2) return;
    const int32_t h = m_nMax / 2;
    // Solutions with at most h members in the second half: walk the first half, look up the
    // second.
    m_table.Build(m_second, h);
    // The limit keeps the total within m_nMax: with a maximum of 5 and h of 2, four members walked
    // leave room for one stored member. A false result means cancelled or full, so the second pass
    // is skipped.
    if (!Pass(m_first, false, 0, [&](int32_t size) { return std::min(h, m_nMax - size); })) return;
    // Solutions with more than h members in the second half: walk the second half (sizes above
    // h), look up the first half's small subsets.
    m_table.Build(m_first, m_nMax - h - 1);
    // The two passes cannot report the same solution, because they split on the number of members
    // in the second half: with a maximum of 5, 0 to 2 in the first pass and 3 to 5 in this one. At
    // least h + 1 members are walked here, so the table needs no stored subset above m_nMax - h -
    // 1.
    Pass(m_second, true, h + 1, [&](int32_t size) { return m_nMax - size; });
  }

 private:
  template <class Limit>
  bool Pass(const std::vector<int64_t>& walked, bool walkedIsSecond, int32_t minSize, Limit limit) {
    const int64_t difference = m_setup.differenceCents;
    uint64_t walkedMask = 0;
    int32_t walkedSize = 0;
    auto found = [&](const SHalfSubset& stored) {
      // Drops the empty set and single transactions, which are not combinations.
      if (walkedSize + stored.size < 2) return true;
      return walkedIsSecond ? Keep(stored.mask, walkedMask) : Keep(walkedMask, stored.mask);
    };
    auto visit = [&](int64_t sum, uint64_t mask, int32_t size) {
      // The cancel flag is read once in 65,536 visits to keep the walk fast. The counter lives in
      // the result and runs on across both passes; the subsets visited while building a table are
      // not in it.
      if ((++m_pResult->subsetsVisited & 0xFFFF) == 0 && m_pCancel != nullptr &&
          m_pCancel->load(std::memory_order_relaxed)) {
        m_pResult->cancelled = true;
        return false;
      }
      // Too small to be looked up in this pass, but the walk must go on, since larger subsets are
      // reached through the smaller ones.
      if (size < minSize) return true;
      walkedMask = mask;
      walkedSize = size;
      return m_table.Find(difference - sum, limit(size), found);
    };
    CSubsetWalk<decltype(visit)> walk(walked, m_nMax, &visit);
    return walk.Run();
  }

  bool Keep(uint64_t firstMask, uint64_t secondMask) {
    // The capped flag is set only when one more solution turns up than can be kept, so exactly
    // kMaxKeptSolutions solutions do not count as capped.
    if (m_pResult->solutions.size() >= static_cast<size_t>(kMaxKeptSolutions)) {
      m_pResult->solutionsCapped = true;
      return false;
    }
    SReconcileSolution solution;
    const size_t half = m_first.size();
    for (size_t i = 0; i < m_items.size(); ++i) {
      // Positions from half onwards belong to the second mask, whose bits start again at 0.
      const bool in = i < half ? ((firstMask >> i) & 1) != 0 : ((secondMask >> (i - half)) & 1) != 0;
      if (in) solution.push_back(m_items[i]);
    }
    std::sort(solution.begin(), solution.end());
    m_pResult->solutions.push_back(solution);
    return true;
  }

  const SReconcileSetup& m_setup;
  const std::atomic<bool>* m_pCancel;
  SReconcileResult* m_pResult;
  std::vector<int32_t> m_items;  // candidate indexes that move the balance
  std::vector<int64_t> m_first;
  std::vector<int64_t> m_second;
  int32_t m_nMax = 0;
  CSubsetTable m_table;
};

CKeelString FormatText(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  KeelFormatV(buffer, sizeof(buffer), format, args);
  va_end(args);
  return CKeelString(buffer);
}

CKeelString Magnitude(int64_t cents) { return FormatCurrencyCents(cents < 0 ? -cents : cents); }

}  // namespace

// A negative number stands for no setting and gives the default. Zero stays zero, which
// CanCalculateReconciliation then refuses.
int32_t BoundLookBackDays(int32_t days) {
  if (days < 0) return kDefaultLookBackDays;
  return std::min(days, kMaxLookBackDays);
}

int32_t BoundMaxTransactions(int32_t count) {
  if (count < 0) return kDefaultMaxTransactions;
  return std::min(count, kMaxMaxTransactions);
}

bool CanCalculateReconciliation(int32_t lookBackDays, int32_t maxTransactions) {
  return lookBackDays >= 1 && maxTransactions > 0;
}

uint64_t GetCombinationCount(int64_t n, int64_t k) {
  if (n < 0 || k < 0 || k > n) return 0;
  // Choosing k or leaving out k gives the same count, and the smaller one needs fewer steps. It
  // also makes the partial results grow from step to step, so one that passes the 64-bit limit
  // below proves that the final count does too.
  if (k > n - k) k = n - k;
  // The product before the division can exceed 64 bits even when the result fits. For n 5 and k 3,
  // k becomes 2 and the count runs 1, 5, 10.
  unsigned __int128 count = 1;
  for (int64_t i = 0; i < k; ++i) {
    // Exact at every step: the product of i + 1 consecutive numbers is divisible by (i + 1)!.
    count = count * static_cast<uint64_t>(n - i) / static_cast<uint64_t>(i + 1);
    if (count > std::numeric_limits<uint64_t>::max()) return std::numeric_limits<uint64_t>::max();
  }
  return static_cast<uint64_t>(count);
}

// Adds up the combinations of 1 to k members, without the empty set: 4 + 6 = 10 for n 4 and k 2. A
// total too large for 64 bits stays at the maximum value, so comparing it with a limit still
// works.
uint64_t GetSubsetCount(int64_t n, int64_t k) {
  if (n < 0 || k < 0) return 0;
  if (k == 0) return 1;
  if (k > n) return 0;
  uint64_t total = 0;
  for (int64_t i = 1; i <= k; ++i) {
    const uint64_t c = GetCombinationCount(n, i);
    if (c == std::numeric_limits<uint64_t>::max() ||
        total > std::numeric_limits<uint64_t>::max() - c) {
      return std::numeric_limits<uint64_t>::max();
    }
    total += c;
  }
  return total;
}

SReconcileSetup PrepareReconciliation(const std::vector<const CTransactionEntry*>& loaded,
                                      int64_t bankBalanceCents, int32_t lookBackDays,
                                      int32_t maxTransactions) {
  SReconcileSetup setup;
  setup.lookBackDays = BoundLookBackDays(lookBackDays);
  setup.requestedMaximum = BoundMaxTransactions(maxTransactions);
  if (loaded.empty()) {
    setup.noTransactions = true;
    return setup;
  }
  // The last loaded entry supplies both the balance to compare with and the date the look-back
  // window is counted from, so the order of loaded matters.
  const CTransactionEntry* reference = loaded.back();
  setup.differenceCents = bankBalanceCents - AmountToCents(reference->RunningBalance);
  if (setup.differenceCents == 0) {
    setup.balancesMatch = true;
    return setup;
  }
  const int64_t start = GetStartOfDay(AddDays(reference->ServiceDate, -setup.lookBackDays));
  // Walks from the end of the list, so that when the cap is reached it is the entries nearest the
  // reference that are kept.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    const CTransactionEntry* t = *it;
    const int64_t cents = AmountToCents(t->Amount);
    if (t->ServiceDate < start || cents == 0) continue;
    ++setup.candidatesInWindow;
    // Goes on counting past the cap, because BuildSearchBoundsMessage reports how many entries the
    // window really held.
    if (static_cast<int32_t>(setup.candidates.size()) >= kMaxReconciliationCandidates) continue;
    SReconcileCandidate c;
    c.transaction = t;
    // The sign is the effect on the difference: type 0 adds and type 1 subtracts. Any other type
    // contributes 0, and CCombinationSearch leaves it out.
    c.contributionCents = t->TransactionType == 0 ? cents : (t->TransactionType == 1 ? -cents : 0);
    setup.candidates.push_back(c);
  }
  setup.candidatesCapped = setup.candidatesInWindow > static_cast<int32_t>(setup.candidates.size());
  const int32_t n = static_cast<int32_t>(setup.candidates.size());
  // The whole candidate set is one of the combinations tried.
  setup.maximum = std::min(setup.requestedMaximum, n);
  // The maximum must already be no more than n here, as GetSubsetCount gives 0 for a larger k and
  // the loop would end at once. Only this loop sets reduced; the cut to n does not.
  while (setup.maximum > kMinReducedMaximum && GetSubsetCount(n, setup.maximum) > kMaxSubsetsToTest) {
    --setup.maximum;
    setup.reduced = true;
  }
  return setup;
}

SReconcileResult SearchReconciliation(const SReconcileSetup& setup,
                                      const std::atomic<bool>* cancel) {
  SReconcileResult result;
  if (setup.balancesMatch || setup.noTransactions) return result;
  for (size_t i = 0; i < setup.candidates.size(); ++i) {
    if (setup.candidates[i].contributionCents != setup.differenceCents) continue;
    if (result.solutions.size() >= static_cast<size_t>(kMaxKeptSolutions)) {
      result.solutionsCapped = true;
      break;
    }
    result.solutions.push_back(SReconcileSolution{static_cast<int32_t>(i)});
  }
  // One transaction that explains the whole difference is taken as the answer, and combinations
  // are not tried then.
  if (!result.solutions.empty()) return result;
  CCombinationSearch search(setup, cancel, &result);
  search.Run();
  return result;
}

// A solution is made of transactions that the bank has not cleared, so one cleared member rules
// out the whole solution. The rest keep their order, and the number removed is returned.
int32_t NarrowSolutions(const SReconcileSetup& setup, const std::vector<int64_t>& clearedIds,
                        std::vector<SReconcileSolution>* solutions) {
  const size_t before = solutions->size();
  solutions->erase(
      std::remove_if(solutions->begin(), solutions->end(),
                     [&](const SReconcileSolution& s) {
                       for (int32_t i : s) {
                         const int64_t id = setup.candidates[i].transaction->ID;
                         if (std::find(clearedIds.begin(), clearedIds.end(), id) != clearedIds.end()) {
                           return true;
                         }
                       }
                       return false;
                     }),
      solutions->end());
  return static_cast<int32_t>(before - solutions->size());
}

// Gives each transaction once however many solutions share it, in the order of loaded rather than
// of the candidates, which run the other way.
std::vector<const CTransactionEntry*> GetSolutionTransactions(
    const SReconcileSetup& setup, const std::vector<SReconcileSolution>& solutions,
    const std::vector<const CTransactionEntry*>& loaded) {
  std::vector<bool> used(setup.candidates.size(), false);
  for (const SReconcileSolution& s : solutions) {
    for (int32_t i : s) used[i] = true;
  }
  std::vector<const CTransactionEntry*> inUnion;
  for (size_t i = 0; i < used.size(); ++i) {
    if (used[i]) inUnion.push_back(setup.candidates[i].transaction);
  }
  std::vector<const CTransactionEntry*> ordered;
  for (const CTransactionEntry* t : loaded) {
    if (std::find(inUnion.begin(), inUnion.end(), t) != inUnion.end()) ordered.push_back(t);
  }
  return ordered;
}

// Both totals are kept as positive amounts: contributions of 5000 and -2000 give payments of 5000,
// deposits of 2000 and 3000 reconciled.
SReconcileTotals GetSolutionTotals(const SReconcileSetup& setup, const SReconcileSolution& solution) {
  SReconcileTotals totals;
  for (int32_t i : solution) {
    const int64_t c = setup.candidates[i].contributionCents;
    if (c > 0) totals.paymentCents += c;
    if (c < 0) totals.depositCents -= c;
  }
  const int64_t d = totals.paymentCents - totals.depositCents;
  totals.reconciledCents = d < 0 ? -d : d;
  return totals;
}

CKeelString BuildReducedMaximumMessage(int32_t candidates, int32_t maximum) {
  return FormatText(
      "The look back days contain %ld transactions. In order to compute the reconciliation "
      "results in reasonable time the maximum number of transactions was reduced to %ld.\n\n"
      "If you wish to keep the specified maximum transactions reduce the number of look back "
      "days.\n\nDo you want to continue using the reduced maximum transactions?",
      candidates, maximum);
}

CKeelString BuildMultipleSolutionsMessage(int64_t differenceCents) {
  // Kept in a named variable so that the characters passed to the formatter live until the call is
  // over.
  CKeelString amount = Magnitude(differenceCents);
  return FormatText(
      "Multiple solutions were found that satisfy the reconciliation amount of %s.\n\nTo "
      "determine which solution is correct you will need to click on those transactions in the "
      "result display that have cleared the bank. Continue clicking on cleared transactions "
      "until the actual reconciliation is found.",
      amount.GetNarrowText());
}

CKeelString BuildReconciledMessage(int64_t differenceCents) {
  CKeelString amount = Magnitude(differenceCents);
  return FormatText(
      "You have successfully reconciled the %s difference between your bank balance and "
      "your Ledgerine balance.",
      amount.GetNarrowText());
}

CKeelString BuildSolutionCountText(int32_t solutions) {
  return FormatText("There are %ld potential solutions", solutions);
}

// Each limit that applied adds a paragraph, so the text is empty when the search ran in full.
CKeelString BuildSearchBoundsMessage(const SReconcileSetup& setup, const SReconcileResult& result) {
  CKeelString text;
  if (result.cancelled) text += "The search was cancelled; the solutions found so far are shown.\n\n";
  if (setup.candidatesCapped) {
    text += FormatText(
        "Only the newest %ld of the %ld transactions in the look back days were searched.\n\n",
        static_cast<int32_t>(setup.candidates.size()), setup.candidatesInWindow);
  }
  if (result.solutionsCapped) {
    text += FormatText(
        "The search stopped after %ld solutions. Reduce the look back days or the maximum "
        "transactions to see them all.\n\n",
        kMaxKeptSolutions);
  }
  // Each paragraph ends in two line breaks; the last pair is cut off.
  if (!text.IsEmpty()) text.Truncate(text.GetLength() - 2);
  return text;
}
