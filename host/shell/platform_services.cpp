/*
 * Registers the shell services the interface reaches by name: version, platform, locale and local
 * file URL are answered inline here, the rest through each service group's registration call, and
 * the drop simulation only when automation is requested.
 */
#include "shell/platform_services.h"

#include <glib.h>

#include <cstdlib>

#include "shell/services/autostart.h"
#include "shell/services/clipboard.h"
#include "shell/services/dialogs.h"
#include "shell/services/drop_simulation.h"
#include "shell/services/file_drop.h"
#include "shell/services/opener.h"
#include "shell/services/process_control.h"
#include "shell/services/updater.h"
#include "shell/services/window_control.h"
#include "platform/desktop_locale.h"
#include "shell/web_context.h"
#include "web/origins.h"

#ifndef MARLUNE_VERSION
// Builds that do not define the version report this one.
#define MARLUNE_VERSION "0.0.0"
#endif

namespace marlune {

void register_platform_services(CommandBridge& bridge) {
  bridge.add_shell_service("app_version", [](const Json&, const std::string&, auto reply) {
    reply(Json(MARLUNE_VERSION));
  });
  bridge.add_shell_service("platform", [](const Json&, const std::string&, auto reply) { reply(Json("linux")); });
  // The desktop's language ("zh-CN", "en-US"), or null when the environment names none.
  bridge.add_shell_service("locale", [](const Json&, const std::string&, auto reply) {
    auto locale = desktop_locale([](const char* name) { return std::getenv(name); });
    reply(locale ? Json(*locale) : Json(nullptr));
  });
  // The local-file protocol's address of a path, for <img src>.
  bridge.add_shell_service("local_file_url", [](const Json& args, const std::string&, auto reply) {
    // Rejects a missing or non-string path with an error instead of letting the conversion below
    // throw.
    if (!args.contains("path") || !args["path"].is_string()) return reply(error("local_file_url needs a path"));
    std::string path = args["path"];
    // Escapes every reserved character except '/', so spaces and '#' are encoded while the path
    // keeps its slashes.
    g_autofree char* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    reply(Json(std::string(kLocalFileScheme) + "://localhost" + (path.rfind('/', 0) == 0 ? "" : "/") + escaped));
  });
  register_window_services(bridge);
  register_dialog_services(bridge);
  register_clipboard_services(bridge);
  register_updater_services(bridge);
  register_process_control_services(bridge);
  register_opener_services(bridge);
  register_autostart_services(bridge);
  register_file_drop_services(bridge);
  if (automation_requested()) register_drop_simulation(bridge);
}

}  // namespace marlune
