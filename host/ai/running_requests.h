#pragma once
// The running generations by request id, so `cancel_ai_request` can abort one. Locked
// only to insert, remove or abort an entry, never across a network wait.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "ai/abort_handle.h"

namespace marlune::ai {

class RunningRequests {
 public:
  /// A fresh abort handle stored under `id`; one already stored there is dropped
  /// without being aborted.
  std::shared_ptr<AbortHandle> start(const std::string& id);

  /// Removes the entry of `id` if it still holds `handle` (a later generation that
  /// reused the id keeps its own entry).
  void finish(const std::string& id, const std::shared_ptr<AbortHandle>& handle);

  /// Removes and aborts the entry of `id`; an unknown id is no error.
  void cancel(const std::string& id);

  std::size_t size();

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<AbortHandle>> running_;
};

/// A generation's entry in the table for as long as this lives, however it ends.
class ScopedRequest {
 public:
  ScopedRequest(RunningRequests& table, std::string id)
      : table_(table), id_(std::move(id)), handle_(table.start(id_)) {}
  ~ScopedRequest() { table_.finish(id_, handle_); }
  ScopedRequest(const ScopedRequest&) = delete;
  ScopedRequest& operator=(const ScopedRequest&) = delete;

  AbortHandle& handle() { return *handle_; }

 private:
  RunningRequests& table_;
  std::string id_;
  std::shared_ptr<AbortHandle> handle_;
};

}  // namespace marlune::ai
