#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// Process control: app_restart ends the program and starts it again (see `restart_if_asked`).
void register_process_control_services(CommandBridge& bridge);

/// Called once the application has ended: when a restart was asked for, replaces this process
/// with the program's package (APPIMAGE when set, so an installed update is what starts;
/// otherwise this executable) with the same arguments. Returns only when nothing was asked,
/// or when the new program could not be started.
void restart_if_asked(char** argv);

}  // namespace marlune
