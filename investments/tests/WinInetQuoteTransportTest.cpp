// Quote pages over real HTTPS from the local test server (tests/https), whose certificate
// authority is trusted in the test prefix only.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "foundation/os/OsThread.h"
#include "investments/WinInetQuoteTransport.h"
#include "investments/core/QuoteHostSettings.h"
#include "investments/core/StockQuote.h"
#include "model/tests/TempFolderPath.h"
#include "platform/helpers/HttpsClient.h"
#include "shell/core/Configuration.h"

namespace {

std::string FixtureFile(const char* name) {
  std::ifstream in(std::string(LEDGERINE_HTTPS_FIXTURE) + "/" + name);
  std::string text;
  std::getline(in, text);
  return text;
}

std::string ServerHost() { return "localhost:" + FixtureFile("port"); }

// Counts the requests that reach the real transport. The time-outs are longer than the
// program's, so a busy test machine cannot fail a fetch; the time bound has its own test below.
class CountingTransport : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string& host, const std::string& path, uint32_t timeoutMs,
                     int32_t maxBytes) override {
    ++requests;
    return real.Get(host, path, timeoutMs < 10000 ? 10000 : timeoutMs, maxBytes);
  }
  CWinInetQuoteTransport real;
  int requests = 0;
};

class QuoteOverHttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FixtureFile("port").empty()) << "the test HTTPS server is not running";
    quote.reset(new CStockQuote(&transport, folder.Folder().c_str()));
    quote->SetPause([](uint32_t) {});
    quote->SetService(kQuoteServiceMarketWatch);
  }
  TempFolderPath folder;
  CountingTransport transport;
  std::unique_ptr<CStockQuote> quote;
};

TEST_F(QuoteOverHttpsTest, PricesAndNamesComeFromTheConfiguredHost) {
  CLedgerineConfiguration config;
  config.SetFolders(folder.Path("program").c_str(), folder.Path("user").c_str());
  ASSERT_TRUE(config.SetOptionString(kQuoteHostSection, GetQuoteHostKey(kQuoteServiceMarketWatch),
                                     ServerHost().c_str()));
  LoadQuoteHostSettings(config, quote.get());
  // "^GSPC" reaches the server percent-encoded and is served from its own page.
  EXPECT_TRUE(quote->GetQuotes("acme ^GSPC NOPAGE"));
  for (const char* ticker : {"ACME", "^GSPC"}) {
    const CStockQuoteResult* result = quote->GetQuoteResult(ticker);
    ASSERT_NE(nullptr, result) << ticker;
    EXPECT_DOUBLE_EQ(1234.56, result->Price) << ticker;
    EXPECT_STREQ("Example Holdings Corp.", CKeelString(result->CompanyName).GetNarrowText());
  }
  // A page the server does not have (status 404) gives nothing, and both exchanges are tried.
  EXPECT_DOUBLE_EQ(0.0, quote->GetQuoteResult("NOPAGE")->Price);
  EXPECT_FALSE(quote->HostUnreachable());
  EXPECT_EQ(4, transport.requests);
}

TEST_F(QuoteOverHttpsTest, AHostThatCannotBeReachedIsAskedOnce) {
  struct Case {
    std::string host;
    const char* why;
  } cases[] = {
      {"localhost:1", "nothing listens there"},
      {"no-such-host.invalid", "the name does not resolve"},
      // The server's certificate names localhost, not this address.
      {"127.0.0.1:" + FixtureFile("port"), "a certificate that does not match"},
  };
  for (const Case& c : cases) {
    transport.requests = 0;
    quote->FreeResults();
    quote->SetServiceHost(kQuoteServiceMarketWatch, c.host);
    EXPECT_FALSE(quote->GetQuotes("ACME IBM MSFT")) << c.why;
    EXPECT_TRUE(quote->HostUnreachable()) << c.why;
    EXPECT_EQ(1, transport.requests) << c.why;
  }
}

TEST(HttpsClientTest, AServerThatNeverAnswersHoldsTheCallerOnlyUntilTheDeadline) {
  SHttpsRequest request;
  request.host = "localhost:" + FixtureFile("silent-port");
  request.path = "/";
  request.timeoutMs = 60000;  // WinINet alone would wait this long
  const uint64_t start = OsGetTickCount();
  const SHttpsReply reply = HttpsGetWithin(request, 1500);
  const uint64_t waited = OsGetTickCount() - start;
  EXPECT_EQ(SHttpsReply::kHostUnreachable, reply.kind);
  EXPECT_GE(waited, 1400u);
  EXPECT_LT(waited, 10000u);
}

TEST(HttpsClientTest, ABodyThatBreaksOffIsNotWhole) {
  SHttpsRequest request;
  request.host = "localhost:" + FixtureFile("port");
  request.path = "/downloads/truncated.exe";
  request.timeoutMs = 5000;
  const SHttpsReply cut = HttpsGet(request);
  EXPECT_FALSE(cut.kind == SHttpsReply::kReplied && cut.whole);

  request.path = "/update/latest.txt";
  const SHttpsReply whole = HttpsGet(request);
  EXPECT_EQ(SHttpsReply::kReplied, whole.kind);
  EXPECT_EQ(200u, whole.status);
  EXPECT_TRUE(whole.whole);
  EXPECT_EQ(0u, whole.body.find("version="));
}

TEST(HttpsClientTest, HostsAreNamesWithAnOptionalPort) {
  std::string name;
  uint16_t port = 0;
  EXPECT_TRUE(SplitHttpsHost("www.example.com", &name, &port));
  EXPECT_EQ("www.example.com", name);
  EXPECT_EQ(443, port);
  EXPECT_TRUE(SplitHttpsHost("localhost:8443", &name, &port));
  EXPECT_EQ(8443, port);
  for (const char* bad : {"", ":1", "host:", "host:0", "host:70000", "a b", "host/x", "u@host"}) {
    EXPECT_FALSE(SplitHttpsHost(bad, &name, &port)) << bad;
  }
}

}  // namespace
