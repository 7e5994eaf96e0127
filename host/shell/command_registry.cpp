#include "shell/command_registry.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "ai/ai_commands.h"
#include "fs/fs_commands.h"
#include "search/search_commands.h"
#include "shell/preview_windows.h"
#include "startup/startup_commands.h"
#include "shell/web_context.h"
#include "text/text_commands.h"

namespace marlune {

namespace {

// Under automation a test may shorten the longest silence of a generation
// (MARLUNE_AI_SILENCE_MS), so a stalled provider can be seen failing without a
// two-minute wait. Normal use always has the product's limits.
std::shared_ptr<ai::AiService> ai_service() {
  auto service = std::make_shared<ai::AiService>();
  const char* silence = std::getenv("MARLUNE_AI_SILENCE_MS");
  if (automation_requested() && silence) {
    long ms = std::strtol(silence, nullptr, 10);
    if (ms > 0) service->generation.silence = std::chrono::milliseconds(ms);
  }
  return service;
}

}  // namespace

Dispatcher build_dispatcher() {
  Dispatcher d = make_command_table();
  register_startup_commands(d);
  register_text_commands(d);
  register_fs_commands(d);
  register_ai_commands(d, ai_service());
  register_search_commands(d);
  register_visual_preview_commands(d, preview_table(), open_preview_window);
  return d;
}

}  // namespace marlune
