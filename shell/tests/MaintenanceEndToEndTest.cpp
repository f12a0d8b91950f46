// Bank reconciliation and the maintenance panels in the real program, driven from a second
// process: the checking ledger's 1,000.00 bank balance against its 950.00 is reconciled and the
// 50.00 payment highlighted; in the task tree's setup group a category is added, renamed and
// deleted and a renaming rule added. The stored rows and settings are read after the program
// closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/RenamingRuleEntry.h"
#include "resources/maintenance_resource.h"
#include "resources/resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const POINT kFirstCheckingItem = {80, 43};
const int64_t kDay = 864000000000LL;
const int kListId = 8888;
// The setup group's header in the task tree, and its tasks once it is open.
const int kSetupHeaderY = 498;
const int kChartsHeaderY = 253;
const POINT kCategoriesItem = {75, 375};
const POINT kRulesItem = {75, 399};

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

void Pause(int milliseconds) { gui::PumpUntil([] { return false; }, milliseconds); }

void ClickButtonText(HWND window, const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search = {text, nullptr};
  ::EnumChildWindows(window, [](HWND child, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char title[64] = "";
    ::GetWindowTextA(child, title, sizeof title);
    std::string plain;
    for (const char* c = title; *c; ++c) if (*c != '&') plain += *c;
    if (plain == s->text && ::IsWindowVisible(child)) s->found = child;
    return s->found == nullptr;
  }, (LPARAM)&search);
  ASSERT_NE(nullptr, search.found);
  RECT r;
  ::GetClientRect(search.found, &r);
  e2e::ClickClient(search.found, r.right / 2, r.bottom / 2);
}

class MaintenanceInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    m_folder = m_installation.Path("db");
    CLedgerineDatabaseInterface db;
    ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
    int64_t checking = -1, payroll = -1, market = -1, power = -1, id = -1;
    ASSERT_TRUE(db.AddAccount("Checking", "", 0, &checking));
    ASSERT_TRUE(db.AddPayee("Acme Payroll", &payroll));
    ASSERT_TRUE(db.AddPayee("Green Valley Market", &market));
    ASSERT_TRUE(db.AddPayee("City Power & Light", &power));
    const int64_t now = e2e::NowFileTime();
    // 1,000.00 in, 84.17 and 84.17 back out and in, 50.00 to City Power: the ledger says 950.00.
    ASSERT_TRUE(db.AddTransaction(checking, now - 40 * kDay, 0, "EFT", 1, payroll, -1, 1000.0, 0, "", &id));
    ASSERT_TRUE(db.AddTransaction(checking, now - 12 * kDay, 1041, "", 0, market, -1, 84.17, 0, "", &id));
    ASSERT_TRUE(db.AddTransaction(checking, now - 11 * kDay, 0, "EFT", 1, market, -1, 84.17, 0, "refund", &id));
    ASSERT_TRUE(db.AddTransaction(checking, now - 3 * kDay, 0, "EFT", 0, power, -1, 50.0, 0, "", &id));
    ASSERT_TRUE(db.Close());
    m_frame = e2e::StartOnDatabase(m_installation, m_folder, &m_program);
    ASSERT_NE(nullptr, m_frame);
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void CloseProgram() {
    if (m_program && m_frame != nullptr) {
      ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, m_program->WaitForExit());
      m_frame = nullptr;
    }
  }
  void TearDown() override { CloseProgram(); }
  HWND Dialog(const char* title, int milliseconds = 20000) { return m_program->WaitForWindow(title, milliseconds, kDialogClass); }
  void Ok(HWND dialog) {
    e2e::Settle(dialog);
    gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 10000);
    e2e::ClickControl(dialog, IDOK);
  }
  // A command as the toolbar sends it; posted messages overtake queued input, so the program
  // takes the input sent before first.
  void Command(HWND target, UINT id) {
    ASSERT_TRUE(e2e::Settle(target));
    ::PostMessageA(target, WM_COMMAND, id, 0);
  }
  // The list of the panel that the task tree's item opens (another panel than before).
  HWND OpenList(POINT item) {
    HWND before = e2e::FindPanelChild(m_display, kListId);
    HWND beforePanel = before != nullptr ? ::GetParent(before) : nullptr;
    e2e::ClickClient(m_tree, item.x, item.y);
    HWND list = nullptr;
    gui::PumpUntil([&] {
      list = e2e::FindPanelChild(m_display, kListId);
      return list != nullptr && (beforePanel == nullptr || !::IsWindow(beforePanel) || ::GetParent(list) != beforePanel);
    }, 10000);
    if (list != nullptr) e2e::Settle(list);
    return list;
  }
  // Single-line rows of 18 pixels from 5 pixels under the header.
  void ClickRow(HWND list, int position) {
    HWND header = e2e::FindChild(list, 0, "Header");
    RECT r = {0, 0, 0, 22};
    if (header != nullptr) ::GetClientRect(header, &r);
    EXPECT_TRUE(e2e::ClickListRow(*m_program, list, 40, r.bottom + 5 + 18 * position + 9));
  }
  std::string Config() { return e2e::ReadFile(m_installation.Path("Ledgerine.cfg")); }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
};

TEST_F(MaintenanceInTheProgram, ReconcileThenAddRenameAndDeleteACategoryAndAddARule) {
  HWND ledger = OpenList(kFirstCheckingItem);
  ASSERT_NE(nullptr, ledger);

  // The ledger's Bank Reconciliation: 1,000.00 typed, Calculate, Highlight, closed.
  Command(ledger, ID_BANK_RECONCILIATION);
  HWND reconcile = Dialog("Bank Reconciliation Report");
  ASSERT_NE(nullptr, reconcile);
  e2e::ClickControl(reconcile, IDC_RECONCILE_BANK_BALANCE);
  e2e::Type(u"1000");
  // Clicked, not posted: a posted command can overtake typed keys still queued, and a search on a
  // part of the balance rightly finds nothing.
  HWND bar = e2e::WaitForToolbar(reconcile);
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_CALCULATE_RECONCILIATION));
  ASSERT_TRUE(e2e::Settle(reconcile));
  // One solution: no message box stands over the dialog.
  HWND box = m_program->WaitForWindow("Ledgerine", 1500, kDialogClass);
  EXPECT_EQ(nullptr, box);
  if (box != nullptr) gui::SavePng(gui::Capture(box), CapturePath("unexpected-reconciliation-box.png"));
  gui::Picture dialog;
  const auto totalsRow = [&] {  // drawn in red
    dialog = gui::Capture(reconcile);
    const RECT all = {0, 0, dialog.width, dialog.height};
    return dialog.CountColor(all, RGB(220, 0, 0)) > 10;
  };
  EXPECT_TRUE(gui::PumpUntil(totalsRow, 10000));
  gui::SavePng(dialog, CapturePath("bank-reconciliation.png"));
  ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, ID_HIGHLIGHT_RESULTS));
  ASSERT_TRUE(e2e::Settle(reconcile));
  e2e::Focus(reconcile);
  e2e::PressKey(VK_ESCAPE);
  EXPECT_TRUE(e2e::WaitGone(reconcile));
  // The highlight's reds (from 255,210,210 down to 255,160,160) stand in the ledger.
  gui::Picture highlighted;
  const auto highlightedRows = [&] {
    highlighted = gui::Capture(m_frame);
    int reds = 0;
    for (int y = 0; y < highlighted.height; ++y) {
      for (int x = 0; x < highlighted.width; ++x) {
        const COLORREF c = highlighted.ColorAt(x, y);
        if (GetRValue(c) == 255 && GetGValue(c) >= 160 && GetGValue(c) <= 210 && GetBValue(c) == GetGValue(c)) ++reds;
      }
    }
    return reds > 200;
  };
  EXPECT_TRUE(gui::PumpUntil(highlightedRows, 10000));
  gui::SavePng(highlighted, CapturePath("reconciled-ledger.png"));

  // The setup group opens and the charts close, so the setup tasks stand in view.
  e2e::ClickClient(m_tree, 40, kSetupHeaderY);
  EXPECT_TRUE(e2e::WaitStill(m_tree));
  e2e::ClickClient(m_tree, 40, kChartsHeaderY);
  EXPECT_TRUE(e2e::WaitStill(m_tree));

  // Manage Categories: "Allotment" added without Reports, "Aardvark" added; in the sorted list
  // Aardvark, Adjustment, Allotment: Allotment is renamed "Allowance", Aardvark deleted.
  HWND categories = OpenList(kCategoriesItem);
  ASSERT_NE(nullptr, categories);
  HWND panel = ::GetParent(categories);
  Command(panel, ID_ADD_CATEGORY);
  HWND add = Dialog("Add Category");
  ASSERT_NE(nullptr, add);
  e2e::ClickControl(add, IDC_CATEGORY_NAME);
  e2e::Type(u"Allotment");
  e2e::ClickControl(add, IDC_CATEGORY_REPORTS);
  Ok(add);
  ASSERT_TRUE(e2e::WaitGone(add, 20000));
  Command(panel, ID_ADD_CATEGORY);
  add = Dialog("Add Category");
  ASSERT_NE(nullptr, add);
  e2e::ClickControl(add, IDC_CATEGORY_NAME);
  e2e::Type(u"Aardvark");
  Ok(add);
  ASSERT_TRUE(e2e::WaitGone(add, 20000));

  ClickRow(categories, 2);
  Command(panel, ID_EDIT_CATEGORY);
  HWND edit = Dialog("Edit Category");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ("Allotment", e2e::WindowText(::GetDlgItem(edit, IDC_CATEGORY_NAME)));
  e2e::ClickControl(edit, IDC_CATEGORY_NAME);
  e2e::PressKey(VK_END);
  for (int i = 0; i < 9; ++i) e2e::PressKey(VK_BACK);
  e2e::Type(u"Allowance");
  Ok(edit);
  ASSERT_TRUE(e2e::WaitGone(edit, 20000));

  // The Menu key opens the picked row's menu below it, at the list's left; its Edit... (the
  // second item) edits that row.
  ClickRow(categories, 2);
  e2e::PressKey(VK_APPS);
  HWND menu = m_program->WaitForWindow("", 20000, "#32768");
  ASSERT_NE(nullptr, menu);
  e2e::WaitStill(menu);
  RECT place = {}, header = {0, 0, 0, 22};
  ::GetWindowRect(menu, &place);
  if (HWND bar = e2e::FindChild(categories, 0, "Header")) ::GetClientRect(bar, &header);
  POINT corner = {0, header.bottom + 5 + 18 * 3};
  ::ClientToScreen(categories, &corner);
  EXPECT_EQ(corner.x, place.left);
  EXPECT_EQ(corner.y, place.top);
  e2e::PressKey(VK_HOME);
  e2e::PressKey(VK_DOWN);
  e2e::PressKey(VK_RETURN);
  edit = Dialog("Edit Category");
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ("Allowance", e2e::WindowText(::GetDlgItem(edit, IDC_CATEGORY_NAME)));
  e2e::Focus(edit);
  e2e::PressKey(VK_ESCAPE);
  ASSERT_TRUE(e2e::WaitGone(edit, 20000));

  // Deleting is first declined; the list has the keys again once the question is gone, so a
  // second Delete, without a click, asks again.
  ClickRow(categories, 0);
  e2e::PressKey(VK_DELETE);
  HWND ask = Dialog("Ledgerine");
  ASSERT_NE(nullptr, ask);
  e2e::Focus(ask);
  e2e::PressKey(VK_ESCAPE);
  ASSERT_TRUE(e2e::WaitGone(ask, 20000));
  e2e::PressKey(VK_DELETE);
  ask = Dialog("Ledgerine");
  ASSERT_NE(nullptr, ask);
  ClickButtonText(ask, "Yes");  // No is the default
  ASSERT_TRUE(e2e::WaitGone(ask, 20000));
  Pause(500);
  gui::SavePng(gui::Capture(m_frame), CapturePath("categories.png"));

  // Manage Renaming Rules: a rule added beside the database's own "void".
  HWND rules = OpenList(kRulesItem);
  ASSERT_NE(nullptr, rules);
  Command(::GetParent(rules), ID_ADD_RENAMING_RULE);
  HWND rule = Dialog("Add Renaming Rule");
  ASSERT_NE(nullptr, rule);
  e2e::ClickControl(rule, IDC_RULE_SEARCH_TEXT);
  e2e::Type(u"amzn mktp");
  e2e::ClickControl(rule, IDC_RULE_REPLACE_TEXT);
  e2e::Type(u"Amazon");
  Ok(rule);
  ASSERT_TRUE(e2e::WaitGone(rule, 20000));
  Pause(500);
  gui::SavePng(gui::Capture(m_frame), CapturePath("renaming-rules.png"));

  CloseProgram();
  const std::string config = Config();
  EXPECT_NE(std::string::npos, config.find("LookBackDays=30"));
  EXPECT_NE(std::string::npos, config.find("MaxTransactions=10"));
  EXPECT_NE(std::string::npos, config.find("BankReconciliationDialog="));

  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder(m_folder.c_str());
  ASSERT_TRUE(db.OpenDatabase());
  CKeelOptimizedMap stored;
  ASSERT_TRUE(db.LoadCategories(&stored));
  bool allowance = false, allowanceReports = true, gone = true;
  for (void* v = stored.GetFirst(); v != nullptr; v = stored.GetNext()) {
    auto* c = static_cast<CCategoryEntry*>(v);
    const std::string name = Narrow(c->Name);
    if (name == "Allowance") {
      allowance = true;
      allowanceReports = c->IncludeReports;
    }
    if (name == "Allotment" || name == "Aardvark") gone = false;
    delete c;
  }
  stored.EndIteration();
  EXPECT_TRUE(allowance);
  EXPECT_FALSE(allowanceReports);
  EXPECT_TRUE(gone);
  CKeelOptimizedMap storedRules;
  ASSERT_TRUE(db.LoadRenamingRules(&storedRules));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (void* v = storedRules.GetFirst(); v != nullptr; v = storedRules.GetNext()) {
    auto* r = static_cast<CRenamingRuleEntry*>(v);
    pairs.push_back({Narrow(r->SearchText), Narrow(r->ReplaceText)});
    delete r;
  }
  storedRules.EndIteration();
  std::sort(pairs.begin(), pairs.end());
  const std::vector<std::pair<std::string, std::string>> expected = {{"amzn mktp", "Amazon"}, {"void", "VOID"}};
  EXPECT_EQ(expected, pairs);
  db.Close();
}

}  // namespace
