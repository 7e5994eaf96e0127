#pragma once
// Launch at login through an XDG autostart entry: the file
// $XDG_CONFIG_HOME/autostart/Marlune.desktop, which session managers start at login.

#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune {

/// One argument of a desktop entry's Exec key, quoted only when it holds a reserved
/// character, and escaped for the key file's string syntax.
std::string desktop_exec_argument(std::string_view argument);

/// The whole entry: application "Marlune", started as `program` with no arguments.
std::string autostart_entry_text(std::string_view program);

/// `config_home`/autostart/Marlune.desktop
std::string autostart_entry_path(std::string_view config_home);

/// Whether the entry exists and is not switched off (Hidden=true, or the GNOME key
/// X-GNOME-Autostart-enabled=false, which desktop settings panels write).
Result<bool> autostart_enabled(std::string_view config_home);

/// Writes the entry (creating the autostart folder), replacing an earlier one whole.
Result<void> enable_autostart(std::string_view config_home, std::string_view program);

/// Removes the entry; an absent entry is not a failure.
Result<void> disable_autostart(std::string_view config_home);

}  // namespace marlune
