/*
 * Writes start-up timing lines to stderr only when MARLUNE_LAUNCH_TRACE is exactly "1".
 * launch_trace stamps events with the monotonic clock. trace_main_view adds load-step events, a
 * one-time first-draw event and a SIGUSR1 handler. That handler evaluates kPageMarks in the page
 * and moves each mark's epoch time onto the same monotonic clock.
 */
#include "shell/launch_trace.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace marlune {
namespace {

// The page's marks and paint timings (its first paint with content), as "name@epoch-ms"
// joined by spaces.
constexpr const char* kPageMarks =
    "[...performance.getEntriesByType('mark'), ...performance.getEntriesByType('paint')]"
    ".map((m) => m.name + '@' + (performance.timeOrigin + m.startTime)).join(' ')";

// Example: real time 1,000,000,000 µs and monotonic 4,000,000 µs give an offset of 996,000,000. A
// mark at 1,000,500 ms then becomes 1,000,500,000 − 996,000,000 = 4,500,000 µs.
void page_marks_cb(GObject* view, GAsyncResult* result, gpointer) {
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  // A failed evaluation writes nothing.
  if (!value) return;
  g_autofree char* text = jsc_value_to_string(value);
  // Epoch milliseconds to the monotonic clock of the other lines.
  double offset_us = double(g_get_real_time() - g_get_monotonic_time());
  g_auto(GStrv) marks = g_strsplit(text, " ", -1);
  for (char** mark = marks; *mark; ++mark) {
    // The last '@' is used, so a mark name that contains '@' keeps it.
    const char* at = std::strrchr(*mark, '@');
    if (!at) continue;
    std::string name(*mark, at - *mark);
    std::fprintf(stderr, "launch-trace %lld page %s\n", static_cast<long long>(std::atof(at + 1) * 1000 - offset_us),
                 name.c_str());
  }
  std::fflush(stderr);
}

gboolean marks_requested_cb(gpointer view) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), kPageMarks, -1, nullptr, nullptr, nullptr, page_marks_cb,
                                      nullptr);
  // The source stays installed, so every SIGUSR1 writes the marks again.
  return G_SOURCE_CONTINUE;
}

void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Indexed by the WebKitLoadEvent value, whose four members run from started (0) to finished (3).
  static const char* const names[] = {"load-started", "load-redirected", "load-committed", "load-finished"};
  launch_trace(names[event]);
}

gboolean first_draw_cb(GtkWidget* window, cairo_t*, gpointer) {
  launch_trace("window-first-draw");
  // Disconnects itself so only the first draw is logged; FALSE lets drawing go on.
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(first_draw_cb), nullptr);
  return FALSE;
}

}  // namespace

bool launch_trace_enabled() {
  // The environment is read once and cached for the process.
  static const bool enabled = [] {
    const char* value = std::getenv("MARLUNE_LAUNCH_TRACE");
    return value && std::strcmp(value, "1") == 0;
  }();
  return enabled;
}

void launch_trace(const char* event, const char* detail) {
  if (!launch_trace_enabled()) return;
  std::fprintf(stderr, "launch-trace %lld %s%s%s\n", static_cast<long long>(g_get_monotonic_time()), event,
               detail ? " " : "", detail ? detail : "");
  std::fflush(stderr);
}

void trace_main_view(GtkWidget* window, WebKitWebView* view) {
  if (!launch_trace_enabled()) return;
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), nullptr);
  g_signal_connect(window, "draw", G_CALLBACK(first_draw_cb), nullptr);
  // GLib delivers the signal on the main loop, so the callback may use the view.
  g_unix_signal_add(SIGUSR1, marks_requested_cb, view);
}

}  // namespace marlune
