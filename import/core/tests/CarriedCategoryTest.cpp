#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "import/core/tests/ImportTestBed.h"
#include "model/AccountEntry.h"

// The category an import carries over is that of the payee's last transaction as the data model
// orders a load of every account, one after the other: the latest service date, at one instant
// a deposit first, then check number, payee name and payment type, equal rows by the accounts'
// order and then as stored. The host finds it through the indexes for the named payee alone.

namespace {

const int64_t kDay = 864000000000LL;
const int64_t kJan1 = 133485408000000000LL;  // 2024-01-01 00:00 UTC

struct SStoredRow {
  const char* account;  // "Everyday", "Savings" or "Gone" (an account that does not exist)
  const char* payee;
  int32_t day;
  int32_t type;
  int32_t check;
  const char* paymentType;
  const char* category;  // "" for none
};

class CarryBook {
 public:
  CarryBook() {
    EXPECT_TRUE(bed.m.db.AddAccount("Savings", "", CAccountEntry::kSavings, &savings));
  }
  int64_t Category(const std::string& name) {
    if (name.empty()) return -1;
    auto found = categories.find(name);
    if (found != categories.end()) return found->second;
    int64_t id = -1;
    EXPECT_TRUE(bed.m.db.AddCategory(name.c_str(), true, true, true, true, true, true, true, &id));
    categories[name] = id;
    return id;
  }
  // A payee of exactly that spelling, made directly in the table as another program might.
  int64_t Payee(const std::string& name) {
    auto found = payees.find(name);
    if (found != payees.end()) return found->second;
    int64_t id = -1;
    EXPECT_TRUE(bed.m.db.AddPayee(name.c_str(), &id));
    bed.m.host.ReloadPayees();
    payees[name] = id;
    return id;
  }
  void Store(const SStoredRow& r) {
    const std::string account = r.account;
    const int64_t accountId =
        account == "Everyday" ? bed.account.ID : account == "Savings" ? savings : 9999;
    int64_t id = -1;
    ASSERT_TRUE(bed.m.db.AddTransaction(accountId, kJan1 + r.day * kDay + kDay / 2, r.check,
                                        r.paymentType, r.type, Payee(r.payee),
                                        Category(r.category), 5.0, 0, "", &id));
  }
  // The literal procedure: every account's transactions loaded into one map in the account
  // list's order, then the last one met per lower-cased payee name.
  int64_t Reference(const char* name) {
    OwnedMap<CAccountEntry> accounts;
    bed.m.db.LoadAccounts(&accounts.map);
    OwnedMap<CTransactionEntry> loaded;
    for (CAccountEntry* a : accounts.InOrder()) {
      bed.m.db.LoadAccountTransactions(a->ID, &loaded.map, false);
    }
    CKeelString wanted(name);
    wanted.MakeLower();
    int64_t category = -1;
    for (CTransactionEntry* t : loaded.InOrder()) {
      CKeelString payee = t->GetPayeeName(&bed.m.host);
      payee.MakeLower();
      if (payee.GetHash() == wanted.GetHash()) category = t->CategoryID;
    }
    return category;
  }
  std::string CategoryName(int64_t id) {
    for (const auto& entry : categories) {
      if (entry.second == id) return entry.first;
    }
    return id == -1 ? "" : "?";
  }

  ImportTestBed bed;
  int64_t savings = -1;
  std::map<std::string, int64_t> categories;
  std::map<std::string, int64_t> payees;
};

}  // namespace

TEST(CarriedCategory, IsThatOfThePayeesLatestTransaction) {
  const struct {
    const char* why;
    std::vector<SStoredRow> rows;  // in the order they are stored
    const char* expected;
  } cases[] = {
      {"a later date decides, whichever row was stored last",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Everyday", "Corner Shop", 5, 0, 0, "", "Fuel"}},
       "Food"},
      {"every account counts",
       {{"Savings", "Corner Shop", 12, 0, 0, "", "Fuel"},
        {"Everyday", "Corner Shop", 10, 0, 0, "", "Food"}},
       "Fuel"},
      {"at one instant a deposit comes before the other types",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Fuel"},
        {"Everyday", "Corner Shop", 10, 1, 0, "", "Food"}},
       "Fuel"},
      {"then the higher check number comes later",
       {{"Everyday", "Corner Shop", 10, 0, 102, "", "Fuel"},
        {"Everyday", "Corner Shop", 10, 0, 101, "", "Food"}},
       "Fuel"},
      {"then the payment type",
       {{"Everyday", "Corner Shop", 10, 0, 0, "EFT", "Fuel"},
        {"Everyday", "Corner Shop", 10, 0, 0, "ATM", "Food"}},
       "Fuel"},
      {"rows equal in every key follow the accounts' order by name",
       {{"Savings", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Everyday", "Corner Shop", 10, 0, 0, "", "Fuel"}},
       "Food"},
      {"and within one account the row stored last",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Everyday", "Corner Shop", 10, 0, 0, "", "Fuel"}},
       "Fuel"},
      {"spellings of one name are one payee",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Savings", "CORNER SHOP", 11, 0, 0, "", "Fuel"}},
       "Fuel"},
      {"a row of no account takes no part",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Gone", "Corner Shop", 20, 0, 0, "", "Fuel"}},
       "Food"},
      {"a last transaction without a category carries none",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Everyday", "Corner Shop", 11, 0, 0, "", ""}},
       ""},
      {"another payee's rows do not count",
       {{"Everyday", "Corner Shop", 10, 0, 0, "", "Food"},
        {"Everyday", "Corner Shopping", 11, 0, 0, "", "Fuel"}},
       "Food"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CarryBook book;
    for (const SStoredRow& row : c.rows) book.Store(row);
    EXPECT_EQ(book.CategoryName(book.bed.importHost->FindLastCategoryOfPayee("corner shop")),
              c.expected);
    EXPECT_EQ(book.CategoryName(book.Reference("corner shop")), c.expected);
  }
  CarryBook empty;
  EXPECT_EQ(empty.bed.importHost->FindLastCategoryOfPayee("Corner Shop"), -1);
  EXPECT_EQ(empty.bed.importHost->FindLastCategoryOfPayee(""), -1);
}

// Books of many rows at few instants, so that every key of the order breaks ties somewhere.
TEST(CarriedCategory, AgreesWithALoadOfEveryAccount) {
  const char* const accounts[] = {"Everyday", "Savings", "Everyday", "Savings", "Gone"};
  const char* const payees[] = {"Corner Shop", "CORNER SHOP", "Baker", "Fuel Stop"};
  const char* const types[] = {"", "EFT", "ATM"};
  const char* const categories[] = {"", "Food", "Fuel", "Rent"};
  const int32_t checks[] = {0, 0, 101, 102};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    CarryBook book;
    for (int i = 0; i < 60; ++i) {
      book.Store({accounts[pick(5)], payees[pick(4)], static_cast<int32_t>(pick(3)),
                  static_cast<int32_t>(pick(2)), checks[pick(4)], types[pick(3)],
                  categories[pick(4)]});
    }
    for (const char* name : {"corner shop", "Baker", "FUEL STOP", "Nobody"}) {
      EXPECT_EQ(book.bed.importHost->FindLastCategoryOfPayee(name), book.Reference(name)) << name;
    }
  }
}

// Through an import: each spelling of a known name gets its category, a new name none.
TEST(CarriedCategory, AnImportCarriesItToEveryRecordOfTheName) {
  CarryBook book;
  book.Store({"Everyday", "Corner Shop", 10, 0, 0, "", "Food"});
  CSVImportManager importer;
  ASSERT_TRUE(book.bed.ImportCsv("Date,Reference,Description,Memo,Amount\r\n"
                                 "01/20/2024,1,CORNER SHOP,,-3\r\n"
                                 "01/21/2024,2,New Place,,-4\r\n"
                                 "01/22/2024,3,new place,,-5\r\n"
                                 "01/23/2024,4,Corner Shop,,-6\r\n",
                                 &importer));
  const std::vector<std::string> rows = book.bed.Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "2024-01-20 12:00 Corner Shop 3.00 t0 c0 [Food]");
  EXPECT_EQ(rows[2], "2024-01-21 12:00 New Place 4.00 t0 c0");
  EXPECT_EQ(rows[3], "2024-01-22 12:00 New Place 5.00 t0 c0");
  EXPECT_EQ(rows[4], "2024-01-23 12:00 Corner Shop 6.00 t0 c0 [Food]");
}
