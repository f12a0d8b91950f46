// The stock ledger in the real program, driven from a second process: the open positions opened
// from the task tree, last prices fetched over real HTTPS from the local test server, a position
// added from the toolbar and closed from the list's menu through their dialogs, the closed
// positions and the watch list; then the stored records and the core cash position. Every step waits on what the
// program shows, not on time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KeelOptimizedMap.h"
#include "model/LedgerineDatabaseInterface.h"
#include "model/StockClosedPositionEntry.h"
#include "model/StockOpenPositionEntry.h"
#include "model/StockWatchListEntry.h"
#include "resources/resource.h"
#include "resources/stocks_resource.h"
#include "shell/tests/ProgramDriver.h"

namespace {

const char kDialogClass[] = "#32770";
const int64_t kDay = 864000000000LL;
// The task tree of a book with one checking and one savings account: the "Stock Management"
// group's header and, once it is open, its three tasks below it.
const POINT kStockGroup = {80, 246};
const POINT kStockTasks[3] = {{80, 274}, {80, 298}, {80, 322}};

std::string CapturePath(const char* name) { return std::string(LEDGERINE_PROGRAM).substr(2) + "." + name; }

std::string FixtureFile(const char* name) {
  std::ifstream in(std::string(LEDGERINE_HTTPS_FIXTURE) + "/" + name);
  std::string text;
  std::getline(in, text);
  return text;
}

std::string Narrow(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

int64_t Now() {
  FILETIME ft;
  ::GetSystemTimeAsFileTime(&ft);
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

template <class T>
std::vector<T> LoadAll(CLedgerineDatabaseInterface* db, bool (CLedgerineDatabaseInterface::*load)(CKeelOptimizedMap*)) {
  CKeelOptimizedMap map;
  (db->*load)(&map);
  std::vector<T> records;
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) records.push_back(*static_cast<T*>(v));
  map.EndIteration();
  for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) delete static_cast<T*>(v);
  map.EndIteration();
  return records;
}

class StocksInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_installation.IsValid());
    ASSERT_FALSE(FixtureFile("port").empty()) << "the test HTTPS server is not running";
    m_folder = m_installation.Path("db");
    {
      CLedgerineDatabaseInterface db;
      ASSERT_TRUE(e2e::OpenNewDatabase(&db, m_folder));
      int64_t tech = -1, id = -1;
      // With accounts the program opens straight on the book, without its first steps.
      ASSERT_TRUE(db.AddAccount("Checking", "", 0, &id));
      ASSERT_TRUE(db.AddAccount("Savings", "", 1, &id));
      ASSERT_TRUE(db.AddStockSector("Technology", &tech));
      ASSERT_TRUE(db.SetInvestmentAmount(10000));
      ASSERT_TRUE(db.SetCoreAccountBalance(5000));
      // ACME has a page on the test server; NOPAGE has none.
      ASSERT_TRUE(db.AddStockOpenPosition(Now() - 40 * kDay, "ACME", "", tech, 100, 20, 25, 0, 2000, 500, 0.25, "",
                                          &id));
      ASSERT_TRUE(db.AddStockOpenPosition(Now() - 30 * kDay, "NOPAGE", "Nobody Inc.", tech, 10, 50, 60, 55, 500, 100,
                                          0.2, "", &id));
      ASSERT_TRUE(db.AddStockWatchListEntry(Now() - 3 * kDay, "ACME", "Example Holdings Corp.", tech, "on a dip", &id));
      ASSERT_TRUE(db.Close());
    }
    // The Market Watch service (the one used when none is chosen) is the local test server.
    ASSERT_TRUE(m_installation.WriteConfig("[FileFolder]\r\nDatabasePath=" + m_folder +
                                           "\\\r\n[StockQuote]\r\nMarketWatchHost=localhost:" + FixtureFile("port") +
                                           "\r\n"));
    m_program.reset(new e2e::RunningProgram(m_installation.Program()));
    m_frame = m_program->WaitForWindow("Ledgerine Database [" + m_folder + "\\]", 30000, nullptr);
    ASSERT_NE(nullptr, m_frame);
    EXPECT_TRUE(m_program->WaitForIdle());
    m_display = ::GetDlgItem(m_frame, IDC_MAIN_DISPLAY);
    m_tree = ::GetDlgItem(m_display, IDC_TASK_TREE);
    ASSERT_NE(nullptr, m_tree);
    e2e::Focus(m_frame);
  }
  void TearDown() override { EXPECT_TRUE(e2e::EndProgram(m_program.get(), m_frame)) << "the program did not end; stopped"; }
  HWND Dialog(const char* title, int milliseconds = 30000) {
    return m_program->WaitForWindow(title, milliseconds, kDialogClass);
  }
  // Opens a task of the "Stock Management" group (0 open positions, 1 closed, 2 watch list) and
  // returns its toolbar once the panel shows, told apart by its number of buttons.
  HWND OpenStockTask(int index, int buttons) {
    if (!m_groupOpen) {
      e2e::ClickClient(m_tree, kStockGroup.x, kStockGroup.y);
      EXPECT_TRUE(e2e::WaitStill(m_tree));  // the group has opened
      m_groupOpen = true;
    }
    e2e::ClickClient(m_tree, kStockTasks[index].x, kStockTasks[index].y);
    HWND bar = nullptr;
    gui::PumpUntil([&] {
      bar = e2e::FindToolbar(m_display);
      return bar != nullptr && ::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0) == buttons;
    }, 20000);
    if (bar == nullptr || ::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0) != buttons) {
      gui::SavePng(gui::Capture(m_frame), CapturePath("stocks-failed.png"));
      return nullptr;
    }
    return bar;
  }
  void ClickTool(HWND bar, UINT id) { ASSERT_TRUE(e2e::ClickToolbarButton(*m_program, bar, id)) << id; }
  // Right-clicks the list's row at a display position (rows of 18 pixels from 5 pixels under the
  // header) and chooses the item of its menu at that place among the items, with the keys.
  void ChooseFromRowMenu(HWND panel, int position, int item) {
    HWND list = ::GetDlgItem(panel, 8888);
    ASSERT_NE(nullptr, list);
    HWND header = ::GetDlgItem(list, 8889);
    ASSERT_NE(nullptr, header);
    RECT r = {};
    ::GetWindowRect(header, &r);
    ::MapWindowPoints(nullptr, list, (POINT*)&r, 2);
    // The keys go to the program's window only while it is in front.
    e2e::Focus(m_frame);
    e2e::RightClickClient(list, 40, r.bottom + 5 + 18 * position + 9);
    HWND menu = m_program->WaitForWindow("", 30000, "#32768");
    ASSERT_NE(nullptr, menu);
    e2e::WaitStill(menu);
    e2e::PressKey(VK_HOME);
    for (int i = 0; i < item; ++i) e2e::PressKey(VK_DOWN);
    e2e::PressKey(VK_RETURN);
    EXPECT_TRUE(e2e::WaitGone(menu));
  }
  void TypeInto(HWND dialog, int id, const std::string& text) {
    e2e::Focus(dialog);
    e2e::ClickControl(dialog, id);
    e2e::Type(std::u16string(text.begin(), text.end()));
  }
  void Ok(HWND dialog) {
    ASSERT_TRUE(gui::PumpUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE; }, 10000));
    e2e::ClickControl(dialog, IDOK);
    const bool gone = e2e::WaitGone(dialog, 30000);
    // A dialog that stays open after OK has been seen once in a whole run and never since: its
    // picture shows whether it took the click or was still waiting on its fetch.
    if (!gone) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("stocks-dialog-stayed.png"));
    EXPECT_TRUE(gone);
  }

  e2e::Installation m_installation;
  std::string m_folder;
  std::unique_ptr<e2e::RunningProgram> m_program;
  HWND m_frame = nullptr, m_display = nullptr, m_tree = nullptr;
  bool m_groupOpen = false;
};

TEST_F(StocksInTheProgram, PricesFromTheServerThenAPositionAddedAndClosed) {
  HWND bar = OpenStockTask(0, 18);
  ASSERT_NE(nullptr, bar);
  HWND panel = ::GetParent(bar);

  // Last prices: ACME's page gives 1,234.56; NOPAGE has no page and keeps its price, which the
  // program says once the fetch is done.
  ClickTool(bar, ID_STOCK_UPDATE_ALL_PRICES);
  HWND box = Dialog("Ledgerine");
  ASSERT_NE(nullptr, box);
  EXPECT_TRUE(e2e::ShowsMessage(box, "The last price of these stocks could not be updated:\n\nNOPAGE", MB_ICONSTOP | MB_OK));
  e2e::Focus(box);
  e2e::PressKey(VK_RETURN);
  EXPECT_TRUE(e2e::WaitGone(box));

  // Add 10 shares of ^GSPC at 1,000 with a target of 1,500: its name and price come from its own
  // page, asked for percent-encoded.
  ClickTool(bar, ID_STOCK_ADD);
  HWND add = Dialog("Add Stock Position");
  ASSERT_NE(nullptr, add);
  TypeInto(add, IDC_STOCK_TICKER, "^gspc");
  TypeInto(add, IDC_STOCK_SHARES, "10");
  TypeInto(add, IDC_STOCK_SHARE_PRICE, "1000");
  TypeInto(add, IDC_STOCK_TARGET_PRICE, "1500");
  Ok(add);

  // Close ACME (100 shares at 20.00), the second row by the stock: 40 at 24.00 with a fee of 5.00,
  // from the row's menu (Close Open Position, its fifth item). The right click waits its turn
  // behind the add's fetch.
  ChooseFromRowMenu(panel, 1, 4);
  HWND close = Dialog("Close Stock Position");
  if (close == nullptr) gui::SavePng(gui::CaptureWithPopups(m_frame), CapturePath("stocks-failed.png"));
  ASSERT_NE(nullptr, close);
  TypeInto(close, IDC_STOCK_SALE_SHARES, "40");
  TypeInto(close, IDC_STOCK_SALE_PRICE, "24");
  TypeInto(close, IDC_STOCK_SALE_FEE, "5");
  Ok(close);
  e2e::WaitStill(m_frame);
  gui::SavePng(gui::Capture(m_frame), CapturePath("stock-open-positions.png"));

  // The Menu key on the picked first row opens the list's menu below that row, at the list's left.
  {
    HWND list = ::GetDlgItem(panel, 8888);
    ASSERT_NE(nullptr, list);
    RECT header = {};
    ::GetWindowRect(::GetDlgItem(list, 8889), &header);
    ::MapWindowPoints(nullptr, list, (POINT*)&header, 2);
    e2e::Focus(m_frame);
    e2e::ClickClient(list, 40, header.bottom + 5 + 9);
    ASSERT_TRUE(e2e::Settle(list));
    e2e::PressKey(VK_APPS);
    HWND menu = m_program->WaitForWindow("", 30000, "#32768");
    ASSERT_NE(nullptr, menu);
    e2e::WaitStill(menu);
    RECT place = {};
    ::GetWindowRect(menu, &place);
    POINT corner = {0, header.bottom + 5 + 18};
    ::ClientToScreen(list, &corner);
    EXPECT_EQ(corner.x, place.left);
    EXPECT_EQ(corner.y, place.top);
    e2e::PressKey(VK_ESCAPE);
    EXPECT_TRUE(e2e::WaitGone(menu));
  }

  // The closed positions and the watch list open from the tree as well.
  ASSERT_NE(nullptr, OpenStockTask(1, 11));
  e2e::WaitStill(m_frame);
  gui::SavePng(gui::Capture(m_frame), CapturePath("stock-closed-positions.png"));
  ASSERT_NE(nullptr, OpenStockTask(2, 9));

  ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, m_program->WaitForExit(30000));
  m_frame = nullptr;

  CLedgerineDatabaseInterface db;
  db.SetDatabaseFolder((m_folder + "\\").c_str());
  ASSERT_TRUE(db.OpenDatabase());
  std::vector<CStockOpenPositionEntry> open =
      LoadAll<CStockOpenPositionEntry>(&db, &CLedgerineDatabaseInterface::LoadStockOpenPositions);
  std::vector<CStockClosedPositionEntry> closed =
      LoadAll<CStockClosedPositionEntry>(&db, &CLedgerineDatabaseInterface::LoadStockClosedPositions);
  ASSERT_EQ(3u, open.size());
  const CStockOpenPositionEntry* first = nullptr;
  const CStockOpenPositionEntry* added = nullptr;
  for (const auto& p : open) {
    if (Narrow(p.Stock) == "ACME" && std::fabs(p.Shares - 60) < 1e-9) first = &p;
    if (Narrow(p.Stock) == "^GSPC") added = &p;
    if (Narrow(p.Stock) == "NOPAGE") {
      EXPECT_DOUBLE_EQ(55.0, p.LastPrice);
    }
  }
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, added);
  EXPECT_DOUBLE_EQ(1234.56, first->LastPrice);
  EXPECT_DOUBLE_EQ(1200.0, first->CostBasis);
  EXPECT_DOUBLE_EQ(10000.0, added->CostBasis);
  EXPECT_DOUBLE_EQ(1234.56, added->LastPrice);
  EXPECT_EQ("Example Holdings Corp.", Narrow(added->StockDescription));
  ASSERT_EQ(1u, closed.size());
  EXPECT_DOUBLE_EQ(40.0, closed[0].Shares);
  EXPECT_DOUBLE_EQ(155.0, closed[0].ActualNet);
  double cash = 0;
  ASSERT_TRUE(db.GetCoreAccountBalance(&cash));
  EXPECT_DOUBLE_EQ(5000.0 - 10000.0 + 955.0, cash);
  db.Close();
}

}  // namespace
