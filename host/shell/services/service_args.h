/*
 * Each reader returns either the converted value or an Error from bad_argument; arguments that are
 * not a JSON object fail every required reader and leave the optional one empty.
 */
#pragma once
// Reading a shell service's JSON arguments: a missing or mistyped argument is a clear
// error naming the service and the argument.

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace marlune {

inline Error bad_argument(const std::string& service, const std::string& name, const char* expected) {
  // For example, service opener_open, name target and expected "a string" give: opener_open:
  // argument `target` must be a string.
  return error(service + ": argument `" + name + "` must be " + expected);
}

/// A required string argument.
inline Result<std::string> string_arg(const Json& args, const std::string& service, const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string())
    return bad_argument(service, name, "a string");
  return args[name].get<std::string>();
}

/// An optional string argument (absent or null gives nothing).
inline Result<std::optional<std::string>> optional_string_arg(const Json& args, const std::string& service,
                                                              const std::string& name) {
  // Absent, null, or arguments that are no object all give an empty optional, not an error.
  if (!args.is_object() || !args.contains(name) || args[name].is_null()) return std::optional<std::string>{};
  if (!args[name].is_string()) return bad_argument(service, name, "a string or null");
  return std::optional<std::string>(args[name].get<std::string>());
}

inline Result<bool> bool_arg(const Json& args, const std::string& service, const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_boolean())
    return bad_argument(service, name, "true or false");
  return args[name].get<bool>();
}

inline Result<std::int64_t> integer_arg(const Json& args, const std::string& service, const std::string& name) {
  // A float such as 3.0 is not an integer here and is rejected.
  if (!args.is_object() || !args.contains(name) || !args[name].is_number_integer())
    return bad_argument(service, name, "a whole number");
  return args[name].get<std::int64_t>();
}

/// A required list of strings.
inline Result<std::vector<std::string>> string_list_arg(const Json& args, const std::string& service,
                                                        const std::string& name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_array())
    return bad_argument(service, name, "a list of strings");
  std::vector<std::string> out;
  // One non-string item fails the whole list; an empty array is accepted and gives an empty
  // vector, so callers that need items check for that themselves.
  for (const auto& item : args[name]) {
    if (!item.is_string()) return bad_argument(service, name, "a list of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace marlune
