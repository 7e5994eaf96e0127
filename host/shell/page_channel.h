#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/host_channels.h"

namespace marlune {

/// A response channel to the page of one window. Messages carry their index so the
/// page delivers them in order; the answer to the call says how many were sent.
class PageChannel final : public ResponseChannel {
 public:
  PageChannel(std::string window_label, std::uint64_t id) : label_(std::move(window_label)), id_(id) {}

  bool send(const Json& message) override;
  std::uint64_t id() const { return id_; }
  std::uint64_t sent() const { return next_.load(); }

 private:
  std::string label_;
  std::uint64_t id_;
  std::atomic<std::uint64_t> next_{0};
};

}  // namespace marlune
