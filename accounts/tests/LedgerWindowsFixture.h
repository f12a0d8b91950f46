// The account ledger's windows under Wine on a seeded database, shared by the ledger's window
// tests: a ledger panel over a checking account of four transactions (one after today), two more
// accounts, and the helpers that find and answer the dialogs and message boxes it opens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountLedgerPanel.h"
#include "foundation/DateTime.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/tests/TempFolder.h"
#include "model/AccountEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/TransactionEntry.h"
#include "platform/harness/GuiHarness.h"
#include "resources/ledger_resource.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialog.h"

namespace ledger_windows {

constexpr int64_t kDay = 864000000000LL;

inline std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// A visible top-level window of this thread with the title; null when none shows within the
// bound.
inline HWND FindThreadWindow(const char* title) {
  struct Search {
    const char* title;
    HWND found;
  } search = {title, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char text[128] = "";
    ::GetWindowTextA(top, text, sizeof text);
    if (::IsWindowVisible(top) && std::string(text) == s->title) s->found = top;
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

inline HWND WaitForDialog(const char* title, int bound = 5000) {
  HWND found = nullptr;
  gui::PumpUntil([&] { return (found = FindThreadWindow(title)) != nullptr; }, bound);
  return found;
}

inline void PressOk(HWND dialog) {
  HWND ok = ::GetDlgItem(dialog, IDOK);
  RECT r;
  ::GetClientRect(ok, &r);
  gui::Click(ok, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// The transaction dialog's type set to a deposit (no check number needed), as the dialog hears
// of a choice in its list. A plain function: drivers on another thread call it too.
inline void ChooseDeposit(HWND dialog) {
  ::SendDlgItemMessageA(dialog, IDC_TRANSACTION_TYPE, CB_SETCURSEL, 1, 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TRANSACTION_TYPE, CBN_SELCHANGE), 0);
}

// A visible button of this thread's top-level windows whose text, without "&", is the text.
inline HWND FindButton(const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search = {text, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    if (!::IsWindowVisible(top)) return TRUE;
    ::EnumChildWindows(top, [](HWND child, LPARAM data) -> BOOL {
      Search* s = reinterpret_cast<Search*>(data);
      char title[64] = "";
      ::GetWindowTextA(child, title, sizeof title);
      std::string plain;
      for (const char* c = title; *c; ++c) if (*c != '&') plain += *c;
      if (plain == s->text && ::IsWindowVisible(child)) s->found = child;
      return s->found == nullptr;
    }, data);
    return reinterpret_cast<Search*>(data)->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

inline void ClickButton(const char* text) {
  HWND button = nullptr;
  gui::PumpUntil([&] { return (button = FindButton(text)) != nullptr; });
  ASSERT_NE(nullptr, button);
  RECT r;
  ::GetClientRect(button, &r);
  gui::Click(button, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

inline CMessageBoxDialog* FindMessageBox() {
  CMessageBoxDialog* box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    auto* found = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(top));
    if (found != nullptr && ::IsWindowVisible(top)) *reinterpret_cast<CMessageBoxDialog**>(data) = found;
    return TRUE;
  }, (LPARAM)&box);
  return box;
}

// The text of the program's message box once it shows; the box is then closed with its OK button.
inline std::string ReadMessageBoxAndPressOk() {
  CMessageBoxDialog* box = nullptr;
  gui::PumpUntil([&] { return (box = FindMessageBox()) != nullptr; });
  if (box == nullptr) return "(no message box)";
  const std::string text = Text(box->GetMessageText());
  ClickButton("OK");
  return text;
}

class LedgerWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    ASSERT_TRUE(db->AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(db->AddAccount("Savings", "", 1, &savings));
    ASSERT_TRUE(db->AddAccount("Card", "", 3, &card));
    ASSERT_TRUE(db->AddCategory("Groceries", true, true, false, true, true, true, true, &groceries));
    ASSERT_TRUE(db->AddCategory("Transfer", true, true, false, true, true, true, true, &transferCategory));
    int64_t market = -1, ebay = -1, payroll = -1, id = -1;
    ASSERT_TRUE(db->AddPayee("Green Market", &market));
    ASSERT_TRUE(db->AddPayee("eBay", &ebay));
    ASSERT_TRUE(db->AddPayee("Acme Payroll", &payroll));
    const int64_t now = GetCurrentFileTime();
    ASSERT_TRUE(db->AddTransaction(checking, now - 20 * kDay, 0, "EFT", 1, payroll, -1, 1000.0, 0, "salary", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 10 * kDay, 101, "", 0, market, groceries, 84.17, 0, "", &id));
    ASSERT_TRUE(db->AddTransaction(checking, now - 5 * kDay, 0, "EFT", 0, ebay, -1, 15.83, 0, "cable", &ebayId));
    ASSERT_TRUE(db->AddTransaction(checking, now + 5 * kDay, 102, "", 0, market, groceries, 100.0, 0, "", &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "ledger host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1010, 610), nullptr, 0));
    panel.SetMainFrame(&frame);
    panel.SetAccountId(checking);
    ASSERT_TRUE(panel.CreatePanel(&host, 500));
    panel.MoveWindow(0, 0, 980, 560, TRUE);
    ASSERT_TRUE(panel.RefreshData());
    gui::PumpPending();
  }
  void TearDown() override {
    if (panel.IsWindowValid()) panel.DestroyWindow();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }

  CAccountDisplayControl& List() { return *panel.GetList(); }
  std::string Cell(int row, int column) { return Text(List().GetRowAt(row)->GetColumnText(column)); }
  int FindRow(const char* payee) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Cell(i, 3) == payee) return i;
    }
    return -1;
  }
  // Every shown row's cells in display order.
  std::vector<std::vector<std::string>> Shown() {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      std::vector<std::string> cells;
      for (int c = 0; c < List().GetColumnCount(); ++c) cells.push_back(Cell(i, c));
      rows.push_back(cells);
    }
    return rows;
  }
  // A change made in place shows what a new load of the account shows.
  // The caret is compared when the change leaves it where a rebuild puts it (on the last row).
  void ExpectSameAsReloaded(bool caretToo = true) {
    const auto inPlace = Shown();
    const int caret = List().m_nCaretIndex;
    const double balance = frame.GetAccount(checking)->CurrentBalance;
    ASSERT_TRUE(List().RebuildGrid());
    EXPECT_EQ(Shown(), inPlace);
    if (caretToo) {
      EXPECT_EQ(List().m_nCaretIndex, caret);
    }
    EXPECT_DOUBLE_EQ(frame.GetAccount(checking)->CurrentBalance, balance);
  }
  void SelectOnly(int row) {
    List().DeselectAll();
    List().SelectRowAtIndex(row);
    List().m_nCaretIndex = row;
  }
  int CountAccountRows(int64_t account) {
    CKeelOptimizedMap loaded;
    frame.GetDatabase()->LoadAccountTransactions(account, &loaded, false);
    const int count = loaded.GetCount();
    for (void* v = loaded.GetFirst(); v != nullptr; v = loaded.GetNext()) delete static_cast<CTransactionEntry*>(v);
    loaded.EndIteration();
    return count;
  }
  std::string Option(const char* section, const char* key) {
    CKeelString value;
    frame.GetOptionString(section, key, &value);
    return Text(value);
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  CAccountLedgerPanel panel;
  int64_t checking = -1, savings = -1, card = -1, groceries = -1, transferCategory = -1, ebayId = -1;
};


}  // namespace ledger_windows
