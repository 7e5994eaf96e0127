#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// Test-only (registered only under MARLUNE_AUTOMATION=1): "test_drop_files" drags files
/// onto the calling window the way another program would, through the desktop's real
/// drag-and-drop protocol: a drag source of its own at the GDK level offers the files as
/// text/uri-list, moves over the window twice, and drops.
///   args: paths (list) or uris (list, offered as they are), x, y (logical pixels in the
///   window), drop (default true; false: the drag leaves instead of dropping)
///   answer: {"accepted": bool}, whether the window took the drop
void register_drop_simulation(CommandBridge& bridge);

}  // namespace marlune
