#pragma once
// The bytes another program offers under the clipboard's "text/html" target, as text.

#include <optional>
#include <string>
#include <string_view>

namespace marlune {

/// The markup of a "text/html" clipboard target: UTF-8 (a byte order mark dropped) or
/// UTF-16 with a byte order mark, as browsers offer it; trailing NUL characters, which
/// some owners append, are dropped. Nothing for bytes that are neither.
std::optional<std::string> clipboard_markup_text(std::string_view bytes);

}  // namespace marlune
