/*
 * Builds the program's WebKit web context: asset schemes always, a launch trace hook when tracing
 * is enabled, and WebDriver automation only when MARLUNE_AUTOMATION is exactly "1".
 */
#include "shell/web_context.h"

#include <cstdlib>
#include <cstring>

#include "shell/asset_schemes.h"
#include "shell/launch_trace.h"

namespace marlune {
namespace {

WebKitWebView* create_web_view_cb(WebKitAutomationSession*, gpointer data) {
  // The gpointer holds the function pointer given to create_web_context; each WebDriver request
  // for a new browsing context calls it.
  auto view_for = reinterpret_cast<WebKitWebView* (*)()>(data);
  return view_for();
}

void automation_started_cb(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Marlune");
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Connected once per session, so every automation session answers create-web-view through the
  // same function.
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_web_view_cb), data);
}

void web_process_starting_cb(WebKitWebContext*, gpointer) { launch_trace("web-process-starting"); }

}  // namespace

bool automation_requested() {
  const char* value = std::getenv("MARLUNE_AUTOMATION");
  // Only "1" counts; "true", "0" or an empty value leave automation off.
  return value && std::strcmp(value, "1") == 0;
}

WebKitWebContext* create_web_context(WebKitWebView* (*automation_view)()) {
  WebKitWebContext* context = webkit_web_context_new();
  register_asset_schemes(context);
  if (launch_trace_enabled())
    g_signal_connect(context, "initialize-web-process-extensions", G_CALLBACK(web_process_starting_cb), nullptr);
  if (automation_requested()) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started_cb),
                     reinterpret_cast<gpointer>(automation_view));
  }
  return context;
}

}  // namespace marlune
