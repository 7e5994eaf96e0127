/*
 * Turns a host event into a guarded call to window.__marlune._emit and posts it to the main loop.
 * There it runs in every registered window's page; pages without the runtime skip it.
 */
#include "shell/host_events.h"

#include "shell/main_loop.h"
#include "shell/page_script.h"
#include "shell/window_registry.h"

namespace marlune {

void PageEvents::emit(const std::string& event, const Json& payload) {
  std::string script = "window.__marlune&&window.__marlune._emit(" + Json(event).dump() + "," +
                       payload.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
  dispatch([script = std::move(script)] {
    for_each_window([&](HostWindow& w) { run_in_page(w.view, script); });
  });
}

}  // namespace marlune
