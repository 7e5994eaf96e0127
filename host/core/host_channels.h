#pragma once
// The two ways the host talks to pages without being asked: host events for every
// window, and a response channel bound to one command call.

#include <string>

#include "core/json.h"

namespace marlune {

/// Sends host events (`open-file`, `file-changed`, `dir-changed`) to every window.
/// Safe to call from any thread; delivery happens on the main loop.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const Json& payload) = 0;
};

/// An ordered stream of messages to the page that made one command call.
/// Safe to call from any thread; messages arrive in the order they were sent.
class ResponseChannel {
 public:
  virtual ~ResponseChannel() = default;
  /// Queues one message; false when the page or its window is gone.
  virtual bool send(const Json& message) = 0;
};

}  // namespace marlune
