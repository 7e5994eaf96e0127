#pragma once
// An in-memory credential store for tests: counts its calls and can be told to fail
// with a text, or to throw as a broken worker would.

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "ai/key_store.h"

namespace marlune::ai::testing {

class MemoryStore : public CredentialStore {
 public:
  Result<std::optional<std::string>> get(const std::string& account) override {
    if (auto f = fail()) return *f;
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = secrets_.find(account);
    if (it == secrets_.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }
  Result<void> set(const std::string& account, const std::string& secret) override {
    if (auto f = fail()) return *f;
    std::lock_guard<std::mutex> guard(mutex_);
    secrets_[account] = secret;
    return {};
  }
  Result<void> remove(const std::string& account) override {
    if (auto f = fail()) return *f;
    std::lock_guard<std::mutex> guard(mutex_);
    secrets_.erase(account);
    return {};
  }

  int calls() const { return calls_; }
  std::string failure_text;  // when set, every call fails with it
  bool throws = false;       // when set, every call throws

 private:
  std::optional<Error> fail() {
    ++calls_;
    if (throws) throw std::runtime_error("credential store worker broke");
    if (!failure_text.empty()) return error(failure_text);
    return std::nullopt;
  }

  std::mutex mutex_;
  std::map<std::string, std::string> secrets_;
  std::atomic<int> calls_{0};
};

}  // namespace marlune::ai::testing
