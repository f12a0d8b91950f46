#pragma once
// CLedgerineSortManager: the one order in which loaded transactions are delivered.
//
// Keys, in turn: service date (earlier first); a deposit (type 1) before any other type at the
// same instant; check number ascending, a row without one (0 or less) counting as 0 so that it
// comes before the numbered checks of its instant; payee name in natural order; payment-type
// text; finally the type number. Each key is a total order on its own, so the whole is a strict
// weak ordering and the result does not depend on how the sort compares its entries. Rows
// equal in every key keep their previous order.

#include <cstdint>

#include "foundation/SortManager.h"

class CKeelOptimizedMap;
class CLedgerineHost;

class CLedgerineSortManager : public CSortManager {
 public:
  CLedgerineSortManager();
  ~CLedgerineSortManager() override;

  // Elements are CTransactionEntry pointers; 0 when either is null.
  int32_t Compare(const void* a, const void* b) override;

  // Relinks a map of row identifier -> CTransactionEntry* so that its insertion order is the
  // transaction order. The payee key is built from the host's payee names (empty without a
  // host); both text keys are emptied again afterwards, and PayeeName holds the payee's name. False, with the order unchanged, for fewer than two entries or when
  // memory runs out.
  static bool SortTransactionMap(CKeelOptimizedMap* map, CLedgerineHost* host);
  // The same, for entries built at now (the moment their sort keys are reset to).
  static bool SortTransactionMap(CKeelOptimizedMap* map, CLedgerineHost* host, int64_t now);
};
