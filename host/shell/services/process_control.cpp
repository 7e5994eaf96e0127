/*
 * Restarts the program in two steps: the app_restart service records the request and quits the
 * application, and restart_if_asked, run after the main loop ends, executes the package again with
 * the same arguments.
 */
#include "shell/services/process_control.h"

#include <gio/gio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/system_error.h"

namespace marlune {
namespace {

// Set by the service on the main thread, read once the application has ended.
std::atomic<bool> restart_asked{false};

std::string program_file() {
  if (const char* appimage = g_getenv("APPIMAGE"); appimage && *appimage) return appimage;
  g_autofree char* exe = g_file_read_link("/proc/self/exe", nullptr);
  // Empty when the link cannot be read; execv then fails and the error is printed.
  return exe ? exe : "";
}

// The new process must not find this one still holding the single-instance name, or it
// would hand its arguments over and end.
void release_program_name() {
  GApplication* app = g_application_get_default();
  GDBusConnection* bus = app ? g_application_get_dbus_connection(app) : nullptr;
  const char* id = app ? g_application_get_application_id(app) : nullptr;
  if (!bus || !id) return;
  // Synchronous, with a five-second limit; the answer is not checked, so a failed release still
  // goes on to exec.
  g_autoptr(GVariant) answer =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "ReleaseName", g_variant_new("(s)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                                  nullptr, nullptr);
}

}  // namespace

void register_process_control_services(CommandBridge& bridge) {
  bridge.add_shell_service("app_restart", [](const Json&, const std::string&, auto reply) {
    restart_asked = true;
    // The reply goes out before quitting so the page gets its answer.
    reply(Json(nullptr));
    if (GApplication* app = g_application_get_default()) g_application_quit(app);
  });
}

void restart_if_asked(char** argv) {
  if (!restart_asked) return;
  std::string program = program_file();
  release_program_name();
  argv[0] = program.data();
  execv(program.c_str(), argv);
  g_printerr("Marlune could not restart %s: %s\n", program.c_str(), system_error_text(errno).c_str());
}

}  // namespace marlune
