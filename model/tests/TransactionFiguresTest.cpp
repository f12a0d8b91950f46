/*
 * Checks the compact transaction rows used for adding up: which columns they carry, which rows a
 * choice of accounts and dates selects, and how they are sorted. It also checks the separate load
 * of memos. The fixture opens a database with three accounts, and its tests add rows and load them
 * back. The sorting test needs no database and builds its figures by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/TransactionEntry.h"
#include "model/TransactionFigures.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kDay = 864000000000LL;
const int64_t kT0 = 130000000000000000LL;

// Keeps the order of the figures, so it serves to check sorting as well as selection.
std::vector<int64_t> Ids(const std::vector<CTransactionFigures>& figures) {
  std::vector<int64_t> ids;
  for (const CTransactionFigures& f : figures) ids.push_back(f.ID);
  return ids;
}

class TransactionFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(t.db.AddAccount("Card", "", 3, &card));
    ASSERT_TRUE(t.db.AddAccount("Loan", "", 4, &loan));
  }
  // Only the arguments vary; the other columns are fixed. EXPECT_TRUE is used because the fatal
  // ASSERT macros cannot stand in a function that returns a value.
  int64_t Add(int64_t account, int64_t date, int32_t type = 0, int32_t check = 0) {
    int64_t id = -1;
    EXPECT_TRUE(t.db.AddTransaction(account, date, check, "EFT", type, 7, 9, 2.5, 0, "m", &id));
    return id;
  }
  ModelTestDatabase t;
  int64_t checking = -1, card = -1, loan = -1;
};

typedef std::vector<int64_t> IdList;

}  // namespace

TEST_F(TransactionFiguresTest, EveryColumnAddedUpIsRead) {
  int64_t id = -1;
  // The values differ from column to column, so two columns read in each other's place would be
  // noticed.
  ASSERT_TRUE(t.db.AddTransaction(card, kT0, 1042, "ATM", 2, 17, 23, 12.75, 0, "memo", &id));
  std::vector<CTransactionFigures> figures;
  ASSERT_TRUE(t.db.LoadTransactionFigures(nullptr, false, 0, 0, &figures));
  ASSERT_EQ(1u, figures.size());
  const CTransactionFigures& f = figures[0];
  EXPECT_EQ(id, f.ID);
  EXPECT_EQ(card, f.AccountID);
  EXPECT_EQ(kT0, f.ServiceDate);
  EXPECT_EQ(17, f.PayeeID);
  EXPECT_EQ(23, f.CategoryID);
  EXPECT_EQ(12.75, f.Amount);
  EXPECT_EQ(2, f.TransactionType);
  EXPECT_EQ(1042, f.Check);
}

TEST_F(TransactionFiguresTest, AccountsAndRangesChooseTheRows) {
  const int64_t a = Add(checking, kT0);
  const int64_t b = Add(card, kT0 + kDay);
  const int64_t c = Add(loan, kT0 + 2 * kDay);
  const int64_t d = Add(checking, kT0 + 3 * kDay);
  // A null pointer stands for every account, while an empty list stands for none; the cases below
  // keep the two apart.
  const std::vector<int64_t> checkingAndLoan = {checking, loan};
  const std::vector<int64_t> none;
  const struct {
    const char* what;
    const std::vector<int64_t>* accounts;
    bool range;
    int64_t from, to;
    IdList expected;
  } cases[] = {
      {"every row", nullptr, false, 0, 0, {a, b, c, d}},
      {"two accounts", &checkingAndLoan, false, 0, 0, {a, c, d}},
      {"no account", &none, false, 0, 0, {}},
      {"a range, both ends included", nullptr, true, kT0 + kDay, kT0 + 2 * kDay, {b, c}},
      {"a range of two accounts", &checkingAndLoan, true, kT0 + kDay, kT0 + 3 * kDay, {c, d}},
      {"an inverted range", nullptr, true, kT0 + kDay, kT0, {}},
      {"a range before every date", nullptr, true, -5 * kDay, kT0 - 1, {}},
  };
  for (const auto& test : cases) {
    std::vector<CTransactionFigures> figures;
    // The load returns false when it selects no row, so the expected result follows from the list.
    EXPECT_EQ(!test.expected.empty(),
              t.db.LoadTransactionFigures(test.accounts, test.range, test.from, test.to, &figures))
        << test.what;
    IdList ids = Ids(figures);
    // Sorted by id because the order of loading is not checked here. The expected lists are in the
    // order of adding and so rely on later rows getting larger ids.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(test.expected, ids) << test.what;
  }
}

TEST_F(TransactionFiguresTest, LoadsAppendToWhatIsThere) {
  const int64_t a = Add(checking, kT0);
  const int64_t b = Add(card, kT0);
  const std::vector<int64_t> first = {checking}, second = {card};
  std::vector<CTransactionFigures> figures;
  ASSERT_TRUE(t.db.LoadTransactionFigures(&first, false, 0, 0, &figures));
  ASSERT_TRUE(t.db.LoadTransactionFigures(&second, false, 0, 0, &figures));
  // Not sorted: the rows of the first load must stay in front. The extra parentheses keep the
  // macro from splitting the list at its comma.
  EXPECT_EQ((IdList{a, b}), Ids(figures));
}

// The suite has its own name because googletest does not let TEST and TEST_F share one.
TEST(TransactionFiguresOrder, TheNumericKeysOfTheTransactionOrder) {
  // Sets the id and the three other sort keys, the only members these cases depend on.
  auto figure = [](int64_t id, int64_t date, int32_t type, int32_t check) {
    CTransactionFigures f;
    f.ID = id;
    f.ServiceDate = date;
    f.TransactionType = type;
    f.Check = check;
    return f;
  };
  // The date decides first, then a deposit, type 1, goes ahead of other types, even with check 900
  // against 1. Among the rest, 102 comes before 105 and a negative check counts as none. Types 2
  // and 0 do not separate the last pair, so id 4 precedes 9.
  const struct {
    const char* what;
    std::vector<CTransactionFigures> figures;
    IdList expected;
  } cases[] = {
      {"earlier first", {figure(1, 200, 0, 0), figure(2, 100, 0, 0)}, {2, 1}},
      {"a deposit first at one instant", {figure(1, 100, 0, 1), figure(2, 100, 1, 900)}, {2, 1}},
      {"ascending checks", {figure(1, 100, 0, 105), figure(2, 100, 0, 102)}, {2, 1}},
      {"no check before the numbered ones", {figure(1, 100, 0, 3), figure(2, 100, 0, -4)}, {2, 1}},
      {"otherwise row order", {figure(9, 100, 2, 0), figure(4, 100, 0, 0)}, {4, 9}},
  };
  // A copy of each case, since the sort works in place and the cases are const.
  for (auto test : cases) {
    SortTransactionFigures(&test.figures);
    EXPECT_EQ(test.expected, Ids(test.figures)) << test.what;
  }
}

TEST_F(TransactionFiguresTest, MemosOfTheRowsThatHaveOne) {
  int64_t with = -1, without = -1, later = -1;
  ASSERT_TRUE(t.db.AddTransaction(checking, kT0, 0, "", 0, -1, -1, 1.0, 0, "rent", &with));
  ASSERT_TRUE(t.db.AddTransaction(checking, kT0, 0, "", 0, -1, -1, 1.0, 0, "", &without));
  ASSERT_TRUE(t.db.AddTransaction(checking, kT0 + kDay, 0, "", 0, -1, -1, 1.0, 0, "later", &later));
  std::vector<std::pair<int64_t, CKeelString>> memos;
  ASSERT_TRUE(t.db.LoadTransactionMemos(false, 0, 0, &memos));
  ASSERT_EQ(2u, memos.size());
  // Compares ids alone, which puts the rent row before the later one whatever order the load used.
  std::sort(memos.begin(), memos.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(with, memos[0].first);
  EXPECT_EQ("rent", Text(memos[0].second));
  EXPECT_EQ(later, memos[1].first);
  memos.clear();
  // A range of a single instant. The row without a memo has the same date and is still left out,
  // and the later row falls a day outside.
  ASSERT_TRUE(t.db.LoadTransactionMemos(true, kT0, kT0, &memos));
  ASSERT_EQ(1u, memos.size());
  EXPECT_EQ(with, memos[0].first);
}
