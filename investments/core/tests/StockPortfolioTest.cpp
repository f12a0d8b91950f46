#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "investments/core/StockLedgerRows.h"
#include "investments/core/StockPortfolio.h"
#include "investments/core/StockQuote.h"
#include "model/tests/ModelTestDatabase.h"

namespace {

const int64_t kT0 = 133000000000000000LL;

class StockPortfolioTest : public ::testing::Test {
 protected:
  void TearDown() override { StockWriteGateSeam() = nullptr; }
  void SetUp() override {
    ASSERT_TRUE(t.OpenCopy());
    ASSERT_TRUE(portfolio.SetCoreCash(10000.0) == kStockWriteDone);
  }
  std::vector<CStockOpenPositionEntry*> Open() {
    open.Clear();
    t.db.LoadStockOpenPositions(&open.map);  // false for an empty table
    return open.InOrder();
  }
  std::vector<CStockClosedPositionEntry*> Closed() {
    closed.Clear();
    t.db.LoadStockClosedPositions(&closed.map);  // false for an empty table
    return closed.InOrder();
  }
  double StoredCash() {
    double cash = -1;
    EXPECT_TRUE(t.db.GetCoreAccountBalance(&cash));
    return cash;
  }
  // What is stored, as text: the cash and every open and closed position and watch-list entry.
  std::string Snapshot() {
    std::string text = "cash " + std::to_string(StoredCash()) + "\n";
    for (CStockOpenPositionEntry* p : Open()) {
      text += "open " + Text(p->Stock) + " " + Text(p->StockDescription) + " " + std::to_string(p->Shares) + " " +
              std::to_string(p->CostBasis) + " " + std::to_string(p->TargetReturn) + " " + std::to_string(p->LastPrice) + "\n";
    }
    for (CStockClosedPositionEntry* p : Closed()) {
      text += "closed " + Text(p->Stock) + " " + std::to_string(p->CloseDate) + " " + std::to_string(p->Shares) + " " +
              std::to_string(p->SellPrice) + " " + std::to_string(p->ActualNet) + "\n";
    }
    OwnedMap<CStockWatchListEntry> watch;
    t.db.LoadStockWatchList(&watch.map);
    for (CStockWatchListEntry* e : watch.InOrder()) text += "watch " + Text(e->Stock) + "\n";
    return text;
  }
  // Puts the book back to the one open and one closed position and the cash of the start, with
  // every write let through meanwhile; the positions are read back with their new identifiers.
  void Restore(CStockOpenPositionEntry* open, CStockClosedPositionEntry* sold) {
    const StockWriteGate gate = StockWriteGateSeam();
    StockWriteGateSeam() = nullptr;
    const CStockOpenPositionEntry p = *open;
    const CStockClosedPositionEntry c = *sold;
    for (CStockOpenPositionEntry* o : Open()) t.db.DeleteStockOpenPosition(o->ID);
    for (CStockClosedPositionEntry* o : Closed()) t.db.DeleteStockClosedPosition(o->ID);
    OwnedMap<CStockWatchListEntry> watch;
    t.db.LoadStockWatchList(&watch.map);
    for (CStockWatchListEntry* e : watch.InOrder()) t.db.DeleteStockWatchListEntry(e->ID);
    int64_t id = -1;
    ASSERT_TRUE(t.db.AddStockOpenPosition(p.OpenDate, p.Stock, p.StockDescription, p.SectorID, p.Shares,
                                          p.PurchasePrice, p.TargetPrice, p.LastPrice, p.CostBasis,
                                          p.TargetReturn, p.TargetYield, p.Notes, &id));
    ASSERT_TRUE(t.db.AddStockClosedPosition(c.OpenDate, c.CloseDate, c.Stock, c.StockDescription, c.SectorID,
                                            c.Shares, c.PurchasePrice, c.TargetPrice, c.SellPrice, c.SellFee,
                                            c.CostBasis, c.TargetReturn, c.ActualNet, c.ActualYield,
                                            c.PercentTargetRealized, c.Notes, &id));
    ASSERT_EQ(kStockWriteDone, portfolio.SetCoreCash(10000.0));
    *open = *Open().at(0);
    *sold = *Closed().at(0);
    StockWriteGateSeam() = gate;
  }
  OpenPositionInput Input(const char* ticker, double shares, double price, double target) {
    OpenPositionInput in;
    in.openDate = kT0;
    in.ticker = ticker;
    in.shares = shares;
    in.sharePrice = price;
    in.targetPrice = target;
    return in;
  }

  ModelTestDatabase t;
  double cash = 0.0;
  CStockPortfolio portfolio{&t.db, &cash};
  OwnedMap<CStockOpenPositionEntry> open;
  OwnedMap<CStockClosedPositionEntry> closed;
};

}  // namespace

TEST_F(StockPortfolioTest, AddThenCloseInTwoParts) {
  StockQuoteInfo quote;
  quote.found = true;
  quote.price = 22.5;
  quote.companyName = "Acme Corp";
  int64_t id = -1;
  ASSERT_EQ(kStockWriteDone, portfolio.AddOpenPosition(Input("ACME", 100, 20, 25), quote, &id));
  EXPECT_DOUBLE_EQ(8000.0, cash);
  EXPECT_DOUBLE_EQ(8000.0, StoredCash());
  CStockOpenPositionEntry* p = Open().at(0);
  EXPECT_EQ("Acme Corp", Text(p->StockDescription));
  EXPECT_DOUBLE_EQ(22.5, p->LastPrice);
  EXPECT_DOUBLE_EQ(2000.0, p->CostBasis);

  ClosePositionInput sale;
  sale.closeDate = kT0 + 1;
  sale.shares = 40;
  sale.sellPrice = 24.0;
  sale.sellFee = 5.0;
  ASSERT_EQ(kStockWriteDone, portfolio.ClosePosition(*p, sale));
  EXPECT_DOUBLE_EQ(8955.0, StoredCash());
  p = Open().at(0);
  EXPECT_DOUBLE_EQ(60.0, p->Shares);
  EXPECT_DOUBLE_EQ(1200.0, p->CostBasis);
  EXPECT_DOUBLE_EQ(300.0, p->TargetReturn);
  CStockClosedPositionEntry* c = Closed().at(0);
  EXPECT_DOUBLE_EQ(40.0, c->Shares);
  EXPECT_DOUBLE_EQ(155.0, c->ActualNet);
  EXPECT_DOUBLE_EQ(0.19375, c->ActualYield);

  sale.shares = 500;  // more than is left: the rest is sold and the open position goes
  ASSERT_EQ(kStockWriteDone, portfolio.ClosePosition(*p, sale));
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(2u, Closed().size());
  EXPECT_DOUBLE_EQ(8955.0 + 60 * 24.0 - 5.0, StoredCash());
}

// A part close keeps the target of the shares it sold: 4 of 10 shares bought at 123.456 with a
// target of 150 aim at 4 x 26.544, the row's percent target realized is worked on that target,
// and the closed and the remaining positions' targets add up to the whole position's. An edit of
// the sale keeps it so.
TEST_F(StockPortfolioTest, APartCloseTakesTheTargetOfTheSharesItSold) {
  int64_t id = -1;
  ASSERT_EQ(kStockWriteDone, portfolio.AddOpenPosition(Input("MSFT", 10, 123.456, 150), StockQuoteInfo(), &id));
  ClosePositionInput sale;
  sale.closeDate = kT0 + 1;
  sale.shares = 4;
  sale.sellPrice = 130.10;
  sale.sellFee = 4.95;
  ASSERT_EQ(kStockWriteDone, portfolio.ClosePosition(*Open().at(0), sale));
  CStockClosedPositionEntry* c = Closed().at(0);
  EXPECT_NEAR(106.176, c->TargetReturn, 1e-9);
  EXPECT_NEAR(265.44, c->TargetReturn + Open().at(0)->TargetReturn, 1e-9);
  StockLedgerContext context;
  context.now = kT0 + 2;
  std::vector<StockRow> rows = BuildClosedPositionRows({c}, context);
  ASSERT_EQ(2u, rows.size());
  const std::vector<StockCell>& cells = rows[0].cells;
  EXPECT_EQ("$106.18", cells[14].text);
  EXPECT_EQ("25.03%", cells[18].text);
  EXPECT_EQ("$21.63", cells[15].text);  // 520.40 - 4.95 - 493.824
  EXPECT_EQ("$106.18", rows[1].cells[14].text);

  sale.sellPrice = 131.0;
  ASSERT_EQ(kStockWriteDone, portfolio.EditClosedPosition(*c, sale));
  EXPECT_NEAR(106.176, Closed().at(0)->TargetReturn, 1e-9);
}

// Every write of each command refused in turn: the command says it failed, and what is stored
// (and the panel's copy of the cash) is exactly what it was before. When the undo is refused as
// well the command says so instead of claiming that nothing changed.
TEST_F(StockPortfolioTest, EveryRefusedWriteLeavesThePortfolioAsItWas) {
  int64_t openId = -1, closedId = -1;
  ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, "ACME", "Acme", -1, 100, 20, 25, 22, 2000, 500, 0.25,
                                        "", &openId));
  ASSERT_TRUE(t.db.AddStockClosedPosition(kT0, kT0, "X", "", -1, 40, 20, 25, 24, 5, 800, 200, 155,
                                          0.19375, 0.8, "", &closedId));
  CStockOpenPositionEntry open = *Open().at(0);
  CStockClosedPositionEntry sold = *Closed().at(0);
  ClosePositionInput part;
  part.closeDate = kT0 + 1;
  part.shares = 40;
  part.sellPrice = 24.0;
  part.sellFee = 5.0;
  ClosePositionInput whole = part;
  whole.shares = 100;
  StockQuoteInfo quote;
  WatchListInput watch;
  watch.date = kT0;
  watch.ticker = "NVDA";
  struct Case {
    const char* name;
    int writes;  // when none is refused
    std::function<StockWriteResult()> run;
  };
  const Case cases[] = {
      {"add", 2, [&] { return portfolio.AddOpenPosition(Input("NEW", 10, 5, 6), quote, nullptr); }},
      {"edit", 1, [&] { return portfolio.EditOpenPosition(open, Input("ACME", 50, 20, 25), quote); }},
      {"close part", 3, [&] { return portfolio.ClosePosition(open, part); }},
      {"close whole", 3, [&] { return portfolio.ClosePosition(open, whole); }},
      {"edit sale", 2, [&] { return portfolio.EditClosedPosition(sold, part); }},
      {"watch", 1, [&] { return portfolio.AddWatchListEntry(watch, quote, nullptr); }},
  };
  int calls = 0, refused = 0;
  bool andAfter = false;
  StockWriteGateSeam() = [&](StockWriteKind) {
    ++calls;
    return andAfter ? calls < refused : calls != refused;
  };
  const std::string before = Snapshot();
  for (const Case& c : cases) {
    for (int n = 1; n <= c.writes; ++n) {
      for (bool after : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " refusing write " + std::to_string(n) + (after ? " and after" : ""));
        calls = 0;
        refused = n;
        andAfter = after;
        const StockWriteResult result = c.run();
        // The first write refused changes nothing to undo; a later one with its undos refused too
        // leaves what it wrote, and says so.
        const bool undoRefused = after && n > 1;
        EXPECT_EQ(undoRefused ? kStockWriteUndoFailed : kStockWriteFailed, result);
        if (!undoRefused) {
          EXPECT_EQ(before, Snapshot());
          EXPECT_DOUBLE_EQ(10000.0, cash);
        }
        Restore(&open, &sold);
      }
    }
  }
  StockWriteGateSeam() = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kStockWriteDone, c.run());
    EXPECT_NE(before, Snapshot());
    Restore(&open, &sold);
  }
}

TEST_F(StockPortfolioTest, OfflineEditKeepsDescriptionAndPrice) {
  StockQuoteInfo quote;
  quote.found = true;
  quote.price = 30.0;
  quote.companyName = "Widget Inc";
  int64_t id = -1;
  ASSERT_EQ(kStockWriteDone, portfolio.AddOpenPosition(Input("WDG", 10, 25, 40), quote, &id));
  CStockOpenPositionEntry* p = Open().at(0);
  ASSERT_EQ(kStockWriteDone,
            portfolio.EditOpenPosition(*p, Input("WDG", 20, 25, 40), StockQuoteInfo()));
  p = Open().at(0);
  EXPECT_EQ("Widget Inc", Text(p->StockDescription));
  EXPECT_DOUBLE_EQ(30.0, p->LastPrice);
  EXPECT_DOUBLE_EQ(500.0, p->CostBasis);
  EXPECT_DOUBLE_EQ(9750.0, StoredCash());  // an edit does not move cash
}

TEST_F(StockPortfolioTest, ClosedEditMovesCashOnlyWhenWritten) {
  int64_t id = -1;
  ASSERT_TRUE(t.db.AddStockClosedPosition(kT0, kT0, "X", "", -1, 40, 20, 25, 24, 5, 800, 200, 155,
                                          0.19375, 0.8, "", &id));
  CStockClosedPositionEntry* c = Closed().at(0);
  ClosePositionInput edit;
  edit.closeDate = kT0 + 5;
  edit.sellPrice = 25.0;
  edit.sellFee = 5.0;
  ASSERT_EQ(kStockWriteDone, portfolio.EditClosedPosition(*c, edit));
  EXPECT_DOUBLE_EQ(10040.0, StoredCash());
  c = Closed().at(0);
  EXPECT_DOUBLE_EQ(195.0, c->ActualNet);

  CStockClosedPositionEntry gone(*c);
  gone.ID = 424242;
  EXPECT_EQ(kStockWriteFailed, portfolio.EditClosedPosition(gone, edit));
  EXPECT_DOUBLE_EQ(10040.0, StoredCash());
}

namespace {

// A service that has a page with a price for ACME and KO, a page without one for PART, and no
// page for anything else.
class QuotePages : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string&, const std::string& path, uint32_t, int32_t) override {
    if (path == "/investing/stock/ACME" || path == "/investing/stock/KO") {
      return {QuoteHttpReply::kReplied, 200, "x<meta name=\"price\" content=\"$12.50\">"};
    }
    if (path == "/investing/stock/PART") return {QuoteHttpReply::kReplied, 200, "<html>no price</html>"};
    return {QuoteHttpReply::kReplied, 404, ""};
  }
};

}  // namespace

// Only positions whose ticker brought a price change, and the user is told every other ticker
// once, in the list's order: no page, no price on the page, or a price that could not be stored.
TEST_F(StockPortfolioTest, LastPricesChangeOnlyWhereAPriceCameAndTheRestAreNamed) {
  const char* tickers[] = {"ACME", "MSFT", "acme", "PART", "", "KO"};
  std::vector<int64_t> ids;
  for (const char* ticker : tickers) {
    ids.push_back(-1);
    ASSERT_TRUE(t.db.AddStockOpenPosition(kT0, ticker, "", -1, 1, 10, 20, 9, 10, 10, 1, "", &ids.back()));
  }
  // In the order of the list's rows, which is not the order of the load.
  Open();
  std::vector<const CStockOpenPositionEntry*> positions;
  for (int64_t id : ids) positions.push_back(open.Find(id));
  // Distinct by the ticker's text as stored: "acme" is asked again, and the quote compares
  // without regard to case, so it gets ACME's price.
  EXPECT_EQ("ACME MSFT acme PART KO", JoinDistinctTickers(positions));
  QuotePages pages;
  CStockQuote quote(&pages);
  quote.SetService(kQuoteServiceMarketWatch);
  quote.SetPause([](uint32_t) {});
  ASSERT_TRUE(quote.GetQuotes(JoinDistinctTickers(positions).c_str()));
  // KO's price cannot be stored.
  int call = 0;
  StockWriteGateSeam() = [&](StockWriteKind kind) { return !(kind == kStockWriteLastPrice && ++call == 3); };
  EXPECT_EQ((std::vector<std::string>{"MSFT", "PART", "KO"}), portfolio.StoreLastPrices(positions, quote));
  Open();
  std::vector<double> prices;
  for (int64_t id : ids) prices.push_back(open.Find(id)->LastPrice);
  EXPECT_EQ((std::vector<double>{12.5, 9, 12.5, 9, 9, 9}), prices);
  EXPECT_EQ("MSFT, PART, KO", ListTickers({"MSFT", "PART", "KO"}));
}

TEST(PriceUpdateReport, TheUserHearsOfEveryTickerThatKeptItsPrice) {
  const std::vector<std::string> none, two = {"MSFT", "XOM"};
  EXPECT_EQ(kPricesAllUpdated, ReportPriceUpdate(false, true, none));
  EXPECT_EQ(kPricesSomeNotUpdated, ReportPriceUpdate(false, true, two));
  EXPECT_EQ(kPricesSomeNotUpdated, ReportPriceUpdate(false, false, two));  // pages came, none had a price
  EXPECT_EQ(kPricesServiceUnreachable, ReportPriceUpdate(true, false, two));
  // The service went away after some pages: what was stored stays, the rest are named.
  EXPECT_EQ(kPricesSomeNotUpdated, ReportPriceUpdate(true, true, two));
}
