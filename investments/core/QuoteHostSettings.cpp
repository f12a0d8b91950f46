/*
 * Reads one optional host per quote service from the configuration and hands the quote object
 * those that pass a syntax check. A missing or rejected value makes no call, so the quote object
 * keeps the host it had.
 */
#include "investments/core/QuoteHostSettings.h"

#include "investments/core/StockFormats.h"
#include "investments/core/StockQuote.h"
#include "shell/core/Configuration.h"

const char kQuoteHostSection[] = "StockQuote";

namespace {

const size_t kMaxHostLength = 253;

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

}  // namespace

const char* GetQuoteHostKey(int32_t service) {
  switch (service) {
    case kQuoteServiceGoogleFinance: return "GoogleFinanceHost";
    case kQuoteServiceStockAnalysis: return "StockAnalysisHost";
    case kQuoteServiceMarketWatch: return "MarketWatchHost";
    default: return nullptr;
  }
}

bool IsValidQuoteHost(const std::string& host) {
  const size_t colon = host.find(':');
  // Without a colon the position is npos and the whole text becomes the name.
  const std::string name = host.substr(0, colon);
  if (name.empty() || name.size() > kMaxHostLength || name[0] == '.' || name[0] == '-') {
    return false;
  }
  for (char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string port = host.substr(colon + 1);
  // Five digits at most keep the value within 99999, so the sum below cannot overflow. A second
  // colon fails the digit test.
  if (port.empty() || port.size() > 5) return false;
  uint32_t value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

void LoadQuoteHostSettings(const CLedgerineConfiguration& configuration, CStockQuote* quote) {
  // The loop needs the service numbers to be consecutive, each with a key in GetQuoteHostKey.
  for (int32_t service = kQuoteServiceGoogleFinance; service <= kQuoteServiceMarketWatch;
       ++service) {
    CKeelString value;
    if (!configuration.GetOptionString(kQuoteHostSection, GetQuoteHostKey(service), &value)) {
      continue;
    }
    const std::string host = NarrowText(value);
    if (IsValidQuoteHost(host)) quote->SetServiceHost(service, host);
  }
}
