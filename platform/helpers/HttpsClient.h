// One HTTPS GET through WinINet, with every certificate check left on: the quote pages and the
// software update's question and installer come this way. Windows only.
//
// The host is a name with an optional ":port" (443 when none is given); the path starts with
// "/". Redirects stay on HTTPS (WinINet refuses one to plain HTTP on a secure request).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SHttpsReply {
  enum Kind {
    kReplied = 0,          // the server answered: status and body hold its reply
    kHostUnreachable = 1,  // no answer from the host at all: no network, no such name, refused,
                           // a certificate that does not verify, or no reply within the time
    kFailed = 2,           // the host answered, but the body could not be read to its end
  };
  Kind kind = kFailed;
  uint32_t status = 0;
  // The body arrived to its end without error, exactly as long as the server announced, and
  // within the caller's limit.
  bool whole = false;
  std::string body;  // empty when the body went to a sink
  uint64_t bodyBytes = 0;
  // The WinINet or system error of a failure; 0 otherwise.
  uint32_t error = 0;
};

struct SHttpsRequest {
  std::string host;
  std::string path;
  const char* agent = "Ledgerine";
  // Connect, send and receive time-out of each WinINet step.
  uint32_t timeoutMs = 1000;
  // The body is read up to this many bytes; a longer one is cut there and is not whole.
  uint64_t maxBodyBytes = 16 * 1024 * 1024;
};

// Receives the body piece by piece; false stops the transfer (the reply is then not whole).
typedef std::function<bool(const char* data, uint32_t size)> HttpsBodySink;

// Splits "name:port"; false for an empty name, a port that is not 1 to 65535, or characters
// that no host name has.
bool SplitHttpsHost(const std::string& host, std::string* name, uint16_t* port);

// Runs on the calling thread and returns when the transfer ends or a WinINet time-out strikes.
// With a sink the body goes there instead of into the reply.
SHttpsReply HttpsGet(const SHttpsRequest& request, const HttpsBodySink& sink = HttpsBodySink());

// The same request on a worker thread, into memory, with the caller waiting at most deadlineMs:
// a slow name look-up or a server that never finishes cannot hold the calling (window) thread
// longer. When the time runs out the worker is left to end on its own time-outs, and the reply
// says the host was not reached (no status yet) or failed (the body was still coming).
SHttpsReply HttpsGetWithin(const SHttpsRequest& request, uint32_t deadlineMs);
