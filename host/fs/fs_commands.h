#pragma once

#include "core/dispatcher.h"

namespace marlune {

/// Gives behaviour to the file-system commands: files and folders, reading and writing
/// text, the settings and session files, watching and regular-expression search.
void register_fs_commands(Dispatcher& dispatcher);

}  // namespace marlune
