#pragma once
// Command arguments and answers keep their fields in insertion order, so records
// serialise with their fields in the order the command table lists them.

#include <nlohmann/json.hpp>

namespace marlune {
using Json = nlohmann::ordered_json;
}  // namespace marlune
