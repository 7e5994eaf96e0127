#pragma once
// Where the updater looks for updates and the key that must have signed them. Both come
// built in (set when the program is built) and can be overridden from the environment, so
// a test can point the program at its own server and key:
//   MARLUNE_UPDATE_MANIFEST_URL, MARLUNE_UPDATE_PUBLIC_KEY, MARLUNE_UPDATE_SILENCE_MS.

#include <chrono>
#include <functional>
#include <string>

namespace marlune::updater {

struct UpdaterConfig {
  std::string manifest_url;
  /// Base64 of the minisign public key file (152 characters for a key with a short comment).
  std::string public_key;
  std::chrono::milliseconds connect_timeout{10000};
  /// Longest wait for the next byte of a download before it is given up.
  std::chrono::milliseconds silence_timeout{30000};
  /// Longest a whole package download may take.
  std::chrono::milliseconds download_timeout{std::chrono::hours(1)};
  /// Largest manifest read.
  std::size_t manifest_limit = 1 << 20;
};

using Environment = std::function<const char*(const char*)>;

/// The built-in configuration with the environment's overrides applied.
UpdaterConfig updater_config(const Environment& env);

}  // namespace marlune::updater
