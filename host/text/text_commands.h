#pragma once
// The commands that read text files.

#include "core/dispatcher.h"

namespace marlune {

/// Gives behaviour to `read_text_file` and `read_file`.
void register_text_commands(Dispatcher& dispatcher);

}  // namespace marlune
