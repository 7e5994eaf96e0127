#pragma once
// The one way onto the main loop: replies, host events and channel messages are all
// posted here, and run in the order they were posted.

#include <functional>

namespace marlune {

/// Queues `work` to run on the GTK main thread. Safe from any thread.
void dispatch(std::function<void()> work);

}  // namespace marlune
