#pragma once

#include "core/host_channels.h"

namespace marlune {

/// Delivers host events to every window's page, through the main loop.
class PageEvents final : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override;
};

}  // namespace marlune
