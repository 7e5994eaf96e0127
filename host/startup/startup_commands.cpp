/*
 * Registers the startup commands with the dispatcher. It sets the default application for the
 * Markdown MIME types by running xdg-mime once per type, synchronously, and stops at the first run
 * that fails to start or exits non-zero.
 */
#include "startup/startup_commands.h"

#include <cstdlib>

#include <glib.h>

#include "startup/startup_slot.h"

namespace marlune {
namespace {

// "exit status: N" for a normal exit, as the platform describes a failed child.
std::string describe_wait_status(int status) {
  // A successful status is reported as 0. Otherwise a normal exit gives its code, so 3 becomes
  // "exit status: 3", and a death by signal gives the signal number.
  if (g_spawn_check_wait_status(status, nullptr)) return "exit status: 0";
  if (WIFEXITED(status)) return "exit status: " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal: " + std::to_string(WTERMSIG(status));
  return "exit status: " + std::to_string(status);
}

}  // namespace

Result<Json> configure_markdown_default_app(const std::string& program) {
  for (const char* mime : {"text/markdown", "text/x-markdown"}) {
    const gchar* argv[] = {program.c_str(), "default", "Marlune.desktop", mime, nullptr};
    int status = 0;
    GError* err = nullptr;
    gboolean started = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                                    G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                                    &status, &err);
    if (!started) {
      // When the program cannot be started, GError holds the system's text, for example for a
      // missing file; it is freed before returning.
      std::string text = err ? err->message : "failed to start xdg-mime";
      g_clear_error(&err);
      return error(text);
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      return error(std::string("xdg-mime failed for ") + mime + ": " + describe_wait_status(status));
  }
  return Json("configured");
}

void register_startup_commands(Dispatcher& d) {
  d.set_handler("get_startup_file", [](const Json&, CommandContext& ctx) -> Result<Json> {
    auto path = take_startup_file(*ctx.state);
    return path ? Json(*path) : Json(nullptr);
  });
  d.set_handler("supports_in_app_update", [](const Json&, CommandContext&) -> Result<Json> {
    // Only presence matters, so an empty APPIMAGE still answers true.
    return Json(std::getenv("APPIMAGE") != nullptr);
  });
  d.set_handler("configure_markdown_default_app", [](const Json&, CommandContext&) -> Result<Json> {
    return configure_markdown_default_app();
  });
}

}  // namespace marlune
