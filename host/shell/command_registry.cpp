#include "shell/command_registry.h"

#include "ai/ai_commands.h"
#include "fs/fs_commands.h"
#include "search/search_commands.h"
#include "shell/preview_windows.h"
#include "startup/startup_commands.h"
#include "text/text_commands.h"

namespace marlune {

Dispatcher build_dispatcher() {
  Dispatcher d = make_command_table();
  register_startup_commands(d);
  register_text_commands(d);
  register_fs_commands(d);
  register_ai_commands(d);
  register_search_commands(d);
  register_visual_preview_commands(d, preview_table(), open_preview_window);
  return d;
}

}  // namespace marlune
