#pragma once
// Events of one window (close requested, resized, file drags) go to that window's page
// only, under names of the shell's own: "shell:close-requested", "shell:resized",
// "shell:drag".

#include <string>

#include "core/json.h"

namespace marlune {

/// Delivers `event` to the page of window `label`, if that window still exists. Main thread.
void emit_to_window(const std::string& label, const std::string& event, const Json& payload);

}  // namespace marlune
