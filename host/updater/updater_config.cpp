/*
 * Builds the updater configuration from build-time values, letting nonempty environment variables
 * override the manifest URL, the public key and the silence timeout.
 */
#include "updater/updater_config.h"

#include <charconv>
#include <cstring>

#ifndef MARLUNE_UPDATE_MANIFEST_URL
#define MARLUNE_UPDATE_MANIFEST_URL ""
#endif
#ifndef MARLUNE_UPDATE_PUBLIC_KEY
#define MARLUNE_UPDATE_PUBLIC_KEY ""
#endif

namespace marlune::updater {

UpdaterConfig updater_config(const Environment& env) {
  UpdaterConfig config;
  config.manifest_url = MARLUNE_UPDATE_MANIFEST_URL;
  config.public_key = MARLUNE_UPDATE_PUBLIC_KEY;
  auto set = [&](const char* name) -> const char* {
    const char* value = env(name);
    // An unset variable and an empty one both count as absent, so neither clears a built-in value.
    return value && *value ? value : nullptr;
  };
  if (const char* url = set("MARLUNE_UPDATE_MANIFEST_URL")) config.manifest_url = url;
  if (const char* key = set("MARLUNE_UPDATE_PUBLIC_KEY")) config.public_key = key;
  if (const char* ms = set("MARLUNE_UPDATE_SILENCE_MS")) {
    long long n = 0;
    auto [end, ec] = std::from_chars(ms, ms + std::strlen(ms), n);
    // Only a whole positive decimal is taken: "2500" gives 2500 ms, while "25x", "0", "-5" or an
    // overflowing value keep the default.
    if (ec == std::errc() && *end == '\0' && n > 0) config.silence_timeout = std::chrono::milliseconds(n);
  }
  return config;
}

}  // namespace marlune::updater
