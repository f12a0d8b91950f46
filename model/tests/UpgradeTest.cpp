// Databases of older layouts, built through the engine, opened by the finance database.

#include <gtest/gtest.h>

#include <map>

#include "model/CategoryEntry.h"
#include "model/CheckPrintFormat.h"
#include "model/MemorizedTransactionEntry.h"
#include "model/PayeeEntry.h"
#include "model/TransactionEntry.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kT0 = 130000000000000000LL;

// The type codes match the setters used on the columns below: 0 text, 1 bool, 2 32-bit integer, 3
// 64-bit integer, 4 double, 5 date and time.
struct OldColumn {
  const char* name;
  int32_t type;
};

// A test adds old-style rows through the helpers, closes the database and opens it again with
// OpenDatabase, which runs the upgrade. It then reads the result through the ordinary load calls.
// Rows have to be written before that second open, because the upgrade removes the columns the
// helpers fill.
class UpgradeTest : public ::testing::Test {
 protected:
  // Opens the bare engine and writes the older tables; the finance schema check has not run.
  void SetUp() override {
    ASSERT_TRUE(t.db.Open());
    CreateOld("Account", {{"Name", 0}, {"Description", 0}, {"AccountType", 2},
                          {"CurrentBalance", 4}, {"LatestCheckNumber", 2}, {"Active", 1}});
    CreateOld("Category", {{"Name", 0}, {"Excluded", 1}});
    // Payee is a text here and in MemorizedTransaction; the current layout holds a PayeeID that
    // points into a Payee table, which is not created here.
    CreateOld("Transaction", {{"AccountID", 3}, {"ServiceDate", 5}, {"EletronicPaymentType", 0},
                              {"Check", 2}, {"TransactionType", 2}, {"Payee", 0}, {"CategoryID", 3},
                              {"Amount", 4}, {"FitID", 3}, {"Memo", 0}});
    CreateOld("MemorizedTransaction", {{"AccountID", 3}, {"TransactionType", 2}, {"Payee", 0},
                                       {"CategoryID", 3}, {"PeriodType", 2}, {"LastServiceDate", 5},
                                       {"TwiceAMonthType", 2}});
    // Has no column for the orientation, so the upgrade must add it to rows that already exist.
    CreateOld("CheckFormat", {{"AccountID", 3}, {"DateText", 0}, {"PayeeText", 0}, {"AmountText", 0},
                              {"WrittenAmountText", 0}, {"MemoText", 0}, {"CheckWidth", 4}});
  }
  // Columns are added before OpenNewTable, so the table is complete when it is opened for rows. A
  // failed ASSERT leaves only this helper, and SetUp goes on to the next table.
  void CreateOld(const char* table, std::initializer_list<OldColumn> columns) {
    ASSERT_TRUE(t.db.CreateTable(table));
    ASSERT_TRUE(t.db.AddTimestampColumns(table, false));
    for (const OldColumn& c : columns) ASSERT_TRUE(t.db.AddColumn(table, c.name, c.type, c.type != 0, false));
    ASSERT_TRUE(t.db.OpenNewTable(table));
  }
  // Writes column by column through the engine, since AddTransaction takes a payee id and this
  // layout wants a text. Call OldAccountWithLayout first, or the row gets account -1. Returns the
  // new row's id, or -1 when the insert fails.
  int64_t OldTransaction(const char* payee) {
    int32_t n = 0;
    EXPECT_TRUE(t.db.PrepareNewRow("Transaction", &n));
    t.db.SetInt64Value(n, "AccountID", account);
    t.db.SetDateTimeValue(n, "ServiceDate", kT0);
    t.db.SetTextValue(n, "EletronicPaymentType", "");
    t.db.SetInt32Value(n, "Check", 0);
    t.db.SetInt32Value(n, "TransactionType", 0);
    t.db.SetTextValue(n, "Payee", payee);
    t.db.SetInt64Value(n, "CategoryID", -1);
    t.db.SetDoubleValue(n, "Amount", 1.0);
    t.db.SetInt64Value(n, "FitID", 0);
    t.db.SetTextValue(n, "Memo", "");
    return t.db.InsertRowWithTimestamps(n);
  }
  // Works as OldTransaction does and needs the account in the same way.
  int64_t OldMemorized(const char* payee) {
    int32_t n = 0;
    EXPECT_TRUE(t.db.PrepareNewRow("MemorizedTransaction", &n));
    t.db.SetInt64Value(n, "AccountID", account);
    t.db.SetInt32Value(n, "TransactionType", 0);
    t.db.SetTextValue(n, "Payee", payee);
    t.db.SetInt64Value(n, "CategoryID", -1);
    t.db.SetInt32Value(n, "PeriodType", 2);
    t.db.SetDateTimeValue(n, "LastServiceDate", kT0);
    t.db.SetInt32Value(n, "TwiceAMonthType", 0);
    return t.db.InsertRowWithTimestamps(n);
  }
  int64_t OldCategory(const char* name, bool excluded) {
    int32_t n = 0;
    EXPECT_TRUE(t.db.PrepareNewRow("Category", &n));
    t.db.SetTextValue(n, "Name", name);
    t.db.SetBoolValue(n, "Excluded", excluded);
    return t.db.InsertRowWithTimestamps(n);
  }
  // Sets the account field that the row helpers use, then stores a check layout for that account.
  void OldAccountWithLayout() {
    int32_t n = 0;
    ASSERT_TRUE(t.db.PrepareNewRow("Account", &n));
    t.db.SetTextValue(n, "Name", "Checking");
    t.db.SetTextValue(n, "Description", "");
    t.db.SetInt32Value(n, "AccountType", 0);
    t.db.SetDoubleValue(n, "CurrentBalance", 0.0);
    t.db.SetInt32Value(n, "LatestCheckNumber", 0);
    t.db.SetBoolValue(n, "Active", true);
    account = t.db.InsertRowWithTimestamps(n);
    ASSERT_NE(-1, account);
    ASSERT_TRUE(t.db.PrepareNewRow("CheckFormat", &n));
    t.db.SetInt64Value(n, "AccountID", account);
    for (const char* c : {"DateText", "PayeeText", "AmountText", "WrittenAmountText", "MemoText"}) {
      // The first of the three numbers is the font size, which the upgrade test reads back as 11.
      t.db.SetTextValue(n, c, "11,1,1");
    }
    t.db.SetDoubleValue(n, "CheckWidth", 7.0);
    ASSERT_NE(-1, t.db.InsertRowWithTimestamps(n));
  }
  // Maps transaction id to payee id. Reading a missing id with [] yields 0, not -1, so check the
  // size first where a lost row matters.
  std::map<int64_t, int64_t> TransactionPayees() {
    OwnedMap<CTransactionEntry> map;
    t.db.LoadAllTransactions(&map.map);
    std::map<int64_t, int64_t> payees;
    for (CTransactionEntry* e : map.InOrder()) payees[e->ID] = e->PayeeID;
    return payees;
  }
  // Names come in the order LoadPayees leaves in the map, which is by name and not by insertion:
  // Shell is stored before Mechanic but is expected after it.
  std::vector<std::string> PayeeNames() {
    OwnedMap<CPayeeEntry> map;
    t.db.LoadPayees(&map.map);
    std::vector<std::string> names;
    for (CPayeeEntry* p : map.InOrder()) names.push_back(Text(p->Name));
    return names;
  }
  // The engine gives column id 0 for a name the table does not have.
  bool HasColumn(const char* table, const char* column) { return t.db.GetColumnId(table, column) != 0; }

  ModelTestDatabase t;
  int64_t account = -1;
};

}  // namespace

TEST_F(UpgradeTest, PayeeTextsBecomePayees) {
  OldAccountWithLayout();
  // Six texts that must end as three payees: Shell and SHELL are one, Grocer and the memorized
  // grocer are one, Mechanic stands alone, and the empty text makes none.
  const int64_t shell = OldTransaction("Shell");
  const int64_t shellUpper = OldTransaction("SHELL");
  const int64_t grocer = OldTransaction("Grocer");
  const int64_t unnamed = OldTransaction("");
  const int64_t scheduled = OldMemorized("grocer");
  const int64_t mechanic = OldMemorized("Mechanic");
  t.db.Close();
  ASSERT_TRUE(t.db.OpenDatabase());

  // A payee keeps the spelling of the transaction that named it first, so neither SHELL nor grocer
  // appears.
  EXPECT_EQ((std::vector<std::string>{"Grocer", "Mechanic", "Shell"}), PayeeNames());
  std::map<int64_t, int64_t> payees = TransactionPayees();
  ASSERT_EQ(4u, payees.size());
  EXPECT_EQ("Shell", Text(t.host.GetPayeeName(payees[shell])));
  EXPECT_EQ(payees[shell], payees[shellUpper]);
  EXPECT_EQ("Grocer", Text(t.host.GetPayeeName(payees[grocer])));
  EXPECT_EQ(-1, payees[unnamed]);  // no payee, not the payee of identifier 0

  OwnedMap<CMemorizedTransactionEntry> memorized;
  ASSERT_TRUE(t.db.LoadMemorizedTransactions(account, &memorized.map));
  EXPECT_EQ(payees[grocer], memorized.Find(scheduled)->PayeeID);
  EXPECT_EQ("Mechanic", Text(memorized.Find(mechanic)->GetPayeeName(&t.host)));
  // Notes is a column the old table lacked; converted rows start with it empty.
  EXPECT_TRUE(memorized.Find(mechanic)->Notes.IsEmpty());

  EXPECT_FALSE(HasColumn("Transaction", "Payee"));
  EXPECT_FALSE(HasColumn("MemorizedTransaction", "Payee"));
  // Each wait cursor begun during the conversion must also be ended, or the depth stays above
  // zero.
  EXPECT_EQ(0, t.host.GetWaitCursorDepth());

  // The older layout's check layout row gains the orientation, and the account keeps its row.
  CCheckPrintFormat layout;
  ASSERT_TRUE(t.db.LoadCheckFormat(account, &layout));
  EXPECT_EQ(11, layout.DatePosition.FontSize);
  EXPECT_EQ(7.0, layout.CheckWidth);
  EXPECT_FALSE(layout.VerticalOrientation);

  // Another open must find nothing left to convert. The unchanged counts show that no payee or
  // transaction was added twice.
  ASSERT_TRUE(t.Reopen());
  EXPECT_FALSE(t.db.ConvertOldSchema());
  EXPECT_EQ(3, t.db.GetRowCount("Payee"));
  EXPECT_EQ(4, t.db.GetRowCount("Transaction"));
}

TEST_F(UpgradeTest, InterruptedPayeeStepResumes) {
  OldAccountWithLayout();
  const int64_t shell = OldTransaction("Shell");
  const int64_t grocer = OldTransaction("Grocer");
  // A previous run added the new column and the first payee, then stopped.
  ASSERT_TRUE(t.db.AddColumn("Transaction", "PayeeID", 3, true, false));
  t.db.Close();
  // Uses the bare Open, because OpenDatabase would finish the conversion before the half-done
  // state is built.
  ASSERT_TRUE(t.db.Open());
  ASSERT_TRUE(t.db.CreateTable("Payee"));
  ASSERT_TRUE(t.db.AddTimestampColumns("Payee", false));
  ASSERT_TRUE(t.db.AddColumn("Payee", "Name", 0, true, true));
  ASSERT_TRUE(t.db.OpenNewTable("Payee"));
  int64_t first = -1;
  // Spelled differently from the transaction's Shell, to show that resuming matches existing
  // payees without regard to case.
  ASSERT_TRUE(t.db.AddPayee("SHELL", &first));
  t.db.Close();

  ASSERT_TRUE(t.db.OpenDatabase());
  // The payee left by the stopped run is reused with its own spelling, and only Grocer is new.
  EXPECT_EQ((std::vector<std::string>{"Grocer", "SHELL"}), PayeeNames());
  std::map<int64_t, int64_t> payees = TransactionPayees();
  EXPECT_EQ(first, payees[shell]);
  EXPECT_EQ("Grocer", Text(t.host.GetPayeeName(payees[grocer])));
  EXPECT_FALSE(HasColumn("Transaction", "Payee"));
}

TEST_F(UpgradeTest, EmptyOldTablesFinishAtOnce) {
  // SetUp created the tables without rows, so the columns must still change over although there is
  // no text to convert.
  t.db.Close();
  ASSERT_TRUE(t.db.OpenDatabase());
  EXPECT_FALSE(HasColumn("Transaction", "Payee"));
  EXPECT_FALSE(HasColumn("MemorizedTransaction", "Payee"));
  EXPECT_TRUE(HasColumn("Transaction", "PayeeID"));
  EXPECT_TRUE(HasColumn("MemorizedTransaction", "Notes"));
  EXPECT_EQ(0, t.db.GetRowCount("Payee"));
}

TEST_F(UpgradeTest, ExcludedFlagBecomesTheIncludeFlags) {
  const int64_t excluded = OldCategory("Transfer", true);
  const int64_t included = OldCategory("Gas", false);
  t.db.Close();
  ASSERT_TRUE(t.db.OpenDatabase());
  EXPECT_FALSE(HasColumn("Category", "Excluded"));
  OwnedMap<CCategoryEntry> categories;
  ASSERT_TRUE(t.db.LoadCategories(&categories.map));
  ASSERT_EQ(2, categories.map.GetCount());
  const CCategoryEntry* e = categories.Find(excluded);
  // The old flag turns off reports alone; the other six include flags stay on. A category that was
  // not excluded gets no exclusion at all.
  EXPECT_FALSE(e->IncludeReports);
  EXPECT_TRUE(e->IncludeIncome && e->IncludeWorth && e->IncludeInvestment && e->IncludePayee &&
              e->IncludeTotal && e->IncludeBudget);
  EXPECT_FALSE(categories.Find(included)->HasExclusions());
}

TEST_F(UpgradeTest, NothingIsConvertedWithoutAHost) {
  OldAccountWithLayout();
  OldTransaction("Shell");
  t.db.Close();
  // Without a host the open succeeds but the old columns stay, so no payee text is lost.
  t.db.SetMainFrame(nullptr);
  ASSERT_TRUE(t.db.OpenDatabase());
  EXPECT_TRUE(HasColumn("Transaction", "Payee"));
  EXPECT_TRUE(HasColumn("Category", "Excluded"));
  EXPECT_EQ(0, t.db.GetRowCount("Payee"));
  t.db.Close();
  // With the host back, the next open does the conversion that was put off: one text, one payee.
  t.db.SetMainFrame(&t.host);
  ASSERT_TRUE(t.db.OpenDatabase());
  EXPECT_FALSE(HasColumn("Transaction", "Payee"));
  EXPECT_EQ(1, t.db.GetRowCount("Payee"));
}

TEST_F(UpgradeTest, MissingLayoutTableGivesEveryAccountTheConfiguredLayout) {
  // The settings text goes in through the constructor, so this test builds its own database and
  // leaves the fixture's alone.
  ModelTestDatabase c("[CheckPrint]\nDateText=14,2,3\nCheckWidth=8\n");
  ASSERT_TRUE(c.OpenCopy());
  int64_t id = -1;
  for (const char* name : {"One", "Two", "Three"}) ASSERT_TRUE(c.db.AddAccount(name, "", 0, &id));
  // AddAccount already stored a layout for each account, with ids counting from 0. Removing all
  // three leaves the table without rows, as it would be just after its creation.
  ASSERT_TRUE(c.db.DeleteAccountCheckFormat(0));
  ASSERT_TRUE(c.db.DeleteAccountCheckFormat(1));
  ASSERT_TRUE(c.db.DeleteAccountCheckFormat(2));
  EXPECT_TRUE(c.db.AddDefaultCheckFormats());
  EXPECT_EQ(3, c.db.GetRowCount("CheckFormat"));
  CCheckPrintFormat layout;
  // Checks the middle account: 14 is the first number of the configured DateText, and 8 is the
  // configured width.
  ASSERT_TRUE(c.db.LoadCheckFormat(1, &layout));
  EXPECT_EQ(14, layout.DatePosition.FontSize);
  EXPECT_EQ(8.0, layout.CheckWidth);

  ModelTestDatabase empty;
  ASSERT_TRUE(empty.OpenCopy());
  // With no accounts there is nothing to give a layout to, and the call reports false; taking the
  // host away does not change that.
  EXPECT_FALSE(empty.db.AddDefaultCheckFormats());
  empty.db.SetMainFrame(nullptr);
  EXPECT_FALSE(empty.db.AddDefaultCheckFormats());
}
