/*
 * Runs one generation from validation to result. It checks the request, reads the key when one is
 * needed, builds the HTTP request and performs it with handlers that sort the answer by status and
 * content type. Streamed bodies go chunk by chunk through a StreamParser to the sink, while error
 * bodies and answers that do not stream are collected whole and read afterwards. After the
 * transfer, cancellation, parser errors and network outcomes are checked in that order, and only
 * then does the kind of answer decide the result.
 */
#include "ai/generation.h"

#include <optional>

#include "ai/ai_response.h"
#include "ai/http_client.h"

namespace marlune::ai {
namespace {

constexpr const char* kCancelled = "ai_cancelled";

enum class AnswerKind { Error, Stream, Whole };

}  // namespace

Result<std::string> run_generation(const AiGenerateRequest& request, const KeyReader& read_key, const DeltaSink& sink,
                                   AbortHandle& abort, const GenerationLimits& limits) {
  auto base = validate_ai_request(request, limits);
  if (!base) return error(base.error());

  std::string key;
  if (request.requiresKey) {
    auto stored = read_key(request.provider);
    // Checked right after the key read, so an abort during a slow read sends nothing even when the
    // reader still returned a key; an abort made before the call also ends here.
    if (abort.aborted()) return error(kCancelled);
    if (!stored) return error(stored.error());
    key = std::move(stored.value());
  }

  auto http = build_generate_request(request, base.value(), key);
  if (!http) return error(http.error());

  auto protocol = parse_protocol(request.protocol).value();  // checked by build_generate_request
  StreamParser parser(protocol, limits.max_line_bytes);
  AnswerKind kind = AnswerKind::Error;
  long status = 0;
  std::string body;  // the whole body of an error or of an answer that does not stream
  std::optional<Error> stream_error;

  HttpHandlers handlers;
  handlers.on_head = [&](const HttpHead& head) {
    status = head.status;
    // Any status outside 200 to 299 is treated as an error body whatever its type. The stream
    // check is case-sensitive, so Text/Event-Stream is read as whole JSON.
    if (status < 200 || status > 299)
      kind = AnswerKind::Error;
    else if (head.content_type.find("text/event-stream") != std::string::npos)
      kind = AnswerKind::Stream;
    else
      kind = AnswerKind::Whole;
  };
  handlers.on_body = [&](std::string_view chunk) {
    if (kind != AnswerKind::Stream) {
      body.append(chunk);
      return true;
    }
    // Returning false stops the transfer. The parser's error is kept so that it wins over whatever
    // outcome the stopped transfer reports.
    if (auto pushed = parser.push(chunk, sink); !pushed) {
      stream_error = error(pushed.error());
      return false;
    }
    // The provider said it is done: stop reading without waiting for the close.
    return !parser.finished();
  };

  HttpTimeouts timeouts{limits.connect, limits.total, limits.silence};
  HttpOutcome outcome = http_perform(http.value(), timeouts, handlers, &abort);

  // The handle is checked as well, for an abort that fires just as the transfer ends with another
  // outcome.
  if (outcome == HttpOutcome::Aborted || abort.aborted()) return error(kCancelled);
  if (stream_error) return *stream_error;
  if (outcome == HttpOutcome::TimedOut || outcome == HttpOutcome::Failed) return error(ai_network_error(outcome));

  switch (kind) {
    case AnswerKind::Error: return error(ai_http_error(status, body, key));
    // finish produces the result of the streamed answer; deltas already handed to the sink stay
    // there whatever it returns.
    case AnswerKind::Stream: return parser.finish(sink);
    case AnswerKind::Whole: {
      Json answer = Json::parse(body, nullptr, false);
      // A body that is not JSON, such as an event stream sent under an unmatched content type,
      // gives ai_response_invalid.
      if (answer.is_discarded()) return error("ai_response_invalid");
      return ai_response_text(answer, request.protocol);
    }
  }
  return error("ai_response_invalid");
}

}  // namespace marlune::ai
