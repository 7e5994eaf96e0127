#include "shell/main_loop.h"

#include <glib.h>

namespace marlune {
namespace {

gboolean run_cb(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy_cb(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void dispatch(std::function<void()> work) {
  // An idle source rather than g_main_context_invoke: invoke would run at once when
  // called on the main thread and overtake work queued before it.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_cb, new std::function<void()>(std::move(work)), destroy_cb);
}

}  // namespace marlune
