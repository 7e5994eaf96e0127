/*
 * Builds a page's content-security-policy value. Inline script bodies are found by a
 * case-insensitive scan, hashed with GLib's SHA-256 and added to script-src as Base64 'sha256-…'
 * sources. Every other directive is fixed from the origins.
 */
#include "web/content_security_policy.h"

#include <algorithm>
#include <cctype>

#include <glib.h>

#include "web/origins.h"

namespace marlune {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // Lowering byte by byte keeps the length, so every offset found in the lowered copy points at
  // the same place in the original.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string sha256_source(std::string_view text) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  g_autofree gchar* b64 = g_base64_encode(digest, length);
  return std::string("'sha256-") + b64 + "'";
}

// True only for "src" preceded by whitespace and followed by optional spaces and '='. For example,
// ` src="./a.js"` matches, while `data-src=` and a bare `<script>` do not.
bool has_src_attribute(std::string_view tag) {
  std::string t = lower(tag);
  for (size_t pos = t.find("src"); pos != std::string::npos; pos = t.find("src", pos + 3)) {
    bool starts_word = pos > 0 && std::isspace(static_cast<unsigned char>(t[pos - 1]));
    size_t after = pos + 3;
    while (after < t.size() && std::isspace(static_cast<unsigned char>(t[after]))) ++after;
    if (starts_word && after < t.size() && t[after] == '=') return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> hashes;
  std::string lowered = lower(html);
  size_t pos = 0;
  while ((pos = lowered.find("<script", pos)) != std::string::npos) {
    size_t tag_end = lowered.find('>', pos);
    // An unclosed tag or a script without a closing tag ends the scan; hashes already found are
    // kept.
    if (tag_end == std::string::npos) break;
    size_t close = lowered.find("</script", tag_end);
    if (close == std::string::npos) break;
    // The tag and body are cut from the original html, not the lowered copy, so the hash covers
    // the exact bytes the page carries.
    if (!has_src_attribute(html.substr(pos, tag_end - pos)))
      hashes.push_back(sha256_source(html.substr(tag_end + 1, close - tag_end - 1)));
    // Resuming at the closing tag skips the body, so a "<script" inside a script's text is not
    // taken for a new tag.
    pos = close;
  }
  return hashes;
}

std::string content_security_policy(std::string_view html) {
  const std::string self = std::string("'self' ") + kAppOrigin;
  const std::string local_file = std::string(kLocalFileScheme) + ": " + kLocalFileHttpOrigin;
  const std::string bridge = std::string(kBridgeScheme) + ": " + kBridgeHttpOrigin;

  std::string scripts = self;
  for (const auto& hash : inline_script_hashes(html)) scripts += " " + hash;

  // Inline styles stay allowed as a whole: a style hash would switch 'unsafe-inline' off.
  return "default-src " + self +
         "; img-src " + self + " " + local_file + " https: data: blob:" +
         "; media-src " + self + " " + local_file + " blob:" +
         "; style-src " + self + " 'unsafe-inline'" +
         "; font-src " + self + " data:" +
         "; script-src " + scripts +
         "; connect-src " + self + " " + bridge + " " + local_file;
}

}  // namespace marlune
