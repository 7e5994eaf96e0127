#include "shell/services/file_drop.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/file_uris.h"
#include "shell/services/page_events.h"
#include "shell/window_registry.h"

namespace marlune {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// One drag over one of our windows, from its first event to its leave or drop.
struct Drag {
  enum class Kind {
    Deciding,  // its file list was asked for; GTK has not seen it yet
    Files,     // ours: the page hears of it
    Page,      // no local files: handed to GTK and the web view
  };
  Kind kind = Kind::Deciding;
  GdkDragContext* context = nullptr;  // a reference of our own while the drag is tracked
  std::string label;
  std::vector<std::string> paths;
  Json position;             // {"x","y"} in physical pixels
  bool entered = false;      // the page has had "enter"
  bool dropped = false;      // the drop came; its data is on the way
  guint32 drop_time = 0;
  std::vector<GdkEvent*> held;  // events kept back while deciding, for GTK if not ours
  GtkWidget* receiver = nullptr;  // asks the source for the file list

  ~Drag();
};

std::map<GdkDragContext*, std::unique_ptr<Drag>>& drags() {
  static std::map<GdkDragContext*, std::unique_ptr<Drag>> map;
  return map;
}

std::function<bool(GdkEvent*)>& source_observer() {
  static std::function<bool(GdkEvent*)> observer;
  return observer;
}

void paths_received_cb(GtkWidget*, GtkSelectionData* data, guint time, gpointer key);

Drag::~Drag() {
  for (GdkEvent* event : held) gdk_event_free(event);
  if (receiver) {
    // The drag may end inside the receiver's own signal; it goes once that has returned.
    g_signal_handlers_disconnect_by_func(receiver, reinterpret_cast<gpointer>(paths_received_cb), context);
    g_idle_add(
        [](gpointer widget) {
          gtk_widget_destroy(GTK_WIDGET(widget));
          return G_SOURCE_REMOVE;
        },
        receiver);
  }
  g_object_unref(context);
}

HostWindow* window_of(GdkWindow* gdk) {
  HostWindow* found = nullptr;
  for_each_window([&](HostWindow& w) {
    if (gtk_widget_get_window(GTK_WIDGET(w.window)) == gdk) found = &w;
  });
  return found;
}

Json position_of(const GdkEvent* event, HostWindow& window) {
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window.window)), &origin_x, &origin_y);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window.window));
  return Json{{"x", (event->dnd.x_root - origin_x) * scale}, {"y", (event->dnd.y_root - origin_y) * scale}};
}

void emit(const Drag& drag, const char* type, bool with_paths) {
  Json payload{{"type", type}};
  if (with_paths) payload["paths"] = drag.paths;
  if (!drag.position.is_null() && std::string(type) != "leave") payload["position"] = drag.position;
  emit_to_window(drag.label, "shell:drag", payload);
}

// "enter" carries the files and where they are, so it waits for both: the list comes
// from the source, the position from the first motion.
bool enter_when_ready(Drag& drag) {
  if (drag.entered || drag.kind != Drag::Kind::Files || drag.position.is_null()) return false;
  drag.entered = true;
  emit(drag, "enter", true);
  return true;
}

// The drop is answered only once its file list is in hand.
void finish_drop(GdkDragContext* context, Drag& drag) {
  enter_when_ready(drag);
  emit(drag, "drop", true);
  gtk_drag_finish(context, !drag.paths.empty(), FALSE, drag.drop_time);
  drags().erase(context);
}

void paths_received_cb(GtkWidget*, GtkSelectionData* data, guint time, gpointer key) {
  auto* context = static_cast<GdkDragContext*>(key);
  auto it = drags().find(context);
  if (it == drags().end()) return;  // the drag left before its data came
  Drag& drag = *it->second;
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
  std::vector<std::string> paths;
  if (bytes && length > 0)
    paths = local_paths_from_uri_list(std::string_view(reinterpret_cast<const char*>(bytes), length));

  if (drag.kind == Drag::Kind::Deciding && paths.empty()) {
    // Not files: GTK and the web view get the drag as if nothing had been in between.
    drag.kind = Drag::Kind::Page;
    auto held = std::move(drag.held);
    bool dropped = drag.dropped;
    if (dropped) drags().erase(context);
    for (GdkEvent* event : held) {
      gtk_main_do_event(event);
      gdk_event_free(event);
    }
    return;
  }
  // At the drop the list is asked for again; a source that then fails to answer keeps
  // the list it gave before.
  if (!paths.empty()) drag.paths = std::move(paths);
  if (drag.kind == Drag::Kind::Deciding) {
    drag.kind = Drag::Kind::Files;
    for (GdkEvent* event : drag.held) gdk_event_free(event);
    drag.held.clear();
    if (enter_when_ready(drag) && !drag.dropped) gdk_drag_status(context, GDK_ACTION_COPY, time);
  }
  if (drag.dropped) finish_drop(context, drag);
}

// Asks the drag's source for its URI list, straight from the drop selection: GTK's own
// gtk_drag_get_data needs GTK to have seen the drag, which a file drag never is.
void request_paths(GdkDragContext* context, Drag& drag, guint32 time) {
  if (!drag.receiver) {
    drag.receiver = gtk_invisible_new();
    g_signal_connect(drag.receiver, "selection-received", G_CALLBACK(paths_received_cb), context);
  }
  gtk_selection_convert(drag.receiver, gdk_drag_get_selection(context), uri_list_atom(), time);
}

bool offers_files(GdkDragContext* context) {
  // A drag started by one of our own widgets (the page dragging its own content) is
  // the web view's business.
  if (gtk_drag_get_source_widget(context)) return false;
  return g_list_find(gdk_drag_context_list_targets(context), uri_list_atom()) != nullptr;
}

// Answers true when the event is taken care of here.
bool handle_dest_event(GdkEvent* event) {
  GdkDragContext* context = event->dnd.context;
  auto it = drags().find(context);
  if (it == drags().end()) {
    if (event->type != GDK_DRAG_ENTER || !offers_files(context)) return false;
    HostWindow* window = window_of(event->dnd.window);
    if (!window) return false;
    auto drag = std::make_unique<Drag>();
    drag->context = GDK_DRAG_CONTEXT(g_object_ref(context));
    drag->label = window->label;
    drag->held.push_back(gdk_event_copy(event));
    Drag& ref = *drag;
    drags()[context] = std::move(drag);
    request_paths(context, ref, event->dnd.time);
    return true;
  }

  Drag& drag = *it->second;
  if (drag.kind == Drag::Kind::Page) {
    if (event->type == GDK_DRAG_LEAVE || event->type == GDK_DROP_START) drags().erase(it);
    return false;
  }
  HostWindow* window = find_window(drag.label);
  if (window && (event->type == GDK_DRAG_MOTION || event->type == GDK_DROP_START))
    drag.position = position_of(event, *window);

  if (drag.kind == Drag::Kind::Deciding) {
    switch (event->type) {
      case GDK_DRAG_LEAVE:
        drags().erase(it);  // gone before we knew what it carried; the page never heard of it
        return true;
      case GDK_DROP_START:
        drag.dropped = true;
        drag.drop_time = event->dnd.time;
        [[fallthrough]];
      default:
        drag.held.push_back(gdk_event_copy(event));
        return true;
    }
  }

  switch (event->type) {
    case GDK_DRAG_MOTION:
      gdk_drag_status(context, GDK_ACTION_COPY, event->dnd.time);
      if (!enter_when_ready(drag)) emit(drag, "over", false);
      return true;
    case GDK_DRAG_LEAVE:
      if (drag.entered) emit(drag, "leave", false);
      drags().erase(it);
      return true;
    case GDK_DROP_START:
      // The list is asked for again, as GTK does at a drop: a source may change its offer.
      drag.dropped = true;
      drag.drop_time = event->dnd.time;
      request_paths(context, drag, event->dnd.time);
      return true;
    default:
      return true;
  }
}

void event_cb(GdkEvent* event, gpointer) {
  switch (event->type) {
    case GDK_DRAG_ENTER:
    case GDK_DRAG_MOTION:
    case GDK_DRAG_LEAVE:
    case GDK_DROP_START:
      if (handle_dest_event(event)) return;
      break;
    case GDK_DRAG_STATUS:
      if (source_observer() && source_observer()(event)) return;
      break;
    default:
      break;
  }
  gtk_main_do_event(event);
}

}  // namespace

void set_drag_source_observer(std::function<bool(GdkEvent*)> observer) { source_observer() = std::move(observer); }

void register_file_drop_services(CommandBridge&) {
  // Drag events reach GTK's widgets through gtk_main_do_event only; this handler sits
  // in front of it and passes on everything that is not a file drag.
  gdk_event_handler_set(event_cb, nullptr, nullptr);
}

}  // namespace marlune
