// The quote hosts come from the configuration file, each with its built-in default.

#include <gtest/gtest.h>

#include <string>

#include "investments/core/QuoteHostSettings.h"
#include "investments/core/StockQuote.h"
#include "model/tests/TempFolderPath.h"
#include "shell/core/Configuration.h"

namespace {

// Reads the host back through SetupGateway, which reports the selected service; the quote is left
// on that service afterwards.
std::string HostOf(CStockQuote* quote, int32_t service) {
  quote->SetService(service);
  CStockQuoteGateway gateway;
  quote->SetupGateway(&gateway);
  return gateway.Host;
}

TEST(QuoteHostSettingsTest, ValidSettingsReplaceTheDefaultsAndOthersAreIgnored) {
  TempFolderPath folder;
  CLedgerineConfiguration config;
  config.SetFolders(folder.Path("program").c_str(), folder.Path("user").c_str());
  ASSERT_TRUE(config.SetOptionString(kQuoteHostSection, GetQuoteHostKey(kQuoteServiceStockAnalysis),
                                     "quotes.example.org:8443"));
  // A path and a query make this more than a host name, so loading must leave the default in
  // place.
  ASSERT_TRUE(config.SetOptionString(kQuoteHostSection, GetQuoteHostKey(kQuoteServiceMarketWatch),
                                     "evil.example/steal?x="));
  // Nothing is fetched here, so no transport is needed; the temporary folder stands in for the
  // program folder when symbols are loaded.
  CStockQuote quote(nullptr, folder.Folder().c_str());
  LoadQuoteHostSettings(config, &quote);
  EXPECT_EQ("quotes.example.org:8443", HostOf(&quote, kQuoteServiceStockAnalysis));
  EXPECT_EQ(CStockQuote::DefaultServiceHost(kQuoteServiceMarketWatch),
            HostOf(&quote, kQuoteServiceMarketWatch));
  // No setting was written for this service, so its default must survive the loading of the
  // others.
  EXPECT_EQ(CStockQuote::DefaultServiceHost(kQuoteServiceGoogleFinance),
            HostOf(&quote, kQuoteServiceGoogleFinance));
  EXPECT_EQ(nullptr, GetQuoteHostKey(3));
}

TEST(QuoteHostSettingsTest, OnlyPlainHostNamesWithAnOptionalPortAreHosts) {
  // Ports 1 and 65535 are the ends of the accepted range.
  for (const char* good : {"www.marketwatch.com", "localhost:1", "a-b.c:65535", "127.0.0.1"}) {
    EXPECT_TRUE(IsValidQuoteHost(good)) << good;
  }
  // Ports 0 and 65536 lie just outside the range, and host:44a shows that a number with trailing
  // letters is refused. The last entry holds a non-ASCII letter as UTF-8 bytes.
  for (const char* bad : {"", ":443", "host:", "host:0", "host:65536", "host:44a", "-host",
                          ".host", "user@host", "host/path", "host name", "http://host",
                          "host:443:1", "h\xc3\xa9st"}) {
    EXPECT_FALSE(IsValidQuoteHost(bad)) << bad;
  }
}

}  // namespace
