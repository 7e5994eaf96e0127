/*
 * Appends each JSON message as a numbered page call to a script shared with one posted main-loop
 * task, which swaps the script out and runs it in the window's view.
 */
#include "shell/page_channel.h"

#include "shell/main_loop.h"
#include "shell/page_script.h"
#include "shell/window_registry.h"

namespace marlune {

bool PageChannel::send(const Json& message) {
  if (!window_alive(label_)) return false;
  // Invalid UTF-8 is replaced rather than throwing.
  std::string payload = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::lock_guard lock(pending_->mutex);
  // Numbered under the lock, so the waiting calls stay in index order.
  std::uint64_t index = next_++;
  pending_->script += "window.__marlune&&window.__marlune._channel(" + Json(page_load_).dump() + "," +
                      std::to_string(id_) + "," + std::to_string(index) + "," + payload + ");";
  if (pending_->posted) return true;
  pending_->posted = true;
  dispatch([label = label_, pending = pending_] {
    std::string script;
    {
      std::lock_guard lock(pending->mutex);
      script.swap(pending->script);
      // Cleared with the swap, so the next send posts a fresh task.
      pending->posted = false;
    }
    if (auto* w = find_window(label)) run_in_page(w->view, script);
  });
  return true;
}

}  // namespace marlune
