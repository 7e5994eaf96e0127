#include "shell/application.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/command_bridge.h"
#include "shell/command_registry.h"
#include "shell/host_events.h"
#include "shell/launch_trace.h"
#include "shell/main_window.h"
#include "platform/desktop_appearance.h"
#include "platform/web_renderer.h"
#include "shell/platform_services.h"
#include "shell/preview_windows.h"
#include "shell/services/process_control.h"
#include "shell/web_context.h"
#include "shell/window_registry.h"
#include "startup/find_markdown_file.h"
#include "startup/startup_slot.h"

namespace marlune {
namespace {

constexpr const char* kProgramId = "com.marlune.desktop";

// Everything the running instance owns; made on the first (local) command line.
struct Host {
  // Declared before the state: watcher threads owned by the state may emit until it is gone.
  PageEvents events;
  std::unique_ptr<AppState> state;
  std::unique_ptr<CommandBridge> bridge;
  WebKitWebContext* context = nullptr;
  WebKitWebView* main_view = nullptr;
};

Host& host() {
  static Host instance;
  return instance;
}

WebKitWebView* automation_view() { return host().main_view; }

std::vector<std::string> arguments_of(GApplicationCommandLine* cmdline) {
  int argc = 0;
  g_auto(GStrv) argv = g_application_command_line_get_arguments(cmdline, &argc);
  return std::vector<std::string>(argv, argv + argc);
}

// Restores from minimised, shows and focuses the main window; each step may fail quietly.
void activate_main_window() {
  if (HostWindow* main = find_window("main")) {
    gtk_window_deiconify(main->window);
    gtk_widget_show(GTK_WIDGET(main->window));
    gtk_window_present(main->window);
  }
}

void dispatch_open_file(const std::string& path) {
  activate_main_window();
  if (queue_or_release_open_file(*host().state, path)) host().events.emit("open-file", Json(path));
}

// The web view's prefers-color-scheme follows GTK's prefer-dark setting, which GTK 3 does not
// take from the desktop's colour scheme by itself.
void apply_color_scheme(ColorScheme scheme) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", scheme == ColorScheme::dark, nullptr);
}

void start_first_instance(GtkApplication* app, const std::vector<std::string>& args) {
  launch_trace("command-line");
  Host& h = host();
  h.state = std::make_unique<AppState>(find_markdown_file(args));
  h.bridge = std::make_unique<CommandBridge>(build_dispatcher(), *h.state, h.events);
  register_platform_services(*h.bridge);
  follow_desktop_color_scheme(apply_color_scheme);
  h.context = create_web_context(automation_view);
  launch_trace("web-context-created");
  init_preview_windows(app, h.context, *h.bridge);
  h.main_view = create_main_window(app, h.context, *h.bridge);
  launch_trace("main-window-shown");
}

// A later launch hands its arguments here; its working folder is not used.
void second_launch(const std::vector<std::string>& args) {
  auto path = find_markdown_file(args);
  if (!path) {
    activate_main_window();
    return;
  }
  dispatch_open_file(*path);
}

int command_line_cb(GApplication* app, GApplicationCommandLine* cmdline, gpointer) {
  auto args = arguments_of(cmdline);
  if (!g_application_command_line_get_is_remote(cmdline) && !host().state)
    start_first_instance(GTK_APPLICATION(app), args);
  else
    second_launch(args);
  return 0;
}

}  // namespace

int run(int argc, char** argv) {
  launch_trace("main");
  choose_web_renderer();
  g_autoptr(GtkApplication) app = gtk_application_new(kProgramId, G_APPLICATION_HANDLES_COMMAND_LINE);
  g_set_application_name("Marlune");
  g_signal_connect(app, "command-line", G_CALLBACK(command_line_cb), nullptr);
  int status = g_application_run(G_APPLICATION(app), argc, argv);
  restart_if_asked(argv);
  return status;
}

}  // namespace marlune
