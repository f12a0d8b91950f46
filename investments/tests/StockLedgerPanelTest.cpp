// The stock ledger panels under Wine on a seeded book: the open positions, closed positions and
// watch list each show their records' rows, a click on a column header sorts the records while
// the positions' totals row stays last, and the main display makes the panel of each task.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/tests/TempFolder.h"
#include "investments/StockLedgerPanel.h"
#include "model/LedgerineDatabaseInterface.h"
#include "platform/harness/GuiHarness.h"
#include "shell/MainFrame.h"

namespace {

const int64_t kDay = 864000000000LL;

std::string Text(const CKeelString& text) {
  CKeelString copy(text);
  return copy.IsEmpty() ? std::string() : std::string(copy.GetNarrowText());
}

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
    ASSERT_TRUE(panel->Create(&host));
    panel->MoveWindow(0, 0, 1180, 460, TRUE);
    gui::PumpPending();
  }
  CStockLedgerPanelDisplay& List() { return *panel->GetList(); }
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
  CMainFrame frame;
  CWnd host;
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
    if (c.totals) EXPECT_EQ("Totals", Text(List().GetRowAt((int)shown.size() - 1)->GetColumnText(0)));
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

}  // namespace
