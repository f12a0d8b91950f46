#pragma once
// The ledger order in which every load delivers transactions: by date; on the same instant a
// deposit (type 1) first; then ascending check numbers where both have one; then payee names in
// natural order ignoring case; then the payment-type text. Ties keep their load order. The
// SQLite side orders with this after reading its rows; the project's side orders inside the
// model, as the application sees it.

#include "bench/BenchRecords.h"

// <0, 0 or >0; letter case ignored, digit runs compared by value, an empty text first.
int CompareNatural(const std::string& a, const std::string& b);

bool LedgerOrderLess(const BenchTransaction& a, const BenchTransaction& b);

// Stable, so equal transactions stay in load order.
void SortLedgerOrder(BenchTransactions* transactions);
