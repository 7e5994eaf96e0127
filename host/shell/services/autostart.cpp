#include "shell/services/autostart.h"

#include <glib.h>

#include "platform/autostart_entry.h"

namespace marlune {
namespace {

// The program as the session should start it: an AppImage by its own file (the running
// binary lies in a mount that is gone after exit), otherwise this executable.
Result<std::string> program_path() {
  if (const char* appimage = g_getenv("APPIMAGE"); appimage && *appimage) return std::string(appimage);
  g_autoptr(GError) err = nullptr;
  g_autofree char* exe = g_file_read_link("/proc/self/exe", &err);
  if (!exe) return error(std::string("cannot find the program's own file: ") + err->message);
  return std::string(exe);
}

}  // namespace

void register_autostart_services(CommandBridge& bridge) {
  // g_get_user_config_dir() is $XDG_CONFIG_HOME, or ~/.config without it.
  bridge.add_shell_service("autostart_is_enabled", [](const Json&, const std::string&, auto reply) {
    auto enabled = autostart_enabled(g_get_user_config_dir());
    if (!enabled) return reply(error("autostart_is_enabled: " + enabled.error()));
    reply(Json(enabled.value()));
  });
  bridge.add_shell_service("autostart_enable", [](const Json&, const std::string&, auto reply) {
    auto program = program_path();
    if (!program) return reply(error("autostart_enable: " + program.error()));
    auto done = enable_autostart(g_get_user_config_dir(), program.value());
    if (!done) return reply(error("autostart_enable: " + done.error()));
    reply(Json(nullptr));
  });
  bridge.add_shell_service("autostart_disable", [](const Json&, const std::string&, auto reply) {
    auto done = disable_autostart(g_get_user_config_dir());
    if (!done) return reply(error("autostart_disable: " + done.error()));
    reply(Json(nullptr));
  });
}

}  // namespace marlune
