// The quote pages over HTTPS through WinINet. Windows only.
#pragma once

#include "investments/core/StockQuote.h"

// Each page is one GET whose WinINet steps time out after the quote's time-out; the whole
// request runs on a worker thread and the caller waits no longer than kQuoteDeadlineFactor
// time-outs, so a price update holds the window thread for at most that per page, and a host
// that does not answer in time counts as unreachable (the update then stops and says so once).
const uint32_t kQuoteDeadlineFactor = 3;

class CWinInetQuoteTransport : public CQuoteTransport {
 public:
  QuoteHttpReply Get(const std::string& host, const std::string& path, uint32_t timeoutMs,
                     int32_t maxBytes) override;
};
