#pragma once
// Last prices and company names of stock tickers, read from the pages of one of three public
// finance services, one HTTPS GET per ticker, through a transport that the program gives
// (WinINet in the Windows build, a fake in tests).
//
// "StockSymbols.txt" beside the program assigns tickers to NASDAQ; every other ticker is asked
// as NYSE first. A ticker is requested only when it is 1 to 12 of A-Z, 0-9 and . ^ = -, and it
// is percent-encoded in the path. A page is parsed only when the service answered with status
// 200. When a service cannot be reached at all, the rest of the tickers are not tried, so the
// caller reports that once.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/KeelString.h"

// The quote services; a stored choice outside them means the default.
enum StockQuoteService {
  kQuoteServiceGoogleFinance = 0,
  kQuoteServiceStockAnalysis = 1,
  kQuoteServiceMarketWatch = 2,
};
// The one default, used wherever no valid choice is stored: the service the selection dialog
// shows when none is stored.
const int32_t kDefaultQuoteService = kQuoteServiceMarketWatch;
int32_t NormalizeQuoteService(int32_t stored);

// The largest page read; a longer page is parsed from its beginning.
const int32_t kMaxQuotePageBytes = 10240000;
// Connect, send and receive time-out of one request.
const uint32_t kQuoteTimeoutMs = 1000;

struct QuoteHttpReply {
  enum Kind {
    kReplied = 0,          // the server answered; status and body hold its reply
    kHostUnreachable = 1,  // no connection to the host (no network, name not found, refused)
    kFailed = 2,           // connected, but the request or the read failed or timed out
  };
  Kind kind = kFailed;
  int32_t status = 0;
  std::string body;
};

// One HTTPS GET on port 443. Implementations stop reading after maxBytes of body.
class CQuoteTransport {
 public:
  virtual ~CQuoteTransport() {}
  virtual QuoteHttpReply Get(const std::string& host, const std::string& path, uint32_t timeoutMs,
                             int32_t maxBytes) = 0;
};

class CStockQuoteResult {
 public:
  virtual ~CStockQuoteResult() {}
  CKeelString Ticker;
  CKeelString CompanyName;
  double Price = 0.0;
};

// One service's address and page markers.
class CStockQuoteGateway {
 public:
  virtual ~CStockQuoteGateway() {}
  std::string Host;
  std::string Path;
  std::string PrefixMarker;
  std::string PriceMarker;
  std::string EndMarker;
  std::string NameMarker;
};

class CStockQuote {
 public:
  // Reads the ticker sets from "StockSymbols.txt" in symbolsFolder (the program folder when
  // empty).
  explicit CStockQuote(CQuoteTransport* transport, const CKeelString& symbolsFolder = CKeelString());
  virtual ~CStockQuote();

  void SetService(int32_t service) { m_service = NormalizeQuoteService(service); }
  int32_t GetService() const { return m_service; }
  // The host of a service; each has a built-in default, which a setting may replace.
  void SetServiceHost(int32_t service, const std::string& host);
  static std::string DefaultServiceHost(int32_t service);
  // The wait between two tickers (100 ms); tests replace the sleep.
  void SetPause(std::function<void(uint32_t)> sleep) { m_sleep = std::move(sleep); }

  // Fetches every blank-separated ticker of the text; true when a page gave a price or a name.
  bool GetQuotes(const CKeelString& tickers);
  // The first result for the ticker, compared without regard to case; null when none.
  const CStockQuoteResult* GetQuoteResult(const CKeelString& ticker) const;
  // False when there were no results.
  bool FreeResults();
  // True when the last GetQuotes stopped because the service's host could not be reached.
  bool HostUnreachable() const { return m_hostUnreachable; }

  bool LoadStockSymbols();
  bool IsNasdaq(const CKeelString& ticker) const;
  bool SetupGateway(CStockQuoteGateway* gateway) const;
  // True when the page gave a price above 0 or a company name.
  static bool ParseQuotePage(int32_t service, const std::string& page, CStockQuoteResult* result);
  static bool IsValidTicker(const std::string& ticker);
  // The request path for a ticker on an exchange, or empty for a ticker that is not valid.
  std::string BuildRequestPath(const std::string& ticker, const std::string& exchange) const;

 private:
  bool FetchQuote(CStockQuoteResult* result, const std::string& exchange);

  CQuoteTransport* m_transport;
  CKeelString m_symbolsFolder;
  std::vector<CStockQuoteResult*> m_results;
  std::unordered_set<int64_t> m_nyse;
  std::unordered_set<int64_t> m_nasdaq;
  std::string m_hosts[3];
  int32_t m_service;
  uint32_t m_pauseMs;
  std::function<void(uint32_t)> m_sleep;
  bool m_hostUnreachable;
};

// The ticker of a symbol-file line in place ("NASDAQ:AAPL Apple" gives AAPL); false and the text
// unchanged when no ":" follows its first character.
bool ParseSymbolLine(CKeelString* text);
// x rounded to n decimals, an exact half down: 12.34565 gives 12.3456.
double RoundToDecimals(double x, int32_t decimals);
double RoundHalfDown(double y);
