// The account ledger's windows under Wine on a seeded database: the panel's list (columns, rows,
// balances, images, today line), sorting, the text filter, the context menu's enabling, the
// column widths in the configuration file, and the commands driven through their dialogs with
// real input (add "100-20", edit, transfer, assign category and payee, delete).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "accounts/LedgerDialogs.h"
#include "accounts/TransactionReportDialog.h"
#include "accounts/tests/LedgerWindowsFixture.h"
#include "database/IntegrityCheck.h"
#include "database/NameId.h"
#include "database/TableManager.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/tests/TempFolder.h"
#include "model/AccountEntry.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "platform/framework/Menu.h"
#include "platform/framework/WideText.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/ledger_resource.h"
#include "resources/publish_resource.h"
#include "resources/resource.h"
#include "resources/shell_windows_resource.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialog.h"
#include "shell/core/Configuration.h"
#include "shell/tests/DateFieldCheck.h"
#include "shell/tests/ModalDriver.h"
#include "ui/EditField.h"
#include "ui/TooltipWindow.h"

namespace {

using namespace ledger_windows;

TEST_F(LedgerWindowsTest, OpensWithBalancesImagesTodayLineAndStoredBalance) {
  ASSERT_EQ(9, List().GetColumnCount());
  ASSERT_EQ(4, List().GetDisplayRowCount());
  printf("widths %s\n", Option("ColumnWidths", "CheckingAccount").c_str());
  // Index order; the running balance runs in transaction order.
  EXPECT_EQ("Acme Payroll", Cell(0, 3));
  EXPECT_EQ("$1,000.00", Cell(0, 7));
  EXPECT_EQ("", Cell(0, 6));
  EXPECT_EQ("101", Cell(1, 2));
  EXPECT_EQ("$84.17", Cell(1, 6));
  EXPECT_EQ("$915.83", Cell(1, 8));
  EXPECT_EQ("EFT", Cell(2, 2));
  EXPECT_EQ("$900.00", Cell(2, 8));
  EXPECT_EQ("$800.00", Cell(3, 8));
  EXPECT_EQ(2, List().GetRowAt(0)->m_nImage);
  EXPECT_EQ(1, List().GetRowAt(1)->m_nImage);
  // One today line, above the transaction dated after now.
  ASSERT_EQ(1, List().GetSeparatorLineCount());
  EXPECT_NE(nullptr, List().FindSeparatorLine(List().GetRowAt(3)->m_nRowId));
  CAccountEntry* account = frame.GetAccount(checking);
  EXPECT_DOUBLE_EQ(800.0, account->CurrentBalance);
  EXPECT_EQ(102, account->LatestCheckNumber);
  // No widths were stored: the columns were sized to their contents and saved.
  EXPECT_FALSE(Option("ColumnWidths", "CheckingAccount").empty());
  // The caret is on the last row.
  EXPECT_EQ(3, List().m_nCaretIndex);
  gui::Picture picture = gui::Capture(List().m_hWnd, true);
  RECT all = {0, 0, picture.width, picture.height};
  EXPECT_GT(picture.CountColor(all, kTodayLineLower), 20);
  gui::SavePng(picture, std::string(LEDGERINE_SOURCE_DIR) + "/build/win/ledger-panel.png");

  // The toolbar's captions: the short names of its commands (Help, last, shows its image only).
  std::vector<std::string> captions;
  CXTPControls* controls = panel.GetToolBar()->GetControls();
  for (int i = 0; i < controls->GetCount(); ++i) captions.push_back(controls->GetAt(i)->GetCaption());
  ASSERT_EQ(14u, captions.size());
  captions.pop_back();
  EXPECT_EQ((std::vector<std::string>{"Add", "Edit", "Delete", "Quick Report", "Import QFX", "Assign Category",
                                      "Assign Payee", "Search", "Show All", "Total", "Print Check",
                                      "Bank Reconciliation", "Publish to PDF"}),
            captions);
}

// A panel narrower than the toolbar with all its captions shows its last buttons by their images
// alone: every button lies inside the panel, so Publish and Help can be clicked; a wider panel
// gives the captions back.
TEST_F(LedgerWindowsTest, ToolBarButtonsStayInsideANarrowPanel) {
  CXTPToolBar* bar = panel.GetToolBar();
  auto rightmost = [&] {
    gui::PumpPending();
    int right = 0;
    const int count = (int)bar->SendMessage(TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      RECT r = {};
      if (bar->SendMessage(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) right = std::max(right, (int)r.right);
    }
    POINT p = {right, 0};
    ::MapWindowPoints(bar->m_hWnd, panel.m_hWnd, &p, 1);
    return (int)p.x;
  };
  auto captioned = [&] {
    int n = 0;
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) n += controls->GetAt(i)->GetStyle() != CXTPControl::styleIcon;
    return n;
  };
  for (int width : {700, 980}) {
    panel.MoveWindow(0, 0, width, 560, TRUE);
    RECT client;
    ::GetClientRect(panel.m_hWnd, &client);
    EXPECT_LE(rightmost(), client.right) << width;
    EXPECT_LT(captioned(), 14) << width;
  }
  panel.MoveWindow(0, 0, 1900, 560, TRUE);
  rightmost();
  EXPECT_EQ(14, captioned());
}

// A transaction whose memo no longer reads (its text identifier overwritten while the book was
// closed): the ledger shows the other rows and says how many it could not read, and the stored
// balance stays as it was rather than one worked out from the rows that read. Once the check has
// set the row aside, the ledger loads whole again, without a word, and its balance is stored.
TEST_F(LedgerWindowsTest, ARowThatDoesNotReadLeavesTheOthersShownAndTheStoredBalanceAlone) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  CTableManager* table = db->FindTable("Transaction");
  ASSERT_NE(nullptr, table);
  ASSERT_TRUE(table->ReadRowRecord(ebayId));
  const CTableRowUpdateInfoValue* memo = table->GetPendingValues()->FindValue(GetNameId("Memo"));
  ASSERT_NE(nullptr, memo);
  const long at = static_cast<long>(54 + table->GetDictionary().Lookup(ebayId)->recordOffset + memo->offset);
  const std::string data = Text(table->GetCompanionFilePath("_data"));
  const std::vector<uint8_t> junk(static_cast<size_t>(memo->width), 0x70);
  ASSERT_TRUE(db->Close());
  FILE* file = fopen(data.c_str(), "r+b");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(0, fseek(file, at, SEEK_SET));
  ASSERT_EQ(junk.size(), fwrite(junk.data(), 1, junk.size(), file));
  fclose(file);
  ASSERT_TRUE(db->OpenDatabase());

  auto rebuild = [&] {
    std::string message;
    gui::WhileModal([&] { List().RebuildGrid(); gui::PumpPending(); },
                    [&] { message = ReadMessageBoxAndPressOk(); });
    return message;
  };
  EXPECT_EQ("1 of this account's transactions could not be read: the ledger shows the others, and the "
            "account's balance was left as it was. Run the database integrity check (Database, "
            "Database Integrity Check...) to set the damaged rows aside.",
            rebuild());
  ASSERT_EQ(3, List().GetDisplayRowCount());
  EXPECT_EQ(-1, FindRow("eBay"));
  EXPECT_GE(FindRow("Acme Payroll"), 0);
  EXPECT_DOUBLE_EQ(800.0, frame.GetAccount(checking)->CurrentBalance);
  frame.GetLists().LoadAll();
  EXPECT_DOUBLE_EQ(800.0, frame.GetAccount(checking)->CurrentBalance);

  EXPECT_EQ(kIntegrityTextUnreadable, db->CheckIntegrity());
  EXPECT_EQ(1, db->GetLastIntegrityDamage().rows);
  EXPECT_EQ("", rebuild());
  EXPECT_EQ(3, List().GetDisplayRowCount());
  EXPECT_DOUBLE_EQ(815.83, frame.GetAccount(checking)->CurrentBalance);
}

// A column's contents' width (the width the columns take when none is stored) is measured without
// writing the texts of the rows never read, and is the width their texts measure.
TEST_F(LedgerWindowsTest, ContentWidthsOfUnreadRowsAreThoseOfTheirTexts) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  const int64_t now = GetCurrentFileTime();
  const int64_t market = frame.GetPayeeIdByName("Green Market");
  int64_t id = -1;
  for (int i = 0; i < 80; ++i) {
    const std::string memo = i % 7 == 0 ? "memo " + std::to_string(i * 13) : "";
    ASSERT_TRUE(db->AddTransaction(checking, now - (200 - i) * kDay, i % 3 == 0 ? 1000 + i * 37 : 0, i % 3 ? "ATM" : "",
                                   i % 4 == 0 ? 1 : 0, i % 2 ? market : ebayId, i % 5 ? groceries : -1,
                                   12345.67 * (i % 9) + 0.01 * i, 0, CKeelString(memo.c_str()), &id));
  }
  ASSERT_TRUE(panel.RefreshData());
  gui::PumpPending();
  const CLedgerRows& ledger = List().GetLedger();
  std::vector<size_t> unread;
  for (size_t i = 0; i < ledger.GetRowCount(); ++i) {
    if (!ledger.GetRow(i).built) unread.push_back(i);
  }
  ASSERT_GT(unread.size(), 40u) << "the rows were all read: the test tests nothing";
  std::vector<int> measured;
  for (int c = 0; c < List().GetColumnCount(); ++c) measured.push_back(List().GetColumnContentWidth(c));
  for (size_t i : unread) EXPECT_FALSE(ledger.GetRow(i).built) << "row " << i << " was written for the measuring";
  for (int c = 0; c < List().GetColumnCount(); ++c) {
    EXPECT_EQ(List().CColumnViewControl::GetColumnContentWidth(c), measured[(size_t)c]) << "column " << c;
  }
}

// The ledger measures only the rows in view; its newest rows, shown at the bottom when it opens,
// are in view whole even when their memos wrap.
TEST_F(LedgerWindowsTest, LastRowsThatWrapAreInViewWhenTheLedgerOpens) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  const int64_t now = GetCurrentFileTime();
  int64_t id = -1;
  for (int i = 0; i < 40; ++i) {
    const std::string memo = i < 37 ? "" : "a memo long enough to wrap over several lines of its narrow column " + std::to_string(i);
    ASSERT_TRUE(db->AddTransaction(checking, now - (60 - i) * kDay + (i >= 37 ? 70 * kDay : 0), 0, "EFT", 0, ebayId,
                                   -1, 1.0 + i, 0, CKeelString(memo.c_str()), &id));
  }
  ASSERT_TRUE(panel.RefreshData());
  gui::PumpPending();
  List().UpdateWindow();
  const int count = List().GetDisplayRowCount();
  ASSERT_EQ(44, count);
  CColumnViewControlEntry* last = List().GetRowAt(count - 1);
  ASSERT_GT(last->m_nLineCount, 1) << "the last row does not wrap: the test tests nothing";
  EXPECT_EQ(count - 1, List().m_nBottomIndex);
  RECT area;
  List().GetRowsRect(&area, false);
  EXPECT_LE(last->m_rect.bottom, area.bottom);
  EXPECT_GT(List().m_nTopIndex, 0);
}

TEST_F(LedgerWindowsTest, HeaderSortDropsTheTodayLineAndWidthsFollowAResize) {
  List().OnHeaderClick(3);
  EXPECT_EQ(3, List().m_nSortColumn);
  EXPECT_EQ(0, List().GetSeparatorLineCount());
  List().SortByColumn(1, false);
  // Descending by date: the line stands above the first row dated up to now.
  ASSERT_EQ(1, List().GetSeparatorLineCount());
  EXPECT_NE(nullptr, List().FindSeparatorLine(List().GetRowAt(1)->m_nRowId));
  List().SetColumnWidth(4, 140);
  List().OnColumnResized(4);
  const std::string widths = Option("ColumnWidths", "CheckingAccount");
  int parts[9] = {};
  ASSERT_EQ(9, sscanf(widths.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d", &parts[0], &parts[1], &parts[2], &parts[3],
                      &parts[4], &parts[5], &parts[6], &parts[7], &parts[8]));
  EXPECT_EQ(140, parts[4]);
}

TEST_F(LedgerWindowsTest, FilterThroughTheDialogThenShowAll) {
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SHOW_CONTAINING_TEXT, 0); },
             [&] {
               HWND dialog = WaitForDialog("Show Entries Containing Text");
               ASSERT_NE(nullptr, dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_FILTER_TEXT), "market");
               PressOk(dialog);
             });
  EXPECT_TRUE(List().IsFiltered());
  ASSERT_EQ(2, List().GetDisplayRowCount());
  // The rows keep their balances over the whole account.
  EXPECT_EQ("$915.83", Cell(0, 8));
  EXPECT_EQ("market", Option("LastPosition", "LastShowContainingText"));
  // A text that no row holds removes nothing and says so.
  STextFilter none;
  none.text = "zzz";
  gui::WhileModal([&] { EXPECT_FALSE(List().ApplyTextFilter(none)); }, [] { ClickButton("OK"); });
  EXPECT_EQ(2, List().GetDisplayRowCount());
  List().SendMessage(WM_COMMAND, ID_SHOW_ALL, 0);
  EXPECT_FALSE(List().IsFiltered());
  EXPECT_EQ(4, List().GetDisplayRowCount());
}

// The filter dialog has one size: it goes back to where it was closed with OK, pulled onto the
// screen, but a place saved at another size is passed over. Its mode starts at Match Exact.
TEST_F(LedgerWindowsTest, TheFilterDialogKeepsItsPlaceOnlyAtItsOwnSize) {
  RECT desktop;
  ::GetClientRect(::GetDesktopWindow(), &desktop);
  RECT first = {};
  auto open = [&](const std::function<void(HWND)>& drive) {
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SHOW_CONTAINING_TEXT, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Show Entries Containing Text");
                      ASSERT_NE(nullptr, dialog);
                      drive(dialog);
                    });
  };
  open([&](HWND dialog) {
    ::GetWindowRect(dialog, &first);
    // Half off the left edge and below the bottom: kept on the screen.
    ::SetWindowPos(dialog, nullptr, -40, desktop.bottom - 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::CheckRadioButton(dialog, IDC_FILTER_ALL_WORDS, IDC_FILTER_EXACT, IDC_FILTER_ALL_WORDS);
    gui::TypeText(::GetDlgItem(dialog, IDC_FILTER_TEXT), "market");
    // Its OK button is off the screen now.
    ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(List().IsFiltered());
  const long width = first.right - first.left, height = first.bottom - first.top;
  char expected[64];
  snprintf(expected, sizeof expected, "0,%ld,%ld,%ld", (long)desktop.bottom - height, width, height);
  EXPECT_EQ(expected, Option("LastPosition", "ShowEntriesContainingTextDialog"));
  List().SendMessage(WM_COMMAND, ID_SHOW_ALL, 0);

  RECT again = {};
  bool exact = false;
  open([&](HWND dialog) {
    ::GetWindowRect(dialog, &again);
    exact = ::IsDlgButtonChecked(dialog, IDC_FILTER_EXACT) == BST_CHECKED;
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(0, again.left);
  EXPECT_EQ(desktop.bottom - height, again.top);
  EXPECT_TRUE(exact);

  // Saved at another size: the dialog opens where the system puts it.
  char other[64];
  snprintf(other, sizeof other, "5,6,%ld,%ld", width + 30, height);
  frame.SetOptionString("LastPosition", "ShowEntriesContainingTextDialog", other);
  open([&](HWND dialog) {
    ::GetWindowRect(dialog, &again);
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(first.left, again.left);
  EXPECT_EQ(first.top, again.top);
}

TEST_F(LedgerWindowsTest, ContextMenuFollowsTheSelectionAndTheAccount) {
  SelectOnly(0);
  List().SelectRowAtIndex(1);
  CMenu menu;
  CMenu* popup = nullptr;
  ASSERT_TRUE(BuildLedgerContextMenu(&List(), &menu, &popup));
  EXPECT_EQ(2, frame.GetLists().CountActiveAssetAccounts());
  auto enabled = [&](UINT id) { return (popup->GetMenuState(id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; };
  EXPECT_FALSE(enabled(ID_EDIT_TRANSACTION));  // two rows selected
  EXPECT_TRUE(enabled(ID_DELETE_TRANSACTION));
  EXPECT_TRUE(enabled(ID_ASSIGN_CATEGORY));
  EXPECT_TRUE(enabled(ID_SHOW_TOTAL));
  EXPECT_TRUE(enabled(ID_TRANSFER_FUNDS));  // two active asset accounts
  EXPECT_TRUE(enabled(ID_PUBLISH_PDF));  // the list has rows
  EXPECT_NE(popup->GetMenuState(ID_BANK_RECONCILIATION, MF_BYCOMMAND), (UINT)-1);  // the checking popup
  panel.SetAccountId(card);
  EXPECT_FALSE(panel.RefreshData());  // an account without transactions loads nothing
  CMenu cardMenu;
  ASSERT_TRUE(BuildLedgerContextMenu(&List(), &cardMenu, &popup));
  EXPECT_EQ((UINT)-1, popup->GetMenuState(ID_PRINT_CHECK, MF_BYCOMMAND));
  EXPECT_FALSE(enabled(ID_TRANSFER_FUNDS));  // a credit account transfers nothing
  EXPECT_FALSE(enabled(ID_PUBLISH_PDF));  // nothing to publish
  EXPECT_EQ(8, List().GetColumnCount());
}

// An amount typed as an expression is worked out as the user leaves the field, and one OK then
// stores it, also when OK is clicked straight from the field.
TEST_F(LedgerWindowsTest, AddTypedAsAnExpressionShowsItsValueOnLeavingTheFieldAndOneOkStoresIt) {
  auto amountText = [](HWND dialog) {
    auto* field = static_cast<CEditField*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT)));
    return field != nullptr ? Text(field->GetText()) : std::string("(no field)");
  };
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Add Transaction");
               ASSERT_NE(nullptr, dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "corner shop");
               ChooseDeposit(dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "100-7.90");
               // Into the memo: the amount field is left.
               HWND memo = ::GetDlgItem(dialog, IDC_TRANSACTION_MEMO);
               RECT r;
               ::GetClientRect(memo, &r);
               gui::Click(memo, r.right / 2, r.bottom / 2);
               EXPECT_TRUE(gui::PumpUntil([&] { return amountText(dialog) == "92.10"; })) << amountText(dialog);
               PressOk(dialog);
             });
  EXPECT_EQ(5, CountAccountRows(checking));
  const int row = FindRow("Corner Shop");
  ASSERT_GE(row, 0);
  EXPECT_EQ("$92.10", Cell(row, 7));
  EXPECT_EQ(List().GetDisplayRowCount() - 1, List().m_nCaretIndex);
  EXPECT_EQ(0, List().GetSelectedCount());
  EXPECT_DOUBLE_EQ(892.10, frame.GetAccount(checking)->CurrentBalance);
  // Added before the future row: that row's number and balance moved on.
  EXPECT_EQ("5", Cell(List().GetDisplayRowCount() - 1, 0));
  ExpectSameAsReloaded();

  // Straight from the field to OK with the mouse: one click stores the worked-out amount.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Add Transaction");
               ASSERT_NE(nullptr, dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "corner shop");
               ChooseDeposit(dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "2*3.5");
               PressOk(dialog);
             });
  EXPECT_EQ(6, CountAccountRows(checking));
  EXPECT_DOUBLE_EQ(899.10, frame.GetAccount(checking)->CurrentBalance);

  // Enter in the memo is OK, as in every other field: it stores the memo, with no line break.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Add Transaction");
               ASSERT_NE(nullptr, dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "corner shop");
               ChooseDeposit(dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "3");
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_MEMO), "weekly shop");
               // Left to the dialog's own loop, whose dialog manager hands Enter on.
               gui::PostKey(::GetDlgItem(dialog, IDC_TRANSACTION_MEMO), VK_RETURN);
             });
  EXPECT_EQ(7, CountAccountRows(checking));
  bool found = false;
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) found = found || Cell(i, 5) == "weekly shop";
  EXPECT_TRUE(found);
}

// The resizable dialogs of the ledger lay their controls out again when the user makes them
// larger (the fields reach towards the right edge, the buttons stay in the bottom-right corner),
// and remember their place when they are cancelled as when they are confirmed.
TEST_F(LedgerWindowsTest, LedgerDialogsFollowTheirSizeAndRememberTheirPlaceOnCancel) {
  SelectOnly(FindRow("Green Market"));
  const struct {
    UINT command;
    const char* title;
    const char* key;
    int field;  // a control that reaches towards the right edge
  } dialogs[] = {
      {ID_ADD_TRANSACTION, "Add Transaction", "AddTransactionDialog", IDC_TRANSACTION_MEMO},
      {ID_TRANSFER_FUNDS, "Transfer Funds", "TransferFundsDialog", IDC_TRANSFER_TARGET},
      {ID_ASSIGN_CATEGORY, "Assign Category to Transactions", "AssignCategoryDialog", IDC_ASSIGN_CATEGORY_LIST},
      {ID_ASSIGN_PAYEE, "Assign Payee to Transactions", "AssignPayeeDialog", IDC_ASSIGN_PAYEE_NAME},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.title);
    RECT fieldBefore = {}, fieldAfter = {}, ok = {}, client = {};
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, d.command, 0); },
                    [&] {
                      HWND dialog = WaitForDialog(d.title);
                      ASSERT_NE(nullptr, dialog);
                      ::GetWindowRect(::GetDlgItem(dialog, d.field), &fieldBefore);
                      RECT area;
                      ::GetClientRect(dialog, &area);
                      // The size grip in the bottom-right corner, dragged 120 by 60 pixels.
                      gui::Drag(dialog, area.right - 3, area.bottom - 3, area.right + 117, area.bottom + 57, 8);
                      gui::SettleInput();
                      ::GetWindowRect(::GetDlgItem(dialog, d.field), &fieldAfter);
                      ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
                      ::MapWindowPoints(nullptr, dialog, (POINT*)&ok, 2);
                      ::GetClientRect(dialog, &client);
                      ClickButton("Cancel");
                    });
    EXPECT_GT(fieldAfter.right - fieldBefore.right, 60);
    EXPECT_GT(ok.bottom, client.bottom - 40);
    EXPECT_GT(ok.right, client.right - 200);
    EXPECT_FALSE(Option("LastPosition", d.key).empty());
  }
}

// The default configuration's widths of a checking ledger (1,269 pixels) in a narrower ledger:
// the columns give way (the number columns first, down to their contents, then the text columns,
// never to less than a word's width) so that the Balance column is in view; a wider window gives
// the wanted widths back, a narrower one fits them again, and the stored widths stay.
TEST_F(LedgerWindowsTest, ColumnsGiveWaySoThatTheBalanceIsInViewAndFollowTheWindow) {
  const char* defaults = "64,85,86,304,222,236,105,76,91";
  const std::vector<int> wanted = {64, 85, 86, 304, 222, 236, 105, 76, 91};
  ASSERT_TRUE(frame.SetOptionString("ColumnWidths", "CheckingAccount", defaults));
  ASSERT_TRUE(List().RebuildGrid());
  auto shown = [&] {
    std::vector<int> widths;
    for (int c = 0; c < List().GetColumnCount(); ++c) widths.push_back(List().GetColumnWidth(c));
    widths.back() -= List().GetStretchSurplus();
    return widths;
  };
  auto expectBalanceInView = [&] {
    RECT client;
    ::GetClientRect(List().m_hWnd, &client);
    int right = 0;
    for (int w : shown()) right += w;
    EXPECT_LE(right, client.right);
    for (int c : {3, 4, 5}) EXPECT_GE(List().GetColumnWidth(c), 100) << c;  // a word still fits
  };
  expectBalanceInView();
  EXPECT_LT(List().GetColumnWidth(3), 304);  // Payee gave way
  EXPECT_EQ(defaults, Option("ColumnWidths", "CheckingAccount"));

  // Wider than the wanted widths: they come back whole (the last column fills what is left).
  host.MoveWindow(10, 10, 1500, 600, TRUE);
  panel.MoveWindow(0, 0, 1480, 560, TRUE);
  gui::PumpPending();
  std::vector<int> back = shown();
  back.pop_back();
  EXPECT_EQ(std::vector<int>(wanted.begin(), wanted.end() - 1), back);
  // Narrower again: fitted again.
  panel.MoveWindow(0, 0, 980, 560, TRUE);
  gui::PumpPending();
  expectBalanceInView();
  EXPECT_EQ(defaults, Option("ColumnWidths", "CheckingAccount"));

  // Too narrow for a word a text column (a ledger beside the task panel in a window of 980 by
  // 660): those go down to their titles, the amounts and the Balance stay in view, and no
  // heading is cut.
  panel.MoveWindow(0, 0, 700, 560, TRUE);
  gui::PumpPending();
  RECT client;
  ::GetClientRect(List().m_hWnd, &client);
  int right = 0;
  for (int w : shown()) right += w;
  EXPECT_LE(right, client.right);
  for (int c = 0; c < List().GetColumnCount(); ++c) {
    EXPECT_GE(List().GetColumnWidth(c), std::min(wanted[(size_t)c], List().GetColumnTitleWidth(c))) << c;
  }
  EXPECT_LT(List().GetColumnWidth(5), 100);
  EXPECT_EQ(defaults, Option("ColumnWidths", "CheckingAccount"));
}

// A ledger whose stored widths are wider than its window shows its newest row whole, though its
// memos wrap onto more lines once the columns are fitted: opened in that window, made narrower
// or lower afterwards, or sized only after it was filled.
TEST_F(LedgerWindowsTest, ALedgerFittedToItsWindowOpensAtItsNewestRow) {
  const int64_t now = GetCurrentFileTime();
  int64_t id = -1;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, now - (60 - i) * kDay, 0, "EFT", 0, ebayId, groceries,
                                                    10.0 + i, 0, "PREAUTHORIZED DEBIT STUDENT LOANS ELECTRONIC FUNDS",
                                                    &id));
  }
  ASSERT_TRUE(frame.SetOptionString("ColumnWidths", "CheckingAccount", "64,85,86,304,222,300,105,76,91"));
  auto expectNewestInView = [&](const char* when) {
    gui::PumpPending();
    const int count = List().GetDisplayRowCount();
    ASSERT_EQ(34, count);
    RECT rows;
    List().GetRowsRect(&rows, true);
    EXPECT_EQ(count - 1, List().m_nBottomIndex) << when;
    EXPECT_LE(List().GetRowAt(count - 1)->m_rect.bottom, rows.bottom) << when;
    EXPECT_GT(List().GetRowAt(count - 1)->m_rect.top, rows.top) << when;
  };
  // Opened in a window narrower than the stored widths.
  panel.MoveWindow(0, 0, 760, 560, TRUE);
  gui::PumpPending();
  ASSERT_TRUE(List().RebuildGrid());
  expectNewestInView("opened narrow");
  // Opened wide (one line a row), then the window made narrower.
  panel.MoveWindow(0, 0, 1480, 560, TRUE);
  ASSERT_TRUE(List().RebuildGrid());
  expectNewestInView("opened wide");
  panel.MoveWindow(0, 0, 760, 560, TRUE);
  expectNewestInView("narrowed");
  // Made lower (the scheduled pane's splitter placed after the load).
  panel.MoveWindow(0, 0, 760, 400, TRUE);
  expectNewestInView("lowered");
  // Filled before the panel had its size.
  panel.MoveWindow(0, 0, 0, 0, TRUE);
  ASSERT_TRUE(List().RebuildGrid());
  gui::PumpPending();
  panel.MoveWindow(0, 0, 760, 400, TRUE);
  expectNewestInView("sized after");
}

// A check numbered above the account's last one but dated before it does not make that number
// come round again: Next Check Number follows the highest number the account holds.
TEST_F(LedgerWindowsTest, NextCheckNumberFollowsTheHighestCheckOfTheAccount) {
  int64_t id = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, GetCurrentFileTime() - 15 * kDay, 150, "", 0, ebayId, -1,
                                                  5.0, 0, "", &id));
  ASSERT_TRUE(List().RebuildGrid());
  EXPECT_EQ(102, frame.GetAccount(checking)->LatestCheckNumber);  // the last check by date
  auto offered = [&] {
    std::string number;
    gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                    [&] {
                      HWND dialog = WaitForDialog("Add Transaction");
                      ASSERT_NE(nullptr, dialog);
                      char text[16] = "";
                      ::GetDlgItemTextA(dialog, IDC_TRANSACTION_CHECK, text, sizeof text);
                      number = text;
                      ClickButton("Cancel");
                    });
    return number;
  };
  EXPECT_EQ("151", offered());
  // A number at the largest a check can hold (a longer one of a statement, cut to it) has no
  // next one: it is passed over, as the last check by date too, and a usable number is offered.
  ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, GetCurrentFileTime() + 9 * kDay, 2147483647, "", 0, ebayId,
                                                  -1, 5.0, 0, "", &id));
  ASSERT_TRUE(List().RebuildGrid());
  EXPECT_EQ(2147483647, frame.GetAccount(checking)->LatestCheckNumber);
  EXPECT_EQ("151", offered());
}

// The payee picker follows what is typed: each change of the payee field highlights the name
// that begins with the text as it now stands, and nothing once no name does.
TEST_F(LedgerWindowsTest, ThePayeePickerFollowsTheTypedName) {
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Add Transaction");
               ASSERT_NE(nullptr, dialog);
               auto* owner = dynamic_cast<CAddTransactionDialog*>(CWnd::FromHandlePermanent(dialog));
               ASSERT_NE(nullptr, owner);
               auto highlighted = [&] {
                 const CPayeePickerModel& model = owner->GetPicker()->GetModel();
                 std::string names;
                 for (size_t i = 0; i < model.GetCount(); ++i) {
                   if (model.GetEntry(i).highlighted) names += Text(model.GetEntry(i).name) + ";";
                 }
                 return names;
               };
               HWND payee = ::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE);
               gui::TypeText(payee, "gr");
               EXPECT_EQ("Green Market;", highlighted());
               // The name typed over: the picker moves with it.
               gui::PostKey(payee, VK_BACK);
               gui::PostKey(payee, VK_BACK);
               gui::TypeText(payee, "ac");
               EXPECT_EQ("Acme Payroll;", highlighted());
               // "acx" begins no name: a new payee, and no earlier name stays marked.
               gui::TypeText(payee, "x");
               EXPECT_EQ("", highlighted());
               gui::PostKey(payee, VK_BACK);
               gui::PostKey(payee, VK_BACK);
               gui::PostKey(payee, VK_BACK);
               gui::TypeText(payee, "eb");
               EXPECT_EQ("eBay;", highlighted());
               gui::PostKey(payee, VK_BACK);
               gui::PostKey(payee, VK_BACK);
               gui::TypeText(payee, "z");
               EXPECT_EQ("", highlighted());
               ClickButton("Cancel");
             });
}

// A payee name wider than the picker ends in "..." short of the picker's right edge instead of
// running into it and being cut off in a letter: the last pixels of every row stay blank.
TEST_F(LedgerWindowsTest, ALongPayeeNameEndsShortOfThePickersEdge) {
  CLedgerineDatabaseInterface* db = frame.GetDatabase();
  int64_t payee = -1, id = -1;
  ASSERT_TRUE(db->AddPayee("Automatic Withdrawal, Electric Bill Web Payment Reference 0042", &payee));
  ASSERT_TRUE(db->AddTransaction(checking, GetCurrentFileTime(), 0, "EFT", 0, payee, -1, 34.51, 0, "", &id));
  frame.GetLists().LoadAll();
  ASSERT_TRUE(List().RebuildGrid());
  gui::Picture picker;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Transaction");
                    ASSERT_NE(nullptr, dialog);
                    auto* owner = dynamic_cast<CAddTransactionDialog*>(CWnd::FromHandlePermanent(dialog));
                    ASSERT_NE(nullptr, owner);
                    gui::PumpPending();
                    picker = gui::Capture(owner->GetPicker()->m_hWnd, true);
                    ClickButton("Cancel");
                  });
  ASSERT_FALSE(picker.Empty());
  const COLORREF background = picker.ColorAt(1, 1);
  int inkAtEdge = 0, ink = 0;
  for (int y = 0; y < picker.height; ++y) {
    for (int x = 0; x < picker.width; ++x) {
      if (picker.ColorAt(x, y) == background) continue;
      ++ink;
      if (x >= picker.width - 3) ++inkAtEdge;
    }
  }
  EXPECT_GT(ink, 500);  // the four names were drawn, the long one too
  EXPECT_EQ(0, inkAtEdge);
}

// The text of the tip this thread shows, its lines joined; empty when none shows.
std::string ShownTip() {
  std::string text;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    auto* tip = dynamic_cast<CTooltipWindow*>(CWnd::FromHandlePermanent(top));
    if (tip == nullptr || !::IsWindowVisible(top)) return TRUE;
    for (const CKeelString& line : tip->GetLines()) *reinterpret_cast<std::string*>(data) += Text(line);
    return FALSE;
  }, (LPARAM)&text);
  return text;
}

// A payee wider than the picker is cut at its edge; resting the mouse on it shows the whole name
// in a tip, and a name that fits has none.
TEST_F(LedgerWindowsTest, APayeeCutAtThePickersEdgeReadsWholeInItsTip) {
  const std::string longName = "AUTOMATIC WITHDRAWAL, ELECTRIC BILL PAYMENT";
  const std::wstring wideName(longName.begin(), longName.end());
  int64_t payee = -1, id = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddPayee(longName.c_str(), &payee));
  ASSERT_TRUE(frame.GetDatabase()->AddTransaction(checking, GetCurrentFileTime() - 2 * kDay, 0, "EFT", 0, payee,
                                                  -1, 61.2, 0, "", &id));
  frame.GetLists().LoadAll();
  ASSERT_TRUE(panel.RefreshData());
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Add Transaction");
               ASSERT_NE(nullptr, dialog);
               auto* owner = dynamic_cast<CAddTransactionDialog*>(CWnd::FromHandlePermanent(dialog));
               ASSERT_NE(nullptr, owner);
               HWND picker = ::GetDlgItem(dialog, IDC_PAYEE_PICKER);
               const CPayeePickerModel& model = owner->GetPicker()->GetModel();
               // Where a name's row is on the screen, in the picker's client points.
               auto rowMiddle = [&](const char* name) {
                 for (size_t i = 0; i < model.GetCount(); ++i) {
                   if (Text(model.GetEntry(i).name) == name)
                     return 2 + (int)((int64_t)i - model.GetTopRow()) * kPayeeRowHeight + kPayeeRowHeight / 2;
                 }
                 return -1;
               };
               const int longRow = rowMiddle(longName.c_str());
               const int shortRow = rowMiddle("eBay");
               ASSERT_GT(longRow, 0);
               ASSERT_GT(shortRow, 0);
               // The name, measured in the picker's font, does not fit: it is cut there.
               RECT client;
               ::GetClientRect(picker, &client);
               HDC dc = ::GetDC(picker);
               HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageW(picker, WM_GETFONT, 0, 0));
               SIZE measured = {};
               ::GetTextExtentPoint32W(dc, wideName.c_str(), (int)wideName.size(), &measured);
               ::SelectObject(dc, old);
               ::ReleaseDC(picker, dc);
               EXPECT_GT(measured.cx, client.right);
               gui::MoveMouse(picker, 20, longRow);
               EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip() == longName; })) << "shown: " << ShownTip();
               gui::MoveMouse(picker, 10, shortRow);
               EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip().empty(); }));
               // Back on the cut name, then out of the list: the tip goes with the mouse.
               gui::MoveMouse(picker, 20, longRow);
               EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip() == longName; }));
               gui::MoveMouse(dialog, 10, 10);
               EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip().empty(); }));
               // The mouse goes through the tip: a click on the cut name picks the whole name.
               gui::MoveMouse(picker, 20, longRow);
               EXPECT_TRUE(gui::PumpUntil([&] { return ShownTip() == longName; }));
               gui::Click(picker, 20, longRow);
               HWND payeeField = ::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE);
               EXPECT_TRUE(gui::PumpUntil([&] { return Text(ReadWindowText(payeeField)) == longName; }))
                   << Text(ReadWindowText(payeeField));
               ClickButton("Cancel");
             });
}

// The transaction and transfer dialogs' date fields drop the calendar on a click of their
// button, and the day clicked there is the date that is stored and listed.
TEST_F(LedgerWindowsTest, TheDateFieldsOfTransactionAndTransferDropTheCalendarAndKeepThePickedDay) {
  datefield::SPicked added;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Transaction");
                    ASSERT_NE(nullptr, dialog);
                    added = datefield::PickDay(dialog, 0, 10);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "corner shop");
                    ChooseDeposit(dialog);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "12");
                    PressOk(dialog);
                  });
  EXPECT_TRUE(added.buttonShown);
  EXPECT_TRUE(added.calendarShown);
  EXPECT_EQ(datefield::DayOfMonth(added.before, 10), datefield::LocalDay(added.date));
  EXPECT_EQ(Text(FormatDate(added.date, false, false)), added.shown);
  int row = FindRow("Corner Shop");
  ASSERT_GE(row, 0);
  EXPECT_EQ(added.shown, Cell(row, 1));

  datefield::SPicked moved;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_TRANSFER_FUNDS, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Transfer Funds");
                    ASSERT_NE(nullptr, dialog);
                    moved = datefield::PickDay(dialog, 0, 12);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSFER_AMOUNT), "5");
                    PressOk(dialog);
                  });
  EXPECT_TRUE(moved.buttonShown);
  EXPECT_TRUE(moved.calendarShown);
  EXPECT_EQ(datefield::DayOfMonth(moved.before, 12), datefield::LocalDay(moved.date));
  row = FindRow("Transfer To Savings");
  ASSERT_GE(row, 0);
  EXPECT_EQ(moved.shown, Cell(row, 1));
}

// Without the mouse: Tab reaches the transaction's date field (it shows its focus mark), Alt+Down
// drops the calendar below the field and Esc closes it, a typed date replaces the date and Enter
// takes it and presses OK; the ledger lists the typed day.
TEST_F(LedgerWindowsTest, TheTransactionDateIsTypedAndItsCalendarOpensFromTheKeyboard) {
  const DWORD thread = ::GetCurrentThreadId();
  bool reached = false, calendarShown = false, calendarClosed = false;
  RECT fieldRect = {}, calendarRect = {};
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Add Transaction");
        if (dialog == nullptr) return;
        HWND field = ::GetDlgItem(dialog, IDC_DATE_FIELD);
        modal::ClickControl(dialog, IDC_TRANSACTION_PAYEE);
        modal::Type("keyed shop");
        ChooseDeposit(dialog);
        modal::ClickControl(dialog, IDC_TRANSACTION_AMOUNT);
        modal::Type("7");
        for (int i = 0; i < 20 && datefield::FocusOf(thread) != field; ++i) modal::PressKey(VK_TAB);
        reached = datefield::FocusOf(thread) == field;
        if (!reached) {
          modal::ClickButton(dialog, "Cancel");
          return;
        }
        ::GetWindowRect(field, &fieldRect);
        datefield::PressWithAlt(VK_DOWN);
        HWND calendar = modal::WaitForDialog(thread, nullptr, dialog, 3000);
        calendarShown = calendar != nullptr && ::GetDlgItem(calendar, IDC_CALENDAR_MONTH) != nullptr;
        if (calendar != nullptr) {
          ::GetWindowRect(calendar, &calendarRect);
          modal::PressKey(VK_ESCAPE);
          calendarClosed = modal::WaitGone(calendar, 3000);
        }
        modal::Type("12052026");
        modal::PressKey(VK_RETURN);
        if (!modal::WaitGone(dialog, 3000)) modal::ClickButton(dialog, "Cancel");
      },
      [&] {
        List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0);
        return 0;
      });
  ASSERT_TRUE(reached);
  EXPECT_TRUE(calendarShown);
  EXPECT_TRUE(calendarClosed);
  EXPECT_EQ(fieldRect.right, calendarRect.right);  // under the field, not at the pointer
  EXPECT_EQ(fieldRect.bottom, calendarRect.top);
  const int row = FindRow("Keyed Shop");
  ASSERT_GE(row, 0);
  EXPECT_EQ("12/05/2026", Cell(row, 1));
}

TEST_F(LedgerWindowsTest, EditKeepsAnUntouchedPayeeSpellingAndRebuilds) {
  const int row = FindRow("eBay");
  ASSERT_GE(row, 0);
  SelectOnly(row);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
             [&] {
               HWND dialog = WaitForDialog("Edit Transaction");
               ASSERT_NE(nullptr, dialog);
               char payee[64] = "";
               ::GetDlgItemTextA(dialog, IDC_TRANSACTION_PAYEE, payee, sizeof payee);
               EXPECT_STREQ("eBay", payee);
               // The transaction has no category: none is shown, and OK keeps it so.
               EXPECT_EQ(CB_ERR, ::SendDlgItemMessageA(dialog, IDC_TRANSACTION_CATEGORY, CB_GETCURSEL, 0, 0));
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "20");
               PressOk(dialog);
             });
  CTransactionEntry stored;
  ASSERT_TRUE(frame.GetDatabase()->LoadTransaction(ebayId, &stored));
  EXPECT_DOUBLE_EQ(20.0, stored.Amount);
  EXPECT_EQ("eBay", Text(frame.GetPayeeName(stored.PayeeID)));
  EXPECT_EQ("cable", Text(stored.Memo));
  EXPECT_EQ(-1, stored.CategoryID);
  EXPECT_EQ("eBay", Cell(FindRow("eBay"), 3));
  EXPECT_EQ("$895.83", Cell(FindRow("eBay"), 8));
  EXPECT_TRUE(List().GetRowAt(FindRow("eBay"))->m_bSelected);
  ExpectSameAsReloaded(false);

  // Edited while filtered: the filter stays, and the hidden rows' balances follow, as Show
  // All shows.
  STextFilter market;
  market.text = "market";
  ASSERT_TRUE(List().ApplyTextFilter(market));
  SelectOnly(0);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Transaction");
                    ASSERT_NE(nullptr, dialog);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "4.17");
                    PressOk(dialog);
                  });
  EXPECT_TRUE(List().IsFiltered());
  EXPECT_EQ(2, List().GetDisplayRowCount());
  List().SendMessage(WM_COMMAND, ID_SHOW_ALL, 0);
  EXPECT_EQ("$975.83", Cell(FindRow("eBay"), 8));
  ExpectSameAsReloaded();
}

// The target-balance form of the edit dialog counts from the balance after the transaction
// before the edited one in transaction order: neither the row above it on the screen (here the
// list is sorted by payee and filtered down to the one row) nor the lack of one.
TEST_F(LedgerWindowsTest, TargetBalanceOfAnEditCountsFromTheTransactionBeforeInTransactionOrder) {
  List().OnHeaderClick(3);
  STextFilter cable;
  cable.text = "cable";
  ASSERT_TRUE(List().ApplyTextFilter(cable));
  ASSERT_EQ(1, List().GetDisplayRowCount());
  ASSERT_EQ("eBay", Cell(0, 3));
  SelectOnly(0);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Transaction");
                    ASSERT_NE(nullptr, dialog);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "b850");
                    PressOk(dialog);  // the field shows the amount the form gives
                    if (::IsWindowVisible(dialog)) PressOk(dialog);
                  });
  // After the salary and the market's check the balance stood at 915.83: down to 850.00 is a
  // payment of 65.83.
  CTransactionEntry stored;
  ASSERT_TRUE(frame.GetDatabase()->LoadTransaction(ebayId, &stored));
  EXPECT_DOUBLE_EQ(65.83, stored.Amount);
  EXPECT_EQ(0, stored.TransactionType);
  List().SendMessage(WM_COMMAND, ID_SHOW_ALL, 0);
  EXPECT_EQ("$850.00", Cell(FindRow("eBay"), 8));
}

// The frame loads its account map afresh (new objects, the same identifiers) while the ledger is
// open: the ledger and its dialogs find the account again by its identifier.
TEST_F(LedgerWindowsTest, AReloadOfTheAccountsWhileTheLedgerIsOpenIsFollowedByIdentifier) {
  CAccountEntry* before = frame.GetAccount(checking);
  ASSERT_NE(nullptr, before);
  ASSERT_TRUE(frame.GetDatabase()->UpdateAccount(checking, "Everyday", "", 0, before->CurrentBalance, 500, true));
  ASSERT_TRUE(frame.GetLists().ReloadAccounts());
  ASSERT_EQ("Everyday", Text(frame.GetAccount(checking)->Name));
  EXPECT_EQ("AccountLedgerSplitter_CH_Everyday", Text(panel.GetSplitterKey()));

  // The dialog reads the next check number from the account as it stands now.
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ADD_TRANSACTION, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Transaction");
                    ASSERT_NE(nullptr, dialog);
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_PAYEE), "corner shop");
                    gui::TypeText(::GetDlgItem(dialog, IDC_TRANSACTION_AMOUNT), "20");
                    PressOk(dialog);
                  });
  const int row = FindRow("Corner Shop");
  ASSERT_GE(row, 0);
  EXPECT_EQ("501", Cell(row, 2));
  // The figures the ledger stores land in the new object: the balance, and the check number of
  // the last transaction with one in transaction order (the future one's).
  CAccountEntry* now = frame.GetAccount(checking);
  EXPECT_DOUBLE_EQ(780.0, now->CurrentBalance);
  EXPECT_EQ(102, now->LatestCheckNumber);
  ASSERT_TRUE(panel.RefreshData());
  EXPECT_EQ("Everyday", Text(List().GetPublishTitle()));
  EXPECT_EQ(5, List().GetDisplayRowCount());
}

// The find text stops at 30,000 characters however it comes into the field, and the message
// that no row holds it quotes only its start.
TEST_F(LedgerWindowsTest, AFindTextStopsAtItsBoundAndTheMessageQuotesItsStart) {
  const std::string pasted(40000, 'q');
  int length = 0;
  std::string message;
  const DWORD thread = ::GetCurrentThreadId();
  const modal::MessageBoxReader reader;
  // The message box opens after the dialog has closed: a driver thread answers both.
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Show Entries Containing Text");
        if (dialog == nullptr) return;
        HWND field = ::GetDlgItem(dialog, IDC_FILTER_TEXT);
        ::SendMessageA(field, WM_SETTEXT, 0, (LPARAM) "");
        if (::OpenClipboard(nullptr)) {
          ::EmptyClipboard();
          HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
          memcpy(::GlobalLock(memory), pasted.c_str(), pasted.size() + 1);
          ::GlobalUnlock(memory);
          ::SetClipboardData(CF_TEXT, memory);
          ::CloseClipboard();
        }
        ::SendMessageA(field, WM_PASTE, 0, 0);
        length = (int)::SendMessageA(field, WM_GETTEXTLENGTH, 0, 0);
        modal::ClickControl(dialog, IDOK);
        if (!modal::WaitGone(dialog)) return;
        HWND box = modal::WaitForDialog(thread, nullptr, dialog);
        if (box == nullptr) return;
        message = reader.Read(box);
        modal::ClickButton(box, "OK");
      },
      [&] { return List().SendMessage(WM_COMMAND, ID_SHOW_CONTAINING_TEXT, 0); });
  EXPECT_EQ(kMaxFilterTextLength, length);
  EXPECT_EQ(0, message.find("All transactions shown in the display do not contain the text 'qqq"));
  EXPECT_NE(std::string::npos, message.find("q...'. Hiding them would result in a blank display."));
  EXPECT_LT(message.size(), 400u);
  EXPECT_EQ(4, List().GetDisplayRowCount());
}

TEST_F(LedgerWindowsTest, TransferWritesBothHalvesAndRaisesTheTarget) {
  // A mark on a loaded transaction that only the loaded copy carries (the list does not show
  // it): a new load of the account would lose it.
  CTransactionEntry* first = List().GetLedger().GetTransactions().front();
  first->FitID = 424242;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_TRANSFER_FUNDS, 0); },
             [&] {
               HWND dialog = WaitForDialog("Transfer Funds");
               ASSERT_NE(nullptr, dialog);
               // The category named Transfer is preselected on a fresh configuration.
               char category[64] = "";
               ::GetDlgItemTextA(dialog, IDC_TRANSFER_CATEGORY, category, sizeof category);
               EXPECT_STREQ("Transfer", category);
               gui::TypeText(::GetDlgItem(dialog, IDC_TRANSFER_AMOUNT), "250");
               PressOk(dialog);
             });
  EXPECT_EQ(5, CountAccountRows(checking));
  EXPECT_EQ(1, CountAccountRows(savings));
  const int row = FindRow("Transfer To Savings");
  ASSERT_GE(row, 0);
  EXPECT_EQ("EFT", Cell(row, 2));
  EXPECT_EQ("$250.00", Cell(row, 6));
  EXPECT_DOUBLE_EQ(250.0, frame.GetAccount(savings)->CurrentBalance);
  // The withdrawal joined the loaded rows: nothing was loaded again.
  EXPECT_EQ(first, List().GetLedger().GetTransactions().front());
  EXPECT_EQ(424242, first->FitID);
  EXPECT_EQ(List().GetDisplayRowCount() - 1, List().m_nCaretIndex);
  ExpectSameAsReloaded();
  // The remembered category is the one preselected by its name.
  CCategoryEntry* remembered = frame.GetCategory(std::stoll(Option("LastPosition", "LastTransferFundsCategory")));
  ASSERT_NE(nullptr, remembered);
  EXPECT_EQ(0, remembered->Name.CompareNoCase("Transfer"));
  panel.SetAccountId(savings);
  ASSERT_TRUE(panel.RefreshData());
  ASSERT_EQ(1, List().GetDisplayRowCount());
  EXPECT_EQ("Transfer From Checking", Text(List().GetRowAt(0)->GetColumnText(2)));

  // The deposit's amount edited: the halves are not linked, and the user is told that the
  // withdrawal in Checking stays as it was.
  SelectOnly(0);
  std::string told;
  modal::MessageBoxReader reader;
  const DWORD thread = ::GetCurrentThreadId();
  modal::WhileDriving(
      [&] {
        HWND dialog = modal::WaitForDialog(thread, "Edit Transaction");
        if (dialog == nullptr) return;
        modal::ClickControl(dialog, IDC_TRANSACTION_AMOUNT);
        modal::Type("300");
        modal::ClickControl(dialog, IDOK);
        modal::WaitGone(dialog);
        HWND box = modal::WaitForDialog(thread, nullptr);
        if (box == nullptr) return;
        told = reader.Read(box);
        modal::ClickButton(box, "OK");
        modal::WaitGone(box);
      },
      [&] {
        List().SendMessage(WM_COMMAND, ID_EDIT_TRANSACTION, 0);
        return true;
      });
  EXPECT_EQ("This transaction is one half of a transfer with the account 'Checking'. The other half, in "
            "'Checking', was not changed: change it there too so that both accounts agree.",
            told);
  EXPECT_DOUBLE_EQ(300.0, frame.GetAccount(savings)->CurrentBalance);
}

TEST_F(LedgerWindowsTest, AssignCategoryAndPayeeRewriteTheSelectedRows) {
  SelectOnly(FindRow("Acme Payroll"));
  List().SelectRowAtIndex(FindRow("eBay"));
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ASSIGN_CATEGORY, 0); },
             [&] {
               HWND dialog = WaitForDialog("Assign Category to Transactions");
               ASSERT_NE(nullptr, dialog);
               ::SendDlgItemMessageA(dialog, IDC_ASSIGN_CATEGORY_LIST, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Groceries");
               PressOk(dialog);
             });
  EXPECT_EQ("Groceries", Cell(FindRow("Acme Payroll"), 4));
  EXPECT_EQ("Groceries", Cell(FindRow("eBay"), 4));
  EXPECT_EQ(2, List().GetSelectedCount());
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_ASSIGN_PAYEE, 0); },
             [&] {
               HWND dialog = WaitForDialog("Assign Payee to Transactions");
               ASSERT_NE(nullptr, dialog);
               gui::TypeText(::GetDlgItem(dialog, IDC_ASSIGN_PAYEE_NAME), "joe's stand");
               PressOk(dialog);
             });
  CTransactionEntry stored;
  ASSERT_TRUE(frame.GetDatabase()->LoadTransaction(ebayId, &stored));
  EXPECT_EQ("Joe's Stand", Text(frame.GetPayeeName(stored.PayeeID)));
  EXPECT_EQ(groceries, stored.CategoryID);
  int shown = 0;
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) shown += Cell(i, 3) == "Joe's Stand" ? 1 : 0;
  EXPECT_EQ(2, shown);
}

TEST_F(LedgerWindowsTest, ShowTotalOpensTheTotalsOfBothGroups) {
  auto field = [](HWND dialog, int id) {
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return std::string(text);
  };
  // Every row: three payments (84.17, 15.83, 100.00) and the salary deposit.
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) List().SelectRowAtIndex(i);
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SHOW_TOTAL, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Selected Transaction Information");
                    ASSERT_NE(nullptr, dialog);
                    EXPECT_EQ("Payment", field(dialog, IDC_TOTALS_FIRST_CAPTION));
                    EXPECT_EQ("Deposit", field(dialog, IDC_TOTALS_SECOND_CAPTION));
                    const std::pair<int, const char*> shown[] = {
                        {IDC_TOTALS_FIRST_COUNT, "3"},          {IDC_TOTALS_FIRST_TOTAL, "$200.00"},
                        {IDC_TOTALS_FIRST_AVERAGE, "$66.67"},   {IDC_TOTALS_FIRST_HIGH, "$100.00"},
                        {IDC_TOTALS_FIRST_LOW, "$15.83"},       {IDC_TOTALS_SECOND_COUNT, "1"},
                        {IDC_TOTALS_SECOND_TOTAL, "$1,000.00"}, {IDC_TOTALS_SECOND_LOW, "$1,000.00"},
                        {IDC_TOTALS_DIFFERENCE, "$800.00"}};
                    for (const auto& s : shown) EXPECT_EQ(s.second, field(dialog, s.first)) << s.first;
                    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_TOTALS_DIFFERENCE_LABEL)));
                    PressOk(dialog);
                  });
  // Payments only: the deposit column is empty and no difference shows.
  SelectOnly(FindRow("eBay"));
  bool hidden = false;
  std::string depositCount, depositTotal;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_SHOW_TOTAL, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Selected Transaction Information");
                    ASSERT_NE(nullptr, dialog);
                    depositCount = field(dialog, IDC_TOTALS_SECOND_COUNT);
                    depositTotal = field(dialog, IDC_TOTALS_SECOND_TOTAL);
                    hidden = !::IsWindowVisible(::GetDlgItem(dialog, IDC_TOTALS_DIFFERENCE)) &&
                             !::IsWindowVisible(::GetDlgItem(dialog, IDC_TOTALS_DIFFERENCE_LABEL));
                    gui::PostKey(dialog, VK_ESCAPE);
                  });
  EXPECT_EQ("0", depositCount);
  EXPECT_EQ("", depositTotal);
  EXPECT_TRUE(hidden);
}

TEST_F(LedgerWindowsTest, FindStepsThroughTheLedgerAndQuickReportTakesTheSelectedRow) {
  // Ctrl+F in the list opens the find dialog on it; Next lands on the first row holding the
  // text, and nothing stays highlighted afterwards.
  SelectOnly(0);
  std::string found;
  gui::WhileModal(
      [&] {
        gui::PostKey(List().m_hWnd, 'F', VK_CONTROL);
        gui::SettleInput();
      },
      [&] {
        HWND find = WaitForDialog("Find Text");
        ASSERT_NE(nullptr, find);
        ::SetDlgItemTextA(find, IDC_FIND_TEXT, "market");
        ClickButton("Next");
        gui::PumpUntil([&] { return List().m_bFindMatchActive; });
        if (List().m_bFindMatchActive) found = Cell(List().m_nFindMatchRow, List().m_nFindMatchColumn);
        ::PostMessageA(find, WM_CLOSE, 0, 0);
      });
  EXPECT_EQ("Green Market", found);
  EXPECT_FALSE(List().m_bFindMatchActive);

  // Quick Report opens on the selected row's payee and category.
  SelectOnly(FindRow("Green Market"));
  std::vector<std::string> payees;
  std::string title;
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_QUICK_REPORT, 0); },
                  [&](HWND window) {
                    auto* report = static_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
                    ASSERT_NE(nullptr, report);
                    char text[64] = "";
                    ::GetWindowTextA(window, text, sizeof text);
                    title = text;
                    CTransactionReportDisplayControl* rows = report->GetList();
                    for (int i = 0; i < rows->GetDisplayRowCount(); ++i) {
                      if (rows->GetRowAt(i) != rows->GetTotalRow()) payees.push_back(Text(rows->GetRowAt(i)->GetColumnText(3)));
                    }
                    ::PostMessageA(window, WM_CLOSE, 0, 0);
                  });
  EXPECT_EQ("Transaction Report", title);
  // Only the payee's rows (those in the report's date range).
  ASSERT_FALSE(payees.empty());
  for (const std::string& payee : payees) EXPECT_EQ("Green Market", payee);
}

TEST_F(LedgerWindowsTest, DeleteAsksThenRemovesTheSelectedRows) {
  SelectOnly(FindRow("eBay"));
  gui::WhileModal([&] { List().SendMessage(WM_COMMAND, ID_DELETE_TRANSACTION, 0); },
             [&] {
               // No is the default button: the user clicks Yes.
               ClickButton("Yes");
             });
  EXPECT_EQ(3, CountAccountRows(checking));
  EXPECT_EQ(3, List().GetDisplayRowCount());
  EXPECT_EQ(-1, FindRow("eBay"));
  ExpectSameAsReloaded();
}

}  // namespace
