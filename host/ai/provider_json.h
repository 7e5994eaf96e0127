#pragma once
// Null-safe steps into a provider's JSON: each step answers null when the value is
// missing or of another type, so a path like /choices/0/delta/content reads as a chain.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/json.h"

namespace marlune::ai {

inline const Json* member(const Json* value, const char* key) {
  if (!value || !value->is_object()) return nullptr;
  auto it = value->find(key);
  return it == value->end() ? nullptr : &*it;
}

inline const Json* element(const Json* value, std::size_t index) {
  if (!value || !value->is_array() || index >= value->size()) return nullptr;
  return &(*value)[index];
}

/// The string at `value`, or "" when it is missing or not a string.
inline std::string_view string_or_empty(const Json* value) {
  if (!value || !value->is_string()) return {};
  return value->get_ref<const std::string&>();
}

}  // namespace marlune::ai
