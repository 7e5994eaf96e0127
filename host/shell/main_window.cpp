/*
 * Creates the host's web views and the main window that holds one. create_page_view gives each
 * view its own content manager with the bridge runtime injected into the app's pages and attaches
 * the command bridge under the window's label. Its navigation policy keeps the view on the app's
 * own pages and hands clicked web and mail links to the desktop's default handler.
 * create_main_window builds the undecorated main window, registers it as "main", closes the
 * preview windows when it is destroyed, and loads the app's index page.
 */
#include "shell/main_window.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/launch_trace.h"
#include "shell/preview_windows.h"
#include "shell/web_context.h"
#include "shell/window_registry.h"
#include "web/origins.h"

namespace marlune {
namespace {

// An empty string when the resource is missing, so the injected runtime is then empty.
std::string resource_text(const char* path) {
  g_autoptr(GBytes) bytes = g_resources_lookup_data(path, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return {};
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return std::string(data, size);
}

// about:blank also counts as an own page; the slash after the origin keeps look-alike prefixes
// out.
bool is_own_page(const char* uri) {
  std::string prefix = std::string(kAppOrigin) + "/";
  return uri && (std::strncmp(uri, prefix.c_str(), prefix.size()) == 0 || std::strcmp(uri, "about:blank") == 0);
}

// Our windows only ever show our own pages; a followed link opens in the user's browser.
gboolean decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Other decisions, such as responses, return FALSE and get WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Only navigation inside the view is allowed; a new-window request is always ignored, even for
  // an own page.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_own_page(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  // A URI is handed out only after a link click or a user gesture, and only for http, https or
  // mailto. Script-driven navigation elsewhere is just dropped.
  bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                 webkit_navigation_action_is_user_gesture(action);
  if (clicked && uri && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://") ||
                         g_str_has_prefix(uri, "mailto:")))
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  return TRUE;
}

void close_preview_windows_cb(GtkWidget*, gpointer) { close_previews(); }

}  // namespace

WebKitWebView* create_page_view(WebKitWebContext* context, CommandBridge& bridge, const char* label,
                                WebKitWebView* related) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  std::string runtime = resource_text("/com/marlune/desktop/host/bridge_runtime.js");
  const gchar* own_pages[] = {"marlune://*/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new(runtime.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, own_pages, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);

  // With a related view, the new view takes its web context from that view, so `context` is used
  // only when there is none.
  auto* view = related ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                                      manager, "is-controlled-by-automation", automation_requested(), nullptr))
                       : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                                      manager, "is-controlled-by-automation", automation_requested(), nullptr));
  // The view holds the manager from here on, which keeps the pointer valid for attach.
  g_object_unref(manager);
  bridge.attach(manager, view, label);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Any value of MARLUNE_DEBUG, even an empty one, turns on the inspector and console output.
  bool debug = std::getenv("MARLUNE_DEBUG") != nullptr;
  webkit_settings_set_enable_developer_extras(settings, debug);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, debug);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), nullptr);
  return view;
}

WebKitWebView* create_main_window(GtkApplication* app, WebKitWebContext* context, CommandBridge& bridge) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_window_set_title(GTK_WINDOW(window), "Marlune");
  // Opens at 1080×720 and cannot be resized below 640×420.
  gtk_window_set_default_size(GTK_WINDOW(window), 1080, 720);
  GdkGeometry hints{};
  hints.min_width = 640;
  hints.min_height = 420;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_icon_name(GTK_WINDOW(window), "com.marlune.desktop");

  WebKitWebView* view = create_page_view(context, bridge, "main");
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Registered as "main" so find_window("main") and for_each_window reach it.
  register_window("main", GTK_WINDOW(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(close_preview_windows_cb), nullptr);

  // Hooked before the load starts, so the trace sees load-started.
  trace_main_view(window, view);
  webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/index.html").c_str());
  gtk_widget_show_all(window);
  return view;
}

}  // namespace marlune
