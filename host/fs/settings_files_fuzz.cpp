// libFuzzer target: the reader of settings.json and session-v1.json. Whatever it accepts
// must survive being written in either form and read again unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fs/settings_json.h"

using namespace marlune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = parse_settings_json(text);
  if (!parsed) {
    if (parsed.error().empty()) std::abort();
    return 0;
  }
  std::string pretty = write_json_pretty(parsed.value());
  std::string compact = write_json_compact(parsed.value());
  auto from_pretty = parse_settings_json(pretty);
  auto from_compact = parse_settings_json(compact);
  if (!from_pretty || !from_compact) std::abort();
  if (from_pretty.value() != parsed.value() || from_compact.value() != parsed.value()) std::abort();
  if (write_json_pretty(from_pretty.value()) != pretty) std::abort();
  if (write_json_compact(from_compact.value()) != compact) std::abort();
  return 0;
}
