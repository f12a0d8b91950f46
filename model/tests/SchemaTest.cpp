/*
 * Checks what opening a finance database creates and restores: the tables with their columns and
 * indexes, the default rows, and single rows or a column that have gone missing. DescribeSchema
 * turns the live schema into one line of text per table, which the tests compare with the
 * handwritten list or with a description taken earlier. The repair tests follow one path: open,
 * damage the database through the engine's own calls, open again through OpenDatabase, and then
 * read schema and rows back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/IntegrityCheck.h"
#include "database/TableColumn.h"
#include "database/TableManager.h"
#include "foundation/DateTime.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/RenamingRuleEntry.h"
#include "model/StockSectorEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

// The finance schema written out by hand: each table's own columns after the two timestamps,
// as name:type:flags (i indexed, p pair index, - no index).
const char* const kExpectedSchema[] = {
    "Account Name:0:ip Description:0:- AccountType:2:i CurrentBalance:4:- LatestCheckNumber:2:- "
    "Active:1:i",
    "Category Name:0:ip IncludeIncome:1:i IncludeWorth:1:i IncludeInvestment:1:i IncludePayee:1:i "
    "IncludeTotal:1:i IncludeBudget:1:i IncludeReports:1:i",
    "Payee Name:0:ip",
    "Transaction AccountID:3:i ServiceDate:5:ip EletronicPaymentType:0:i Check:2:ip "
    "TransactionType:2:i PayeeID:3:i CategoryID:3:i Amount:4:ip FitID:3:ip Memo:0:-",
    "MemorizedTransaction AccountID:3:i TransactionType:2:i PayeeID:3:i CategoryID:3:i "
    "PeriodType:2:i LastServiceDate:5:ip TwiceAMonthType:2:i Notes:0:-",
    "RenamingRules SearchText:0:ip ReplaceText:0:-",
    "Security PasswordHash:0:- SecurityEnabled:1:-",
    "BudgetItem CategoryID:3:i ItemType:2:i Amount:4:-",
    "CheckFormat AccountID:3:i DateText:0:- PayeeText:0:- AmountText:0:- WrittenAmountText:0:- "
    "MemoText:0:- CheckWidth:4:- VerticalOrientation:1:-",
    "StockOpenPositions OpenDate:5:ip Stock:0:i StockDescription:0:i SectorID:3:i Shares:4:i "
    "PurchasePrice:4:i TargetPrice:4:i LastPrice:4:i CostBasis:4:i TargetReturn:4:i "
    "TargetYield:4:i Notes:0:-",
    "StockClosedPositions OpenDate:5:ip CloseDate:5:ip Stock:0:i StockDescription:0:i SectorID:3:i "
    "Shares:4:i PurchasePrice:4:i TargetPrice:4:i SellPrice:4:i SellFee:4:i CostBasis:4:i "
    "TargetReturn:4:i ActualNet:4:i ActualYield:4:i PercentTargetRealized:4:i Notes:0:-",
    "StockWatchList Date:5:ip Stock:0:i StockDescription:0:i SectorID:3:i Notes:0:-",
    "StockCoreAccount CoreAccountBalance:4:-",
    "StockInvestmentAmount InvestmentBalance:4:-",
    "StockSectors StockSector:0:i",
};

// Walks the tables and their columns in stored order and writes each table in the form of
// kExpectedSchema, for example "Payee Name:0:ip". Since the order is kept, comparing two
// descriptions also detects a table or column that has moved. The calls for the next table and
// column take no position, so the walk relies on cursors held by the objects themselves.
std::vector<std::string> DescribeSchema(CLedgerineDatabaseInterface* db) {
  std::vector<std::string> tables;
  for (CTableManager* t = db->GetFirstTable(); t != nullptr; t = db->GetNextTable()) {
    std::string text = Text(t->GetName());
    int index = 0;
    for (CTableColumn* c = t->GetFirstColumn(); c != nullptr; c = t->GetNextColumn(), ++index) {
      const std::string flags = c->IsIndexed() ? (c->IsPairIndex() ? "ip" : "i") : "-";
      const std::string column =
          Text(c->GetName()) + ":" + std::to_string(c->GetType()) + ":" + flags;
      // The first two columns must be the unindexed timestamps in every table. They are checked
      // here and left out of the text, which keeps the expected list to the columns that differ.
      if (index == 0) {
        EXPECT_EQ("RecordCreationTimestamp:5:-", column) << text;
      } else if (index == 1) {
        EXPECT_EQ("RecordLastModTimestamp:5:-", column) << text;
      } else {
        text += " " + column;
      }
    }
    tables.push_back(text);
  }
  return tables;
}

}  // namespace

TEST(SchemaTest, NewDatabaseHoldsTheFifteenTables) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.Open());
  const std::vector<std::string> expected(std::begin(kExpectedSchema), std::end(kExpectedSchema));
  // The vectors are compared element by element, so the order of the tables matters as well as
  // their content.
  EXPECT_EQ(expected, DescribeSchema(&t.db));
}

TEST(SchemaTest, NewDatabaseHoldsTheDefaultRows) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.Open());
  const struct {
    const char* table;
    int32_t rows;
  } counts[] = {{"Account", 0},
                {"Category", 34},
                {"Payee", 0},
                {"Transaction", 0},
                {"MemorizedTransaction", 0},
                {"RenamingRules", 1},
                {"Security", 1},
                {"BudgetItem", 0},
                {"CheckFormat", 0},
                {"StockOpenPositions", 0},
                {"StockClosedPositions", 0},
                {"StockWatchList", 0},
                {"StockCoreAccount", 1},
                {"StockInvestmentAmount", 1},
                {"StockSectors", 11}};
  for (const auto& c : counts) EXPECT_EQ(c.rows, t.db.GetRowCount(c.table)) << c.table;

  // Categories in table order by identifier; "Adjustment" and "Transfer" are excluded everywhere.
  const char* const names[] = {"Adjustment",
                               "Auto Expenses",
                               "Bank Charge",
                               "Income",
                               "Entertainment",
                               "Gas",
                               "Electricity",
                               "Water",
                               "Rent",
                               "Miscellaneous",
                               "Groceries",
                               "Travel",
                               "Transfer",
                               "Telephone",
                               "Tax Refund",
                               "State Taxes",
                               "Federal Taxes",
                               "Computers",
                               "Software",
                               "Interest",
                               "Subscriptions",
                               "Legal",
                               "Auto Loan",
                               "Mortgage",
                               "Household",
                               "Gifts",
                               "Auto Insurance",
                               "Homeowners Insurance",
                               "Renters Insurance",
                               "Medical",
                               "Dental",
                               "Vision",
                               "Life Insurance",
                               "Charity"};
  OwnedMap<CCategoryEntry> categories;
  ASSERT_TRUE(t.db.LoadCategories(&categories.map));
  // Identifiers start at 0 and follow the order of the name list, so the identifier is also the
  // index into it. The map itself is sorted by name, which is why each record is looked up with
  // Find and not taken from InOrder.
  for (int64_t id = 0; id < 34; ++id) {
    CCategoryEntry* c = categories.Find(id);
    ASSERT_NE(nullptr, c) << id;
    EXPECT_EQ(names[id], Text(c->Name));
    // 0 is "Adjustment" and 12 is "Transfer".
    const bool in = id != 0 && id != 12;
    EXPECT_EQ(!in, c->HasExclusions()) << names[id];
    // Compares the seven flags themselves with the expectation, so that the test does not rest on
    // HasExclusions alone.
    EXPECT_EQ(in, c->IncludeIncome && c->IncludeWorth && c->IncludeInvestment && c->IncludePayee &&
                      c->IncludeTotal && c->IncludeBudget && c->IncludeReports)
        << names[id];
  }

  OwnedMap<CRenamingRuleEntry> rules;
  ASSERT_TRUE(t.db.LoadRenamingRules(&rules.map));
  ASSERT_EQ(1u, rules.InOrder().size());
  EXPECT_EQ("void", Text(rules.InOrder()[0]->SearchText));
  EXPECT_EQ("VOID", Text(rules.InOrder()[0]->ReplaceText));

  OwnedMap<CStockSectorEntry> sectors;
  ASSERT_TRUE(t.db.LoadStockSectors(&sectors.map));
  std::vector<std::string> sectorNames;
  for (CStockSectorEntry* s : sectors.InOrder()) sectorNames.push_back(Text(s->StockSector));
  const std::vector<std::string> expectedSectors = {"Communications Services (XLC)",
                                                    "Consumer Discretionary (XLY)",
                                                    "Consumer Staples (XLP)",
                                                    "Energy (XLE)",
                                                    "Financial (XLF)",
                                                    "Health Care (XLV)",
                                                    "Industrials (XLI)",
                                                    "Materials (XLB)",
                                                    "Real Estate (XLRE)",
                                                    "Technology (XLK)",
                                                    "Utilities (XLU)"};
  EXPECT_EQ(expectedSectors, sectorNames);
  // "Financial (XLF)" is fifth by name yet has the identifier 0, so the sorted order of the map
  // must not be taken for the order of the identifiers.
  CStockSectorEntry* first = sectors.Find(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("Financial (XLF)", Text(first->StockSector));

  // Starting from -1.0 shows that the 0.0 was really written by the call; the variable is set back
  // before the second one for the same reason.
  double amount = -1.0;
  EXPECT_TRUE(t.db.GetCoreAccountBalance(&amount));
  EXPECT_EQ(0.0, amount);
  amount = -1.0;
  EXPECT_TRUE(t.db.GetInvestmentAmount(&amount));
  EXPECT_EQ(0.0, amount);
  // A new database has the login switched on while the password hash is still empty.
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetPasswordHash().IsEmpty());
}

TEST(SchemaTest, ReopeningAddsNothing) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.Open());
  // The return value tells whether anything was created, so a complete database gives false.
  EXPECT_FALSE(t.db.CreateMissingTables());
  ASSERT_TRUE(t.Reopen());
  // The counts equal those of a new database: opening again must not insert the default rows a
  // second time.
  EXPECT_EQ(15, t.db.GetTableCount());
  EXPECT_EQ(34, t.db.GetRowCount("Category"));
  EXPECT_EQ(11, t.db.GetRowCount("StockSectors"));
  EXPECT_EQ(1, t.db.GetRowCount("Security"));
  t.db.Close();
  EXPECT_FALSE(t.db.CreateMissingTables());
  // On a closed database inserts give no identifier and loads add nothing.
  int64_t id = 5;
  // The variable starts at 5, so the -1 below shows that a failed insert overwrites the caller's
  // identifier.
  EXPECT_FALSE(t.db.AddPayee("x", &id));
  EXPECT_EQ(-1, id);
  OwnedMap<CCategoryEntry> categories;
  EXPECT_FALSE(t.db.LoadCategories(&categories.map));
  EXPECT_EQ(0, categories.map.GetCount());
}

TEST(SchemaTest, BothTimestampsOfANewRowAreEqual) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  const int64_t before = GetCurrentFileTime();
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddPayee("Grocer", &id));
  // Clears what is left of an earlier query before this one is built. The order is reset, choose
  // the table, execute, then fetch the results.
  t.db.ResetQuery();
  ASSERT_TRUE(t.db.SetQueryTable("Payee"));
  ASSERT_TRUE(t.db.ExecuteSelect());
  CNoSQLDatabaseResults* results = t.db.GetResults();
  // The copied database starts without payees, so the new row is the only one and has the index 0.
  ASSERT_EQ(1, results->GetRowCount());
  int64_t created = 0;
  int64_t modified = 0;
  ASSERT_TRUE(results->GetDateTimeValue(0, "RecordCreationTimestamp", &created));
  ASSERT_TRUE(results->GetDateTimeValue(0, "RecordLastModTimestamp", &modified));
  // Equality needs one clock value for both columns; two separate readings could differ.
  EXPECT_EQ(created, modified);
  EXPECT_GE(created, before);
  t.db.ResetQuery();
}

TEST(SchemaTest, MissingSingleRowsComeBackWithTheirDefaults) {
  ModelTestDatabase t;
  ASSERT_TRUE(t.OpenCopy());
  // Stores values that differ from the defaults, 12.5 and a disabled login, so that the defaults
  // seen after reopening can only come from new rows.
  ASSERT_TRUE(t.db.SetCoreAccountBalance(12.5));
  ASSERT_TRUE(t.db.SetSecurityEnabled(false));
  const char* const tables[] = {"Security", "StockCoreAccount", "StockInvestmentAmount"};
  // Each of these tables holds a single row, and its identifier is 0.
  for (const char* table : tables) ASSERT_TRUE(t.db.DeleteRowById(table, 0)) << table;

  // Without its row the login stays on, and the setters have nothing to write.
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  EXPECT_FALSE(t.db.SetSecurityEnabled(false));
  double amount = -1.0;
  EXPECT_FALSE(t.db.GetCoreAccountBalance(&amount));
  // A failed read leaves the caller's variable as it was.
  EXPECT_EQ(-1.0, amount);
  EXPECT_FALSE(t.db.SetInvestmentAmount(3.0));

  // Opening the database is what puts the missing rows back; until then the getters and setters
  // above have no row to work on.
  ASSERT_TRUE(t.Reopen());
  for (const char* table : tables) EXPECT_EQ(1, t.db.GetRowCount(table)) << table;
  EXPECT_TRUE(t.db.IsSecurityEnabled());
  EXPECT_TRUE(t.db.GetCoreAccountBalance(&amount));
  EXPECT_EQ(0.0, amount);
  // The same call failed while the row was missing, so success here shows that the restored row
  // can be written.
  EXPECT_TRUE(t.db.SetInvestmentAmount(3.0));
  EXPECT_TRUE(t.db.GetInvestmentAmount(&amount));
  EXPECT_EQ(3.0, amount);
}

TEST(SchemaTest, OpenFailsWhereTheEngineCannotOpen) {
  ModelTestDatabase t;
  // A regular file where the folder should be.
  ASSERT_TRUE(t.folder.Write("plain", "x"));
  // The path now treats the file "plain" as a folder, so nothing can be created below it. The
  // failed open must also leave the database reported as closed.
  t.db.SetDatabaseFolder((t.folder.Path("plain") + "\\").c_str());
  EXPECT_FALSE(t.db.OpenDatabase());
  EXPECT_FALSE(t.db.IsOpen());
}

// A table whose definition lost a column is completed and opened again with its indexes
// rebuilt; the repair leaves the other tables as they were: every table keeps its rows, its
// place in the schema and indexes that match its rows.
TEST(SchemaTest, TableLackingAnIndexedColumnIsRepairedBesideTheOthers) {
  const int64_t kT0 = 130000000000000000LL;
  // File times count steps of 100 nanoseconds: 86,400 seconds times 10,000,000 gives
  // 864,000,000,000 for one day.
  const int64_t kDay = 864000000000LL;
  ModelTestDatabase t;
  ASSERT_TRUE(t.Open());
  int64_t checking = -1, savings = -1, grocer = -1;
  ASSERT_TRUE(t.db.AddAccount("Checking", "", 0, &checking));
  ASSERT_TRUE(t.db.AddAccount("Savings", "", 1, &savings));
  ASSERT_TRUE(t.db.AddPayee("Grocer", &grocer));
  // Six transactions on successive days alternate between the accounts: checking gets days 0, 2
  // and 4, savings gets days 1, 3 and 5. The check numbers run from 100 to 105, so none is 0
  // before the column is dropped.
  for (int i = 0; i < 6; ++i) {
    int64_t id = -1;
    ASSERT_TRUE(t.db.AddTransaction(i % 2 ? savings : checking, kT0 + i * kDay, 100 + i, "", 0,
                                    grocer, -1, 1.5 * i, 0, "", &id));
  }
  // Taken while the schema is still whole. It is adjusted below to the one difference that the
  // repair makes.
  std::vector<std::string> expected = DescribeSchema(&t.db);
  t.db.Close();
  // Only the engine's open: the finance schema check must not run before the damage is done.
  ASSERT_TRUE(t.db.Open());
  ASSERT_TRUE(t.db.DropColumn("Transaction", "Check"));
  t.db.Close();

  ASSERT_TRUE(t.db.OpenDatabase());
  ASSERT_TRUE(t.db.IsOpen());
  // The column comes back last, with its index.
  for (std::string& table : expected) {
    const std::string check = " Check:2:ip";
    const size_t at = table.find(check);
    // The trailing space in the 12 characters compared makes this match the table name
    // "Transaction" as a whole. The column text is cut from its place and appended, which gives
    // the order after the repair.
    if (table.compare(0, 12, "Transaction ") == 0 && at != std::string::npos)
      table = table.erase(at, check.size()) + check;
  }
  EXPECT_EQ(expected, DescribeSchema(&t.db));
  // Every index of every table matches its rows without the check's repair.
  EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
  EXPECT_EQ(0, t.db.GetLastIntegrityRepair());
  OwnedMap<CTransactionEntry> checkingRows;
  ASSERT_TRUE(t.db.LoadAccountTransactions(checking, &checkingRows.map, false));
  std::vector<int64_t> dates;
  for (CTransactionEntry* e : checkingRows.InOrder()) {
    dates.push_back(e->ServiceDate);
    // The old numbers went with the dropped column. The column that the repair adds holds 0 in the
    // existing rows, while the date and payee of the same rows are unchanged.
    EXPECT_EQ(0, e->Check);
    EXPECT_EQ(grocer, e->PayeeID);
  }
  // Sorted here so that the comparison does not depend on the order in which the map returns the
  // rows.
  std::sort(dates.begin(), dates.end());
  EXPECT_EQ((std::vector<int64_t>{kT0, kT0 + 2 * kDay, kT0 + 4 * kDay}), dates);
  OwnedMap<CTransactionEntry> inRange;
  // Both ends of the range count: days 1, 2 and 3 match, from both accounts.
  ASSERT_TRUE(t.db.LoadTransactionsInRange(&inRange.map, kT0 + kDay, kT0 + 3 * kDay));
  EXPECT_EQ(3, inRange.map.GetCount());
  OwnedMap<CAccountEntry> savingsAccounts;
  // Savings was added with type 1 and checking with type 0, so exactly one account may come back.
  ASSERT_TRUE(t.db.LoadAccountsOfType(1, &savingsAccounts.map));
  ASSERT_EQ(1, savingsAccounts.map.GetCount());
  EXPECT_EQ(savings, savingsAccounts.InOrder()[0]->ID);
  EXPECT_EQ(34, t.db.GetRowCount("Category"));
  EXPECT_EQ(11, t.db.GetRowCount("StockSectors"));

  // The repaired table takes new rows, and the book opens again as it is now.
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddTransaction(checking, kT0 + 9 * kDay, 7, "", 0, grocer, -1, 2.0, 0, "", &id));
  ASSERT_TRUE(t.Reopen());
  // The description is the same as after the repair, with the check column still last: a further
  // open neither moves it nor adds it again.
  EXPECT_EQ(expected, DescribeSchema(&t.db));
  EXPECT_EQ(kIntegrityOk, t.db.CheckIntegrity());
  EXPECT_EQ(0, t.db.GetLastIntegrityRepair());
  // The six rows from before the damage and the one added after the repair.
  EXPECT_EQ(7, t.db.GetRowCount("Transaction"));
}
