#pragma once

#include <string_view>

namespace marlune {

/// The content type of a served file, from its name's extension.
std::string_view mime_type_for(std::string_view path);

}  // namespace marlune
