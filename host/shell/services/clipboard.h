#pragma once

#include "shell/command_bridge.h"

namespace marlune {

/// The desktop clipboard (the CLIPBOARD selection): clipboard_write_text,
/// clipboard_read_text, clipboard_write_image, clipboard_read_image, clipboard_write_html,
/// clipboard_read_html.
void register_clipboard_services(CommandBridge& bridge);

}  // namespace marlune
