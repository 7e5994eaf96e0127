/*
 * Exposes update checking and installing as shell services, doing the network and disk work on
 * detached threads and answering through the main loop. A check stores what it found in a
 * mutex-guarded slot shared by both services; an install copies that update out, downloads it over
 * the APPIMAGE package while streaming progress on the channel, and clears the slot on success, so
 * every install needs a check before it.
 */
#include "shell/services/updater.h"

#include <glib.h>

#include <mutex>
#include <optional>
#include <thread>

#include "shell/main_loop.h"
#include "shell/services/service_args.h"
#include "updater/updater.h"

#ifndef MARLUNE_VERSION
// Version given to the update check when the build defines none.
#define MARLUNE_VERSION "0.0.0"
#endif

namespace marlune {
namespace {

using updater::AvailableUpdate;

// The update the last check found; an install takes it from here.
struct FoundUpdate {
  // Guards update, which the main thread reads and background threads write.
  std::mutex mutex;
  std::optional<AvailableUpdate> update;
};

FoundUpdate& found() {
  static FoundUpdate instance;
  return instance;
}

updater::UpdaterConfig config() {
  return updater::updater_config([](const char* name) { return g_getenv(name); });
}

// Network and disk work runs off the main thread; the answer goes back through the main loop.
void in_background(std::function<Result<Json>()> work, std::function<void(Result<Json>)> reply) {
  std::thread([work = std::move(work), reply = std::move(reply)]() mutable {
    auto result = work();
    // The result travels back by dispatch, so reply runs on the main loop rather than on the
    // worker thread.
    dispatch([result = std::move(result), reply = std::move(reply)]() mutable { reply(std::move(result)); });
  }).detach();
}

}  // namespace

void register_updater_services(CommandBridge& bridge) {
  bridge.add_shell_service("updater_check", [](const Json& args, const std::string&, auto reply) {
    auto timeout = integer_arg(args, "updater_check", "timeoutMs");
    // A missing, non-integer, zero or negative timeout gets this same error.
    if (!timeout || timeout.value() <= 0) return reply(bad_argument("updater_check", "timeoutMs", "a positive whole number"));
    in_background(
        [ms = timeout.value()]() -> Result<Json> {
          auto result = updater::check_for_update(config(), MARLUNE_VERSION, std::chrono::milliseconds(ms));
          if (!result) return error(result.error());
          std::lock_guard lock(found().mutex);
          // Written even when no update was found, so an empty check clears an update found
          // earlier.
          found().update = result.value();
          if (!result.value()) return Json(nullptr);
          return Json{{"version", result.value()->version}};
        },
        std::move(reply));
  });

  bridge.add_shell_service(
      "updater_download_and_install", "onEvent",
      [](const Json&, const std::string&, std::shared_ptr<ResponseChannel> channel, auto reply) {
        const char* installed = g_getenv("APPIMAGE");
        // Without APPIMAGE there is no package file to replace.
        if (!installed || !*installed) return reply(error("update_unsupported_package"));
        std::optional<AvailableUpdate> update;
        {
          std::lock_guard lock(found().mutex);
          update = found().update;
        }
        // No check yet, a check that found nothing, or an install that already finished all end
        // here.
        if (!update) return reply(error("update_not_found"));
        in_background(
            [update = *update, installed = std::string(installed), channel]() -> Result<Json> {
              updater::DownloadEvents events;
              // These callbacks send from the worker thread; Started carries null when the
              // download length is unknown.
              events.started = [&](std::optional<std::uint64_t> length) {
                channel->send({{"event", "Started"},
                               {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
              };
              events.progress = [&](std::size_t n) {
                channel->send({{"event", "Progress"}, {"data", {{"chunkLength", n}}}});
              };
              events.finished = [&] { channel->send({{"event", "Finished"}}); };
              auto done = updater::download_and_install(config(), update, installed, events);
              if (!done) return error(done.error());
              std::lock_guard lock(found().mutex);
              // Cleared only after a successful install; a failure keeps the update for another
              // try.
              found().update.reset();
              return Json(nullptr);
            },
            std::move(reply));
      });
}

}  // namespace marlune
