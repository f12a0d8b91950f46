// The category and renaming-rule maintenance panels under Wine on a fresh database (with its
// default categories and its "void" rule), made by the main display's factory for their tasks and
// driven with real input: toolbar clicks, typing into the dialogs, a double click that edits, the
// Delete key over a selection of two, the confirmation answered; the stored rows are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "accounts/MaintenancePanels.h"
#include "foundation/KeelOptimizedMap.h"
#include "foundation/tests/TempFolder.h"
#include "model/BudgetItem.h"
#include "model/CategoryEntry.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/RenamingRuleEntry.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/maintenance_resource.h"
#include "shell/MainFrame.h"
#include "shell/core/Configuration.h"
#include "shell/tests/ColumnWidthsCheck.h"
#include "shell/tests/ModalDriver.h"

namespace {

// Works on a copy, so the argument stays as it was whatever the narrow conversion does; an empty
// text returns before a narrow pointer is asked for.
std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

// Collects the map's pointers in its own iteration order. The cast from void* is unchecked, so T
// must be the type the map was filled with, and the entries remain shared with the map.
template <class T>
std::vector<T*> Stored(CKeelOptimizedMap* map) {
  std::vector<T*> out;
  for (void* v = map->GetFirst(); v != nullptr; v = map->GetNext()) out.push_back(static_cast<T*>(v));
  // The walk is ended before the caller gets the pointers, so callers can delete entries or clear
  // the map without an iteration in progress.
  map->EndIteration();
  return out;
}

// Clicks the button of the message box whose text, without "&", is the text.
void ClickBoxButton(HWND box, const char* text) { modal::ClickButton(box, text); }

class MaintenanceWindowsTest : public ::testing::Test {
 protected:
  // The order matters: the folders are set before the database is opened in them, and the lists
  // are loaded from the open database before a panel can show them.
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "maintenance host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(0, 0, 900, 700), nullptr, 0));
  }
  // Undoes the set-up backwards: the panel, its host window, then the database. The panel is null
  // when a test stopped before Open made one.
  void TearDown() override {
    if (panel != nullptr && panel->IsWindowValid()) {
      panel->OnClose();
      if (panel->IsWindowValid()) panel->DestroyWindow();
    }
    panel.reset();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  // Makes the panel for a task number: 4057 gives the categories, 4061 the renaming rules. A
  // second call replaces the panel object, so the tests that open twice close and destroy the
  // first window themselves.
  void Open(int32_t task) {
    CMainDisplay display;
    RegisterMaintenancePanels(display);
    std::unique_ptr<CClientTaskPanelControlBase> made = display.GetPanelFactory().Create(task);
    panel.reset(dynamic_cast<CMaintenancePanel*>(made.release()));
    ASSERT_NE(nullptr, panel);
    panel->m_pMainFrame = &frame;
    ASSERT_TRUE(panel->Create(&host));
    panel->MoveWindow(0, 0, 880, 660, TRUE);
    gui::PumpPending();
  }
  CMaintenanceDisplayControl& List() { return *panel->GetList(); }
  // Compares the first column exactly, case included, and returns the first match or -1. The tests
  // use that to tell "groceries" from "Groceries".
  int FindRow(const char* text) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Text(List().GetRowAt(i)->GetColumnText(0)) == text) return i;
    }
    return -1;
  }
  // Shows a duplicate row, which FindRow would hide by stopping at the first match.
  int CountRows(const char* text) {
    int count = 0;
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Text(List().GetRowAt(i)->GetColumnText(0)) == text) ++count;
    }
    return count;
  }
  // The rectangle is read only after the row was scrolled into view and redrawn. The point holds
  // until the list scrolls again, so take it just before the click it is for.
  POINT RowPoint(int index) {
    List().EnsureRowVisible(index);
    List().Redraw();
    gui::PumpPending();
    const auto& r = List().GetRowAt(index)->m_rect;
    return {40, (r.top + r.bottom) / 2};
  }
  // Does what opens a modal window on this thread while drive works it from a second one.
  void WithDriver(const std::function<void()>& act, const std::function<void(DWORD)>& drive) {
    // Taken here because inside the lambda the same call would name the driver's thread, not the
    // one that owns the dialogs.
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> finished(false);
    std::thread driver([&] {
      drive(thread);
      finished = true;
    });
    act();
    // Input may still be waiting when act returns, so this thread goes on handling messages until
    // drive is done, for 30 seconds at most.
    gui::PumpUntil([&] { return finished.load(); }, 30000);
    // The driver uses finished and the caller's variables by reference; joining keeps them alive
    // until it has ended, and makes what it wrote readable by the assertions after it.
    driver.join();
    gui::PumpPending();
  }
  // The button is looked up by command id, not by position, and its rectangle is in the toolbar's
  // own coordinates, as the click needs.
  void ClickToolButton(UINT id) {
    HWND bar = panel->GetToolBar()->m_hWnd;
    RECT r = {};
    ::SendMessageA(bar, TB_GETRECT, id, (LPARAM)&r);
    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The state is brought up to date first, since the answer is read from the toolbar control
  // itself and would otherwise be that of an earlier selection.
  bool ToolButtonEnabled(UINT id) {
    panel->UpdateToolBarState();
    return ::SendMessageA(panel->GetToolBar()->m_hWnd, TB_ISBUTTONENABLED, id, 0) != 0;
  }
  // Reads the categories afresh from the database, not from the list on screen. The entries of the
  // previous call are deleted first, so pointers kept from it are dangling afterwards.
  std::vector<CCategoryEntry*> StoredCategories() {
    for (CCategoryEntry* c : Stored<CCategoryEntry>(&categories)) delete c;
    categories.RemoveAll();
    frame.GetDatabase()->LoadCategories(&categories);
    return Stored<CCategoryEntry>(&categories);
  }
  // Each call reloads, so the result is good only until the next one; null when no stored name
  // matches exactly.
  CCategoryEntry* StoredCategory(const char* name) {
    for (CCategoryEntry* c : StoredCategories()) {
      if (Text(c->Name) == name) return c;
    }
    return nullptr;
  }
  // Reloads like StoredCategories, with the same limit on how long the returned pointers live.
  std::vector<CRenamingRuleEntry*> StoredRules() {
    for (CRenamingRuleEntry* r : Stored<CRenamingRuleEntry>(&rules)) delete r;
    rules.RemoveAll();
    frame.GetDatabase()->LoadRenamingRules(&rules);
    return Stored<CRenamingRuleEntry>(&rules);
  }
  // Frees what the last loads left in the two maps; earlier loads were freed by the reload that
  // followed them.
  ~MaintenanceWindowsTest() override {
    for (CCategoryEntry* c : Stored<CCategoryEntry>(&categories)) delete c;
    for (CRenamingRuleEntry* r : Stored<CRenamingRuleEntry>(&rules)) delete r;
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  CMainFrame frame;
  CWnd host;
  std::unique_ptr<CMaintenancePanel> panel;
  // Hold the entries of the latest reload, which the fixture owns and deletes.
  CKeelOptimizedMap categories, rules;
};

TEST_F(MaintenanceWindowsTest, CategoriesAreAddedRewrittenRenamedAndDeleted) {
  Open(4057);
  const int before = List().GetDisplayRowCount();
  // Shows that the default categories were loaded; the steps below rely on several of them by
  // name.
  ASSERT_GT(before, 20);
  EXPECT_EQ(1, List().GetColumnCount());
  EXPECT_TRUE(ToolButtonEnabled(ID_ADD_CATEGORY));
  // No row has been clicked yet, so only adding is offered.
  EXPECT_FALSE(ToolButtonEnabled(ID_EDIT_CATEGORY));
  EXPECT_FALSE(ToolButtonEnabled(ID_DELETE_CATEGORY));
  // "Adjustment" is stored with its flags off: the second image.
  EXPECT_EQ(2, List().GetRowAt(FindRow("Adjustment"))->m_nImage);
  EXPECT_EQ(1, List().GetRowAt(FindRow("Groceries"))->m_nImage);

  // Add "Vacation" with "Reports" cleared by a click.
  WithDriver([&] { ClickToolButton(ID_ADD_CATEGORY); }, [](DWORD thread) {
    // The driver makes no assertions: when the dialog does not show it returns, and the checks
    // after WithDriver fail on the test's own thread.
    HWND dialog = modal::WaitForDialog(thread, "Add Category");
      if (dialog == nullptr) return;
    modal::ClickControl(dialog, IDC_CATEGORY_NAME);
    modal::Type("Vacation");
      modal::ClickControl(dialog, IDC_CATEGORY_REPORTS);
      modal::ClickControl(dialog, IDOK);
      modal::WaitGone(dialog);
    });
  ASSERT_EQ(before + 1, List().GetDisplayRowCount());
  ASSERT_GE(FindRow("Vacation"), 0);
  // The second image is expected although only "Reports" was cleared and the income flag is still
  // set.
  EXPECT_EQ(2, List().GetRowAt(FindRow("Vacation"))->m_nImage);
  CCategoryEntry* vacation = StoredCategory("Vacation");
  ASSERT_NE(nullptr, vacation);
  EXPECT_FALSE(vacation->IncludeReports);
  EXPECT_TRUE(vacation->IncludeIncome);
  // The number is copied because the entry is deleted by the next StoredCategory call.
  const int64_t vacationId = vacation->ID;

  // Adding "groceries" rewrites "Groceries": one row, the name as typed.
  WithDriver([&] { ClickToolButton(ID_ADD_CATEGORY); }, [](DWORD thread) {
    HWND dialog = modal::WaitForDialog(thread, "Add Category");
    if (dialog == nullptr) return;
    modal::ClickControl(dialog, IDC_CATEGORY_NAME);
      modal::Type("groceries");
      // Enter stands in for the click on OK here, so both ways of closing the dialog are used.
      modal::PressKey(VK_RETURN);
      modal::WaitGone(dialog);
    });
  // Still one more than at the start: the second add made no new row.
  EXPECT_EQ(before + 1, List().GetDisplayRowCount());
  EXPECT_EQ(1, CountRows("groceries"));
  EXPECT_EQ(-1, FindRow("Groceries"));

  // Opening "Vacation" edits it: renaming onto "TRAVEL" is refused and the dialog stays open;
  // "Trips" is stored.
  const POINT at = RowPoint(FindRow("Vacation"));
  std::string titleSeen;
  bool stayedOpen = false;
  WithDriver([&] { gui::DoubleClick(List().m_hWnd, at.x, at.y); }, [&](DWORD thread) {
    HWND dialog = modal::WaitForDialog(thread, "Edit Category");
    if (dialog == nullptr) return;
    titleSeen = modal::Text(dialog);
      modal::ClickControl(dialog, IDC_CATEGORY_NAME);
    modal::PressKey(VK_END);
    // Eight backspaces from the end remove the eight letters of "Vacation"; the six further down
    // remove "TRAVEL".
    for (int i = 0; i < 8; ++i) modal::PressKey(VK_BACK);
    modal::Type("TRAVEL");
      modal::ClickControl(dialog, IDOK);
    // The edit dialog is passed as the one to leave out, so the wait finds the message box in
    // front of it.
    HWND box = modal::WaitForDialog(thread, nullptr, dialog);
      if (box != nullptr) ClickBoxButton(box, "OK");
    stayedOpen = ::IsWindowVisible(dialog) != FALSE;
    modal::ClickControl(dialog, IDC_CATEGORY_NAME);
    modal::PressKey(VK_END);
    for (int i = 0; i < 6; ++i) modal::PressKey(VK_BACK);
    modal::Type("Trips");
    modal::ClickControl(dialog, IDOK);
    modal::WaitGone(dialog);
  });
  EXPECT_EQ("Edit Category", titleSeen);
  EXPECT_TRUE(stayedOpen);
  ASSERT_NE(nullptr, StoredCategory("Trips"));
  // The same ID shows that the record was renamed in place, not deleted and added again.
  EXPECT_EQ(vacationId, StoredCategory("Trips")->ID);
  EXPECT_FALSE(StoredCategory("Trips")->IncludeReports);
  // The category that caused the refusal keeps its own spelling.
  EXPECT_NE(nullptr, StoredCategory("Travel"));

  // Two categories selected, the Delete key asks once; the budget item of one goes with it.
  const int64_t rentId = StoredCategory("Rent")->ID;
  // Gives "Rent" a budget item, so that the deletion below has a dependent record to take along.
  int64_t item = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddBudgetItem(rentId, 1, 900.0, &item));
  const POINT rent = RowPoint(FindRow("Rent"));
  gui::Click(List().m_hWnd, rent.x, rent.y);
  // Located after the first click, since bringing this row into view may scroll the list.
  const POINT trips = RowPoint(FindRow("Trips"));
  gui::Click(List().m_hWnd, trips.x, trips.y, VK_CONTROL);
  ASSERT_EQ(2, List().GetSelectedCount());
  // Editing needs a single row, while deleting accepts several.
  EXPECT_FALSE(ToolButtonEnabled(ID_EDIT_CATEGORY));
  EXPECT_TRUE(ToolButtonEnabled(ID_DELETE_CATEGORY));
  int questions = 0;
  // Nothing to do on this thread: the driver presses the key, and WithDriver's pumping handles it
  // here and runs the message box.
  WithDriver([] {},
             [&](DWORD thread) {
               modal::PressKey(VK_DELETE);
               HWND box = modal::WaitForDialog(thread, nullptr);
               if (box == nullptr) return;
               ++questions;
               ClickBoxButton(box, "Yes");
             });
  EXPECT_EQ(1, questions);
  EXPECT_EQ(nullptr, StoredCategory("Rent"));
  EXPECT_EQ(nullptr, StoredCategory("Trips"));
  EXPECT_EQ(-1, FindRow("Rent"));
  // One category was added and two were deleted: from 30 rows, 31 and then 29.
  EXPECT_EQ(before - 1, List().GetDisplayRowCount());
  CKeelOptimizedMap items;
  frame.GetDatabase()->LoadBudgetItems(&items);
  // The loop runs over a copied vector, so each entry can be deleted on the way; EXPECT lets it go
  // on to free the rest after a mismatch.
  for (CBudgetItem* b : Stored<CBudgetItem>(&items)) {
    EXPECT_NE(rentId, b->CategoryID);
    delete b;
  }
}

TEST_F(MaintenanceWindowsTest, RenamingRulesAreListedAddedRewrittenAndDeleted) {
  Open(4061);
  ASSERT_EQ(2, List().GetColumnCount());
  ASSERT_EQ(1, List().GetDisplayRowCount());
  EXPECT_EQ("void", Text(List().GetRowAt(0)->GetColumnText(0)));
  EXPECT_EQ("VOID", Text(List().GetRowAt(0)->GetColumnText(1)));

  struct Add {
    const char* search;
    // Two new rules, one that differs from the default "void" only in case, and one without a
    // replace text.
    const char* replace;
  } adds[] = {{"zelle", "Zelle"}, {"amzn", "Amazon"}, {"VOID", "Voided"}, {"sq *", ""}};
  for (const Add& add : adds) {
    WithDriver([&] { ClickToolButton(ID_ADD_RENAMING_RULE); }, [&](DWORD thread) {
      HWND dialog = modal::WaitForDialog(thread, "Add Renaming Rule");
      if (dialog == nullptr) return;
      modal::ClickControl(dialog, IDC_RULE_SEARCH_TEXT);
      modal::Type(add.search);
      modal::ClickControl(dialog, IDC_RULE_REPLACE_TEXT);
      modal::Type(add.replace);
      modal::ClickControl(dialog, IDOK);
      modal::WaitGone(dialog);
    });
  }
  // "VOID" rewrote the "void" rule; an empty replace text is stored.
  std::vector<std::pair<std::string, std::string>> stored;
  // The texts are copied out because the entries live only until the next reload.
  for (CRenamingRuleEntry* r : StoredRules()) stored.push_back({Text(r->SearchText), Text(r->ReplaceText)});
  // Sorted so that this comparison is about content alone; capitals come first in this order,
  // hence "VOID" before "amzn". The order of the rules is checked separately below.
  std::sort(stored.begin(), stored.end());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"VOID", "Voided"}, {"amzn", "Amazon"}, {"sq *", ""}, {"zelle", "Zelle"}};
  EXPECT_EQ(expected, stored);
  // One default rule and four adds, of which one rewrote the default, leave four.
  ASSERT_EQ(4, List().GetDisplayRowCount());
  // Listed in the order they are applied in (the order they were made), not by their texts.
  std::vector<std::string> listed;
  for (int i = 0; i < List().GetDisplayRowCount(); ++i) listed.push_back(Text(List().GetRowAt(i)->GetColumnText(0)));
  // "VOID" was typed third yet stands first: a rewritten rule keeps its place.
  EXPECT_EQ((std::vector<std::string>{"VOID", "zelle", "amzn", "sq *"}), listed);

  // The two rows are not neighbours and are clicked from the bottom up; "zelle" between them must
  // survive, so Ctrl has to add a single row and not a range.
  const POINT first = RowPoint(FindRow("amzn"));
  gui::Click(List().m_hWnd, first.x, first.y);
  const POINT second = RowPoint(FindRow("VOID"));
  gui::Click(List().m_hWnd, second.x, second.y, VK_CONTROL);
  int questions = 0;
  WithDriver([&] { ClickToolButton(ID_DELETE_RENAMING_RULE); }, [&](DWORD thread) {
    HWND box = modal::WaitForDialog(thread, nullptr);
    if (box == nullptr) return;
    ++questions;
    ClickBoxButton(box, "Yes");
  });
  EXPECT_EQ(1, questions);
  ASSERT_EQ(2u, StoredRules().size());
  // The remaining rules load in the order they were made.
  EXPECT_EQ("zelle", Text(StoredRules()[0]->SearchText));
  EXPECT_EQ("sq *", Text(StoredRules()[1]->SearchText));
  EXPECT_EQ(2, List().GetDisplayRowCount());
}

// Like Text but in UTF-16, so characters that a narrow code page lacks can be compared.
std::u16string Wide(const CKeelString& text) {
  CKeelString copy(text);
  copy.ConvertToWide();
  return std::u16string(copy.GetWideText());
}

// Reads at most 255 units plus the terminator; the cast holds because wchar_t is 16 bits wide on
// Windows.
std::u16string WideControlText(HWND dialog, int id) {
  wchar_t text[256] = L"";
  ::GetDlgItemTextW(dialog, id, text, 256);
  return std::u16string((const char16_t*)text);
}

// Names typed in another language (Unicode key events) are stored and listed as typed, and an
// edit closed with OK keeps them; a renaming rule keeps both its texts.
TEST_F(MaintenanceWindowsTest, TextsOutsideAsciiAreStoredListedAndKeptByAnEdit) {
  // The rows cover accented Latin, Polish, Cyrillic, East Asian characters and emoji; each emoji
  // takes two UTF-16 units, so a surrogate pair has to survive typing, storing and listing.
  const struct {
    const char16_t* category;
    const char16_t* search;
    const char16_t* replace;
  } texts[] = {
      {u"\u00c9picerie fine", u"caf\u00e9 m\u00fcller", u"Caf\u00e9 M\u00fcller"},
      {u"Spo\u017cywcze \u0141\u00f3d\u017a", u"\u017cabka", u"\u017babka"},
      {u"\u041f\u0440\u043e\u0434\u0443\u043a\u0442\u044b", u"\u043c\u0430\u0433", u"\u041c\u0430\u0433\u0430\u0437\u0438\u043d"},
      {u"\u98df\u6599\u54c1", u"\u6771\u4eac", u"\u6771\u4eac Mart"},
      {u"Fun \U0001F3B2", u"pizza \U0001F355", u"Pizza \U0001F355 Place"},
  };
  Open(4057);
  auto rowOf = [&](const char16_t* name) {
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Wide(List().GetRowAt(i)->GetColumnText(0)) == name) return i;
    }
    return -1;
  };
  // Counts matches instead of stopping at one, so an edit that stored a second copy would give 2.
  auto stored = [&](const char16_t* name) {
    int found = 0;
    for (CCategoryEntry* c : StoredCategories()) found += Wide(c->Name) == name ? 1 : 0;
    return found;
  };
  for (const auto& t : texts) {
    WithDriver([&] { ClickToolButton(ID_ADD_CATEGORY); }, [&](DWORD thread) {
      HWND dialog = modal::WaitForDialog(thread, "Add Category");
      if (dialog == nullptr) return;
      modal::ClickControl(dialog, IDC_CATEGORY_NAME);
      modal::TypeWide(t.category);
      modal::ClickControl(dialog, IDOK);
      modal::WaitGone(dialog);
    });
    EXPECT_EQ(1, stored(t.category));
    const int row = rowOf(t.category);
    ASSERT_GE(row, 0);
    std::u16string shown;
    const POINT at = RowPoint(row);
    WithDriver([&] { gui::DoubleClick(List().m_hWnd, at.x, at.y); }, [&](DWORD thread) {
      HWND dialog = modal::WaitForDialog(thread, "Edit Category");
      if (dialog == nullptr) return;
      // Read before OK is clicked, to tell a text damaged on loading the dialog from one damaged
      // on saving.
      shown = WideControlText(dialog, IDC_CATEGORY_NAME);
      modal::ClickControl(dialog, IDOK);
      modal::WaitGone(dialog);
    });
    EXPECT_TRUE(shown == t.category);
    EXPECT_EQ(1, stored(t.category));
    EXPECT_GE(rowOf(t.category), 0);
  }

  // The category panel's window goes before Open replaces its object; TearDown sees only the last
  // panel.
  panel->OnClose();
  panel->DestroyWindow();
  Open(4061);
  for (const auto& t : texts) {
    WithDriver([&] { ClickToolButton(ID_ADD_RENAMING_RULE); }, [&](DWORD thread) {
      HWND dialog = modal::WaitForDialog(thread, "Add Renaming Rule");
      if (dialog == nullptr) return;
      modal::ClickControl(dialog, IDC_RULE_SEARCH_TEXT);
      modal::TypeWide(t.search);
      modal::ClickControl(dialog, IDC_RULE_REPLACE_TEXT);
      modal::TypeWide(t.replace);
      modal::ClickControl(dialog, IDOK);
      modal::WaitGone(dialog);
    });
    int found = 0;
    // Adds 1 only when both texts match in the same rule.
    for (CRenamingRuleEntry* r : StoredRules()) found += Wide(r->SearchText) == t.search && Wide(r->ReplaceText) == t.replace;
    EXPECT_EQ(1, found);
    bool listed = false;
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      listed = listed || (Wide(List().GetRowAt(i)->GetColumnText(0)) == t.search &&
                          Wide(List().GetRowAt(i)->GetColumnText(1)) == t.replace);
    }
    EXPECT_TRUE(listed);
  }
}

// A panel narrower than its toolbar with every caption keeps each button inside it (the last
// ones by their images), so every command can still be clicked; a wide panel shows all captions.
TEST_F(MaintenanceWindowsTest, ToolBarButtonsStayInsideANarrowPanel) {
  for (int32_t task : {4057, 4061}) {
    Open(task);
    CXTPToolBar* bar = panel->GetToolBar();
    // Gives the right edge of the rightmost button in the panel's coordinates, after pending
    // messages have let the layout settle.
    auto rightmost = [&] {
      gui::PumpPending();
      int right = 0;
      const int count = (int)bar->SendMessage(TB_BUTTONCOUNT, 0, 0);
      for (int i = 0; i < count; ++i) {
        RECT r = {};
        if (bar->SendMessage(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) right = std::max(right, (int)r.right);
      }
      POINT p = {right, 0};
      ::MapWindowPoints(bar->m_hWnd, panel->m_hWnd, &p, 1);
      return (int)p.x;
    };
    panel->MoveWindow(0, 0, 1800, 660, TRUE);
    const int whole = rightmost();
    // Two thirds of the width the captions need: buttons ending at 900 get a panel 600 wide.
    panel->MoveWindow(0, 0, whole * 2 / 3, 660, TRUE);
    RECT client;
    ::GetClientRect(panel->m_hWnd, &client);
    EXPECT_LE(rightmost(), client.right) << task;
    panel->MoveWindow(0, 0, 1800, 660, TRUE);
    // Widening again must bring back exactly the first layout, so the shortening leaves no trace.
    EXPECT_EQ(whole, rightmost()) << task;
    panel->OnClose();
    panel->DestroyWindow();
  }
}

TEST_F(MaintenanceWindowsTest, WidthsAreStoredOnlyWhenTheUserDragsADivider) {
  Open(4061);
  // The callback reads this panel's stored widths anew at each call, so the helper can compare
  // them before and after a change.
  ExpectOnlyDraggedWidthsStored(host, *panel, List(), [&] {
    CKeelString value;
    frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection, CKeelString("RenamingRulesManagement"), &value);
    return Text(value);
  }, 0);
}

}  // namespace
