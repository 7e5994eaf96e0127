#pragma once
// The incremental reader of a provider's server-sent events: lines out of body
// chunks, events out of lines, answer and reasoning text out of events, for the three
// protocols. Only the unfinished line and the current event's data are kept besides
// the answer text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ai/ai_limits.h"
#include "ai/ai_protocol.h"
#include "core/json.h"
#include "core/result.h"

namespace marlune::ai {

/// One piece of a streamed answer; either field may be empty, never both.
struct AiDelta {
  std::string text;
  std::string reasoning;
};

/// `{"text": ..., "reasoning": ...}`, as the response channel carries it.
Json delta_json(const AiDelta& delta);

using DeltaSink = std::function<void(const AiDelta&)>;

class StreamParser {
 public:
  explicit StreamParser(AiProtocol protocol, std::size_t max_line_bytes = kMaxStreamLineBytes)
      : protocol_(protocol), max_line_(max_line_bytes) {}

  /// Consumes one body chunk, sending a delta for every event that carries text.
  /// Fails with "ai_response_invalid" or "ai_response_incomplete".
  Result<void> push(std::string_view bytes, const DeltaSink& sink);

  /// Ends the stream: handles a last event without its blank line (unless the end was
  /// already signalled), then answers the trimmed answer text, "ai_response_incomplete"
  /// without a finish signal, or "ai_response_empty".
  Result<std::string> finish(const DeltaSink& sink);

  /// True once the provider signalled a normal end; the caller stops reading.
  bool finished() const { return finished_; }

 private:
  Result<void> take_line(std::string_view line, const DeltaSink& sink);
  Result<void> handle_event(const DeltaSink& sink);

  AiProtocol protocol_;
  std::size_t max_line_;
  std::string pending_;     // bytes after the last line feed
  std::string event_data_;  // the current event's data lines, joined with line feeds
  bool has_data_ = false;
  std::string full_text_;
  bool finished_ = false;
};

}  // namespace marlune::ai
