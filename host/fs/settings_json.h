#pragma once
// The JSON form of the settings and session files: objects keep their members in byte
// order of the keys at every level (nlohmann::json holds them in a std::map), the last of
// duplicate keys wins, integers that fit stay 64-bit integers and other numbers are
// doubles written in their shortest round-trip form.

#include <functional>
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

/// Writes in place of a string value and answers true, or answers false to have the string
/// written as it is.
using StringSubstitute = std::function<bool(const std::string& value, std::string& out)>;

/// The compact form, with string values `substitute` takes over written its way.
std::string write_json_compact(const SettingsJson& value, const StringSubstitute& substitute);

/// Appends `text` as a JSON string, with the escapes of the forms above.
void write_json_string(std::string& out, std::string_view text);

/// The shortest text that reads back as exactly `value`: "1.0", "0.1", "1e21", "1.5e-7".
std::string format_double(double value);

}  // namespace marlune
