/*
 * Opens URIs with the desktop's default handlers and shows paths in the file manager. A Launch
 * carries a URI list and the reply; launch_next starts one URI and hands the Launch to the async
 * call as a raw pointer, which launched_cb takes back, so each URI starts only after the previous
 * launch has finished. reveal asks the session bus's FileManager1 to show the items and, when that
 * is not possible, opens their folders through the same Launch chain.
 */
#include "shell/services/opener.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/file_uris.h"
#include "shell/services/service_args.h"
#include "shell/window_registry.h"

namespace marlune {
namespace {

using Reply = std::function<void(Result<Json>)>;

// Launches the default handler of each URI in turn; answers after the last, or at the
// first failure with the desktop's message.
struct Launch {
  std::vector<std::string> uris;
  // Index of the next URI to start; once a launch has begun it is one past the URI being launched.
  std::size_t next = 0;
  Reply reply;
};

void launch_next(std::unique_ptr<Launch> launch);

void launched_cb(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  g_autoptr(GError) err = nullptr;
  // next was already advanced when this launch began, so the failing URI is next - 1: with [a, b],
  // a failure of a reports uris[0].
  if (!g_app_info_launch_default_for_uri_finish(result, &err))
    return launch->reply(error(launch->uris[launch->next - 1] + ": " + err->message));
  launch_next(std::move(launch));
}

void launch_next(std::unique_ptr<Launch> launch) {
  // When every URI has started, or the list is empty, the reply gets null and the Launch is freed
  // as the unique_ptr goes out of scope.
  if (launch->next == launch->uris.size()) return launch->reply(Json(nullptr));
  // A launch context carries the startup notification, so the opened window gets the focus.
  g_autoptr(GdkAppLaunchContext) context = gdk_display_get_app_launch_context(gdk_display_get_default());
  const std::string& uri = launch->uris[launch->next++];
  // release() passes ownership to launched_cb, which rebuilds the unique_ptr, so the Launch lives
  // exactly as long as the chain.
  g_app_info_launch_default_for_uri_async(uri.c_str(), G_APP_LAUNCH_CONTEXT(context), nullptr, launched_cb,
                                          launch.release());
}

void open(const Json& args, const std::string&, Reply reply) {
  auto target = string_arg(args, "opener_open", "target");
  if (!target) return reply(error(target.error()));
  // The target, a URL or a path, becomes the URI handed to the desktop; a failure is prefixed with
  // the service name.
  auto uri = uri_for_target(target.value());
  if (!uri) return reply(error("opener_open: " + uri.error()));
  launch_next(std::make_unique<Launch>(Launch{{uri.value()}, 0, std::move(reply)}));
}

struct Reveal {
  std::vector<std::string> paths;
  Reply reply;
};

// Without a file manager on the bus, the folders holding the paths are opened instead.
void open_folders(std::unique_ptr<Reveal> reveal) {
  // The reply moves into the Launch, so from here every answer, error or success, comes through
  // it.
  auto launch = std::make_unique<Launch>(Launch{{}, 0, std::move(reveal->reply)});
  for (const auto& folder : containing_folders(reveal->paths)) {
    auto uri = file_uri_for_path(folder);
    // A folder that cannot become a URI answers with an error before anything is opened.
    if (!uri) return launch->reply(error("opener_reveal: " + uri.error()));
    launch->uris.push_back(uri.value());
  }
  launch_next(std::move(launch));
}

void show_items_cb(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  g_autoptr(GError) err = nullptr;
  g_autoptr(GVariant) answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &err);
  // Any answer from ShowItems counts as success; its contents are not read.
  if (answer) return reveal->reply(Json(nullptr));
  g_debug("FileManager1.ShowItems failed (%s); opening the folders instead", err->message);
  open_folders(std::move(reveal));
}

void reveal(const Json& args, const std::string&, Reply reply) {
  auto paths = string_list_arg(args, "opener_reveal", "paths");
  if (!paths) return reply(error(paths.error()));
  if (paths.value().empty()) return reply(error("opener_reveal: no paths to show"));

  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& path : paths.value()) {
    auto uri = file_uri_for_path(path);
    if (!uri) {
      // The builder is cleared on each early return because the D-Bus call that would take its
      // contents is never made.
      g_variant_builder_clear(&uris);
      return reply(error("opener_reveal: " + uri.error()));
    }
    g_variant_builder_add(&uris, "s", uri.value().c_str());
  }
  // The paths stay with the reply so the folder fallback can still use them after the asynchronous
  // call.
  auto request = std::make_unique<Reveal>(Reveal{std::move(paths.value()), std::move(reply)});
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  // No session bus: the folders are opened directly.
  if (!bus) {
    g_variant_builder_clear(&uris);
    return open_folders(std::move(request));
  }
  // ShowItems(as uris, s startup_id); the bus starts a file manager that provides it.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, show_items_cb, request.release());
}

}  // namespace

void register_opener_services(CommandBridge& bridge) {
  bridge.add_shell_service("opener_open", open);
  bridge.add_shell_service("opener_reveal", reveal);
}

}  // namespace marlune
