#pragma once
// The program's windows by label ("main", "visual-preview-…"), each with its web view.
// Main thread only.

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace marlune {

struct HostWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

/// Records a window; it is forgotten when its GtkWindow is destroyed.
void register_window(const std::string& label, GtkWindow* window, WebKitWebView* view);

/// Runs `observer` for every window registered from now on (the platform services hook
/// their window events in here).
void on_window_registered(std::function<void(HostWindow&)> observer);
HostWindow* find_window(const std::string& label);
void for_each_window(const std::function<void(HostWindow&)>& visit);

/// Whether a window of this label exists. Safe from any thread.
bool window_alive(const std::string& label);

}  // namespace marlune
