// The stock ledger panels under Wine on a seeded book: the open positions, closed positions and
// watch list each show their records' rows, a click on a column header sorts the records while
// the positions' totals row stays last under its line, and the main display makes the panel of
// each task. The toolbar's buttons and the list's right-click menu follow the kind and the
// selection; positions are added, edited, closed and deleted through the real dialogs, the
// stored amounts change the header, the chosen quote service is the one asked, and last prices
// come over real HTTPS from the local test server. Help asks the main frame for each topic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "accounts/tests/UnixTools.h"
#include "foundation/DateFormat.h"
#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "investments/StockLedgerPanel.h"
#include "investments/WinInetQuoteTransport.h"
#include "investments/core/QuoteHostSettings.h"
#include "investments/core/StockPortfolio.h"
#include "investments/core/StockQuote.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockWatchListEntry.h"
#include "platform/framework/ModalSeams.h"
#include "platform/harness/GuiHarness.h"
#include "platform/kit/XTPCommandBars.h"
#include "platform/kit/XTPControl.h"
#include "platform/kit/XTPToolBar.h"
#include "resources/resource.h"
#include "resources/stocks_resource.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialog.h"
#include "shell/core/Configuration.h"
#include "shell/tests/ColumnWidthsCheck.h"
#include "shell/tests/DateFieldCheck.h"

namespace {

const int64_t kDay = 864000000000LL;

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

std::string FixtureFile(const char* name) {
  std::ifstream in(std::string(LEDGERINE_HTTPS_FIXTURE) + "/" + name);
  std::string text;
  std::getline(in, text);
  return text;
}

// The visible dialog of this thread that is the program's message box, or null.
CMessageBoxDialog* ShownMessageBox() {
  CMessageBoxDialog* found = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    if (!::IsWindowVisible(top)) return TRUE;
    auto* box = dynamic_cast<CMessageBoxDialog*>(CWnd::FromHandlePermanent(top));
    if (box != nullptr) *reinterpret_cast<CMessageBoxDialog**>(data) = box;
    return box == nullptr;
  }, (LPARAM)&found);
  return found;
}

// A visible child of the window whose text, without "&", is the text.
HWND FindChildByText(HWND parent, const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search = {text, nullptr};
  ::EnumChildWindows(parent, [](HWND child, LPARAM data) -> BOOL {
    Search* s = reinterpret_cast<Search*>(data);
    char title[128] = "";
    ::GetWindowTextA(child, title, sizeof title);
    std::string plain;
    for (const char* c = title; *c; ++c) if (*c != '&') plain += *c;
    if (plain == s->text && ::IsWindowVisible(child)) s->found = child;
    return s->found == nullptr;
  }, (LPARAM)&search);
  return search.found;
}

void ClickCentre(HWND window) {
  ASSERT_NE(nullptr, window);
  RECT r;
  ::GetClientRect(window, &r);
  gui::Click(window, r.right / 2, r.bottom / 2);
  gui::SettleInput();
}

// Waits for the program's message box, answers it with the named button and returns its text.
std::string AnswerMessageBox(const char* button) {
  CMessageBoxDialog* box = nullptr;
  gui::PumpUntil([&] { return (box = ShownMessageBox()) != nullptr; });
  if (box == nullptr) return "(no message)";
  const std::string text = Text(box->GetMessageText());
  ClickCentre(FindChildByText(box->m_hWnd, button));
  return text;
}

// The dialog of this thread with the title, once it is on the screen.
HWND WaitForDialog(const char* title) {
  std::pair<const char*, HWND> search(title, nullptr);
  gui::PumpUntil([&] {
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
      auto* s = reinterpret_cast<std::pair<const char*, HWND>*>(data);
      char text[128] = "";
      ::GetWindowTextA(top, text, sizeof text);
      if (::IsWindowVisible(top) && std::string(text) == s->first) s->second = top;
      return s->second == nullptr;
    }, (LPARAM)&search);
    return search.second != nullptr;
  });
  return search.second;
}

void TypeInto(HWND dialog, int id, const char* text) { gui::TypeText(::GetDlgItem(dialog, id), text); }

// Serves the test pages of the quote services for a few tickers; every other page is missing.
class PageTransport : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string&, const std::string& path, uint32_t, int32_t) override {
    ++requests;
    paths.push_back(path);
    QuoteHttpReply reply;
    reply.kind = unreachable ? QuoteHttpReply::kHostUnreachable : QuoteHttpReply::kReplied;
    reply.status = 404;
    if (unreachable) return reply;
    if (path == "/investing/stock/ACME") {
      reply.status = 200;
      reply.body =
          "<html><head><meta name=\"name\" content=\"Example Holdings Corp.\"/>"
          "<meta name=\"price\" content=\"$1,234.56\"></head></html>";
    } else if (path == "/stocks/ACME/" || path == "/stocks/XOM/") {
      reply.status = 200;
      reply.body = "<script>{info:{nameFull:\"Analysed Holdings Inc.\",x:1},quote:{c:1,p:77.5,u:\"2026\"}}</script>";
    }
    return reply;
  }
  bool unreachable = false;
  int requests = 0;
  std::vector<std::string> paths;
};

// The main frame with the help topics that were asked for, instead of a help window.
class HelpRecordingFrame : public CMainFrame {
 public:
  bool ShowHelp(int topic) override {
    topics.push_back(topic);
    return true;
  }
  std::vector<int> topics;
};

// Chooses a command from the popup menu that opens meanwhile, as a user would with the keys:
// a timer inside the menu's own loop waits for the menu, then goes to the item and presses
// Enter. The menu's commands and their enabling are noted; a missing command closes the menu.
struct MenuChoice {
  UINT command = 0;
  std::vector<UINT> commands;
  std::vector<bool> enabled;
  bool shown = false;
};
MenuChoice* g_menuChoice = nullptr;

void CALLBACK ChooseFromMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menuWindow = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND top, LPARAM data) -> BOOL {
    char cls[16] = "";
    ::GetClassNameA(top, cls, sizeof cls);
    if (::IsWindowVisible(top) && std::string(cls) == "#32768") *reinterpret_cast<HWND*>(data) = top;
    return *reinterpret_cast<HWND*>(data) == nullptr;
  }, (LPARAM)&menuWindow);
  if (menuWindow == nullptr || g_menuChoice == nullptr) return;
  ::KillTimer(nullptr, id);
  MenuChoice* choice = g_menuChoice;
  choice->shown = true;
  HMENU menu = (HMENU)::SendMessageA(menuWindow, MN_GETHMENU, 0, 0);
  int steps = 0, target = -1;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) continue;
    const UINT command = ::GetMenuItemID(menu, i);
    choice->commands.push_back(command);
    choice->enabled.push_back((::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_GRAYED) == 0);
    if (command == choice->command) target = steps;
    ++steps;
  }
  if (target < 0) {
    gui::PostKey(nullptr, VK_ESCAPE);
    return;
  }
  // Home takes the first item whatever the pointer lit up.
  gui::PostKey(nullptr, VK_HOME);
  for (int i = 0; i < target; ++i) gui::PostKey(nullptr, VK_DOWN);
  gui::PostKey(nullptr, VK_RETURN);
}

// Right-clicks the point of the window and chooses the command from the menu that opens.
void ChooseFromContextMenu(HWND window, POINT at, MenuChoice* choice) {
  g_menuChoice = choice;
  ::SetTimer(nullptr, 0, 30, ChooseFromMenu);
  gui::RightClick(window, at.x, at.y);
  gui::PumpUntil([&] { return choice->shown; }, 10000);
  gui::SettleInput();
  g_menuChoice = nullptr;
}

// While it lives, answers every message box that opens with OK and notes its text, and, when
// asked to, cancels every other dialog and notes its title: for what comes on its own (a warning
// posted by a paint) or must not come at all.
class DialogWatcher {
 public:
  explicit DialogWatcher(bool cancelOthers) : m_cancelOthers(cancelOthers) {
    s_current = this;
    m_timer = ::SetTimer(nullptr, 0, 30, Tick);
  }
  ~DialogWatcher() {
    ::KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  std::vector<std::string> messages;
  std::vector<std::string> dialogs;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogWatcher* self = s_current;
    if (self == nullptr || self->m_busy) return;
    self->m_busy = true;
    // A window that was answered may still show until its own loop, further out, has ended.
    CMessageBoxDialog* box = ShownMessageBox();
    HWND dialog = self->m_cancelOthers ? gui::ShownDialog() : nullptr;
    if (box != nullptr && self->m_answered.insert(box->m_hWnd).second) {
      self->messages.push_back(Text(box->GetMessageText()));
      ClickCentre(FindChildByText(box->m_hWnd, "OK"));
    } else if (box == nullptr && dialog != nullptr && self->m_answered.insert(dialog).second) {
      char title[128] = "";
      ::GetWindowTextA(dialog, title, sizeof title);
      self->dialogs.push_back(title);
      ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    self->m_busy = false;
  }
  static DialogWatcher* s_current;
  std::set<HWND> m_answered;
  bool m_cancelOthers;
  UINT_PTR m_timer = 0;
  bool m_busy = false;
};
DialogWatcher* DialogWatcher::s_current = nullptr;

// Runs an action from a timer of whatever loop runs once its condition holds: for input that only
// that loop takes as the user's (a modal dialog's own, which routes its keys), then a next step.
struct LoopStep {
  std::function<bool()> condition;
  std::function<void()> action;
};
std::unique_ptr<LoopStep> g_loopStep;

void CALLBACK RunLoopStep(HWND, UINT, UINT_PTR id, DWORD) {
  if (!g_loopStep) {
    ::KillTimer(nullptr, id);
    return;
  }
  if (!g_loopStep->condition()) return;
  ::KillTimer(nullptr, id);
  std::unique_ptr<LoopStep> step = std::move(g_loopStep);
  step->action();
}

void WhenInLoop(std::function<bool()> condition, std::function<void()> action) {
  g_loopStep.reset(new LoopStep{std::move(condition), std::move(action)});
  ::SetTimer(nullptr, 0, 30, RunLoopStep);
}

std::string ComboText(HWND combo) {
  const int at = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[64] = "";
  if (at >= 0) ::SendMessageA(combo, CB_GETLBTEXT, at, (LPARAM)text);
  return text;
}

// The real transport with longer time-outs, so that a busy test machine cannot fail a fetch.
class PatientTransport : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string& host, const std::string& path, uint32_t timeoutMs, int32_t maxBytes) override {
    return real.Get(host, path, timeoutMs < 10000 ? 10000 : timeoutMs, maxBytes);
  }
  CWinInetQuoteTransport real;
};

class StockLedgerPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = scratch.Folder();
    frame.GetConfiguration().SetFolders(folder.c_str(), folder.c_str());
    CLedgerineDatabaseInterface* db = frame.GetDatabase();
    db->SetDatabaseFolder(folder.c_str());
    ASSERT_TRUE(db->OpenDatabase());
    int64_t tech = -1, energy = -1, id = -1;
    ASSERT_TRUE(db->AddStockSector("Technology", &tech));
    ASSERT_TRUE(db->AddStockSector("Energy", &energy));
    const int64_t now = GetCurrentFileTime();
    ASSERT_TRUE(db->AddStockOpenPosition(now - 100 * kDay, "MSFT", "Microsoft Corporation", tech, 10, 300, 400, 350,
                                         3000, 1000, 33.3, "core holding", &id));
    ASSERT_TRUE(db->AddStockOpenPosition(now - 50 * kDay, "XOM", "Exxon Mobil", energy, 20, 100, 120, 90, 2000, 400,
                                         20, "", &id));
    ASSERT_TRUE(db->AddStockClosedPosition(now - 200 * kDay, now - 20 * kDay, "AAPL", "Apple Inc.", tech, 5, 150, 200,
                                           180, 5, 750, 250, 145, 19.3, 58, "", &id));
    ASSERT_TRUE(db->AddStockClosedPosition(now - 300 * kDay, now - 10 * kDay, "CVX", "Chevron", energy, 8, 140, 160,
                                           130, 5, 1120, 160, -85, -7.6, -53, "", &id));
    ASSERT_TRUE(db->AddStockWatchListEntry(now - 5 * kDay, "NVDA", "NVIDIA", tech, "wait for a dip", &id));
    ASSERT_TRUE(db->AddStockWatchListEntry(now - 3 * kDay, "BP", "BP p.l.c.", energy, "", &id));
    frame.GetLists().LoadAll();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "stock host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              CRect(10, 10, 1210, 510), nullptr, 0));
  }
  void TearDown() override {
    Close();
    host.DestroyWindow();
    frame.GetDatabase()->Close();
  }
  void Close() {
    if (panel != nullptr && panel->IsWindowValid()) {
      panel->OnClose();
      if (panel->IsWindowValid()) panel->DestroyWindow();
    }
    panel.reset();
  }
  void Open(int32_t task) {
    Close();
    CMainDisplay display;
    RegisterInvestmentPanels(display);
    std::unique_ptr<CClientTaskPanelControlBase> made = display.GetPanelFactory().Create(task);
    ASSERT_NE(nullptr, dynamic_cast<CStockLedgerPanel*>(made.get())) << task;
    panel.reset(static_cast<CStockLedgerPanel*>(made.release()));
    panel->m_pMainFrame = &frame;
    panel->SetQuoteTransport(transport);
    panel->SetSymbolsFolder(folder.c_str());
    ASSERT_TRUE(panel->Create(&host));
    panel->MoveWindow(0, 0, 1180, 460, TRUE);
    gui::PumpPending();
  }
  CStockLedgerPanelDisplay& List() { return *panel->GetList(); }
  static int32_t KindOf(int32_t task) {
    return task == 4060 ? kStockLedgerOpenPositions : task == 4059 ? kStockLedgerClosedPositions : kStockLedgerWatchList;
  }
  // The middle of a displayed row in the list's client area, once the list has laid it out.
  POINT RowPoint(int index) {
    List().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CColumnViewControlEntry* row = List().GetRowAt(index);
    return {60, row != nullptr ? (row->m_rect.top + row->m_rect.bottom) / 2 : 0};
  }
  std::string Field(HWND dialog, int id) {
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  template <class T>
  bool StoredEntry(bool (CLedgerineDatabaseInterface::*load)(CKeelOptimizedMap*), const char* stock, T* out) {
    for (const T& entry : Stored<T>(load)) {
      if (Text(entry.Stock) == stock) {
        *out = entry;
        return true;
      }
    }
    return false;
  }
  void SelectRows(const std::vector<int>& rows) {
    List().DeselectAll();
    for (int row : rows) List().SelectRowAtIndex(row);
    if (!rows.empty()) List().m_nCaretIndex = rows.back();
  }
  int RowOf(const char* stock) {
    const int column = ColumnOf("Stock");
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) {
      if (Text(List().GetRowAt(i)->GetColumnText(column)) == stock) return i;
    }
    return -1;
  }
  CXTPControl* Tool(UINT id) {
    CXTPCommandBars* bars = panel->GetCommandBars();
    return bars != nullptr ? bars->FindControl(id) : nullptr;
  }
  bool Enabled(UINT id) {
    panel->UpdateToolBarState();
    // The toolbar's buttons show it; the commands of the list's popup only have the rule.
    CXTPControl* control = Tool(id);
    return control != nullptr ? control->GetEnabled() : panel->IsCommandEnabled(id);
  }
  // Clicks the toolbar's button with the mouse.
  void ClickTool(UINT id) {
    ASSERT_TRUE(Enabled(id)) << id;
    RECT r = {};
    HWND bar = panel->GetToolBar()->m_hWnd;
    ASSERT_TRUE(::SendMessageA(bar, TB_GETRECT, id, (LPARAM)&r)) << id;
    gui::Click(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    gui::SettleInput();
  }
  // The header's texts, joined by "|".
  std::string HeaderText() {
    panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    gui::PumpPending();
    std::string joined;
    for (const auto& item : panel->GetHeader()->m_items) joined += Text(item.text) + "|";
    return joined;
  }
  template <class T>
  std::vector<T> Stored(bool (CLedgerineDatabaseInterface::*load)(CKeelOptimizedMap*)) {
    CKeelOptimizedMap map;
    (frame.GetDatabase()->*load)(&map);
    std::vector<T> records;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) records.push_back(*static_cast<T*>(v));
    map.EndIteration();
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) delete static_cast<T*>(v);
    map.EndIteration();
    return records;
  }
  bool StoredOpen(const char* stock, CStockOpenPositionEntry* out) {
    for (const auto& p : Stored<CStockOpenPositionEntry>(&CLedgerineDatabaseInterface::LoadStockOpenPositions)) {
      if (Text(p.Stock) == stock) {
        *out = p;
        return true;
      }
    }
    return false;
  }
  double StoredCash() {
    double cash = 0;
    frame.GetDatabase()->GetCoreAccountBalance(&cash);
    return cash;
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int i = 0; i < List().GetDisplayRowCount(); ++i) cells.push_back(Text(List().GetRowAt(i)->GetColumnText(column)));
    return cells;
  }
  int ColumnOf(const char* title) {
    for (int c = 0; c < List().GetColumnCount(); ++c) {
      if (Text(List().GetColumnAt(c)->m_title) == title) return c;
    }
    return -1;
  }
  // Clicks the column's header with the mouse.
  void ClickHeader(int column) {
    CXTPHeaderCtrl* header = List().GetHeader();
    RECT item;
    header->SendMessage(HDM_GETITEMRECT, column, (LPARAM)&item);
    gui::Click(header->m_hWnd, (item.left + item.right) / 2, 10);
    gui::SettleInput();
  }

  TempFolder scratch;  // before the frame: removed after the frame's database closed
  std::string folder;
  HelpRecordingFrame frame;
  CWnd host;
  PageTransport pages;
  CQuoteTransport* transport = &pages;
  std::unique_ptr<CStockLedgerPanel> panel;
};

TEST_F(StockLedgerPanelTest, EachKindShowsItsRowsAndTheTotalsRowStaysLastInEverySort) {
  struct Case {
    int32_t task;
    int32_t kind;
    std::vector<std::string> stocks;  // in the order of the load, the totals row's label last
    bool totals;
  };
  const Case cases[] = {
      {4060, kStockLedgerOpenPositions, {"MSFT", "XOM"}, true},
      {4059, kStockLedgerClosedPositions, {"AAPL", "CVX"}, true},
      {4062, kStockLedgerWatchList, {"BP", "NVDA"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Open(c.task);
    EXPECT_EQ(c.kind, panel->GetKind());
    const int stock = ColumnOf("Stock");
    ASSERT_GE(stock, 0);
    const int sector = ColumnOf("Sector");
    std::vector<std::string> shown = Column(stock);
    ASSERT_EQ(c.stocks.size() + (c.totals ? 1 : 0), shown.size());
    if (c.totals) {
      EXPECT_EQ("Totals", Text(List().GetRowAt((int)shown.size() - 1)->GetColumnText(0)));
    }
    // Sorted by the stock both ways: the records change places, the totals row never moves.
    for (int click = 0; click < 2; ++click) {
      ClickHeader(stock);
      std::vector<std::string> records = Column(stock);
      if (c.totals) {
        EXPECT_EQ("Totals", Text(List().GetRowAt((int)records.size() - 1)->GetColumnText(0)));
        records.pop_back();
      }
      std::vector<std::string> expected = c.stocks;
      std::sort(expected.begin(), expected.end());
      if (List().m_nDescending) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(expected, records);
    }
    // The sector column shows the sector's name, not its identifier.
    std::vector<std::string> sectors = Column(sector);
    EXPECT_NE(sectors.end(), std::find(sectors.begin(), sectors.end(), "Technology"));
    if (c.task == 4060) {
      gui::SavePng(gui::Capture(panel->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/stock-ledger.png");
    }
  }
}

TEST_F(StockLedgerPanelTest, OpenPositionCellsAreComputedFromTheRecords) {
  Open(4060);
  const int value = ColumnOf("Current Value");
  const int description = ColumnOf("Description");
  ASSERT_GE(value, 0);
  ASSERT_GE(description, 0);
  // MSFT: 10 shares at a last price of 350.
  EXPECT_NE(std::string::npos, Text(List().GetRowAt(0)->GetColumnText(value)).find("3,500"));
  EXPECT_EQ("Microsoft Corporation", Text(List().GetRowAt(0)->GetColumnText(description)));
}

TEST_F(StockLedgerPanelTest, TheToolbarFollowsTheKindAndTheSelection) {
  struct Buttons {
    int32_t task;
    std::vector<std::string> captions;
  };
  const Buttons buttons[] = {
      {4060, {"Add Stock", "Edit Stock", "Delete Stock", "Select Quote Service", "Update Last Price",
              "Update Investment Amount", "Update Core Position", "Close Position", "Publish to PDF", ""}},
      {4059, {"Edit Stock", "Delete Stock", "Update Investment Amount", "Update Core Position", "Publish to PDF", ""}},
      {4062, {"Add Stock", "Edit Stock", "Delete Stock", "Publish to PDF", ""}},
  };
  for (const Buttons& b : buttons) {
    SCOPED_TRACE(b.task);
    Open(b.task);
    CXTPToolBar* bar = panel->GetToolBar();
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->IsWindowVisible());
    std::vector<std::string> captions;
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
      if (controls->GetAt(i)->GetID() > 0) captions.push_back(controls->GetAt(i)->GetCaption());
    }
    EXPECT_EQ(b.captions, captions);
    // The header stands below the toolbar, not over it.
    RECT barRect, headerRect;
    bar->GetWindowRect(&barRect);
    panel->GetHeader()->GetWindowRect(&headerRect);
    EXPECT_GE(headerRect.top, barRect.bottom);
  }

  struct Rule {
    int32_t task;
    std::vector<int> selected;
    UINT command;
    bool enabled;
  };
  const Rule rules[] = {
      {4060, {}, ID_STOCK_ADD, true},
      {4060, {}, ID_STOCK_EDIT, false},
      {4060, {}, ID_STOCK_DELETE, false},
      {4060, {}, ID_STOCK_CLOSE_POSITION, false},
      {4060, {}, ID_STOCK_UPDATE_ALL_PRICES, true},
      {4060, {}, ID_STOCK_TOTAL_CURRENT_RETURN, false},
      {4060, {0}, ID_STOCK_EDIT, true},
      {4060, {0}, ID_STOCK_CLOSE_POSITION, true},
      {4060, {0, 1}, ID_STOCK_EDIT, false},
      {4060, {0, 1}, ID_STOCK_CLOSE_POSITION, false},
      {4060, {0, 1}, ID_STOCK_DELETE, true},
      {4060, {0, 1}, ID_STOCK_TOTAL_CURRENT_RETURN, true},
      {4059, {0}, ID_STOCK_TOTAL_ACTUAL_RETURN, true},
      {4059, {0}, ID_STOCK_UPDATE_ALL_PRICES, false},
      {4059, {0}, ID_STOCK_CLOSE_POSITION, false},
      {4062, {0}, ID_STOCK_DELETE, true},
      {4062, {}, ID_STOCK_ADD, true},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(::testing::Message() << r.task << " command " << r.command << " selected " << r.selected.size());
    if (panel->GetKind() != (r.task == 4060 ? 0 : r.task == 4059 ? 1 : 2)) Open(r.task);
    SelectRows(r.selected);
    EXPECT_EQ(r.enabled, Enabled(r.command));
  }
}

TEST_F(StockLedgerPanelTest, TheListsPopupHoldsTheKindsCommandsEnabledAsTheToolbar) {
  struct Case {
    int32_t task;
    std::vector<UINT> commands;  // separators left out
  };
  const Case cases[] = {
      {4060, {ID_STOCK_ADD, ID_STOCK_EDIT, ID_STOCK_DELETE, ID_STOCK_UPDATE_CORE_CASH, ID_STOCK_CLOSE_POSITION,
              ID_STOCK_UPDATE_SELECTED_PRICES, ID_STOCK_TOTAL_CURRENT_RETURN, ID_STOCK_PUBLISH_PDF}},
      {4059, {ID_STOCK_EDIT, ID_STOCK_DELETE, ID_STOCK_UPDATE_CORE_CASH, ID_STOCK_TOTAL_ACTUAL_RETURN,
              ID_STOCK_PUBLISH_PDF}},
      {4062, {ID_STOCK_ADD, ID_STOCK_EDIT, ID_STOCK_DELETE, ID_STOCK_PUBLISH_PDF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    Open(c.task);
    SelectRows({0});
    CMenu menu;
    CMenu* popup = nullptr;
    ASSERT_TRUE(BuildStockContextMenu(panel.get(), &menu, &popup));
    std::vector<UINT> commands;
    for (int i = 0; i < ::GetMenuItemCount(popup->m_hMenu); ++i) {
      const UINT id = ::GetMenuItemID(popup->m_hMenu, i);
      if (id == 0 || id == (UINT)-1) continue;
      commands.push_back(id);
      const bool enabled = (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
      EXPECT_EQ(panel->IsCommandEnabled(id), enabled) << id;
    }
    EXPECT_EQ(c.commands, commands);
  }
  // With one open position selected, closing and its returns are offered, and publishing (the
  // list has rows).
  Open(4060);
  SelectRows({0});
  CMenu menu;
  CMenu* popup = nullptr;
  ASSERT_TRUE(BuildStockContextMenu(panel.get(), &menu, &popup));
  EXPECT_EQ(0u, popup->GetMenuState(ID_STOCK_CLOSE_POSITION, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(0u, popup->GetMenuState(ID_STOCK_TOTAL_CURRENT_RETURN, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(0u, popup->GetMenuState(ID_STOCK_PUBLISH_PDF, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(StockLedgerPanelTest, TotalCurrentReturnOfOnePositionIsItsOwnHighAndLow) {
  Open(4060);
  // XOM: 20 shares last at 90.00 against a cost basis of 2,000.00.
  SelectRows({RowOf("XOM")});
  std::map<int, std::string> fields;
  gui::WhileModal([&] { panel->SendMessage(WM_COMMAND, ID_STOCK_TOTAL_CURRENT_RETURN, 0); },
                  [&] {
                    HWND dialog = WaitForDialog("Stock Total Current Return");
                    ASSERT_NE(nullptr, dialog);
                    for (int id : {IDC_STOCK_RETURN_POSITIONS, IDC_STOCK_RETURN_TOTAL, IDC_STOCK_RETURN_HIGH,
                                   IDC_STOCK_RETURN_LOW, IDC_STOCK_RETURN_YIELD}) {
                      char text[64] = "";
                      ::GetDlgItemTextA(dialog, id, text, sizeof text);
                      fields[id] = text;
                    }
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_EQ("1", fields[IDC_STOCK_RETURN_POSITIONS]);
  EXPECT_EQ("-$200.00", fields[IDC_STOCK_RETURN_TOTAL]);
  EXPECT_EQ("-$200.00", fields[IDC_STOCK_RETURN_HIGH]);
  EXPECT_EQ("-$200.00", fields[IDC_STOCK_RETURN_LOW]);
  EXPECT_EQ("      -10.00%", fields[IDC_STOCK_RETURN_YIELD]);  // the field's twelve places kept
}

TEST_F(StockLedgerPanelTest, HeaderShowsThePortfolioAmounts) {
  ASSERT_TRUE(frame.GetDatabase()->SetInvestmentAmount(10000));
  ASSERT_TRUE(frame.GetDatabase()->SetCoreAccountBalance(5000));
  // Open positions worth 10 x 350 + 20 x 90 and the cash: 10,300. The closed positions returned
  // 145 - 85 = 60, so the adjustment is 10,300 - 10,000 - 60 = 240 (400% of 60) and the adjusted
  // return 300 (3% of the investment).
  Open(4060);
  EXPECT_EQ("Investment Amount:|$10,000.00|Core Cash Position:|$5,000.00|Total Account Value:|$10,300.00|",
            HeaderText());
  Open(4059);
  EXPECT_EQ("Date Range:|Investment Amount:|$10,000.00|Core Cash Position:|$5,000.00|Total Account Value:|"
            "$10,300.00|Actual Return Adjustment:|$240.00  (400.00%)|Adjusted Actual Return:|$300.00|  (3.00%)|",
            HeaderText());
  // A range that holds only the first closed position leaves its return alone in the sums.
  const int64_t now = GetCurrentFileTime();
  panel->OnClosedDateRangeChanged(now - 25 * kDay, now - 15 * kDay, 0, true);
  EXPECT_EQ(std::vector<std::string>({"AAPL", ""}), Column(ColumnOf("Stock")));
  // The range field is wide enough for its dates: nothing runs under its drop button.
  HWND rangeField = ::GetDlgItem(panel->m_hWnd, CStockLedgerPanel::kDateRangeId);
  auto* range = dynamic_cast<CDateRangeControl*>(CWnd::FromHandlePermanent(rangeField));
  ASSERT_NE(nullptr, range);
  RECT field;
  ::GetWindowRect(rangeField, &field);
  EXPECT_GE(field.right - field.left, range->GetWidthForText());
  EXPECT_NE(std::string::npos, HeaderText().find("$155.00  (106.90%)"));
  gui::SavePng(gui::Capture(panel->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/stock-closed-positions.png");
  // In a narrower panel nothing is cut off: the pairs that do not fit go to further lines, the
  // header grows by them and the list starts below it.
  const std::string texts = HeaderText();
  for (int width : {1180, 1000, 700}) {
    SCOPED_TRACE(width);
    panel->MoveWindow(0, 0, width, 460, TRUE);
    gui::PumpPending();
    EXPECT_EQ(texts, HeaderText());
    CStockHeaderStrip* header = panel->GetHeader();
    CRect strip, list;
    header->GetClientRect(&strip);
    List().GetWindowRect(&list);
    const RECT& title = header->GetGroup(0)->m_rect;
    std::set<int> lines;
    for (const auto& item : header->m_items) {
      EXPECT_LE(title.left + item.x + header->MeasureText(item.text), strip.right) << Text(item.text);
      lines.insert(item.y);
    }
    EXPECT_GT(lines.size(), width == 700 ? 2u : 1u);
    EXPECT_EQ(70 + 20 * ((int)lines.size() - 1), strip.Height());
    CRect stripOnScreen;
    header->GetWindowRect(&stripOnScreen);
    EXPECT_EQ(stripOnScreen.bottom, list.top);
  }
  gui::SavePng(gui::Capture(panel->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/stock-closed-narrow.png");
}

TEST_F(StockLedgerPanelTest, AddingAndClosingAPositionMoveTheCoreCash) {
  Open(4060);
  // The core cash position, typed into its dialog, is stored and shown.
  gui::WhileModal([&] { ClickTool(ID_STOCK_UPDATE_CORE_CASH); },
                  [&] {
                    HWND dialog = WaitForDialog("Update Core Cash Position");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_AMOUNT, "5000");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_DOUBLE_EQ(5000.0, panel->GetCoreCashPosition());
  EXPECT_DOUBLE_EQ(5000.0, StoredCash());
  EXPECT_NE(std::string::npos, HeaderText().find("|$5,000.00|"));

  // 100 shares of ACME at 20.00 with a target of 25.00; the ticker is typed in lower case, and
  // OK without the numbers names the last thing missing.
  gui::WhileModal([&] { ClickTool(ID_STOCK_ADD); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
                    TypeInto(dialog, IDC_STOCK_TICKER, "acme");
                    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
                    std::string message;
                    gui::WhileModal([&] { ::SendMessageA(dialog, WM_COMMAND, IDOK, 0); },
                                    [&] { message = AnswerMessageBox("OK"); });
                    EXPECT_EQ("Enter the target price", message);
                    TypeInto(dialog, IDC_STOCK_SHARES, "100");
                    TypeInto(dialog, IDC_STOCK_SHARE_PRICE, "20");
                    TypeInto(dialog, IDC_STOCK_TARGET_PRICE, "25");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  CStockOpenPositionEntry acme;
  ASSERT_TRUE(StoredOpen("ACME", &acme));
  EXPECT_DOUBLE_EQ(2000.0, acme.CostBasis);
  EXPECT_DOUBLE_EQ(500.0, acme.TargetReturn);
  EXPECT_DOUBLE_EQ(0.25, acme.TargetYield);
  // Name and last price from the quote service.
  EXPECT_EQ("Example Holdings Corp.", Text(acme.StockDescription));
  EXPECT_DOUBLE_EQ(1234.56, acme.LastPrice);
  EXPECT_DOUBLE_EQ(3000.0, StoredCash());
  ASSERT_GE(RowOf("ACME"), 0);

  // Closing 40 of the 100 at 24.00 with a fee of 5.00.
  SelectRows({RowOf("ACME")});
  gui::WhileModal([&] { ClickTool(ID_STOCK_CLOSE_POSITION); },
                  [&] {
                    HWND dialog = WaitForDialog("Close Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_SALE_SHARES, "40");
                    TypeInto(dialog, IDC_STOCK_SALE_PRICE, "24");
                    TypeInto(dialog, IDC_STOCK_SALE_FEE, "5");
                    gui::SavePng(gui::Capture(dialog), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/stock-close-dialog.png");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  std::vector<CStockClosedPositionEntry> closed =
      Stored<CStockClosedPositionEntry>(&CLedgerineDatabaseInterface::LoadStockClosedPositions);
  auto sold = std::find_if(closed.begin(), closed.end(), [](const CStockClosedPositionEntry& p) { return Text(p.Stock) == "ACME"; });
  ASSERT_NE(closed.end(), sold);
  EXPECT_DOUBLE_EQ(40.0, sold->Shares);
  EXPECT_DOUBLE_EQ(800.0, sold->CostBasis);
  EXPECT_DOUBLE_EQ(155.0, sold->ActualNet);
  EXPECT_DOUBLE_EQ(0.19375, sold->ActualYield);
  EXPECT_DOUBLE_EQ(0.8, sold->PercentTargetRealized);
  ASSERT_TRUE(StoredOpen("ACME", &acme));
  EXPECT_DOUBLE_EQ(60.0, acme.Shares);
  EXPECT_DOUBLE_EQ(1200.0, acme.CostBasis);
  EXPECT_DOUBLE_EQ(300.0, acme.TargetReturn);
  EXPECT_DOUBLE_EQ(3955.0, StoredCash());
  EXPECT_DOUBLE_EQ(3955.0, panel->GetCoreCashPosition());

  // Closing the other 60: the shares field offers them all, and the open position goes.
  SelectRows({RowOf("ACME")});
  gui::WhileModal([&] { ClickTool(ID_STOCK_CLOSE_POSITION); },
                  [&] {
                    HWND dialog = WaitForDialog("Close Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_SALE_PRICE, "25");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_FALSE(StoredOpen("ACME", &acme));
  EXPECT_EQ(-1, RowOf("ACME"));
  EXPECT_DOUBLE_EQ(3955.0 + 1500.0, StoredCash());
}

// A command whose write the database refuses tells the user and leaves the book as it was: the
// close (from the toolbar) whose open position cannot be shrunk takes back its closed row and its
// cash, the add (from the list's menu) whose cash cannot be stored takes back its position, and
// the core cash dialog stays open with the amount that was not stored.
TEST_F(StockLedgerPanelTest, ChangesThatCannotBeStoredAreReportedAndLeaveTheBookAsItWas) {
  Open(4060);
  const double cash = StoredCash();
  auto storedBook = [&] {
    std::string text;
    for (const auto& p : Stored<CStockOpenPositionEntry>(&CLedgerineDatabaseInterface::LoadStockOpenPositions)) {
      text += Text(p.Stock) + " " + std::to_string(p.Shares) + " " + std::to_string(p.CostBasis) + ";";
    }
    text += std::to_string(Stored<CStockClosedPositionEntry>(&CLedgerineDatabaseInterface::LoadStockClosedPositions).size());
    return text + " closed; cash " + std::to_string(StoredCash());
  };
  const std::string book = storedBook();
  const std::vector<std::string> rows = Column(ColumnOf("Number Shares"));
  struct Refuse {
    explicit Refuse(StockWriteKind kind) {
      StockWriteGateSeam() = [kind](StockWriteKind write) { return write != kind; };
    }
    ~Refuse() { StockWriteGateSeam() = nullptr; }
  };
  {
    Refuse refuse(kStockWriteUpdateOpen);
    DialogWatcher watcher(false);
    SelectRows({RowOf("MSFT")});
    gui::WhileModal([&] { ClickTool(ID_STOCK_CLOSE_POSITION); },
                    [&] {
                      HWND dialog = WaitForDialog("Close Stock Position");
                      ASSERT_NE(nullptr, dialog);
                      TypeInto(dialog, IDC_STOCK_SALE_SHARES, "4");
                      TypeInto(dialog, IDC_STOCK_SALE_PRICE, "320");
                      ClickCentre(::GetDlgItem(dialog, IDOK));
                    });
    gui::PumpUntil([&] { return !watcher.messages.empty(); });
    EXPECT_EQ(std::vector<std::string>{"An error occurred closing the selected open position. Nothing was changed."},
              watcher.messages);
  }
  EXPECT_EQ(book, storedBook());
  EXPECT_EQ(rows, Column(ColumnOf("Number Shares")));
  EXPECT_DOUBLE_EQ(cash, panel->GetCoreCashPosition());
  {
    Refuse refuse(kStockWriteCoreCash);
    DialogWatcher watcher(false);
    MenuChoice choice;
    choice.command = ID_STOCK_ADD;
    gui::WhileModal([&] { ChooseFromContextMenu(List().m_hWnd, RowPoint(0), &choice); },
                    [&] {
                      HWND dialog = WaitForDialog("Add Stock Position");
                      ASSERT_NE(nullptr, dialog);
                      TypeInto(dialog, IDC_STOCK_TICKER, "ACME");
                      TypeInto(dialog, IDC_STOCK_SHARES, "100");
                      TypeInto(dialog, IDC_STOCK_SHARE_PRICE, "20");
                      TypeInto(dialog, IDC_STOCK_TARGET_PRICE, "25");
                      ClickCentre(::GetDlgItem(dialog, IDOK));
                    });
    gui::PumpUntil([&] { return !watcher.messages.empty(); });
    EXPECT_EQ(std::vector<std::string>{"An error occurred adding the open position. Nothing was changed."},
              watcher.messages);
  }
  EXPECT_EQ(book, storedBook());
  EXPECT_EQ(-1, RowOf("ACME"));
  EXPECT_DOUBLE_EQ(cash, panel->GetCoreCashPosition());
  const std::string header = HeaderText();
  {
    Refuse refuse(kStockWriteCoreCash);
    bool stillOpen = false;
    std::string message;
    gui::WhileModal([&] { ClickTool(ID_STOCK_UPDATE_CORE_CASH); },
                    [&] {
                      HWND dialog = WaitForDialog("Update Core Cash Position");
                      ASSERT_NE(nullptr, dialog);
                      TypeInto(dialog, IDC_STOCK_AMOUNT, "777");
                      gui::WhileModal([&] { ClickCentre(::GetDlgItem(dialog, IDOK)); },
                                      [&] { message = AnswerMessageBox("OK"); });
                      stillOpen = ::IsWindowVisible(dialog) != FALSE;
                      ClickCentre(::GetDlgItem(dialog, IDCANCEL));
                    });
    EXPECT_EQ("The amount could not be stored. The stored amount has not changed.", message);
    EXPECT_TRUE(stillOpen);
  }
  EXPECT_DOUBLE_EQ(cash, StoredCash());
  EXPECT_EQ(header, HeaderText());
}

// However narrow the panel, every toolbar button lies inside it: the last buttons give up their
// captions first, and take them back when the panel is wide again. A button shown as its image
// alone still runs its command with a click.
TEST_F(StockLedgerPanelTest, InANarrowPanelEveryToolbarButtonStaysOnScreen) {
  Open(4060);
  CXTPToolBar* bar = panel->GetToolBar();
  ASSERT_NE(nullptr, bar);
  auto captions = [&] {
    int shown = 0;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
      shown += bar->GetControls()->GetAt(i)->GetStyle() == CXTPControl::styleIconAndCaption ? 1 : 0;
    }
    return shown;
  };
  const int all = captions();
  EXPECT_EQ(9, all);  // every button but Help
  int previous = all;
  for (int width : {1180, 900, 700, 520}) {
    SCOPED_TRACE(width);
    panel->MoveWindow(0, 0, width, 460, TRUE);
    gui::PumpPending();
    CRect client;
    panel->GetClientRect(&client);
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
      const UINT id = (UINT)bar->GetControls()->GetAt(i)->GetID();
      RECT r = {};
      ASSERT_TRUE(bar->SendMessage(TB_GETRECT, id, (LPARAM)&r)) << id;
      ::MapWindowPoints(bar->m_hWnd, panel->m_hWnd, (POINT*)&r, 2);
      EXPECT_LE(r.right, client.right) << id;
    }
    EXPECT_LE(captions(), previous);
    previous = captions();
  }
  EXPECT_LT(previous, all);
  gui::SavePng(gui::Capture(panel->m_hWnd, true), std::string(LEDGERINE_SOURCE_DIR) + "/build/win/stock-narrow-toolbar.png");
  SelectRows({RowOf("MSFT")});
  gui::WhileModal([&] { ClickTool(ID_STOCK_CLOSE_POSITION); },
                  [&] {
                    HWND dialog = WaitForDialog("Close Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    ClickCentre(::GetDlgItem(dialog, IDCANCEL));
                  });
  panel->MoveWindow(0, 0, 1180, 460, TRUE);
  gui::PumpPending();
  EXPECT_EQ(all, captions());
}

// The Delete key asks first; Yes deletes the selected entries. When one of them cannot be
// deleted the others still go and the user is told; a double click opens an entry's edit dialog.
TEST_F(StockLedgerPanelTest, DeletingAsksFirstAndRemovesTheSelectedEntries) {
  Open(4062);
  const char* question = "Are you sure you want to delete the selected watch list entries?";
  // Both rows picked with the mouse, the second with Ctrl held.
  POINT first = RowPoint(0), second = RowPoint(1);
  gui::Click(List().m_hWnd, first.x, first.y);
  gui::Click(List().m_hWnd, second.x, second.y, VK_CONTROL);
  gui::SettleInput();
  ASSERT_EQ(2, List().GetSelectedCount());
  std::string message;
  gui::WhileModal([&] { gui::PostKey(List().m_hWnd, VK_DELETE); gui::SettleInput(); },
                  [&] { message = AnswerMessageBox("No"); });
  EXPECT_EQ(question, message);
  EXPECT_EQ(2, List().GetDisplayRowCount());

  // The second deletion is refused: the error comes once the question has gone.
  int deletions = 0;
  StockWriteGateSeam() = [&](StockWriteKind kind) { return !(kind == kStockWriteDeleteWatch && ++deletions == 2); };
  std::string error;
  gui::WhileModal([&] { gui::PostKey(List().m_hWnd, VK_DELETE); gui::SettleInput(); },
                  [&] {
                    WhenInLoop([&] { return ShownMessageBox() != nullptr && Text(ShownMessageBox()->GetMessageText()) != question; },
                               [&] { error = AnswerMessageBox("OK"); });
                    message = AnswerMessageBox("Yes");
                  });
  gui::PumpUntil([&] { return !error.empty(); });
  StockWriteGateSeam() = nullptr;
  EXPECT_EQ(question, message);
  EXPECT_EQ("An error occurred deleting the selected watch list entries.", error);
  ASSERT_EQ(1u, Stored<CStockWatchListEntry>(&CLedgerineDatabaseInterface::LoadStockWatchList).size());
  ASSERT_EQ(1, List().GetDisplayRowCount());

  POINT at = RowPoint(0);
  std::string title;
  gui::WhileModal([&] { gui::DoubleClick(List().m_hWnd, at.x, at.y); gui::SettleInput(); },
                  [&](HWND dialog) {
                    char text[64] = "";
                    ::GetWindowTextA(dialog, text, sizeof text);
                    title = text;
                    ClickCentre(::GetDlgItem(dialog, IDCANCEL));
                  });
  EXPECT_EQ("Edit Watch List Stock", title);

  SelectRows({0});
  gui::WhileModal([&] { panel->SendMessage(WM_COMMAND, ID_STOCK_DELETE, 0); },
                  [&] { message = AnswerMessageBox("Yes"); });
  EXPECT_EQ(0, List().GetDisplayRowCount());
  EXPECT_TRUE(Stored<CStockWatchListEntry>(&CLedgerineDatabaseInterface::LoadStockWatchList).empty());
}

TEST_F(StockLedgerPanelTest, LastPricesComeOverHttpsFromTheLocalServer) {
  ASSERT_FALSE(FixtureFile("port").empty()) << "the test HTTPS server is not running";
  PatientTransport https;
  transport = &https;
  int64_t id = -1, part = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddStockOpenPosition(GetCurrentFileTime() - 10 * kDay, "ACME", "", -1, 5, 1000, 1500,
                                                        0, 5000, 2500, 0.5, "", &id));
  ASSERT_TRUE(frame.GetDatabase()->AddStockOpenPosition(GetCurrentFileTime() - 10 * kDay, "PART", "Part Co", -1, 2, 50,
                                                        60, 51, 100, 20, 0.2, "", &part));
  auto setHost = [&](const std::string& host) {
    ASSERT_TRUE(frame.GetConfiguration().SetOptionString(kQuoteHostSection, GetQuoteHostKey(kQuoteServiceMarketWatch),
                                                         host.c_str()));
  };
  setHost("localhost:" + FixtureFile("port"));
  Open(4060);
  // ACME's page comes whole; PART's breaks off after its price, MSFT and XOM have none. The user
  // is told each ticker that kept its old price, in the list's order.
  std::string message;
  gui::WhileModal([&] { ClickTool(ID_STOCK_UPDATE_ALL_PRICES); }, [&] { message = AnswerMessageBox("OK"); });
  EXPECT_EQ("The last price of these stocks could not be updated:\n\nMSFT, PART, XOM", message);
  CStockOpenPositionEntry stored;
  ASSERT_TRUE(StoredOpen("ACME", &stored));
  EXPECT_DOUBLE_EQ(1234.56, stored.LastPrice);
  ASSERT_TRUE(StoredOpen("MSFT", &stored));
  EXPECT_DOUBLE_EQ(350.0, stored.LastPrice);
  ASSERT_TRUE(StoredOpen("PART", &stored));
  EXPECT_DOUBLE_EQ(51.0, stored.LastPrice);
  EXPECT_EQ("Part Co", Text(stored.StockDescription));
  EXPECT_EQ("$1234.56", Text(List().GetRowAt(RowOf("ACME"))->GetColumnText(ColumnOf("Last Price"))));
  EXPECT_EQ("$51.00", Text(List().GetRowAt(RowOf("PART"))->GetColumnText(ColumnOf("Last Price"))));
  // The selected rows alone, from the list's menu: only their tickers are asked and named, and
  // the row stays selected.
  MenuChoice choice;
  choice.command = ID_STOCK_UPDATE_SELECTED_PRICES;
  gui::WhileModal([&] { ChooseFromContextMenu(List().m_hWnd, RowPoint(RowOf("PART")), &choice); },
                  [&] { message = AnswerMessageBox("OK"); });
  EXPECT_EQ("The last price of these stocks could not be updated:\n\nPART", message);
  EXPECT_TRUE(List().GetRowAt(RowOf("PART"))->m_bSelected);
  ASSERT_TRUE(StoredOpen("PART", &stored));
  EXPECT_DOUBLE_EQ(51.0, stored.LastPrice);

  // Nothing listens on the host now: one message for the whole update, and no price changes.
  ASSERT_TRUE(frame.GetDatabase()->SetStockOpenPositionLastPrice(id, 1000));
  setHost("localhost:1");
  int messages = 0;
  gui::WhileModal([&] { ClickTool(ID_STOCK_UPDATE_ALL_PRICES); },
                  [&] {
                    message = AnswerMessageBox("OK");
                    ++messages;
                  });
  EXPECT_EQ(1, messages);
  EXPECT_NE(std::string::npos, message.find("could not be reached"));
  ASSERT_TRUE(StoredOpen("ACME", &stored));
  EXPECT_DOUBLE_EQ(1000.0, stored.LastPrice);
}

TEST_F(StockLedgerPanelTest, TheTotalsRowStandsUnderItsLineInALargerFontAndARefillEndsOnIt) {
  Open(4060);
  ClickHeader(ColumnOf("Stock"));  // a sort keeps the line with the totals row
  const int last = List().GetDisplayRowCount() - 1;
  CColumnViewControlEntry* totals = List().GetRowAt(last);
  ASSERT_EQ("Totals", Text(totals->GetColumnText(0)));
  const gui::Picture picture = gui::Capture(List().m_hWnd, true);
  CColumnViewControlEntry* first = List().GetRowAt(0);
  // The larger label makes the totals row taller than a position's.
  EXPECT_GT(totals->m_rect.bottom - totals->m_rect.top, first->m_rect.bottom - first->m_rect.top);
  const RECT gap = {0, totals->m_rect.top - List().m_nRowHeight, picture.width, totals->m_rect.top};
  const RECT positions = {0, first->m_rect.top, picture.width, gap.top};
  for (COLORREF line : {RGB(206, 208, 213), RGB(169, 177, 184)}) {
    EXPECT_GT(picture.CountColor(gap, line), 500) << std::hex << line;
    EXPECT_EQ(0, picture.CountColor(positions, line)) << std::hex << line;
  }
  // After a refill the caret stands on the last row, and rows that fit are shown from the top.
  List().m_nCaretIndex = 0;
  panel->RefreshData();
  EXPECT_EQ(last, List().m_nCaretIndex);
  EXPECT_EQ(0, List().m_nTopIndex);
}

TEST_F(StockLedgerPanelTest, TheToolbarsHelpAndEveryDialogsHelpButtonAndF1AskForTheirTopics) {
  const struct {
    int32_t task;
    int topic;
  } panels[] = {{4060, 1080}, {4059, 1079}, {4062, 1081}};
  for (const auto& p : panels) {
    Open(p.task);
    frame.topics.clear();
    ClickTool(ID_HELP);
    EXPECT_EQ(std::vector<int>({p.topic}), frame.topics) << p.task;
  }
  struct Case {
    int32_t task;
    const char* selected;
    UINT command;
    const char* title;
    int topic;
  };
  const Case cases[] = {
      {4060, nullptr, ID_STOCK_ADD, "Add Stock Position", 1085},
      {4060, "MSFT", ID_STOCK_EDIT, "Edit Stock Position", 1086},
      {4060, "MSFT", ID_STOCK_CLOSE_POSITION, "Close Stock Position", 1078},
      {4060, nullptr, ID_STOCK_UPDATE_CORE_CASH, "Update Core Cash Position", 1082},
      {4060, nullptr, ID_STOCK_UPDATE_INVESTMENT, "Update Investment Amount", 1089},
      {4060, nullptr, ID_STOCK_SELECT_QUOTE_SERVICE, "Select Stock Quote Service", 1088},
      {4059, "AAPL", ID_STOCK_EDIT, "Edit Closed Stock Position", 1087},
      {4062, nullptr, ID_STOCK_ADD, "Add Watch List Stock", 1083},
      {4062, "NVDA", ID_STOCK_EDIT, "Edit Watch List Stock", 1084},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (panel->GetKind() != KindOf(c.task)) Open(c.task);
    SelectRows(c.selected != nullptr ? std::vector<int>({RowOf(c.selected)}) : std::vector<int>());
    frame.topics.clear();
    gui::WhileModal([&] { ClickTool(c.command); },
                    [&] {
                      HWND dialog = WaitForDialog(c.title);
                      ASSERT_NE(nullptr, dialog);
                      ClickCentre(::GetDlgItem(dialog, ID_HELP));
                      // F1 is the dialog's own loop's to route; then Cancel.
                      gui::PostKey(dialog, VK_F1);
                      WhenInLoop([&] { return frame.topics.size() >= 2; },
                                 [dialog] { ClickCentre(::GetDlgItem(dialog, IDCANCEL)); });
                    });
    g_loopStep.reset();
    EXPECT_EQ(std::vector<int>({c.topic, c.topic}), frame.topics);
  }
}

// Every stock dialog with a date drops the calendar from its date field's button, and a day
// clicked there is what the field shows.
TEST_F(StockLedgerPanelTest, EveryDateFieldDropsTheCalendarAndShowsThePickedDay) {
  struct Case {
    int32_t task;
    const char* selected;
    UINT command;
    const char* title;
  };
  const Case cases[] = {
      {4060, nullptr, ID_STOCK_ADD, "Add Stock Position"},
      {4060, "MSFT", ID_STOCK_EDIT, "Edit Stock Position"},
      {4060, "MSFT", ID_STOCK_CLOSE_POSITION, "Close Stock Position"},
      {4059, "AAPL", ID_STOCK_EDIT, "Edit Closed Stock Position"},
      {4062, nullptr, ID_STOCK_ADD, "Add Watch List Stock"},
      {4062, "NVDA", ID_STOCK_EDIT, "Edit Watch List Stock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (panel == nullptr || panel->GetKind() != KindOf(c.task)) Open(c.task);
    SelectRows(c.selected != nullptr ? std::vector<int>({RowOf(c.selected)}) : std::vector<int>());
    datefield::SPicked picked;
    gui::WhileModal([&] { ClickTool(c.command); },
                    [&] {
                      HWND dialog = WaitForDialog(c.title);
                      ASSERT_NE(nullptr, dialog);
                      picked = datefield::PickDay(dialog, 0, 10);
                      ClickCentre(::GetDlgItem(dialog, IDCANCEL));
                    });
    EXPECT_TRUE(picked.buttonShown);
    EXPECT_TRUE(picked.calendarShown);
    EXPECT_EQ(datefield::DayOfMonth(picked.before, 10), datefield::LocalDay(picked.date));
    EXPECT_EQ(Text(FormatDate(picked.date, false, false)), picked.shown);
  }
}

TEST_F(StockLedgerPanelTest, EditingAClosedPositionMovesTheCoreCashByTheDifferenceOfItsNetSale) {
  ASSERT_TRUE(frame.GetDatabase()->SetCoreAccountBalance(1000));
  Open(4059);
  SelectRows({RowOf("AAPL")});
  std::string shares;
  gui::WhileModal([&] { ClickTool(ID_STOCK_EDIT); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Closed Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    shares = Field(dialog, IDC_STOCK_SALE_SHARES);
                    TypeInto(dialog, IDC_STOCK_SALE_PRICE, "190");
                    TypeInto(dialog, IDC_STOCK_SALE_FEE, "10");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_EQ("5", shares);
  // 5 shares sold at 180.00 less 5.00 (895.00), now at 190.00 less 10.00 (940.00).
  EXPECT_DOUBLE_EQ(1045.0, StoredCash());
  EXPECT_DOUBLE_EQ(1045.0, panel->GetCoreCashPosition());
  CStockClosedPositionEntry aapl;
  ASSERT_TRUE(StoredEntry(&CLedgerineDatabaseInterface::LoadStockClosedPositions, "AAPL", &aapl));
  EXPECT_DOUBLE_EQ(5.0, aapl.Shares);
  EXPECT_DOUBLE_EQ(190.0, aapl.SellPrice);
  EXPECT_DOUBLE_EQ(10.0, aapl.SellFee);
  EXPECT_DOUBLE_EQ(940.0 - 750.0, aapl.ActualNet);
}

TEST_F(StockLedgerPanelTest, WhileTheServiceCannotBeReachedEditsKeepTheStoredNameAndLastPrice) {
  // A watch-list entry added while the service answers takes its name from the page.
  Open(4062);
  gui::WhileModal([&] { ClickTool(ID_STOCK_ADD); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Watch List Stock");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_TICKER, "acme");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  CStockWatchListEntry watch;
  ASSERT_TRUE(StoredEntry(&CLedgerineDatabaseInterface::LoadStockWatchList, "ACME", &watch));
  EXPECT_EQ("Example Holdings Corp.", Text(watch.StockDescription));

  pages.unreachable = true;
  SelectRows({RowOf("ACME")});
  gui::WhileModal([&] { ClickTool(ID_STOCK_EDIT); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Watch List Stock");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_NOTES, "later");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  ASSERT_TRUE(StoredEntry(&CLedgerineDatabaseInterface::LoadStockWatchList, "ACME", &watch));
  EXPECT_EQ("Example Holdings Corp.", Text(watch.StockDescription));
  EXPECT_EQ("later", Text(watch.Notes));

  Open(4060);
  SelectRows({RowOf("MSFT")});
  gui::WhileModal([&] { ClickTool(ID_STOCK_EDIT); },
                  [&] {
                    HWND dialog = WaitForDialog("Edit Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_TARGET_PRICE, "450");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  CStockOpenPositionEntry msft;
  ASSERT_TRUE(StoredOpen("MSFT", &msft));
  EXPECT_EQ("Microsoft Corporation", Text(msft.StockDescription));
  EXPECT_DOUBLE_EQ(350.0, msft.LastPrice);
  EXPECT_DOUBLE_EQ(450.0, msft.TargetPrice);
  EXPECT_DOUBLE_EQ(10 * (450.0 - 300.0), msft.TargetReturn);
  EXPECT_DOUBLE_EQ(0.0, StoredCash());  // an edit leaves the core cash alone
  EXPECT_GT(pages.requests, 0);
}

TEST_F(StockLedgerPanelTest, TheChosenQuoteServiceIsAskedByThePriceUpdateAndTheAdd) {
  Open(4060);
  std::string preselected, chosen;
  gui::WhileModal([&] { ClickTool(ID_STOCK_SELECT_QUOTE_SERVICE); },
                  [&] {
                    HWND dialog = WaitForDialog("Select Stock Quote Service");
                    ASSERT_NE(nullptr, dialog);
                    HWND services = ::GetDlgItem(dialog, IDC_STOCK_QUOTE_SERVICE);
                    preselected = ComboText(services);
                    gui::PostKey(services, VK_UP);
                    gui::SettleInput();
                    chosen = ComboText(services);
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_EQ("Market Watch", preselected);  // none stored yet
  EXPECT_EQ("Stock Analysis", chosen);
  int32_t stored = -1;
  ASSERT_TRUE(frame.GetConfiguration().LoadLastStockQuoteService(&stored));
  EXPECT_EQ(kQuoteServiceStockAnalysis, stored);

  pages.paths.clear();
  std::string message;
  gui::WhileModal([&] { ClickTool(ID_STOCK_UPDATE_ALL_PRICES); }, [&] { message = AnswerMessageBox("OK"); });
  EXPECT_EQ("The last price of these stocks could not be updated:\n\nMSFT", message);
  EXPECT_NE(pages.paths.end(), std::find(pages.paths.begin(), pages.paths.end(), "/stocks/MSFT/"));
  CStockOpenPositionEntry xom;
  ASSERT_TRUE(StoredOpen("XOM", &xom));
  EXPECT_DOUBLE_EQ(77.5, xom.LastPrice);

  gui::WhileModal([&] { ClickTool(ID_STOCK_ADD); },
                  [&] {
                    HWND dialog = WaitForDialog("Add Stock Position");
                    ASSERT_NE(nullptr, dialog);
                    TypeInto(dialog, IDC_STOCK_TICKER, "acme");
                    TypeInto(dialog, IDC_STOCK_SHARES, "1");
                    TypeInto(dialog, IDC_STOCK_SHARE_PRICE, "70");
                    TypeInto(dialog, IDC_STOCK_TARGET_PRICE, "90");
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  EXPECT_EQ("/stocks/ACME/", pages.paths.back());
  CStockOpenPositionEntry acme;
  ASSERT_TRUE(StoredOpen("ACME", &acme));
  EXPECT_EQ("Analysed Holdings Inc.", Text(acme.StockDescription));
  EXPECT_DOUBLE_EQ(77.5, acme.LastPrice);
}

TEST_F(StockLedgerPanelTest, ClosingAPositionOfPartialSharesWarnsOnceAndWholeSharesNever) {
  int64_t id = -1;
  ASSERT_TRUE(frame.GetDatabase()->AddStockOpenPosition(GetCurrentFileTime() - 5 * kDay, "PART", "Partial Co.", -1,
                                                        125.5, 10, 20, 12, 1255, 1255, 1, "", &id));
  Open(4060);
  DialogWatcher watcher(false);
  for (const char* stock : {"PART", "MSFT"}) {
    SCOPED_TRACE(stock);
    SelectRows({RowOf(stock)});
    gui::WhileModal([&] { ClickTool(ID_STOCK_CLOSE_POSITION); },
                    [&] {
                      HWND dialog = WaitForDialog("Close Stock Position");
                      ASSERT_NE(nullptr, dialog);
                      // Once the warning, when one comes, is answered and the dialog takes input
                      // again: painted again, it posts no second one; then Cancel.
                      const bool warns = std::string(stock) == "PART";
                      WhenInLoop([&watcher, warns, dialog] {
                                   return (!warns || !watcher.messages.empty()) && ShownMessageBox() == nullptr &&
                                          ::IsWindowEnabled(dialog);
                                 },
                                 [dialog] {
                                   ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                                   gui::PumpPending();
                                   ClickCentre(::GetDlgItem(dialog, IDCANCEL));
                                 });
                    });
    g_loopStep.reset();
  }
  ASSERT_EQ(1u, watcher.messages.size());
  EXPECT_EQ(0u, watcher.messages[0].find("WARNING:"));
  EXPECT_NE(std::string::npos, watcher.messages[0].find("partial shares"));
}

TEST_F(StockLedgerPanelTest, TheRightClickMenuRunsItsCommandsAndTheTotalsRowAloneGivesThemNothing) {
  Open(4060);
  // The user clicks the totals row: one row is selected, and the commands that take a position
  // find none to act on.
  const int totals = List().GetDisplayRowCount() - 1;
  POINT at = RowPoint(totals);
  gui::Click(List().m_hWnd, at.x, at.y);
  ASSERT_EQ(1, List().GetSelectedCount());
  ASSERT_TRUE(List().GetRowAt(totals)->m_bSelected);
  {
    DialogWatcher watcher(true);
    ClickTool(ID_STOCK_EDIT);
    ClickTool(ID_STOCK_CLOSE_POSITION);
    MenuChoice choice;
    choice.command = ID_STOCK_TOTAL_CURRENT_RETURN;
    ChooseFromContextMenu(List().m_hWnd, RowPoint(totals), &choice);
    gui::SettleInput();
    EXPECT_TRUE(choice.shown);
    EXPECT_TRUE(watcher.dialogs.empty()) << watcher.dialogs.front();
  }
  CStockOpenPositionEntry msft;
  ASSERT_TRUE(StoredOpen("MSFT", &msft));
  EXPECT_DOUBLE_EQ(10.0, msft.Shares);

  // A right click on a position selects it; its menu's command runs on it.
  MenuChoice choice;
  choice.command = ID_STOCK_TOTAL_CURRENT_RETURN;
  std::string positions, total;
  gui::WhileModal([&] { ChooseFromContextMenu(List().m_hWnd, RowPoint(RowOf("XOM")), &choice); },
                  [&] {
                    HWND dialog = WaitForDialog("Stock Total Current Return");
                    ASSERT_NE(nullptr, dialog);
                    positions = Field(dialog, IDC_STOCK_RETURN_POSITIONS);
                    total = Field(dialog, IDC_STOCK_RETURN_TOTAL);
                    ClickCentre(::GetDlgItem(dialog, IDOK));
                  });
  const std::vector<UINT> expected = {ID_STOCK_ADD, ID_STOCK_EDIT, ID_STOCK_DELETE, ID_STOCK_UPDATE_CORE_CASH,
                                      ID_STOCK_CLOSE_POSITION, ID_STOCK_UPDATE_SELECTED_PRICES,
                                      ID_STOCK_TOTAL_CURRENT_RETURN, ID_STOCK_PUBLISH_PDF};
  EXPECT_EQ(expected, choice.commands);
  EXPECT_EQ("1", positions);
  EXPECT_EQ("-$200.00", total);  // XOM: 20 shares at 90.00 against 2,000.00
}

}  // namespace

namespace {

// The save dialog and the shell's open answered by the test; both are cleared again at the end.
struct PublishSeams {
  explicit PublishSeams(const std::string& chosen) {
    AfxModalSeams().saveFileDialog = [this, chosen](OPENFILENAMEA* ofn) {
      title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
      lstrcpynA(ofn->lpstrFile, chosen.c_str(), (int)ofn->nMaxFile);
      return true;
    };
    AfxModalSeams().shellOpen = [this](const char* target, HWND) {
      opened = target;
      return true;
    };
  }
  ~PublishSeams() { ResetModalSeams(); }
  std::string title, opened;
};

// The lines of a text, without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

}  // namespace

// Each kind publishes its list from the toolbar as a PDF under its own title, and as CSV: the
// PDF passes qpdf's check and its text holds the title and every stock; the CSV holds the list's
// rows in its order, amounts without "$" and ",", a percentage ("-50.00%") as a number.
TEST_F(StockLedgerPanelTest, EachKindPublishesItsListAsPdfAndCsvUnderItsTitle) {
  const struct {
    int32_t task;
    const char* title;
  } cases[] = {{4060, "Stock Open Positions"}, {4059, "Stock Closed Positions"}, {4062, "Stock Watch List"}};
  const std::string today = Text(FormatDate(GetCurrentFileTime(), false, false));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Open(c.task);
    const std::string pdf = folder + "stocks" + std::to_string(c.task) + ".pdf";
    {
      PublishSeams seams(pdf);
      ClickTool(ID_STOCK_PUBLISH_PDF);
      EXPECT_EQ("Publish to PDF", seams.title);
      ASSERT_EQ(pdf, seams.opened);
    }
    int status = -1;
    const std::string file = unixtools::UnixPath(pdf);
    const std::string check = unixtools::Run(scratch.Root(), "qpdf --check '" + file + "'", &status);
    EXPECT_EQ(0, status) << check;
    const std::string text = unixtools::Run(scratch.Root(), "pdftotext -q -layout '" + file + "' -", &status);
    ASSERT_EQ(0, status) << text;
    EXPECT_NE(std::string::npos, text.find(c.title)) << text;
    EXPECT_NE(std::string::npos, text.find("As of " + today)) << text;
    size_t last = 0;
    for (const std::string& stock : Column(ColumnOf("Stock"))) {
      const size_t at = text.find(stock, last);
      EXPECT_NE(std::string::npos, at) << stock << "\n" << text;
      if (at != std::string::npos) last = at;
    }

    const std::string csv = folder + "stocks" + std::to_string(c.task) + ".csv";
    {
      PublishSeams seams(csv);
      panel->SendMessage(WM_COMMAND, ID_STOCK_PUBLISH_CSV, 0);
      EXPECT_EQ("Publish to CSV", seams.title);
      ASSERT_EQ(csv, seams.opened);
    }
    std::vector<std::string> expected = {",,," + std::string(c.title), ",,,As of " + today, ""};
    std::string header;
    for (int col = 0; col < List().GetColumnCount(); ++col) header += (col ? "," : "") + Text(List().GetColumnAt(col)->m_title);
    expected.push_back(header);
    for (int row = 0; row < List().GetDisplayRowCount(); ++row) {
      std::string line;
      for (int col = 0; col < List().GetColumnCount(); ++col) {
        std::string cell = Text(List().GetRowAt(row)->GetColumnText(col));
        // A run of blanks (a padded percentage) is written as one.
        for (size_t at; (at = cell.find("  ")) != std::string::npos;) cell.erase(at, 1);
        if (List().GetColumnType(col) == kColumnTypeNumber) {
          cell.erase(std::remove_if(cell.begin(), cell.end(), [](char ch) { return ch == '$' || ch == ','; }), cell.end());
        }
        line += (col ? "," : "") + cell;
      }
      expected.push_back(line);
    }
    EXPECT_EQ(expected, Lines(unixtools::ReadText(csv)));
  }
}

TEST_F(StockLedgerPanelTest, WidthsAreStoredOnlyWhenTheUserDragsADivider) {
  Open(4060);
  ExpectOnlyDraggedWidthsStored(host, *panel, List(), [&] {
    CKeelString value;
    frame.GetOptionString(CLedgerineConfiguration::kColumnWidthsSection,
                          CKeelString(GetStockColumnWidthsKey(kStockLedgerOpenPositions)), &value);
    return Text(value);
  }, 1);
}
