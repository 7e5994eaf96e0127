#include "shell/platform_services.h"

#include <glib.h>

#include "web/origins.h"

#ifndef MARLUNE_VERSION
#define MARLUNE_VERSION "0.0.0"
#endif

namespace marlune {

void register_platform_services(CommandBridge& bridge) {
  bridge.add_shell_service("app_version", [](const Json&, const std::string&, auto reply) {
    reply(Json(MARLUNE_VERSION));
  });
  bridge.add_shell_service("platform", [](const Json&, const std::string&, auto reply) { reply(Json("linux")); });
  // The local-file protocol's address of a path, for <img src>.
  bridge.add_shell_service("local_file_url", [](const Json& args, const std::string&, auto reply) {
    if (!args.contains("path") || !args["path"].is_string()) return reply(error("local_file_url needs a path"));
    std::string path = args["path"];
    g_autofree char* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    reply(Json(std::string(kLocalFileScheme) + "://localhost" + (path.rfind('/', 0) == 0 ? "" : "/") + escaped));
  });
}

}  // namespace marlune
