#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineSortManager.h"
#include "model/TransactionEntry.h"
#include "model/tests/FakeHost.h"

namespace {

struct Row {
  int64_t id;
  int64_t date;
  int32_t type;
  int32_t check;
  int64_t payee;
  const char* paymentType;
};

class TransactionOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.payees[1] = "Grocer 10";
    host.payees[2] = "Grocer 9";
    host.payees[3] = "Apple";
    host.payees[4] = "Zebra";
    host.payees[5] = "Middle";
    host.payees[6] = "APPLE";
    host.payees[7] = "Grocer 09";
  }
  void TearDown() override {
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
      delete static_cast<CTransactionEntry*>(v);
    }
    map.RemoveAll();
  }
  void Add(const Row& row) {
    CTransactionEntry* t = new CTransactionEntry;
    t->ID = row.id;
    t->ServiceDate = row.date;
    t->TransactionType = row.type;
    t->Check = row.check;
    t->PayeeID = row.payee;
    t->EletronicPaymentType = row.paymentType;
    map.Add(row.id, t);
  }
  std::vector<int64_t> Order() {
    std::vector<int64_t> ids;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
      ids.push_back(static_cast<CTransactionEntry*>(v)->ID);
    }
    return ids;
  }
  std::vector<int64_t> SortRows(const std::vector<Row>& rows) {
    TearDown();
    for (const Row& r : rows) Add(r);
    CLedgerineSortManager::SortTransactionMap(&map, &host);
    return Order();
  }

  FakeHost host;
  CKeelOptimizedMap map;
};

typedef std::vector<int64_t> Ids;

}  // namespace

TEST_F(TransactionOrderTest, PartsOfTheOrder) {
  const struct {
    const char* what;
    std::vector<Row> rows;
    Ids expected;
  } cases[] = {
      {"earlier first", {{1, 200, 0, 0, -1, ""}, {2, 100, 0, 0, -1, ""}}, {2, 1}},
      {"deposit first at one instant", {{1, 100, 0, 1, 3, ""}, {2, 100, 1, 900, 4, ""}}, {2, 1}},
      {"ascending checks", {{1, 100, 0, 105, -1, ""}, {2, 100, 0, 102, -1, ""}}, {2, 1}},
      {"numbers in names by value", {{1, 100, 0, 7, 1, ""}, {2, 100, 0, 7, 2, ""}}, {2, 1}},
      {"payment type after payee", {{1, 100, 0, 0, 3, "EFT"}, {2, 100, 0, 0, 3, "ATM"}}, {2, 1}},
      // Names that differ only in case, or in how a number is written, are the same payee key.
      {"payees equal but for case", {{1, 100, 0, 0, 6, "EFT"}, {2, 100, 0, 0, 3, "ATM"}}, {2, 1}},
      {"payees equal by number", {{1, 100, 0, 0, 7, "EFT"}, {2, 100, 0, 0, 2, "ATM"}}, {2, 1}},
      {"payment types equal but for case", {{1, 100, 2, 0, 3, "atm"}, {2, 100, 0, 0, 3, "ATM"}},
       {2, 1}},
      {"complete ties keep their order", {{5, 100, 0, 0, 3, "X"}, {2, 100, 0, 0, 3, "X"}}, {5, 2}},
      {"no payee before a named one", {{1, 100, 0, 0, 3, ""}, {2, 100, 0, 0, -1, ""}}, {2, 1}},
      // Two types that are both not a deposit: payee decides, then the type number.
      {"credit and charge by payee", {{1, 100, 2, 0, 4, ""}, {2, 100, 0, 0, 3, ""}}, {2, 1}},
      {"credit and charge by type", {{1, 100, 2, 0, 3, ""}, {2, 100, 0, 0, 3, ""}}, {2, 1}},
      // A row without a check number comes before the numbered checks of its instant.
      {"no check before checks", {{1, 100, 0, 102, 3, ""}, {2, 100, 0, 0, 4, ""}}, {2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, SortRows(c.rows)) << c.what;
    std::vector<Row> reversed(c.rows.rbegin(), c.rows.rend());
    if (std::string(c.what) != "complete ties keep their order") {
      EXPECT_EQ(c.expected, SortRows(reversed)) << c.what << " (reversed input)";
    }
  }
}

// The rows below used to form a cycle (check 105 < no check < check 102 < check 105 by payee and
// check steps in turn), so the result depended on the heap sort's comparisons. Every input
// order must now give the same result, and the comparison must be antisymmetric.
TEST_F(TransactionOrderTest, OrderIsTheSameForEveryInputOrder) {
  std::vector<Row> rows = {
      {1, 100, 0, 105, 3, ""},  {2, 100, 0, 0, 5, ""},    {3, 100, 0, 102, 4, ""},
      {4, 100, 2, 0, 4, "ATM"}, {5, 100, 3, 0, 4, "ATM"}, {6, 100, 1, 0, 5, ""},
  };
  const Ids expected = {6, 2, 4, 5, 3, 1};
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
  do {
    ASSERT_EQ(expected, SortRows(rows));
  } while (std::next_permutation(rows.begin(), rows.end(),
                                 [](const Row& a, const Row& b) { return a.id < b.id; }));

  CLedgerineSortManager order;
  std::vector<CTransactionEntry*> entries;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
    CTransactionEntry* t = static_cast<CTransactionEntry*>(v);
    t->PayeeSortKey.SetText(t->GetPayeeName(&host));
    entries.push_back(t);
  }
  for (CTransactionEntry* a : entries) {
    for (CTransactionEntry* b : entries) {
      const int32_t ab = order.Compare(a, b);
      const int32_t ba = order.Compare(b, a);
      EXPECT_EQ(ab > 0, ba < 0) << a->ID << " " << b->ID;
    }
  }
  EXPECT_EQ(0, order.Compare(entries[0], nullptr));
}

// The keys live only while the sort runs: a loaded ledger does not carry a block list per row.
TEST_F(TransactionOrderTest, SortLeavesNoTextKey) {
  EXPECT_EQ((Ids{3, 1, 2}),
            SortRows({{1, 100, 0, 0, 3, "EFT"}, {2, 100, 0, 0, 4, "ATM"}, {3, 90, 0, 0, 3, ""}}));
  // Every entry of a payee holds its name, not only the first one met.
  const struct {
    int64_t id;
    const char* payee;
  } names[] = {{1, "Apple"}, {2, "Zebra"}, {3, "Apple"}};
  for (const auto& n : names) {
    CTransactionEntry* t = static_cast<CTransactionEntry*>(map.Lookup(n.id));
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(0, t->PayeeSortKey.GetElementCount());
    EXPECT_EQ(0, t->PaymentTypeSortKey.GetElementCount());
    EXPECT_TRUE(t->PayeeName == CKeelString(n.payee)) << n.id;
  }
  EXPECT_EQ(3, map.GetCount());
}

TEST_F(TransactionOrderTest, WithoutHostPayeesAreEmpty) {
  Add({1, 100, 0, 0, 4, "B"});
  Add({2, 100, 0, 0, 3, "A"});
  EXPECT_TRUE(CLedgerineSortManager::SortTransactionMap(&map, nullptr));
  EXPECT_EQ((Ids{2, 1}), Order());
  CKeelOptimizedMap empty;
  EXPECT_FALSE(CLedgerineSortManager::SortTransactionMap(&empty, nullptr));
  // A single entry needs no order but still gets its payee name.
  TearDown();
  Add({7, 100, 0, 0, 3, ""});
  EXPECT_FALSE(CLedgerineSortManager::SortTransactionMap(&map, &host));
  EXPECT_EQ("Apple",
            std::string(static_cast<CTransactionEntry*>(map.Lookup(7))->PayeeName.GetNarrowText()));
}
