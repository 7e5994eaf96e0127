#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// The shell's own services for the interface (application version, platform name,
/// local file URLs, ...), reached as "shell:NAME".
void register_platform_services(CommandBridge& bridge);

}  // namespace marlune
