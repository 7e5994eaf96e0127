#include "shell/preview_windows.h"

#include <gdk/gdkx.h>

#include <future>
#include <string>
#include <vector>

#include "shell/main_loop.h"
#include "shell/main_window.h"
#include "shell/window_registry.h"
#include "web/origins.h"

namespace marlune {
namespace {

struct PreviewShell {
  GtkApplication* app = nullptr;
  WebKitWebContext* context = nullptr;
  CommandBridge* bridge = nullptr;
};

PreviewShell& shell() {
  static PreviewShell instance;
  return instance;
}

void forget_preview_cb(GtkWidget*, gpointer data) {
  auto* label = static_cast<std::string*>(data);
  preview_table().remove(*label);
  delete label;
}

// The window manager draws the frame of a decorated GTK 3 window on X11; it reads the
// frame's variant from the window, so a dark preview gets a dark frame.
void dark_frame_cb(GtkWidget* widget, gpointer) {
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window && GDK_IS_X11_WINDOW(gdk_window)) gdk_x11_window_set_theme_variant(gdk_window, const_cast<char*>("dark"));
}

Result<void> create_on_main_thread(const PreviewWindowSpec& spec) {
  PreviewShell& s = shell();
  if (!s.app || !s.context || !s.bridge) return error("preview windows are not ready");
  if (!find_window("main")) return error("the main window is closed");

  GtkWidget* window = gtk_application_window_new(s.app);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
  GdkGeometry hints{};
  hints.min_width = spec.min_width;
  hints.min_height = spec.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_icon_name(GTK_WINDOW(window), "com.marlune.desktop");

  // Sharing the main window's web process spares a process of its own per preview.
  WebKitWebView* view = create_page_view(s.context, *s.bridge, spec.label.c_str(), find_window("main")->view);
  // Painted before the page is, so a dark preview does not flash white.
  GdkRGBA background{};
  gdk_rgba_parse(&background, spec.dark ? "#1e1e1e" : "#ffffff");
  webkit_web_view_set_background_color(view, &background);
  if (spec.dark) g_signal_connect(window, "realize", G_CALLBACK(dark_frame_cb), nullptr);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  register_window(spec.label, GTK_WINDOW(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(forget_preview_cb), new std::string(spec.label));
  webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/" + spec.page).c_str());
  gtk_widget_show_all(window);
  return {};
}

}  // namespace

void init_preview_windows(GtkApplication* app, WebKitWebContext* context, CommandBridge& bridge) {
  shell() = PreviewShell{app, context, &bridge};
}

Result<void> open_preview_window(const PreviewWindowSpec& spec) {
  auto done = std::make_shared<std::promise<Result<void>>>();
  auto answer = done->get_future();
  dispatch([spec, done] { done->set_value(create_on_main_thread(spec)); });
  return answer.get();
}

void close_previews() {
  std::vector<GtkWindow*> previews;
  for_each_window([&](HostWindow& w) {
    if (is_preview_label(w.label)) previews.push_back(w.window);
  });
  // Destroyed rather than asked: a preview that kept itself open would keep the process alive.
  for (auto* window : previews) gtk_widget_destroy(GTK_WIDGET(window));
}

}  // namespace marlune
