#pragma once

#include <webkit2/webkit2.h>

namespace marlune {

/// Whether the environment asks for WebKit automation (the end-to-end tests' WebDriver).
bool automation_requested();

/// The one web context of the program: asset schemes registered, automation allowed
/// when asked for. `automation_view` answers WebDriver's request for a browsing context.
WebKitWebContext* create_web_context(WebKitWebView* (*automation_view)());

}  // namespace marlune
