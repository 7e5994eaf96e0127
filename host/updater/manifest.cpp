/*
 * Picks one platform's package entry out of the update manifest's JSON, and checks first that the
 * version parses and that the URL and signature are non-empty strings; current_platform supplies
 * the key from the build's architecture.
 */
#include "updater/manifest.h"

#include "core/json.h"
#include "updater/version.h"

namespace marlune::updater {

std::string current_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

Result<ManifestEntry> parse_manifest(std::string_view text, const std::string& platform) {
  // Parsed without exceptions: malformed text, such as an HTML error page, yields a discarded
  // value instead.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return error(kManifestInvalid);
  // Null unless the key exists and holds a string, so a numeric "version" counts as missing.
  auto string_at = [](const Json& obj, const char* key) -> const std::string* {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* version = string_at(doc, "version");
  if (!version || !parse_version(*version)) return error(kManifestInvalid);
  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return error(kManifestInvalid);
  auto entry = platforms->find(platform);
  // A manifest without this platform gets its own code, apart from kManifestInvalid.
  if (entry == platforms->end() || !entry->is_object()) return error("update_platform_missing");
  const std::string* url = string_at(*entry, "url");
  const std::string* signature = string_at(*entry, "signature");
  if (!url || !signature || url->empty() || signature->empty()) return error(kManifestInvalid);
  return ManifestEntry{*version, *url, *signature};
}

}  // namespace marlune::updater
