/*
 * Checks the state behind the transaction dialog when it adds, records a schedule or edits.
 * MakeDialogState comes first, since the account type decides the starting type and the payment
 * kinds on offer. FillFromTransaction or FillFromScheduled then lays stored values over that
 * state, and ApplyTypeChange and ApplyPickedPayee alter it in place as the user makes choices.
 * What a picked payee may change depends on the dialog mode passed with it.
 */
#include "accounts/core/TransactionDialogModel.h"

#include <gtest/gtest.h>

#include "accounts/core/tests/LedgerTestSupport.h"
#include "model/MemorizedTransactionEntry.h"

TEST(TransactionDialogModel, NewDialogsByAccountType) {
  STransactionDialogState checking = MakeDialogState(0, 5, 1041);
  EXPECT_EQ(checking.GetType(), 0);
  EXPECT_EQ(checking.GetKind(), kKindNextCheck);
  // The last argument is the highest check number so far, so 1041 offers 1042.
  EXPECT_EQ(checking.check, 1042);
  EXPECT_EQ(Text(checking.GetPaymentTypeText()), "");

  STransactionDialogState savings = MakeDialogState(1, 5, 1041);
  EXPECT_EQ(savings.GetType(), 1);
  EXPECT_EQ(savings.GetKind(), kKindEft);
  // The same last check number is passed in, but a savings account starts on EFT and takes no
  // check number from it.
  EXPECT_EQ(savings.check, 0);
  EXPECT_EQ(Text(savings.GetPaymentTypeText()), "EFT");

  // Choosing Deposit empties the kind; choosing Payment again brings no check back by itself.
  ApplyTypeChange(&checking, 1, 1041);
  EXPECT_EQ(checking.GetKind(), kKindNone);
  EXPECT_FALSE(GetKindFields(checking.Form()).kindEnabled);
  // Account type 4 opens on transaction type 3, not on 0 as checking does.
  EXPECT_EQ(MakeDialogState(4, 0, 0).GetType(), 3);
}

TEST(TransactionDialogModel, EditShowsWhatWasStored) {
  TestLedger l;
  // A stored check number outweighs the stored kind, so 1005 with "EFT" still shows a specified
  // check. Without a number the kind text decides, whatever its case. Text that matches no kind
  // shows a specified check in checking.
  struct Case {
    int32_t account, type, check;
    const char* kind;
    PaymentKind shown;
  } cases[] = {
      {0, 0, 1005, "", kKindSpecifiedCheck},    {0, 0, 1005, "EFT", kKindSpecifiedCheck},
      {0, 0, 0, "Transfer", kKindTransfer},     {0, 0, 0, "atm", kKindAtm},
      {0, 1, 0, "EFT", kKindEft},               {0, 0, 0, "odd", kKindSpecifiedCheck},
      {1, 0, 0, "ATM", kKindEft},  // savings has no ATM item: the default stays
      {3, 2, 0, "Transfer", kKindTransfer},
  };
  for (const Case& c : cases) {
    CTransactionEntry* t = l.Add(c.type, 12.5, 0, c.check, "Shop", c.kind);
    // A new state for each case, so a kind left from the case before can't make this one pass.
    STransactionDialogState state = MakeDialogState(c.account, 0, 0);
    FillFromTransaction(&state, *t, "Shop");
    EXPECT_EQ(state.GetKind(), c.shown) << c.kind << " account " << c.account;
    EXPECT_EQ(state.GetType(), c.type) << c.kind;
    // 12.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(state.amount, 12.5);
  }
}

TEST(TransactionDialogModel, RecordAndPickedPayee) {
  TestLedger l;
  CTransactionEntry* last = l.Add(0, 80.0, 0, 0, "Power", "EFT");
  last->CategoryID = 9;
  CMemorizedTransactionEntry s;
  s.LastServiceDate = LocalDate(2025, 4, 1);
  s.CategoryID = 4;
  s.TransactionType = 0;
  STransactionDialogState record = MakeDialogState(0, 0, 100);
  FillFromScheduled(&record, s, "Power", last);
  EXPECT_EQ(record.GetKind(), kKindEft);
  // The schedule's category 4 wins over category 9 of the last payment, while the kind comes from
  // that payment. The amount stays 0 and doesn't take over the last 80.00.
  EXPECT_EQ(record.categoryId, 4);
  EXPECT_EQ(record.date, s.LastServiceDate);
  EXPECT_EQ(record.amount, 0);
  // Picking while recording changes nothing.
  ApplyPickedPayee(&record, kDialogRecord, *last, "Other", 100);
  EXPECT_EQ(Text(record.payeeName), "Power");

  CTransactionEntry* check = l.Add(0, 20.0, 0, 555, "Club", "");
  STransactionDialogState add = MakeDialogState(0, 0, 100);
  add.kindIndex = 4;  // EFT
  ApplyPickedPayee(&add, kDialogAdd, *check, "Club", 100);
  EXPECT_EQ(add.GetKind(), kKindNextCheck);
  // Picking a payee last paid by check 555 brings the next free number, 100 + 1, and not the old
  // 555.
  EXPECT_EQ(add.check, 101);
  ApplyPickedPayee(&add, kDialogAdd, *last, "Power", 100);
  EXPECT_EQ(add.GetKind(), kKindEft);
  // Going from a check to EFT must also clear the 101 set by the previous pick.
  EXPECT_EQ(add.check, 0);
  EXPECT_EQ(add.categoryId, 9);

  STransactionDialogState edit = MakeDialogState(0, 0, 100);
  FillFromTransaction(&edit, *check, "Club");
  ApplyPickedPayee(&edit, kDialogEdit, *last, "Power", 100);
  EXPECT_EQ(Text(edit.payeeName), "Power");
  EXPECT_EQ(edit.GetKind(), kKindSpecifiedCheck);  // only adding takes the kind
  EXPECT_EQ(edit.check, 555);
}
