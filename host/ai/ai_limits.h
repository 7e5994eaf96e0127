#pragma once
// Every time-out and size limit of the AI service, with the product's values as
// defaults. Tests shorten them; the host uses the defaults.

#include <chrono>
#include <cstddef>

namespace marlune::ai {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

/// Largest content a generation accepts, in UTF-8 bytes.
inline constexpr std::size_t kMaxContentBytes = 1'000'000;
/// Longest model id, in bytes (untrimmed).
inline constexpr std::size_t kMaxModelBytes = 160;
/// Longest stream line (without its line feed) the stream parser keeps.
inline constexpr std::size_t kMaxStreamLineBytes = 1'048'576;

struct GenerationLimits {
  milliseconds connect = 15s;
  /// Longest silence while waiting for or reading the answer.
  milliseconds silence = 120s;
  milliseconds total = 600s;
  std::size_t max_line_bytes = kMaxStreamLineBytes;
  std::size_t max_content_bytes = kMaxContentBytes;
  std::size_t max_model_bytes = kMaxModelBytes;
};

struct ListingLimits {
  milliseconds connect = 10s;
  /// Time-out of one page request.
  milliseconds per_page = 20s;
  /// Time for the whole listing, all pages together.
  milliseconds deadline = 30s;
};

}  // namespace marlune::ai
