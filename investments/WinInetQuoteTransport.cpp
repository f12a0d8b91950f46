/*
 * Turns a quote page request into one HTTPS GET and reduces the client's reply to three outcomes:
 * replied, host unreachable or failed.
 */
#include "investments/WinInetQuoteTransport.h"

#include "platform/helpers/HttpsClient.h"

QuoteHttpReply CWinInetQuoteTransport::Get(const std::string& host, const std::string& path,
                                           uint32_t timeoutMs, int32_t maxBytes) {
  SHttpsRequest request;
  request.host = host;
  request.path = path;
  request.agent = "Quote";
  request.timeoutMs = timeoutMs;
  // A negative limit would become a huge number in the unsigned cast, so it is passed as 0.
  request.maxBodyBytes = maxBytes > 0 ? static_cast<uint64_t>(maxBytes) : 0;
  SHttpsReply reply = HttpsGetWithin(request, kQuoteDeadlineFactor * timeoutMs);
  QuoteHttpReply out;
  switch (reply.kind) {
    case SHttpsReply::kReplied:
      out.kind = QuoteHttpReply::kReplied;
      break;
    case SHttpsReply::kHostUnreachable:
      out.kind = QuoteHttpReply::kHostUnreachable;
      break;
    default:
      out.kind = QuoteHttpReply::kFailed;
      break;
  }
  // A page longer than the limit is read from its beginning; one that broke off is not read.
  if (out.kind == QuoteHttpReply::kReplied && !reply.whole &&
      reply.bodyBytes < request.maxBodyBytes) {
    // With a limit of 1000, an incomplete body of 400 bytes fails here, while one of 1000 bytes
    // stays a reply.
    out.kind = QuoteHttpReply::kFailed;
  }
  out.status = static_cast<int32_t>(reply.status);
  out.body = std::move(reply.body);
  return out;
}
