#pragma once
// Files dragged from other programs over a window of ours. The web view would take such
// a drop itself (and navigate to the file); instead the host takes every drag that
// carries local files and tells the window's page, as "shell:drag" events:
//   {"type":"enter","paths":[…],"position":{"x","y"}}   {"type":"over","position":{…}}
//   {"type":"drop","paths":[…],"position":{…}}          {"type":"leave"}
// Positions are physical pixels from the window's top-left corner. Drags started in the
// page itself, and drags without local files (text, web links), go to the web view.

#include <functional>

#include <gdk/gdk.h>

#include "shell/command_bridge.h"

namespace marlune {

void register_file_drop_services(CommandBridge& bridge);

/// Sees the drag-status events of drags this process started at the GDK level (the
/// answers of the window under the drag); answering true consumes the event. One
/// observer at a time.
void set_drag_source_observer(std::function<bool(GdkEvent*)> observer);

}  // namespace marlune
