#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// The updater: updater_check (→ {version} or null) and updater_download_and_install (its
/// progress as Started / Progress / Finished on the channel `onEvent`), for the package named
/// by APPIMAGE.
void register_updater_services(CommandBridge& bridge);

}  // namespace marlune
