#pragma once
// The hits of a running workspace search on their way to the page, in batches: each
// message costs the page a script run, so hits are sent together, the first page's worth
// as soon as it is there, then whatever has gathered every so often.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"
#include "fs/regex_search.h"

namespace marlune {

/// When a batch goes out.
struct HitStreamTiming {
  /// The first batch goes as soon as it holds this many hits (a page of results).
  std::size_t first_batch = 100;
  /// Later batches go when the oldest hit in them has waited this long.
  std::chrono::milliseconds interval{100};
};

/// Gathers hits as `{path, line, lineText, matchStart, matchEnd}` and sends them as
/// messages `{"hits": [...]}`.
class HitStream {
 public:
  using Send = std::function<void(const Json& message)>;
  explicit HitStream(Send send, HitStreamTiming timing = {});

  /// Adds one file's hits; sends a batch when one is due.
  void add(const std::string& path, const std::vector<RegexSearchMatch>& hits);
  /// Sends what is left.
  void flush();
  std::size_t total() const { return total_; }

 private:
  bool due() const;

  Send send_;
  HitStreamTiming timing_;
  Json pending_ = Json::array();
  std::chrono::steady_clock::time_point oldest_;
  bool sent_any_ = false;
  std::size_t total_ = 0;
};

}  // namespace marlune
