#pragma once
// The ledger order in which every load delivers transactions: by date; on the same instant a
// deposit (type 1) first; then ascending check numbers where both have one; then payee names in
// the project's natural order (CColumnTextSortContext: numbers by value, case ignored, an empty
// name first); then the payment-type text. Ties keep their load order. The SQLite side orders
// its rows with this, building the sort keys once per row as the model does; the project's side
// is ordered inside the model.

#include "bench/BenchRecords.h"

void SortLedgerOrder(BenchTransactions* transactions);
