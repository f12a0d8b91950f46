// The quick report of an account under Wine: opened over a loaded ledger list with a payee and a
// category preset, it lists the matching transactions with their total row and without the
// balance; the payee list changed with the keyboard, a range, a header click and the close box.
#include <gtest/gtest.h>

#include <string>

#include "accounts/TransactionReportDialog.h"
#include "accounts/tests/UnixTools.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
#include "resources/resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"

namespace {

const int64_t kDay = 864000000000LL;

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

class TransactionReportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(db->AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
    ASSERT_TRUE(db->AddCategory("Salary", true, true, false, true, true, true, true, &salary));
    int64_t market = -1, shouting = -1, payroll = -1, id = -1;
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    ASSERT_TRUE(db->AddPayee("GREEN MARKET", &shouting));
    ASSERT_TRUE(db->AddPayee("Acme Payroll", &payroll));
    now = GetCurrentFileTime();
    ASSERT_TRUE(db->AddTransaction(checking, now - 40 * kDay, 0, "EFT", 1, payroll, salary, 1000.0, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 30 * kDay, 101, "", 0, market, groceries, 84.17, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 20 * kDay, 0, "EFT", 0, shouting, groceries, 15.83, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 10 * kDay, 0, "EFT", 0, market, -1, 5.00, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 5 * kDay, 0, "EFT", 1, market, groceries, 2.50, 0, "refund", &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "report host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 910, 610), nullptr, 0));
    ledger.SetMainFrame(&frame);
    ledger.SetAccountId(checking);
    ASSERT_TRUE(ledger.Create(&host));
    ledger.MoveWindow(0, 0, 880, 560, TRUE);
    ASSERT_TRUE(ledger.RebuildGrid());
    gui::PumpPending();
  }
  void TearDown() override {
    if (ledger.IsWindowValid()) ledger.DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }

  static std::string Cell(CTransactionReportDisplayControl* list, int row, int column) {
    return Text(list->GetRowAt(row)->GetColumnText(column));
  }
  // Payee, payment and deposit of every row, the total row last.
  static std::vector<std::string> Rows(CTransactionReportDisplayControl* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetDisplayRowCount(); ++i) {
      rows.push_back(Cell(list, i, 2) + "|" + Cell(list, i, 3) + "|" + Cell(list, i, 6) + "|" + Cell(list, i, 7));
    }
    return rows;
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  CAccountDisplayControl ledger;
  int64_t checking = -1, groceries = -1, salary = -1, now = 0;
};

TEST_F(TransactionReportDialogTest, PresetsNarrowTheListAndTheTotalRowStaysLastWithoutBalance) {
  std::vector<std::string> shown, afterPayee, afterRange, afterSort;
  int rangeWidth = 0, rangeTextWidth = 1;
  int columns = 0;
  std::string title;
  gui::WhileModal(
      [&] {
        CTransactionReportDialog dialog(&ledger);
        // The payee's other spelling and its preset category.
        dialog.SetPayeeName("green market");
        dialog.SetCategoryId(groceries);
        dialog.DoModal();
      },
      [&](HWND window) {
        CTransactionReportDialog* dialog = static_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        char text[64] = "";
        ::GetWindowTextA(window, text, sizeof text);
        title = text;
        CTransactionReportDisplayControl* list = dialog->GetList();
        columns = list->GetColumnCount();
        shown = Rows(list);
        // The empty payee item, chosen with the keyboard in the payee list.
        HWND payees = dialog->GetPayeeList()->m_hWnd;
        ::SetFocus(payees);
        gui::PostKey(payees, VK_HOME);
        gui::SettleInput();
        gui::PumpUntil([&] { return dialog->GetFilter().payeeName.IsEmpty(); });
        afterPayee = Rows(list);
        dialog->GetDateRange()->OnDateRangeChanged(now - 25 * kDay, now - 6 * kDay, true);
        afterRange = Rows(list);
        RECT field;
        ::GetWindowRect(dialog->GetDateRange()->m_hWnd, &field);
        rangeWidth = field.right - field.left;
        rangeTextWidth = dialog->GetDateRange()->GetWidthForText();
        dialog->GetDateRange()->OnDateRangeChanged(0, 0, false);
        // The Payment column's header, clicked twice: descending by amount.
        RECT header = list->GetHeaderRect();
        int x = 0;
        for (int c = 0; c < 6; ++c) x += list->GetColumnWidth(c);
        x += list->GetColumnWidth(6) / 2;
        for (int click = 0; click < 2; ++click) {
          gui::Click(list->m_hWnd, x, (header.top + header.bottom) / 2);
          gui::SettleInput();
        }
        afterSort = Rows(list);
        ::PostMessage(window, WM_CLOSE, 0, 0);
      });
  EXPECT_EQ("Transaction Report", title);
  // Index, Date, Check/Type, Payee, Category, Memo, Payment, Deposit: no Balance.
  EXPECT_EQ(8, columns);
  EXPECT_EQ((std::vector<std::string>{"101|Green Market|$84.17|", "EFT|GREEN MARKET|$15.83|",
                                      "EFT|Green Market||$2.50", "Total||$100.00|$2.50"}),
            shown);
  EXPECT_EQ((std::vector<std::string>{"101|Green Market|$84.17|", "EFT|GREEN MARKET|$15.83|",
                                      "EFT|Green Market||$2.50", "Total||$100.00|$2.50"}),
            afterPayee)
      << "the category preset still holds";
  EXPECT_EQ((std::vector<std::string>{"EFT|GREEN MARKET|$15.83|", "Total||$15.83|$0.00"}), afterRange);
  EXPECT_GE(rangeWidth, rangeTextWidth);  // the range's dates stay clear of its drop button
  ASSERT_EQ(4u, afterSort.size());
  EXPECT_EQ("Total||$100.00|$2.50", afterSort.back());
  EXPECT_EQ("101|Green Market|$84.17|", afterSort.front());
  // The close box kept the position.
  CKeelString position;
  EXPECT_TRUE(frame.GetOptionString(CLedgerineConfiguration::kLastPositionSection, "TransactionReportDialog", &position));
  EXPECT_FALSE(position.IsEmpty());
}

// Opened for the first time (no place remembered) with the report's default widths, the dialog
// is wide enough that every column, the amounts and the total's with them, is in view.
TEST_F(TransactionReportDialogTest, AFirstOpeningShowsEveryColumnOfTheReport) {
  ASSERT_TRUE(frame.SetOptionString("ColumnWidths", "TransReportCheckingAccount", "57,113,96,311,244,259,96,89,187"));
  int right = 0, client = 0, columns = 0;
  gui::WhileModal(
      [&] {
        CTransactionReportDialog dialog(&ledger);
        dialog.DoModal();
      },
      [&](HWND window) {
        CTransactionReportDialog* dialog = static_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        CTransactionReportDisplayControl* list = dialog->GetList();
        columns = list->GetColumnCount();
        for (int c = 0; c < columns; ++c) right += list->GetColumnWidth(c);
        right -= list->GetStretchSurplus();
        RECT r;
        ::GetClientRect(list->m_hWnd, &r);
        client = r.right;
        ::PostMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
        ::PostMessage(window, WM_COMMAND, IDCANCEL, 0);
      });
  EXPECT_EQ(8, columns);
  EXPECT_GT(client, 600);
  EXPECT_LE(right, client);
}

TEST_F(TransactionReportDialogTest, EmptyPresetsListEveryTransactionAndNoMatchLeavesNoTotalRow) {
  size_t everything = 0, none = 1;
  gui::WhileModal(
      [&] {
        CTransactionReportDialog dialog(&ledger);
        dialog.DoModal();
      },
      [&](HWND window) {
        CTransactionReportDialog* dialog = static_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        everything = Rows(dialog->GetList()).size();
        EXPECT_EQ("Total||$105.00|$1,002.50", Rows(dialog->GetList()).back());
        dialog->GetDateRange()->OnDateRangeChanged(now + 5 * kDay, now + 6 * kDay, true);
        none = Rows(dialog->GetList()).size();
        dialog->EndDialog(IDCANCEL);
      });
  EXPECT_EQ(6u, everything);
  EXPECT_EQ(0u, none);
  // Closing other than by the close box keeps no position.
  CKeelString position;
  frame.GetOptionString(CLedgerineConfiguration::kLastPositionSection, "TransactionReportDialog", &position);
  EXPECT_TRUE(position.IsEmpty());
}

// Publish to PDF from the report's popup: the file chosen in the save dialog holds the account's
// title and the report's rows, and is handed to the shell.
TEST_F(TransactionReportDialogTest, ThePopupPublishesTheReportAsPdf) {
  const std::string path = folder + "report.pdf";
  std::string opened;
  AfxModalSeams().saveFileDialog = [&](OPENFILENAMEA* ofn) {
    lstrcpynA(ofn->lpstrFile, path.c_str(), (int)ofn->nMaxFile);
    return true;
  };
  AfxModalSeams().shellOpen = [&](const char* target, HWND) {
    opened = target;
    return true;
  };
  gui::WhileModal(
      [&] {
        CTransactionReportDialog dialog(&ledger);
        dialog.DoModal();
      },
      [&](HWND window) {
        CTransactionReportDialog* dialog = static_cast<CTransactionReportDialog*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(nullptr, dialog);
        // The popup offers Publish to PDF, enabled with rows; the command it posts publishes.
        CTransactionReportDisplayControl* list = dialog->GetList();
        HMENU menu = list->BuildContextMenu();
        char text[64] = "";
        ::GetMenuStringA(menu, ID_PUBLISH_PDF, text, sizeof text, MF_BYCOMMAND);
        EXPECT_EQ(std::string("Publish to PDF..."), text);
        EXPECT_EQ(0u, ::GetMenuState(menu, ID_PUBLISH_PDF, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(menu);
        list->PostMessage(WM_COMMAND, ID_PUBLISH_PDF, 0);
        gui::PumpUntil([&] { return !opened.empty(); }, 15000);
        dialog->EndDialog(IDCANCEL);
      });
  ResetModalSeams();
  ASSERT_EQ(path, opened);
  int status = -1;
  const std::string file = unixtools::UnixPath(path);
  const std::string check = unixtools::Run(scratch.Root(), "qpdf --check '" + file + "'", &status);
  EXPECT_EQ(0, status) << check;
  const std::string text = unixtools::Run(scratch.Root(), "pdftotext -q -layout '" + file + "' -", &status);
  ASSERT_EQ(0, status) << text;
  for (const char* expected : {"Checking", "Acme Payroll", "GREEN MARKET", "refund", "Total", "$1,002.50", "Page 1"}) {
    EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
  }
  EXPECT_EQ(std::string::npos, text.find("Balance")) << text;
}

}  // namespace
