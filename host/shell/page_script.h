#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace marlune {

/// Runs a one-line call in the page (main thread). Calls run in the order made.
void run_in_page(WebKitWebView* view, const std::string& script);

}  // namespace marlune
