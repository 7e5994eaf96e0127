#pragma once
// The shell's updater: asks the update manifest whether a newer version exists, and
// downloads, verifies and installs its package in place of the running one. Failures are
// error codes the interface explains (`update_…`), or a system text for file failures
// ("No space left on device (os error 28)"); the installed package is then untouched.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "updater/updater_config.h"

namespace marlune::updater {

struct AvailableUpdate {
  std::string version;
  std::string url;
  std::string signature;
};

/// Fetches the manifest and answers the update it names when that is newer than `current`.
Result<std::optional<AvailableUpdate>> check_for_update(const UpdaterConfig& config, std::string_view current,
                                                        std::chrono::milliseconds timeout);

struct DownloadEvents {
  /// Once, when the answer has come: its announced length, if any.
  std::function<void(std::optional<std::uint64_t>)> started;
  /// For each chunk received, with its length.
  std::function<void(std::size_t)> progress;
  /// Once the whole package has arrived, before it is checked and installed.
  std::function<void()> finished;
};

/// Downloads `update`'s package, checks its signature with the configured key and puts it in
/// place of `installed` (the running self-contained package).
Result<void> download_and_install(const UpdaterConfig& config, const AvailableUpdate& update,
                                  const std::string& installed, const DownloadEvents& events);

}  // namespace marlune::updater
