#include "shell/services/window_control.h"

#include <gtk/gtk.h>

#include <map>

#include "shell/main_loop.h"
#include "shell/services/page_events.h"
#include "shell/services/service_args.h"
#include "shell/window_registry.h"

namespace marlune {
namespace {

// What the host keeps per window besides the registry's entry.
struct WindowState {
  // Whether the page has said it decides about closing. Until then (and again after the
  // page reloads or its web process dies) the close button closes the window directly,
  // so a page that never subscribed, or that is gone, cannot make the window unclosable.
  bool page_decides_close = false;
  bool resize_check_queued = false;
  Json last_size;  // the last "shell:resized" payload sent
};

std::map<std::string, WindowState>& states() {
  static std::map<std::string, WindowState> map;
  return map;
}

WindowState* state_of(const std::string& label) {
  auto it = states().find(label);
  return it == states().end() ? nullptr : &it->second;
}

GdkWindowState gdk_state(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
}

Json size_payload(GtkWindow* window) {
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return Json{{"width", width * scale},
              {"height", height * scale},
              {"maximized", gtk_window_is_maximized(window) == TRUE},
              {"fullscreen", (gdk_state(window) & GDK_WINDOW_STATE_FULLSCREEN) != 0}};
}

// Size and state changes arrive as several GDK events; the page hears once per change,
// after GTK has settled, so that asking "is maximised" then gives the new answer.
void queue_resize_check(const std::string& label) {
  WindowState* state = state_of(label);
  if (!state || state->resize_check_queued) return;
  state->resize_check_queued = true;
  dispatch([label] {
    WindowState* state = state_of(label);
    HostWindow* window = find_window(label);
    if (!state || !window) return;
    state->resize_check_queued = false;
    Json payload = size_payload(window->window);
    if (payload == state->last_size) return;
    state->last_size = payload;
    emit_to_window(label, "shell:resized", payload);
  });
}

const std::string& label_of(gpointer data) { return *static_cast<std::string*>(data); }

gboolean delete_event_cb(GtkWidget*, GdkEvent*, gpointer data) {
  WindowState* state = state_of(label_of(data));
  if (!state || !state->page_decides_close) return FALSE;  // closes at once
  emit_to_window(label_of(data), "shell:close-requested", Json(nullptr));
  return TRUE;  // the page answers with window_destroy, or lets the window stay
}

gboolean configure_event_cb(GtkWidget*, GdkEventConfigure*, gpointer data) {
  queue_resize_check(label_of(data));
  return FALSE;
}

gboolean window_state_event_cb(GtkWidget*, GdkEventWindowState*, gpointer data) {
  queue_resize_check(label_of(data));
  return FALSE;
}

void load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  if (WindowState* state = state_of(label_of(data))) state->page_decides_close = false;
}

void web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  if (WindowState* state = state_of(label_of(data))) state->page_decides_close = false;
}

void destroy_cb(GtkWidget*, gpointer data) { states().erase(label_of(data)); }

void free_label(gpointer data, GClosure*) { delete static_cast<std::string*>(data); }

template <class Callback>
void connect(gpointer instance, const char* signal, Callback callback, const std::string& label) {
  g_signal_connect_data(instance, signal, G_CALLBACK(callback), new std::string(label), free_label,
                        GConnectFlags(0));
}

void watch_window(HostWindow& window) {
  states()[window.label] = WindowState{};
  connect(window.window, "delete-event", delete_event_cb, window.label);
  connect(window.window, "configure-event", configure_event_cb, window.label);
  connect(window.window, "window-state-event", window_state_event_cb, window.label);
  connect(window.window, "destroy", destroy_cb, window.label);
  connect(window.view, "load-changed", load_changed_cb, window.label);
  connect(window.view, "web-process-terminated", web_process_terminated_cb, window.label);
}

using Reply = std::function<void(Result<Json>)>;

// A service on the calling page's own window.
void add_window_service(CommandBridge& bridge, const std::string& name,
                        std::function<void(HostWindow&, const Json&, const Reply&)> body) {
  bridge.add_shell_service(name, [name, body](const Json& args, const std::string& label, Reply reply) {
    HostWindow* window = find_window(label);
    if (!window) return reply(error(name + ": window " + label + " is gone"));
    body(*window, args, reply);
  });
}

// Closing or destroying a window from inside its own page's message handler would tear
// the web view down under WebKit's feet; it waits for the main loop instead.
void later_on_window(const std::string& label, void (*action)(GtkWindow*)) {
  dispatch([label, action] {
    if (HostWindow* window = find_window(label)) action(window->window);
  });
}

}  // namespace

void register_window_services(CommandBridge& bridge) {
  on_window_registered(watch_window);

  add_window_service(bridge, "window_set_title", [](HostWindow& w, const Json& args, const Reply& reply) {
    auto title = string_arg(args, "window_set_title", "title");
    if (!title) return reply(error(title.error()));
    gtk_window_set_title(w.window, title.value().c_str());
    reply(Json(nullptr));
  });
  add_window_service(bridge, "window_handle_close_requests",
                     [](HostWindow& w, const Json& args, const Reply& reply) {
                       auto enabled = bool_arg(args, "window_handle_close_requests", "enabled");
                       if (!enabled) return reply(error(enabled.error()));
                       if (WindowState* state = state_of(w.label)) state->page_decides_close = enabled.value();
                       reply(Json(nullptr));
                     });
  add_window_service(bridge, "window_close", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json(nullptr));
    later_on_window(w.label, gtk_window_close);  // the same delete event as the window manager's button
  });
  add_window_service(bridge, "window_destroy", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json(nullptr));
    later_on_window(w.label, [](GtkWindow* window) { gtk_widget_destroy(GTK_WIDGET(window)); });
  });
  add_window_service(bridge, "window_minimize", [](HostWindow& w, const Json&, const Reply& reply) {
    gtk_window_iconify(w.window);
    reply(Json(nullptr));
  });
  add_window_service(bridge, "window_toggle_maximize", [](HostWindow& w, const Json&, const Reply& reply) {
    if (gtk_window_is_maximized(w.window)) gtk_window_unmaximize(w.window);
    else gtk_window_maximize(w.window);
    reply(Json(nullptr));
  });
  add_window_service(bridge, "window_is_maximized", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json(gtk_window_is_maximized(w.window) == TRUE));
  });
  add_window_service(bridge, "window_is_minimized", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json((gdk_state(w.window) & GDK_WINDOW_STATE_ICONIFIED) != 0));
  });
  add_window_service(bridge, "window_is_fullscreen", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json((gdk_state(w.window) & GDK_WINDOW_STATE_FULLSCREEN) != 0));
  });
  add_window_service(bridge, "window_set_fullscreen", [](HostWindow& w, const Json& args, const Reply& reply) {
    auto on = bool_arg(args, "window_set_fullscreen", "fullscreen");
    if (!on) return reply(error(on.error()));
    if (on.value()) gtk_window_fullscreen(w.window);
    else gtk_window_unfullscreen(w.window);
    reply(Json(nullptr));
  });
  // Starts moving the window with the pointer, for the page's own title bar (the window has
  // no native decorations). Called from the page's mousedown on a drag region.
  add_window_service(bridge, "window_start_drag", [](HostWindow& w, const Json&, const Reply& reply) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w.window));
    GdkSeat* seat = gdk_window ? gdk_display_get_default_seat(gdk_window_get_display(gdk_window)) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return reply(error("window_start_drag: no pointer"));
    gint x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(w.window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
    reply(Json(nullptr));
  });
  add_window_service(bridge, "window_size", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(size_payload(w.window));
  });
  add_window_service(bridge, "window_scale_factor", [](HostWindow& w, const Json&, const Reply& reply) {
    reply(Json(gtk_widget_get_scale_factor(GTK_WIDGET(w.window))));
  });
}

}  // namespace marlune
