/*
 * Checks how stock records become table rows. The helpers build positions with their stored
 * amounts, and a context with the present time, the totals label and a sector lookup; the row
 * builders then make a row per record in range and, for open and closed positions, append a totals
 * row. Building also writes derived values back into the records, so the tests look at both rows
 * and records afterwards. Cells are addressed by column index, so a change of column order shifts
 * the indexes used here.
 */
#include <gtest/gtest.h>

#include "foundation/DateFormat.h"
#include "investments/core/StockArithmetic.h"
#include "investments/core/StockFormats.h"
#include "investments/core/StockLedgerRows.h"

namespace {

// Times count 100-nanosecond ticks: 86,400 seconds times 10,000,000 make one day.
const int64_t kDay = 864000000000LL;
const int64_t kNow = 133500000000000000LL;

// The derived amounts are computed, not passed in, so they always fit the prices: 100 shares at 20
// with a target of 25 cost 2,000 and aim at a return of 500, a yield of 0.25.
CStockOpenPositionEntry Open(const char* ticker, double shares, double price, double target,
                             double last) {
  CStockOpenPositionEntry p;
  p.ID = 7;
  p.OpenDate = kNow - 30 * kDay;
  p.Stock = ticker;
  p.SectorID = 2;
  p.Shares = shares;
  p.PurchasePrice = price;
  p.TargetPrice = target;
  p.LastPrice = last;
  OpenPositionAmounts a = ComputeOpenPositionAmounts(shares, price, target);
  p.CostBasis = a.costBasis;
  p.TargetReturn = a.targetReturn;
  p.TargetYield = a.targetYield;
  return p;
}

// Opens and closes on the same date. The 10 shares bought at 20 cost 200; sold at 25 with a fee of
// 5 they net 250 - 5 - 200 = 45, a yield of 0.225.
CStockClosedPositionEntry Closed(double sell, double target, int64_t closeDate) {
  CStockClosedPositionEntry c;
  c.ID = 9;
  c.OpenDate = closeDate;
  c.CloseDate = closeDate;
  c.Stock = "CLS";
  c.Shares = 10;
  c.PurchasePrice = 20;
  c.TargetPrice = target;
  c.SellPrice = sell;
  c.SellFee = 5;
  c.CostBasis = 200;
  c.ActualNet = 10 * sell - 5 - 200;
  c.ActualYield = c.ActualNet / c.CostBasis;
  return c;
}

StockLedgerContext Context() {
  StockLedgerContext context;
  context.now = kNow;
  context.totalsLabel = "Totals";
  // An unknown sector gives an empty name, not an error.
  context.sectorName = [](int64_t id) { return id == 2 ? std::string("Energy") : std::string(); };
  return context;
}

std::vector<std::string> Texts(const StockRow& row) {
  std::vector<std::string> texts;
  for (const StockCell& c : row.cells) texts.push_back(c.text);
  return texts;
}

}  // namespace

TEST(StockLedgerRows, OpenPositionRowAndTotals) {
  CStockOpenPositionEntry near = Open("NEAR", 100, 20, 25, 24.75);
  near.StockDescription = "AT&amp;t";
  near.Notes = "line one\r\nline two";
  // Reaches (24.70 - 20) / (25 - 20) = 94% of its target gain and stays uncoloured, while the 95%
  // of the first position is enough for the near-target colour.
  CStockOpenPositionEntry far = Open("FAR", 10, 20, 25, 24.70);
  std::vector<StockRow> rows = BuildOpenPositionRows({&near, &far}, Context());
  ASSERT_EQ(3u, rows.size());
  // The date goes through a formatter here as well, so the expected text does not hard-code a date
  // format.
  const std::string date = NarrowText(FormatDate(kNow - 30 * kDay, false, false));
  EXPECT_EQ((std::vector<std::string>{date, "NEAR", "AT&T", "Energy", "100", "$20.00", "$24.75",
                                      "$25.00", "$2,475.00", "$2,000.00", "$475.00",
                                      "       23.75%", "$500.00", "25.00%", "95.00%", "30",
                                      "line one line two"}),
            Texts(rows[0]));
  EXPECT_EQ("AT&T", NarrowText(near.StockDescription));  // the record is cleaned as shown
  EXPECT_EQ(30, near.DaysHeld);
  for (int i : {1, 2, 14}) EXPECT_EQ(kStockNearTargetText, rows[0].cells[i].textColour);
  EXPECT_EQ(kStockLastPriceBackground, rows[0].cells[6].background);
  for (const StockCell& c : rows[1].cells) EXPECT_EQ(kStockDefaultColour, c.textColour);

  const StockRow& totals = rows[2];
  EXPECT_TRUE(totals.totals);
  EXPECT_EQ(-1, totals.recordId);
  EXPECT_EQ("Totals", totals.cells[0].text);
  EXPECT_EQ("2", totals.cells[1].text);
  EXPECT_EQ("$2,722.00", totals.cells[8].text);   // 2475 + 247
  EXPECT_EQ("$2,200.00", totals.cells[9].text);
  EXPECT_EQ("$522.00", totals.cells[10].text);
  EXPECT_EQ("       23.73%", totals.cells[11].text);
  EXPECT_EQ("$550.00", totals.cells[12].text);
  EXPECT_EQ("94.50%", totals.cells[14].text);  // (49.45 - 40) / (50 - 40), of price sums
}

TEST(StockLedgerRows, DivisionsByZeroShowNothing) {
  CStockOpenPositionEntry gift = Open("GIFT", 10, 0, 0, 5);  // no cost, no target gain
  std::vector<StockRow> rows = BuildOpenPositionRows({&gift}, Context());
  for (const StockRow& row : rows) {
    // The totals row is checked too, since its sums have the same zero cost to divide by.
    for (const StockCell& c : row.cells) {
      EXPECT_EQ(std::string::npos, c.text.find("inf")) << c.text;
      EXPECT_EQ(std::string::npos, c.text.find("nan")) << c.text;
    }
  }
  EXPECT_EQ("", rows[0].cells[11].text);
  EXPECT_EQ("", rows[0].cells[14].text);
}

TEST(StockLedgerRows, ClosedRowsRangeAndTotals) {
  CStockClosedPositionEntry atTarget = Closed(25, 25, kNow - 10 * kDay);
  CStockClosedPositionEntry below = Closed(22, 25, kNow - 100 * kDay);
  StockLedgerContext context = Context();
  std::vector<StockRow> rows = BuildClosedPositionRows({&atTarget, &below}, context);
  ASSERT_EQ(3u, rows.size());
  // The fee does not count here: selling at 25 against a target of 25 realizes the whole planned
  // gain, although the net return is 45 rather than 50.
  EXPECT_EQ("100.00%", rows[0].cells[18].text);
  for (int i : {2, 3, 18}) EXPECT_EQ(kStockTargetRealizedText, rows[0].cells[i].textColour);
  EXPECT_EQ(kStockDefaultColour, rows[1].cells[2].textColour);
  // opened and closed on one day: one day active, a yield of 365 times its return
  EXPECT_EQ("1", rows[0].cells[13].text);
  EXPECT_DOUBLE_EQ(365.0 * 45.0 / 200.0, atTarget.AnnualizedYield);
  EXPECT_EQ("20.000", rows[0].cells[6].text);
  EXPECT_EQ("$250.00", rows[0].cells[10].text);
  EXPECT_EQ("$245.00", rows[0].cells[12].text);
  const StockRow& totals = rows[2];
  EXPECT_EQ("$10.00 (16.67% of Actual)", totals.cells[11].text);  // fees 10 of return 60
  EXPECT_EQ("$60.00    (Avg: $30.00)", totals.cells[15].text);
  EXPECT_EQ("15.00%", totals.cells[16].text);

  context.rangeOn = true;
  // Only the position closed 10 days ago is in range, so its row and the totals row make two.
  context.rangeFrom = kNow - 20 * kDay;
  context.rangeTo = kNow;
  EXPECT_EQ(2u, BuildClosedPositionRows({&atTarget, &below}, context).size());
  EXPECT_DOUBLE_EQ(45.0, SumClosedActualNetInRange({&atTarget, &below}, context));
  context.rangeFrom = kNow - 5 * kDay;
  // With no record in range, the totals row is left out as well.
  EXPECT_TRUE(BuildClosedPositionRows({&atTarget, &below}, context).empty());
}

TEST(StockLedgerRows, WatchListAndColumns) {
  CStockWatchListEntry e;
  e.ID = 3;
  e.Date = kNow;
  e.Stock = "WAT";
  e.SectorID = 5;
  e.Notes = " watch\nit ";
  std::vector<StockRow> rows = BuildWatchListRows({&e}, Context());
  ASSERT_EQ(1u, rows.size());  // no totals row for the watch list
  EXPECT_EQ("WAT", rows[0].cells[1].text);
  // Sector 5 is unknown to the context's lookup.
  EXPECT_EQ("", rows[0].cells[3].text);
  EXPECT_EQ("watch it", rows[0].cells[4].text);
  EXPECT_EQ(17u, GetStockColumns(kStockLedgerOpenPositions).size());
  EXPECT_EQ(20u, GetStockColumns(kStockLedgerClosedPositions).size());
  EXPECT_EQ(5u, GetStockColumns(kStockLedgerWatchList).size());
  EXPECT_STREQ("StockClosedPositions", GetStockColumnWidthsKey(kStockLedgerClosedPositions));
}
