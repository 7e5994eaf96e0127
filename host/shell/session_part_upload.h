#pragma once
// Receiving the large parts of a session snapshot: the page POSTs each part's bytes to its
// own origin under /__session-part/<text|bytes>/<id>, a large part in pieces, in order, under
// /__session-part/<text|bytes>/<id>/<index>/<count>; the part is kept for the next
// `save_session_backup` that names it.

#include <webkit2/webkit2.h>

namespace marlune {

/// The path under which parts are received.
inline constexpr const char* kSessionPartPath = "/__session-part/";

/// Handles `request` when it is a part upload (answering it); false for any other request.
bool handle_session_part_upload(WebKitURISchemeRequest* request);

}  // namespace marlune
