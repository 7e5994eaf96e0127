#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// Launch at login: autostart_is_enabled, autostart_enable, autostart_disable.
void register_autostart_services(CommandBridge& bridge);

}  // namespace marlune
