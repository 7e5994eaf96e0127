#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/host_channels.h"

namespace marlune {

/// A response channel to the page of one window. Messages carry their index so the
/// page delivers them in order; the answer to the call says how many were sent. They also
/// carry the identity of the page load that made the call, so that after a reload the new
/// page drops them even where one of its own channels has the same number. Messages sent
/// while earlier ones still wait for the main loop go to the page together, in one script:
/// a fast stream then costs the page (and the main loop) one task per turn, not per message.
class PageChannel final : public ResponseChannel {
 public:
  PageChannel(std::string window_label, std::string page_load, std::uint64_t id)
      : label_(std::move(window_label)), page_load_(std::move(page_load)), id_(id) {}

  bool send(const Json& message) override;
  std::uint64_t id() const { return id_; }
  std::uint64_t sent() const { return next_.load(); }

 private:
  std::string label_;
  std::string page_load_;
  std::uint64_t id_;
  std::atomic<std::uint64_t> next_{0};

  /// The calls waiting for the main loop, and whether a run of them is already posted.
  struct Pending {
    std::mutex mutex;
    std::string script;
    bool posted = false;
  };
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace marlune
