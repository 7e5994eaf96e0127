#pragma once
// Where start-up time goes, for the launch benchmark: with MARLUNE_LAUNCH_TRACE=1 in the
// environment the host writes "launch-trace <CLOCK_MONOTONIC µs> <event>" lines to stderr.
// Without it every call here does nothing.

#include <webkit2/webkit2.h>

namespace marlune {

/// Whether the environment asks for the trace.
bool launch_trace_enabled();

/// Writes one trace line for `event` (and `detail`, when given), stamped now.
void launch_trace(const char* event, const char* detail = nullptr);

/// Traces the view's load steps and its window's first draw; on SIGUSR1 writes the page's
/// performance marks on the same clock.
void trace_main_view(GtkWidget* window, WebKitWebView* view);

}  // namespace marlune
