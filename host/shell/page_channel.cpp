#include "shell/page_channel.h"

#include "shell/main_loop.h"
#include "shell/page_script.h"
#include "shell/window_registry.h"

namespace marlune {

bool PageChannel::send(const Json& message) {
  if (!window_alive(label_)) return false;
  std::uint64_t index = next_++;
  std::string script = "window.__marlune&&window.__marlune._channel(" + Json(page_load_).dump() + "," +
                       std::to_string(id_) + "," +
                       std::to_string(index) + "," +
                       message.dump(-1, ' ', false, Json::error_handler_t::replace) + ")";
  dispatch([label = label_, script = std::move(script)] {
    if (auto* w = find_window(label)) run_in_page(w->view, script);
  });
  return true;
}

}  // namespace marlune
