#pragma once
// The command bridge: pages post {"command", "args"} as a JSON string to the script
// message handler "marlune"; the answer is a JSON string {"value": …} or {"error": "…"}
// (plus "sent": {channelId: count} when the call had a response channel).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "core/dispatcher.h"
#include "core/worker_pool.h"

namespace marlune {

/// A platform service of the shell, reached under "shell:NAME". Runs on the main thread
/// and answers through `reply` (now or later, exactly once).
using ShellService = std::function<void(const Json& args, const std::string& window_label,
                                        std::function<void(Result<Json>)> reply)>;

/// A shell service that streams messages to the page over the response channel it was given
/// as its argument `channel_arg`; the answer comes after every message it sent.
using ShellChannelService =
    std::function<void(const Json& args, const std::string& window_label, std::shared_ptr<ResponseChannel> channel,
                        std::function<void(Result<Json>)> reply)>;

class CommandBridge {
 public:
  CommandBridge(Dispatcher dispatcher, AppState& state, EventSink& events);

  /// Serves the pages of the web view behind `manager`, which belongs to window `label`.
  void attach(WebKitUserContentManager* manager, WebKitWebView* view, const std::string& label);

  void add_shell_service(const std::string& name, ShellService service);
  void add_shell_service(const std::string& name, const std::string& channel_arg, ShellChannelService service);

  /// Handles one posted message; `reply` receives the answer's JSON text on the main thread.
  void handle(const std::string& message, const std::string& label,
              std::function<void(std::string)> reply);

 private:
  Dispatcher dispatcher_;
  AppState& state_;
  EventSink& events_;
  // Workers outlive the bridge: a task may still be running when the process ends.
  WorkerPool& workers_ = *new WorkerPool;
  std::map<std::string, ShellService> shell_services_;
  std::map<std::string, std::pair<std::string, ShellChannelService>> shell_channel_services_;
};

}  // namespace marlune
