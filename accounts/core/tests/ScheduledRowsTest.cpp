/*
 * Checks the rows shown for scheduled transactions and the rules that enable ledger commands. A
 * row combines a schedule with its next due date, the last amount from the index and names looked
 * up through the host and categories; its due state depends on the time passed in and can be
 * refreshed without rebuilding the row.
 */
#include "accounts/core/ScheduledRows.h"

#include <gtest/gtest.h>

#include "accounts/core/LedgerCommands.h"
#include "accounts/core/ScheduledAmounts.h"
#include "accounts/core/tests/LedgerTestSupport.h"
#include "model/MemorizedTransactionEntry.h"

namespace {

class TestAccounts : public CScheduledAccountNames {
 public:
  // Only account 1 has a name; other IDs give empty text.
  CKeelString GetAccountName(int64_t id) override { return id == 1 ? "Checking" : ""; }
};

}  // namespace

TEST(ScheduledRows, CellsDueStatesAndOrder) {
  const int64_t now = LocalDate(2025, 3, 20, 12);
  TestLedger l;
  CTransactionEntry* power = l.Add(0, 61.5, LocalDate(2025, 2, 10), 0, "Power");
  power->AccountID = 1;
  power->CategoryID = 4;
  CScheduledAmountIndex index;
  index.Build(l.All(), &l.host);
  TestCategories categories;
  categories.names[4] = "Utilities";

  CMemorizedTransactionEntry monthly, weekly;
  monthly.AccountID = weekly.AccountID = 1;
  monthly.PayeeID = l.PayeeId("Power");
  monthly.CategoryID = 4;
  monthly.PeriodType = 2;
  monthly.LastServiceDate = LocalDate(2025, 2, 10);  // due 10 March: overdue
  monthly.Notes = "meter";
  weekly.PayeeID = l.PayeeId("Gym");
  weekly.CategoryID = -1;
  weekly.PeriodType = 0;
  weekly.LastServiceDate = LocalDate(2025, 3, 15);  // due 22 March: soon

  // Weekly is passed first although it falls due later, so the sort has to swap the rows. Without
  // account names a row has six cells, ending with the notes.
  std::vector<SScheduledRow> rows =
      BuildScheduledRows({&weekly, &monthly}, index, &l.host, &categories, nullptr, now);
  ASSERT_EQ(rows.size(), 2u);
  SortScheduledRowsByDueDate(&rows);
  using V = std::vector<std::string>;
  V cells;
  for (const CKeelString& c : rows[0].cells) cells.push_back(Text(c));
  EXPECT_EQ(cells, (V{"03/10/2025", "Power", "Utilities", "Monthly", "$61.50", "meter"}));
  EXPECT_EQ(rows[0].state, kDueOverdue);
  EXPECT_EQ(rows[1].state, kDueSoon);
  EXPECT_EQ(Text(rows[1].cells[4]), "");  // no amount: empty, not $0.00

  TestAccounts accounts;
  // With account names the row still has six cells: the account follows the category and the notes
  // are left out.
  rows = BuildScheduledRows({&monthly}, index, &l.host, &categories, &accounts, now);
  cells.clear();
  for (const CKeelString& c : rows[0].cells) cells.push_back(Text(c));
  EXPECT_EQ(cells, (V{"03/10/2025", "Power", "Utilities", "Checking", "Monthly", "$61.50"}));

  // On 1 March the due date of 10 March is nine days ahead, beyond the three that count as soon.
  RefreshDueStates(&rows, LocalDate(2025, 3, 1));
  EXPECT_EQ(rows[0].state, kDueLater);
}

TEST(LedgerCommands, EnablingAndKeys) {
  EXPECT_TRUE(CanEditSelection(1));
  EXPECT_FALSE(CanEditSelection(2));
  EXPECT_TRUE(CanActOnSelection(2));
  EXPECT_FALSE(CanActOnSelection(0));
  // The calls that follow each change one argument of this accepted one, so each condition is
  // shown to block printing by itself.
  EXPECT_TRUE(CanPrintCheck(0, 1, 1001, 0));
  EXPECT_FALSE(CanPrintCheck(0, 1, 0, 0));
  EXPECT_FALSE(CanPrintCheck(0, 1, 1001, 1));
  EXPECT_FALSE(CanPrintCheck(1, 1, 1001, 0));
  EXPECT_FALSE(CanPrintCheck(0, 2, 1001, 0));
  EXPECT_TRUE(CanBankReconcile(0));
  EXPECT_FALSE(CanBankReconcile(1));
  EXPECT_TRUE(CanTransferFunds(2, 2));
  EXPECT_FALSE(CanTransferFunds(3, 5));
  EXPECT_FALSE(CanTransferFunds(0, 1));
  EXPECT_FALSE(CanImportInto(2));
  EXPECT_TRUE(CanImportInto(3));
  EXPECT_EQ(Text(BuildSplitterKey(0, "Main")), "AccountLedgerSplitter_CH_Main");
  EXPECT_EQ(Text(BuildSplitterKey(1, "Main")), "AccountLedgerSplitter_SA_Main");
  // An unknown account type leaves its part out of the key, while an empty name gives an empty
  // key.
  EXPECT_EQ(Text(BuildSplitterKey(9, "Main")), "AccountLedgerSplitter_Main");
  EXPECT_EQ(Text(BuildSplitterKey(0, "")), "");
}
