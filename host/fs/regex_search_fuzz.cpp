// libFuzzer target: search_regex on a query, a name and a text taken from the input
// (separated by NUL bytes). Positions must lie within their lines, and the one pass
// over the whole text must find exactly what searching every line on its own finds, or
// fail as that does.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fs/regex_search.h"
#include "fs/utf8_text.h"

using namespace marlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The page only ever sends valid UTF-8.
  std::string input = lossy_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t first = input.find('\0');
  if (first == std::string::npos) return 0;
  std::size_t second = input.find('\0', first + 1);
  std::string query = input.substr(0, first);
  std::string name = second == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  std::string text = input.substr(second == std::string::npos ? first + 1 : second + 1);

  // Tight limits, so that attempts run out often and the fall-back of the one pass to
  // single lines is exercised; it must still agree with the search of every line.
  MatchLimits limits;
  limits.steps = 5000;
  auto fast = search_regex(name, text, query, false, {true, limits});
  auto plain = search_regex(name, text, query, false, {false, limits});
  if (fast.ok() != plain.ok()) std::abort();
  if (!fast.ok()) {
    if (fast.error() != plain.error()) std::abort();
    if (fast.error() != "invalid_regex" && fast.error() != "regex_too_complex") std::abort();
    return 0;
  }
  if (fast->size() != plain->size()) std::abort();
  std::size_t name_results = search_regex(name, "", query, true, {true, limits})->size();  // a name may hold anything
  std::uint64_t last_line = 0;
  for (std::size_t i = 0; i < fast->size(); ++i) {
    const auto& m = fast.value()[i];
    const auto& p = plain.value()[i];
    if (m.line != p.line || m.line_text != p.line_text || m.match_start != p.match_start || m.match_end != p.match_end)
      std::abort();
    if (m.match_start > m.match_end || m.match_end > utf16_length(m.line_text)) std::abort();
    if (i >= name_results && m.line_text.find('\n') != std::string::npos) std::abort();
    if (i > 0 && m.line < last_line) std::abort();
    last_line = m.line;
  }
  return 0;
}
