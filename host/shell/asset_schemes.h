#pragma once
// The interface's files, served from the binary under the program's own origin with
// the content-security policy on every page, and the local-file protocol for images.

#include <webkit2/webkit2.h>

namespace marlune {

/// Registers both schemes on `context` and marks them secure and CORS-enabled.
void register_asset_schemes(WebKitWebContext* context);

}  // namespace marlune
