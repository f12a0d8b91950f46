/*
 * Checks how stock prices and company names are fetched and read from quote pages. Some tests hand
 * page text straight to the static parser; the fixture tests run the longer path, from a ticker
 * list through the choice of exchange, path building and a fake transport to the results kept per
 * ticker. The fake logs requests and the pause hook logs waits instead of sleeping, so the order
 * and number of both can be compared. Tests that fetch twice call FreeResults in between.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "model/tests/TempFolderPath.h"
#include "investments/core/StockQuote.h"

namespace {

// A page that cannot be opened comes back empty, which then shows up as a failed parse. Binary
// mode keeps the line endings as stored.
std::string Page(const char* name) {
  std::ifstream in(std::string(LEDGERINE_SOURCE_DIR) + "/investments/core/tests/pages/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers each request from a table of paths; records what was asked.
class FakeTransport : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string& host, const std::string& path, uint32_t timeoutMs,
                     int32_t maxBytes) override {
    requests.push_back(host + path);
    if (unreachable) return QuoteHttpReply{QuoteHttpReply::kHostUnreachable, 0, ""};
    auto it = pages.find(path);
    if (it == pages.end()) return QuoteHttpReply{QuoteHttpReply::kReplied, 404, ""};
    return QuoteHttpReply{QuoteHttpReply::kReplied, status, it->second};
  }
  std::map<std::string, std::string> pages;
  std::vector<std::string> requests;
  bool unreachable = false;
  int32_t status = 200;
};

class StockQuoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The company name may follow a space or a tab, or be missing. These lines list AAPL on NASDAQ
    // and IBM on NYSE, which decides the exchange tried first.
    folder.Write("StockSymbols.txt", "NASDAQ:AAPL Apple Inc\nNYSE:IBM\tIBM\nnasdaq:msft\n");
    quote.reset(new CStockQuote(&transport, folder.Folder().c_str()));
    quote->SetPause([this](uint32_t ms) { pauses.push_back(ms); });
  }
  TempFolderPath folder;
  // Declared before the quote object, which is given a pointer to it, so that it is destroyed
  // later.
  FakeTransport transport;
  std::unique_ptr<CStockQuote> quote;
  std::vector<uint32_t> pauses;
};

}  // namespace

TEST(StockQuotePages, EachServiceReadsItsFixturePage) {
  struct Case {
    int32_t service;
    const char* page;
    double price;
    const char* name;
  } cases[] = {
      {kQuoteServiceGoogleFinance, "google-finance.html", 187.4425, "Example Holdings Corp"},
      {kQuoteServiceStockAnalysis, "stock-analysis.html", 42.125, "Example Holdings Corp."},
      {kQuoteServiceMarketWatch, "market-watch.html", 1234.56, "Example Holdings Corp."},
  };
  for (const Case& c : cases) {
    CStockQuoteResult r;
    EXPECT_TRUE(CStockQuote::ParseQuotePage(c.service, Page(c.page), &r)) << c.page;
    EXPECT_DOUBLE_EQ(c.price, r.Price) << c.page;
    EXPECT_STREQ(c.name, r.CompanyName.GetNarrowText()) << c.page;
  }
}

TEST(StockQuotePages, PricesAndNamesFromHostilePages) {
  struct Case {
    int32_t service;
    std::string page;
    double price;
    const char* name;
  } cases[] = {
      // grouped prices read whole with every service
      {kQuoteServiceGoogleFinance, "x data-last-price=\"1,234.56\" y", 1234.56, ""},
      {kQuoteServiceMarketWatch, "x<meta name=\"price\" content=\"$1,234.50\">", 1234.5, ""},
      {kQuoteServiceStockAnalysis, "x quote:{c:1,p:\"2,345.5\",u:1}", 2345.5, ""},
      // a price of 0 or no number is no price
      {kQuoteServiceMarketWatch, "x<meta name=\"price\" content=\"0.00\">", 0.0, ""},
      {kQuoteServiceMarketWatch, "x<meta name=\"price\" content=\"n/a\">", 0.0, ""},
      // a marker at the page's very first character does not count
      {kQuoteServiceGoogleFinance, "data-last-price=\"5\"", 0.0, ""},
      // no "(" within the 41 characters: no name
      {kQuoteServiceGoogleFinance,
       "x<meta property=\"og:title\" content=\"A very long company name without any bracket\">",
       0.0, ""},
      // markup and control characters never reach the name
      {kQuoteServiceMarketWatch, "x<meta name=\"name\" content=\"Acme<b>\x01 Co</b>\"/>", 0.0,
       "Acme Co"},
      // a service 1 name whose closing quote is far away is not a name
      {kQuoteServiceStockAnalysis, "x nameFull:\"" + std::string(300, 'a') + "\"", 0.0, ""},
      {kQuoteServiceStockAnalysis, "x nameFull:\"Beta Ltd\",", 0.0, "Beta Ltd"},
  };
  for (const Case& c : cases) {
    CStockQuoteResult r;
    // Either a price or a name is enough for success; the half that is not found stays 0 or empty.
    bool expected = c.price > 0.0 || c.name[0] != 0;
    EXPECT_EQ(expected, CStockQuote::ParseQuotePage(c.service, c.page, &r)) << c.page;
    EXPECT_DOUBLE_EQ(c.price, r.Price) << c.page;
    EXPECT_STREQ(c.name, r.CompanyName.GetNarrowText()) << c.page;
  }
}

TEST(StockQuotePages, Rounding) {
  // A half goes down: 12.34565 gives 12.3456, and only something above the half, such as 12.34566,
  // goes up.
  EXPECT_DOUBLE_EQ(12.3456, RoundToDecimals(12.34565, 4));
  EXPECT_DOUBLE_EQ(12.3457, RoundToDecimals(12.34566, 4));
  EXPECT_DOUBLE_EQ(2.0, RoundHalfDown(2.5));
  EXPECT_DOUBLE_EQ(3.0, RoundHalfDown(2.51));
}

TEST(StockQuotePages, SymbolLinesAndServices) {
  struct Case {
    const char* in;
    bool result;
    const char* out;
  } cases[] = {
      {"NASDAQ:AAPL Apple Inc", true, "AAPL"},
      {"NYSE:IBM\tInternational", true, "IBM"},
      {"NYSE:KO", true, "KO"},
      {":X", false, ":X"},
      {"no colon here", false, "no colon here"},
  };
  for (const Case& c : cases) {
    // The line is cut down to its ticker in place; on failure, as with nothing before the colon,
    // it stays as it was.
    CKeelString text(c.in);
    EXPECT_EQ(c.result, ParseSymbolLine(&text)) << c.in;
    EXPECT_STREQ(c.out, text.GetNarrowText()) << c.in;
  }
  for (int32_t stored : {-1, 3, 99}) EXPECT_EQ(kDefaultQuoteService, NormalizeQuoteService(stored));
  EXPECT_EQ(1, NormalizeQuoteService(1));
}

TEST_F(StockQuoteTest, ExchangesPathsAndPauses) {
  quote->SetService(kQuoteServiceGoogleFinance);
  transport.pages["/finance/quote/IBM:NASDAQ"] = "x data-last-price=\"150.5\"";
  // Each ticker is tried on its listed exchange first and then on the other. AAPL fails on both,
  // IBM answers on its second, and XYZ, absent from the symbol file, starts with NYSE. One price
  // found is enough for a true result.
  EXPECT_TRUE(quote->GetQuotes("aapl ibm xyz"));
  const std::string host = "www.google.com";
  EXPECT_EQ((std::vector<std::string>{host + "/finance/quote/AAPL:NASDAQ",
                                      host + "/finance/quote/AAPL:NYSE",
                                      host + "/finance/quote/IBM:NYSE",
                                      host + "/finance/quote/IBM:NASDAQ",
                                      host + "/finance/quote/XYZ:NYSE",
                                      host + "/finance/quote/XYZ:NASDAQ"}),
            transport.requests);
  // Three tickers give two pauses: the wait comes between tickers, not between the exchanges tried
  // for one.
  EXPECT_EQ((std::vector<uint32_t>{100, 100}), pauses);
  ASSERT_NE(nullptr, quote->GetQuoteResult("Ibm"));
  EXPECT_DOUBLE_EQ(150.5, quote->GetQuoteResult("IBM")->Price);
  // A ticker that was asked for without success still has an entry, with price 0.
  EXPECT_EQ(0.0, quote->GetQuoteResult("AAPL")->Price);
  EXPECT_EQ(nullptr, quote->GetQuoteResult(""));
}

TEST_F(StockQuoteTest, TickersAreCheckedAndEncoded) {
  quote->SetService(kQuoteServiceStockAnalysis);
  // The ticker is put in capitals and the caret percent-encoded, while a dot is kept. A slash in
  // the ticker, or a length of 13, gives an empty path.
  EXPECT_EQ("/stocks/%5EGSPC/", quote->BuildRequestPath("^gspc", "NYSE"));
  EXPECT_EQ("/stocks/BRK.B/", quote->BuildRequestPath("brk.b", "NYSE"));
  EXPECT_EQ("", quote->BuildRequestPath("A/../B", "NYSE"));
  EXPECT_EQ("", quote->BuildRequestPath("ABCDEFGHIJKLM", "NYSE"));
  // The space splits this into two tickers, and both are refused before any request is sent.
  EXPECT_FALSE(quote->GetQuotes("A?B=1&c=2 <x>"));
  EXPECT_TRUE(transport.requests.empty());
}

TEST_F(StockQuoteTest, OnlyStatus200IsParsed) {
  quote->SetService(kQuoteServiceMarketWatch);
  transport.pages["/investing/stock/EXH"] = Page("market-watch.html");
  transport.status = 500;
  EXPECT_FALSE(quote->GetQuotes("EXH"));
  EXPECT_EQ(0.0, quote->GetQuoteResult("EXH")->Price);
  quote->FreeResults();
  transport.status = 200;
  EXPECT_TRUE(quote->GetQuotes("EXH"));
  EXPECT_DOUBLE_EQ(1234.56, quote->GetQuoteResult("EXH")->Price);
}

TEST_F(StockQuoteTest, AnUnreachableHostIsTriedOnce) {
  transport.unreachable = true;
  EXPECT_FALSE(quote->GetQuotes("AAPL IBM KO PEP"));
  // Four tickers but one request: the first failure to reach the host ends the run for the rest.
  EXPECT_EQ(1u, transport.requests.size());
  EXPECT_TRUE(quote->HostUnreachable());
  EXPECT_TRUE(pauses.empty());
  quote->SetServiceHost(kQuoteServiceMarketWatch, "quotes.example.test");
  transport.unreachable = false;
  quote->FreeResults();
  quote->GetQuotes("KO");
  // KO has no page here, but a 404 is still an answer from the host, so the flag is off.
  EXPECT_FALSE(quote->HostUnreachable());
  EXPECT_EQ("quotes.example.test/investing/stock/KO", transport.requests.back());
}
