#pragma once
// A small HTTP client on libcurl for the AI service: one request per call, its body
// handed over chunk by chunk as it arrives, time-outs for connecting, silence and the
// whole exchange, no redirects, and an abort that ends any wait at once and drops the
// connection.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlune::ai {

class AbortHandle;

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::vector<HttpHeader> headers;
  /// Sent as application/json when present.
  std::optional<std::string> body;
};

struct HttpTimeouts {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds total{20000};
  /// Longest time without a received byte, from the start of the request on; zero
  /// means no such limit.
  std::chrono::milliseconds silence{0};
};

/// Status line and content type of an answer, known before its first body chunk.
struct HttpHead {
  long status = 0;
  std::string content_type;
  /// The announced length of the body, or -1 when the answer does not say.
  long long content_length = -1;
};

enum class HttpOutcome {
  Completed,  // the whole answer arrived
  Stopped,    // the body handler asked to stop reading
  Aborted,    // the abort handle fired
  TimedOut,   // a time-out of the client
  Failed,     // any other failure to connect, send or read
};

struct HttpHandlers {
  /// Called once, before the first body chunk (or at the end for an empty body).
  std::function<void(const HttpHead&)> on_head;
  /// Called with each body chunk in order; false stops reading and drops the connection.
  std::function<bool(std::string_view)> on_body;
};

/// Sends `request` and feeds the answer to `handlers`. Blocks the calling thread.
HttpOutcome http_perform(const HttpRequest& request, const HttpTimeouts& timeouts, const HttpHandlers& handlers,
                         AbortHandle* abort = nullptr);

}  // namespace marlune::ai
