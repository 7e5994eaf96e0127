#include "shell/services/drop_simulation.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/file_uris.h"
#include "shell/services/file_drop.h"
#include "shell/services/service_args.h"
#include "shell/window_registry.h"

namespace marlune {
namespace {

using Reply = std::function<void(Result<Json>)>;

constexpr guint kStepTimeoutMs = 5000;

// The source side of one simulated drag, from its first motion to the drop's end.
struct Simulation {
  std::string uri_list;
  GtkWidget* source = nullptr;  // owns the drop selection and serves the list
  GdkDragContext* context = nullptr;
  GdkWindow* dest = nullptr;
  GdkDragProtocol protocol = GDK_DRAG_PROTO_NONE;
  int x_root = 0, y_root = 0;
  int motions_left = 2;
  bool drop = true;  // false: the drag leaves the window again instead
  guint timeout = 0;
  Reply reply;

  ~Simulation() {
    if (timeout) g_source_remove(timeout);
    if (context) g_object_unref(context);
    if (dest) g_object_unref(dest);
    if (source) gtk_widget_destroy(source);
  }
};

std::unique_ptr<Simulation>& current() {
  static std::unique_ptr<Simulation> simulation;
  return simulation;
}

void finish(Result<Json> result) {
  auto simulation = std::move(current());
  set_drag_source_observer(nullptr);
  if (simulation) simulation->reply(std::move(result));
}

void restart_timeout(Simulation& s) {
  if (s.timeout) g_source_remove(s.timeout);
  s.timeout = g_timeout_add(kStepTimeoutMs,
                            [](gpointer) {
                              current()->timeout = 0;
                              gdk_drag_abort(current()->context, GDK_CURRENT_TIME);  // tells the window it left
                              finish(error("test_drop_files: the window did not answer the drag"));
                              return G_SOURCE_REMOVE;
                            },
                            nullptr);
}

void move(Simulation& s) {
  --s.motions_left;
  restart_timeout(s);
  gdk_drag_motion(s.context, s.dest, s.protocol, s.x_root, s.y_root, GDK_ACTION_COPY, GDK_ACTION_COPY,
                  GDK_CURRENT_TIME);
}

// Each step waits for the window's answer to the previous one, as a real source does.
bool source_event(GdkEvent* event) {
  Simulation* s = current().get();
  if (!s || event->dnd.context != s->context || event->type != GDK_DRAG_STATUS) return false;
  if (event->dnd.send_event) return true;  // GDK's own note that the target window changed
  if (s->motions_left > 0) {
    move(*s);
  } else if (s->motions_left == 0 && !s->drop) {
    gdk_drag_abort(s->context, GDK_CURRENT_TIME);
    finish(Json{{"accepted", false}});
  } else if (s->motions_left == 0) {
    s->motions_left = -1;
    restart_timeout(*s);
    gdk_drag_drop(s->context, GDK_CURRENT_TIME);
  }
  return true;
}

// GDK turns the window's "finished" message into this signal of the source's context.
void dnd_finished_cb(GdkDragContext* context, gpointer) {
  finish(Json{{"accepted", gdk_drag_drop_succeeded(context) == TRUE}});
}

void selection_get_cb(GtkWidget*, GtkSelectionData* data, guint, guint, gpointer) {
  const std::string& list = current()->uri_list;
  gtk_selection_data_set(data, gdk_atom_intern_static_string("text/uri-list"), 8,
                         reinterpret_cast<const guchar*>(list.data()), static_cast<gint>(list.size()));
}

void drop_files(const Json& args, const std::string& label, Reply reply) {
  // Files by path, or any URIs as they stand (to drag something that is not a file).
  bool raw = args.is_object() && args.contains("uris");
  auto items = string_list_arg(args, "test_drop_files", raw ? "uris" : "paths");
  if (!items) return reply(error(items.error()));
  auto x = integer_arg(args, "test_drop_files", "x");
  if (!x) return reply(error(x.error()));
  auto y = integer_arg(args, "test_drop_files", "y");
  if (!y) return reply(error(y.error()));
  HostWindow* window = find_window(label);
  if (!window) return reply(error("test_drop_files: window " + label + " is gone"));
  if (current()) return reply(error("test_drop_files: a drag is already under way"));

  bool drop = true;
  if (args.contains("drop")) {
    auto given = bool_arg(args, "test_drop_files", "drop");
    if (!given) return reply(error(given.error()));
    drop = given.value();
  }

  auto s = std::make_unique<Simulation>();
  s->drop = drop;
  s->reply = std::move(reply);
  for (const auto& item : items.value()) {
    auto uri = raw ? Result<std::string>(item) : file_uri_for_path(item);
    if (!uri) return s->reply(error("test_drop_files: " + uri.error()));
    s->uri_list += uri.value() + "\r\n";
  }
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window->window)), &origin_x, &origin_y);
  s->x_root = origin_x + static_cast<int>(x.value());
  s->y_root = origin_y + static_cast<int>(y.value());

  // The source: a window of its own owning the drop selection, as a file manager would.
  s->source = gtk_invisible_new();
  gtk_widget_realize(s->source);
  GdkAtom selection = gdk_atom_intern_static_string("XdndSelection");
  gtk_selection_owner_set(s->source, selection, GDK_CURRENT_TIME);
  gtk_selection_add_target(s->source, selection, gdk_atom_intern_static_string("text/uri-list"), 0);
  g_signal_connect(s->source, "selection-get", G_CALLBACK(selection_get_cb), nullptr);

  GList* targets = g_list_append(nullptr, gdk_atom_intern_static_string("text/uri-list"));
  s->context = gdk_drag_begin(gtk_widget_get_window(s->source), targets);
  g_list_free(targets);
  gdk_drag_find_window_for_screen(s->context, nullptr, gtk_widget_get_screen(s->source), s->x_root, s->y_root,
                                  &s->dest, &s->protocol);
  if (!s->dest) return s->reply(error("test_drop_files: no drop target at that point"));

  g_signal_connect(s->context, "dnd-finished", G_CALLBACK(dnd_finished_cb), nullptr);
  current() = std::move(s);
  set_drag_source_observer(source_event);
  move(*current());
}

}  // namespace

void register_drop_simulation(CommandBridge& bridge) { bridge.add_shell_service("test_drop_files", drop_files); }

}  // namespace marlune
