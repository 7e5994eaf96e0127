#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// opener_open: a URL or path with the desktop's default handler; opener_reveal: paths
/// shown in the file manager (FileManager1 over D-Bus, else their folders opened).
void register_opener_services(CommandBridge& bridge);

}  // namespace marlune
