#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/command_bridge.h"

namespace marlune {

/// The main window: label "main", title "Marlune", 1080 × 720, at least 640 × 420, no
/// native decorations; its web view loads the interface's start page.
WebKitWebView* create_main_window(GtkApplication* app, WebKitWebContext* context, CommandBridge& bridge);

/// A web view for one window of ours: bridge runtime injected, bridge attached, links
/// to other origins kept out of it. With `related`, it shares that view's web process.
WebKitWebView* create_page_view(WebKitWebContext* context, CommandBridge& bridge, const char* label,
                                WebKitWebView* related = nullptr);

}  // namespace marlune
