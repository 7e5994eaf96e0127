/*
 * Delivers shell events to one page by running a script that calls the page's emit hook, if
 * present.
 */
#include "shell/services/page_events.h"

#include "shell/page_script.h"
#include "shell/window_registry.h"

namespace marlune {

void emit_to_window(const std::string& label, const std::string& event, const Json& payload) {
  HostWindow* window = find_window(label);
  if (!window) return;
  // Invalid UTF-8 is replaced, not thrown.
  run_in_page(window->view, "window.__marlune&&window.__marlune._emit(" + Json(event).dump() + "," +
                                payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
}

}  // namespace marlune
