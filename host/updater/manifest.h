#pragma once
// The update manifest: a JSON document on the maker's server naming the latest version and,
// per platform, where its package is and its signature.
//
//   {"version": "0.2.0", "notes": "…", "pub_date": "…",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "<Base64 of the .minisig file>"}}}

#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune::updater {

struct ManifestEntry {
  std::string version;
  std::string url;
  std::string signature;
};

/// The platform this program's packages are built for ("linux-x86_64").
std::string current_platform();

/// Reads the manifest's entry for `platform`; `update_manifest_invalid` when the text is not
/// such a document.
Result<ManifestEntry> parse_manifest(std::string_view text, const std::string& platform);

inline constexpr const char* kManifestInvalid = "update_manifest_invalid";

}  // namespace marlune::updater
