/*
 * Fetches a resource with one HTTPS GET through WinINet and tells apart a host that gave no
 * answer, a transfer that failed and a body that came whole. Both public fetches share one
 * routine: it checks the host and path, opens session, connection and request in that order,
 * sends, reads the status, then reads the body in pieces. One fetch runs it on the caller's
 * thread; the other gives it to a detached worker and waits up to a deadline, with a
 * reference-counted state between them.
 */
#include "platform/helpers/HttpsClient.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const uint32_t kReadPieceBytes = 64 * 1024;

// The three handles of one request, closed child first.
class CInternetHandles {
 public:
  // Runs on each return of RunGet, so handles not yet opened are skipped. The returned reply is
  // built first, so its GetLastError value is taken before these calls can change it.
  ~CInternetHandles() {
    if (request) ::InternetCloseHandle(request);
    if (connection) ::InternetCloseHandle(connection);
    if (internet) ::InternetCloseHandle(internet);
  }
  HINTERNET internet = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// The reply starts fresh: status is 0 and the body empty even when a status line had already come.
SHttpsReply Failure(SHttpsReply::Kind kind, uint32_t error) {
  SHttpsReply reply;
  reply.kind = kind;
  reply.error = error;
  return reply;
}

// Each limit covers its own phase, so with timeoutMs 1000 a slow request can take longer than a
// second in all.
void SetTimeouts(HINTERNET handle, DWORD timeoutMs) {
  ::InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  ::InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  ::InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeoutMs, sizeof timeoutMs);
}

void AddHeader(HINTERNET request, const char* header) {
  ::HttpAddRequestHeadersA(request, header, (DWORD)-1L,
                           HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE);
}

// answered is set once the server's status line is in.
SHttpsReply RunGet(const SHttpsRequest& request, const HttpsBodySink& sink,
                   std::atomic<bool>* answered) {
  std::string name;
  uint16_t port = 0;
  if (!SplitHttpsHost(request.host, &name, &port) || request.path.empty() ||
      request.path[0] != '/') {
    return Failure(SHttpsReply::kHostUnreachable, ERROR_INVALID_PARAMETER);
  }
  CInternetHandles h;
  h.internet = ::InternetOpenA(request.agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h.internet) return Failure(SHttpsReply::kHostUnreachable, ::GetLastError());
  SetTimeouts(h.internet, request.timeoutMs);
  h.connection = ::InternetConnectA(h.internet, name.c_str(), port, nullptr, nullptr,
                                    INTERNET_SERVICE_HTTP, 0, 0);
  if (!h.connection) return Failure(SHttpsReply::kHostUnreachable, ::GetLastError());
  // No cache either way: a page or an installer always comes from the server itself.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI;
  h.request = ::HttpOpenRequestA(h.connection, "GET", request.path.c_str(), nullptr, nullptr,
                                 nullptr, flags, 0);
  if (!h.request) return Failure(SHttpsReply::kHostUnreachable, ::GetLastError());
  SetTimeouts(h.request, request.timeoutMs);
  AddHeader(h.request, "Accept-Language: en\r\n");
  AddHeader(h.request, "Connection: Keep-Alive\r\n");
  // Whatever keeps the request from being answered (name, connection, certificate, time-out)
  // means the host cannot be used now.
  if (!::HttpSendRequestA(h.request, nullptr, 0, nullptr, 0)) {
    return Failure(SHttpsReply::kHostUnreachable, ::GetLastError());
  }
  SHttpsReply reply;
  DWORD status = 0, size = sizeof status;
  if (!::HttpQueryInfoA(h.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr)) {
    return Failure(SHttpsReply::kFailed, ::GetLastError());
  }
  // Set before the body is read, so that a deadline passing during the body counts as kFailed, not
  // kHostUnreachable.
  if (answered) answered->store(true);
  reply.kind = SHttpsReply::kReplied;
  reply.status = status;

  bool announced = false;
  uint64_t announcedBytes = 0;
  char lengthText[32] = {};
  DWORD lengthSize = sizeof lengthText;
  // A reply without Content-Length is judged by its end alone. A length that is given must parse
  // to its last character: "1200" passes, "12x" fails the request.
  if (::HttpQueryInfoA(h.request, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr)) {
    char* end = nullptr;
    announcedBytes = strtoull(lengthText, &end, 10);
    announced = end != lengthText && *end == '\0';
    if (!announced) return Failure(SHttpsReply::kFailed, ERROR_INVALID_DATA);
  }

  std::vector<char> piece(kReadPieceBytes);
  bool ended = false, cut = false;
  while (!ended && !cut) {
    DWORD got = 0;
    if (!::InternetReadFile(h.request, piece.data(), kReadPieceBytes, &got)) {
      reply.kind = SHttpsReply::kFailed;
      reply.error = ::GetLastError();
      return reply;
    }
    if (got == 0) {
      ended = true;
      break;
    }
    // A body of exactly maxBodyBytes is not cut: the next read gives 0 and ends it. With a limit
    // of 100000 and pieces of 65536 and 50000, the second shrinks to 34464 and the loop stops.
    if (reply.bodyBytes + got > request.maxBodyBytes) {
      got = (DWORD)(request.maxBodyBytes - reply.bodyBytes);
      cut = true;
    }
    if (got > 0) {
      if (sink) {
        if (!sink(piece.data(), got)) return reply;  // not whole: the sink stopped it
      } else {
        reply.body.append(piece.data(), got);
      }
      reply.bodyBytes += got;
    }
  }
  // With 1000 bytes announced and 600 received before the end, whole is false while kind stays
  // kReplied.
  reply.whole = ended && (!announced || announcedBytes == reply.bodyBytes);
  return reply;
}

// What the waiting caller and the worker share; whichever lets go last frees it.
struct SWorkerState {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;      // guarded by lock
  SHttpsReply reply;      // guarded by lock
  std::atomic<bool> answered{false};
};

}  // namespace

bool SplitHttpsHost(const std::string& host, std::string* name, uint16_t* port) {
  // Without a colon, substr takes the whole string. Both outputs are written before the checks, so
  // they count only when the result is true.
  const size_t colon = host.find(':');
  *name = host.substr(0, colon);
  *port = INTERNET_DEFAULT_HTTPS_PORT;
  if (name->empty()) return false;
  for (char c : *name) {
    if (!IsHostCharacter(c)) return false;
  }
  if (colon == std::string::npos) return true;
  const std::string digits = host.substr(colon + 1);
  // Five digits keep value below 100000, so it cannot overflow before the range check.
  if (digits.empty() || digits.size() > 5) return false;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (uint32_t)(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  *port = (uint16_t)value;
  return true;
}

SHttpsReply HttpsGet(const SHttpsRequest& request, const HttpsBodySink& sink) {
  return RunGet(request, sink, nullptr);
}

SHttpsReply HttpsGetWithin(const SHttpsRequest& request, uint32_t deadlineMs) {
  std::shared_ptr<SWorkerState> state = std::make_shared<SWorkerState>();
  try {
    // State and request are captured by value because the worker may outlive this call. The agent
    // is copied only as a pointer, so its text must outlive the worker too.
    std::thread worker([state, request]() {
      SHttpsReply reply = RunGet(request, HttpsBodySink(), &state->answered);
      std::lock_guard<std::mutex> guard(state->lock);
      state->reply = std::move(reply);
      state->done = true;
      state->finished.notify_all();
    });
    // A thread object destroyed while still joinable would end the program.
    worker.detach();
  } catch (...) {
    return Failure(SHttpsReply::kHostUnreachable, ERROR_NOT_ENOUGH_MEMORY);
  }
  std::unique_lock<std::mutex> guard(state->lock);
  // The predicate covers a worker that finished before the wait began, and spurious wake-ups.
  if (!state->finished.wait_for(guard, std::chrono::milliseconds(deadlineMs),
                                [&state] { return state->done; })) {
    return Failure(state->answered.load() ? SHttpsReply::kFailed : SHttpsReply::kHostUnreachable,
                   ERROR_INTERNET_TIMEOUT);
  }
  return std::move(state->reply);
}
