// The transaction table made ready for a change on a thread of its own, while the caller's own
// operations go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/IntegrityCheck.h"
#include "database/TableManager.h"
#include "model/ChangePreparation.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kDay = 864000000000LL;
const int64_t kT0 = 130000000000000000LL;
const char* const kIndexed[] = {"AccountID", "ServiceDate", "EletronicPaymentType", "Check", "TransactionType",
                                "PayeeID",   "CategoryID",  "Amount",               "FitID"};

int CountOpenIndexes(CLedgerineDatabaseInterface* db) {
  CTableManager* table = db->FindTable("Transaction");
  int open = 0;
  for (const char* name : kIndexed) {
    CTableColumn* column = table != nullptr ? table->FindColumn(name) : nullptr;
    if (column != nullptr && column->GetIndex()->IsOpen()) ++open;
  }
  return open;
}

int CountRows(CLedgerineDatabaseInterface* db, int64_t account) {
  OwnedMap<CTransactionEntry> loaded;
  db->LoadAccountTransactions(account, &loaded.map, false);
  return loaded.map.GetCount();
}

TEST(ChangePreparation, LoadsTheIndexesWhileTheCallersOperationsGoOn) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  int64_t checking = -1, id = -1;
  ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(t.db.AddTransaction(checking, kT0 + i * kDay, 100 + i, "", 0, -1, -1, 1.25, 0, "memo", &id));
  }
  ASSERT_TRUE(t.Reopen());
  ASSERT_LT(CountOpenIndexes(&t.db), 9);  // a new open reads an index on its first use only
  {
    CTransactionChangePreparation preparation;
    preparation.Begin(&t.db);
    preparation.Finish();
  }
  EXPECT_EQ(9, CountOpenIndexes(&t.db));

  ASSERT_TRUE(t.Reopen());
  {
    CTransactionChangePreparation preparation;
    preparation.Begin(&t.db);
    // The caller reads and writes meanwhile: each operation waits its turn at the lock.
    EXPECT_EQ(400, CountRows(&t.db, checking));
    ASSERT_TRUE(t.db.AddTransaction(checking, kT0 + 500 * kDay, 0, "EFT", 1, -1, -1, 9.5, 0, "", &id));
  }  // the preparation is waited for here
  CTransactionEntry added;
  ASSERT_TRUE(t.db.LoadTransaction(id, &added));
  EXPECT_DOUBLE_EQ(9.5, added.Amount);
  EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
  ASSERT_TRUE(t.Reopen());
  EXPECT_EQ(401, CountRows(&t.db, checking));
}

TEST(ChangePreparation, DoesNothingWithoutAnOpenDatabase) {
  ModelTestDatabase t;  // never opened
  CTransactionChangePreparation preparation;
  preparation.Begin(nullptr);
  preparation.Finish();
  preparation.Begin(&t.db);
  preparation.Finish();
  EXPECT_FALSE(t.db.PrepareTransactionChanges());
  CTransactionChangePreparation never;  // destroyed without a Begin
}

}  // namespace
