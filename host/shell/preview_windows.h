#pragma once
// The native windows that show one diagram or formula: each a decorated, resizable window
// whose web view loads the interface's preview page. Their data lives in the preview table.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/command_bridge.h"
#include "visual_preview/visual_preview_commands.h"

namespace marlune {

/// What preview windows are made with; call once, after the main window's context exists.
void init_preview_windows(GtkApplication* app, WebKitWebContext* context, CommandBridge& bridge);

/// Opens a preview window on the main thread and waits for it. Safe from any thread; fails
/// when the program has no main window (it is closing), so no preview outlives it.
Result<void> open_preview_window(const PreviewWindowSpec& spec);

/// Closes every preview window (when the main window is gone). Main thread.
void close_previews();

}  // namespace marlune
