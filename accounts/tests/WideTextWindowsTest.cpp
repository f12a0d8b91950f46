// Text outside ASCII through the ledger's dialogs under Wine, typed as Unicode key events: what
// the user typed or what was stored is kept exactly, through an add and through an edit closed
// with OK, and the list shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/LedgerDialogs.h"
#include "accounts/core/PayeePickerModel.h"
#include "accounts/tests/LedgerWindowsFixture.h"
#include "accounts/tests/WideTextCases.h"
#include "model/TransactionEntry.h"
#include "platform/harness/GuiHarness.h"
#include "resources/ledger_resource.h"
#include "resources/resource.h"

namespace {

using namespace ledger_windows;

// Both helpers that look for a transaction go by its memo, so a test must give each case a memo
// that no other transaction of the account carries; the memos of kWideCases differ from one
// another. This matters because the cases of a test run in one loop on the same book, and the rows
// of earlier cases are still there.
class WideTextWindowsTest : public LedgerWindowsTest {
 protected:
  // Returns the new category's identifier, or -1 with a recorded failure when the insert fails.
  // The lists are loaded again because the row went straight to the database, and the dialogs
  // opened later must offer it by name.
  int64_t AddWideCategory(const char16_t* name) {
    int64_t id = -1;
    CKeelString text;
    text.Assign(name);
    EXPECT_TRUE(frame.GetDatabase()->AddCategory(text, true, true, false, true, true, true, true, &id));
    frame.GetLists().LoadAll();
    return id;
  }
  // The stored transaction of the account whose memo is the text; false when none is.
  bool FindStored(const char16_t* memo, CTransactionEntry* found) {
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadAccountTransactions(checking, &loaded, false);
    bool seen = false;
    // The loop owns the loaded entries and deletes each one, so it runs to the end even after a
    // match; leaving early would leak the rest. The match is copied out before its entry is
    // deleted, and seen keeps the first match from being overwritten by a later one.
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
      auto* entry = static_cast<CTransactionEntry*>(v);
      if (!seen && Wide(entry->Memo) == memo) {
        *found = *entry;
        seen = true;
      }
      delete entry;
    }
    loaded.EndIteration();
    return seen;
  }
  // Gives the position among the displayed rows, which is what GetRowAt and SelectOnly take, or -1
  // when no row shows the memo in column 5. The position holds only until the list is refreshed.
  int FindShownRow(const char16_t* memo) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Wide(List().GetRowAt(i)->GetColumnText(5)) == memo) return i;
    }
    return -1;
  }
  std::u16string ShownCell(int row, int column) { return Wide(List().GetRowAt(row)->GetColumnText(column)); }
  // Checks a case twice, in the database and in the list, so a text that is stored well but
  // displayed badly still fails. The payee is compared by resolving the stored identifier to its
  // name. A failed ASSERT leaves only this helper; the calling loop goes on to its next case.
  void ExpectStoredAndShown(const WideCase& c, int64_t category) {
    CTransactionEntry stored;
    ASSERT_TRUE(FindStored(c.memo, &stored)) << c.label;
    EXPECT_TRUE(Wide(frame.GetPayeeName(stored.PayeeID)) == c.payee) << c.label;
    EXPECT_EQ(category, stored.CategoryID) << c.label;
    const int row = FindShownRow(c.memo);
    ASSERT_GE(row, 0) << c.label;
    EXPECT_TRUE(ShownCell(row, 3) == c.payee) << c.label;
    EXPECT_TRUE(ShownCell(row, 4) == c.category) << c.label;
  }
};

// Typed into Add Transaction: payee and memo as typed, the category picked by its name.
TEST_F(WideTextWindowsTest, TypedTextIsStoredAndShownAsTyped) {
  for (const WideCase& c : kWideCases) {
    const int64_t category = AddWideCategory(c.category);
    ASSERT_TRUE(panel.RefreshData());
    // The first lambda sends the command, and SendMessage does not return until the command's
    // handler has; the second lambda works the dialog meanwhile. An ASSERT that fails in the
    // second one leaves just that lambda, so the checks after WhileModal still run.
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Add Transaction");
                      ASSERT_NE(nullptr, dialog);
                      gui::TypeWideText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), c.payee);
                      ChooseDeposit(dialog);
                      gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "5");
                      gui::TypeWideText(::GetDlgItem(dialog, IDC_TRANSACTION_MEMO), c.memo);
                      // The search starts at the top (-1) and gives CB_ERR, also -1, when no item
                      // matches. Setting the selection by message does not make the combo box
                      // notify its parent, so CBN_SELCHANGE is sent by hand, as a user's pick
                      // would do.
                      const int at = (int)::SendDlgItemMessageW(dialog, IDC_TRANSACTION_CATEGORY, CB_FINDSTRINGEXACT,
                                                                (WPARAM)-1, (LPARAM)c.category);
                      EXPECT_GE(at, 0) << c.label;
                      ::SendDlgItemMessageW(dialog, IDC_TRANSACTION_CATEGORY, CB_SETCURSEL, at, 0);
                      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TRANSACTION_CATEGORY, CBN_SELCHANGE), 0);
                      // Read before OK is pressed, so a key event that went wrong is told apart
                      // from a text lost while storing.
                      EXPECT_TRUE(ItemText(dialog, IDC_TRANSACTION_PAYEE) == c.payee) << c.label;
                      EXPECT_TRUE(ItemText(dialog, IDC_TRANSACTION_MEMO) == c.memo) << c.label;
                      PressOk(dialog);
                    });
    ExpectStoredAndShown(c, category);
  }
}

// Stored with such text and opened for editing: the fields show it, and OK without a change
// keeps it.
TEST_F(WideTextWindowsTest, StoredTextIsShownAndKeptByAnEditClosedWithOk) {
  for (const WideCase& c : kWideCases) {
    const int64_t category = AddWideCategory(c.category);
    CKeelString payee, memo;
    payee.Assign(c.payee);
    memo.Assign(c.memo);
    int64_t payeeId = -1, id = -1;
    // The payee and transaction are written directly to the database, past the dialogs. The lists
    // and the panel therefore have to be reloaded before the row can be found and selected.
    ASSERT_TRUE(frame.GetDatabase()->AddPayee(payee, &payeeId));
    ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, GetCurrentFileTime() - 2 * kDay, 0, "", 1, payeeId,
                                                    category, 12.5, 0, memo, &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(panel.RefreshData());
    const int row = FindShownRow(c.memo);
    ASSERT_GE(row, 0) << c.label;
    SelectOnly(row);
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Edit Transaction");
                      ASSERT_NE(nullptr, dialog);
                      EXPECT_TRUE(ItemText(dialog, IDC_TRANSACTION_PAYEE) == c.payee) << c.label;
                      EXPECT_TRUE(ItemText(dialog, IDC_TRANSACTION_MEMO) == c.memo) << c.label;
                      EXPECT_TRUE(ItemText(dialog, IDC_TRANSACTION_CATEGORY) == c.category) << c.label;
                      PressOk(dialog);
                    });
    CTransactionEntry stored;
    // Loaded by identifier, this shows that the edit kept the same transaction and the same payee
    // row. A second payee with an equal name would pass the comparison of names but not this one.
    ASSERT_TRUE(frame.GetDatabase()->LoadTransaction(id, &stored));
    EXPECT_EQ(payeeId, stored.PayeeID) << c.label;
    ExpectStoredAndShown(c, category);
  }
}

// A transfer to an account named outside ASCII, with such a memo: both halves keep the memo,
// and the payees name the accounts whole.
TEST_F(WideTextWindowsTest, ATransferKeepsItsMemoAndTheAccountsNames) {
  for (const WideCase& c : kWideCases) {
    CKeelString name;
    name.Assign(c.payee);
    int64_t target = -1;
    // The case's payee text serves here as the name of the target account, so the same text is
    // searched for in the dialog's target list and expected inside the withdrawal's payee name.
    ASSERT_TRUE(frame.GetDatabase()->AddAccount(name, "", 1, &target));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(panel.RefreshData());
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_TRANSFER_FUNDS, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Transfer Funds");
                      ASSERT_NE(nullptr, dialog);
                      const int at = (int)::SendDlgItemMessageW(dialog, IDC_TRANSFER_TARGET, CB_FINDSTRINGEXACT,
                                                                (WPARAM)-1, (LPARAM)c.payee);
                      EXPECT_GE(at, 0) << c.label;
                      ::SendDlgItemMessageW(dialog, IDC_TRANSFER_TARGET, CB_SETCURSEL, at, 0);
                      gui::TypeText(::GetDlgItem(dialog, IDC_TRANSFER_AMOUNT), "7");
                      gui::TypeWideText(::GetDlgItem(dialog, IDC_TRANSFER_MEMO), c.memo);
                      PressOk(dialog);
                    });
    CTransactionEntry withdrawal;
    // FindStored reads the checking account, so this is the half that takes the money out. For the
    // first case its payee must be "Transfer To Café Müller".
    ASSERT_TRUE(FindStored(c.memo, &withdrawal)) << c.label;
    EXPECT_TRUE(Wide(frame.GetPayeeName(withdrawal.PayeeID)) == u"Transfer To " + std::u16string(c.payee)) << c.label;
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadAccountTransactions(target, &loaded, false);
    int deposits = 0;
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) {
      auto* entry = static_cast<CTransactionEntry*>(v);
      // Adds 1 only when memo and payee both match. The target account must end with exactly one
      // such entry, so a missing deposit and a doubled one both fail.
      deposits += Wide(entry->Memo) == c.memo && Wide(frame.GetPayeeName(entry->PayeeID)) == u"Transfer From Checking";
      delete entry;
    }
    loaded.EndIteration();
    EXPECT_EQ(1, deposits) << c.label;
  }
}

// The payee picker follows a typed name letter by letter outside ASCII too: "Caf\u00e9" is not
// "Cafe", and a name that starts with "\u0141" is found by it.
TEST_F(WideTextWindowsTest, ThePayeePickerFollowsTypedLettersOutsideAscii) {
  // The plain names are near misses for the accented ones: "Cafeteria" shares "Caf" with "Café
  // Müller", and "Lodz Deli" resembles "Łódź Żabka" once the marks are dropped.
  for (const char16_t* name : {u"Cafeteria", u"Caf\u00e9 M\u00fcller", u"\u0141\u00f3d\u017a \u017babka", u"Lodz Deli"}) {
    CKeelString text;
    text.Assign(name);
    int64_t payee = -1, id = -1;
    ASSERT_TRUE(frame.GetDatabase()->AddPayee(text, &payee));
    ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, GetCurrentFileTime() - 3 * kDay, 0, "", 0, payee, -1, 1.0,
                                                    0, "", &id));
  }
  frame.GetLists().LoadAll();
  ASSERT_TRUE(panel.RefreshData());
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Transaction");
                    ASSERT_NE(nullptr, dialog);
                    // The cast gives null when the window's object is not a CAddTransactionDialog,
                    // which the next line catches before the picker is reached.
                    auto* owner = dynamic_cast<CAddTransactionDialog*>(CWnd::FromHandlePermanent(dialog));
                    ASSERT_NE(nullptr, owner);
                    // Joins the highlighted names in the model's order, each followed by a
                    // semicolon. Comparing with a single name thus also proves that nothing else
                    // is highlighted.
                    auto highlighted = [&] {
                      const CPayeePickerModel& model = owner->GetPicker()->GetModel();
                      std::u16string names;
                      for (size_t i = 0; i < model.GetCount(); ++i) {
                        if (model.GetEntry(i).highlighted) names += Wide(model.GetEntry(i).name) + u";";
                      }
                      return names;
                    };
                    HWND payee = ::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE);
                    gui::TypeWideText(payee, u"caf\u00e9");
                    EXPECT_TRUE(highlighted() == u"Caf\u00e9 M\u00fcller;");
                    // One backspace for each letter typed: four for "café", whose é is a single
                    // UTF-16 unit, and two for "Łó" below. Leftover letters would become part of
                    // the next search.
                    for (int i = 0; i < 4; ++i) gui::PostKey(payee, VK_BACK);
                    gui::TypeWideText(payee, u"\u0141\u00f3");
                    EXPECT_TRUE(highlighted() == u"\u0141\u00f3d\u017a \u017babka;");
                    for (int i = 0; i < 2; ++i) gui::PostKey(payee, VK_BACK);
                    // Lower-case "lo" finds "Lodz Deli" despite its capital, but must not find
                    // "Łódź Żabka", since Ł does not count as L.
                    gui::TypeWideText(payee, u"lo");
                    EXPECT_TRUE(highlighted() == u"Lodz Deli;");
                    // The dialog has to be closed here, or the command sent by the first lambda
                    // would not return.
                    ClickButton("Cancel");
                  });
}

}  // namespace
