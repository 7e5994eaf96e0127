#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// Window control for the page of each window (title, close request, minimise, maximise,
/// full screen, destroy, scale factor) and the window's own events: "shell:close-requested"
/// and "shell:resized". Every service acts on the window of the calling page.
void register_window_services(CommandBridge& bridge);

}  // namespace marlune
