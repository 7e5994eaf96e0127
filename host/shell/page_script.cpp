/*
 * Passes the script with its byte length to WebKit for evaluation, asking for no result or
 * completion callback.
 */
#include "shell/page_script.h"

namespace marlune {

void run_in_page(WebKitWebView* view, const std::string& script) {
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace marlune
