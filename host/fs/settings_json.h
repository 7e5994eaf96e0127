#pragma once
// The JSON form of the settings and session files: objects keep their members in byte
// order of the keys at every level (nlohmann::json holds them in a std::map), the last of
// duplicate keys wins, integers that fit stay 64-bit integers and other numbers are
// doubles written in their shortest round-trip form.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace marlune {

using SettingsJson = nlohmann::json;

/// Deepest nesting of arrays and objects the reader accepts; deeper input is a format
/// error rather than a risk to the stack of everything that walks the value later.
inline constexpr int kMaxSettingsNesting = 512;

/// Parses `text`; fails with the parser's message, which names the problem, the line and
/// the column.
Result<SettingsJson> parse_settings_json(std::string_view text);

/// Two-space indented form, one member or element per line; "{}" and "[]" when empty.
/// No final line feed.
std::string write_json_pretty(const SettingsJson& value);

/// The compact form: no spaces, no line breaks.
std::string write_json_compact(const SettingsJson& value);

/// The shortest text that reads back as exactly `value`: "1.0", "0.1", "1e21", "1.5e-7".
std::string format_double(double value);

}  // namespace marlune
