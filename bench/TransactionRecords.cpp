/*
 * Drains a map of heap entries into plain records whose text is copied into std::string, so the
 * result outlives the entries.
 */
#include "bench/TransactionRecords.h"

#include "foundation/KeelOptimizedMap.h"
#include "foundation/KeelString.h"
#include "model/TransactionEntry.h"

namespace {

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  const char* narrow = copy.GetNarrowText();
  // A null pointer becomes an empty string, since std::string must not be built from null.
  return narrow == nullptr ? std::string() : std::string(narrow);
}

}  // namespace

void TakeTransactions(CKeelOptimizedMap* map, BenchTransactions* out) {
  // Rows are appended: with 3 already in out and 5 in the map, room is made for 8.
  out->reserve(out->size() + static_cast<size_t>(map->GetCount()));
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) {
    CTransactionEntry* entry = static_cast<CTransactionEntry*>(v);
    BenchTransaction t;
    t.id = entry->ID;
    t.accountId = entry->AccountID;
    t.serviceDate = entry->ServiceDate;
    t.paymentType = Narrow(entry->EletronicPaymentType);
    t.check = entry->Check;
    t.transactionType = entry->TransactionType;
    t.payeeId = entry->PayeeID;
    t.categoryId = entry->CategoryID;
    t.amount = entry->Amount;
    t.fitId = entry->FitID;
    t.memo = Narrow(entry->Memo);
    out->push_back(std::move(t));
    // The map's pointer dangles from here until RemoveAll.
    delete entry;
  }
  map->EndIteration();
  map->RemoveAll();
}
