#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// The native file dialogs: dialog_open_file, dialog_open_folders, dialog_save_file.
/// Each is modal to the calling window and answers when the user has chosen.
void register_dialog_services(CommandBridge& bridge);

}  // namespace marlune
