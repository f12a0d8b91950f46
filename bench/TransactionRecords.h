#pragma once
// Both sides deliver their loads as the model does, as a map of row identifier to a heap
// CTransactionEntry in ledger order; this turns such a map into the benchmark's records.

#include "bench/BenchRecords.h"

class CKeelOptimizedMap;

// Copies every record of the map, in the map's order, into out, deletes the records and empties
// the map.
void TakeTransactions(CKeelOptimizedMap* map, BenchTransactions* out);
