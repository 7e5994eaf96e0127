/*
 * Converts between local paths and URIs with GLib: it splits a dropped text/uri-list into the
 * paths of local files, turns an open target into a URI, and lists the folders holding a set of
 * files. Paths go through g_canonicalize_filename against the working folder before they become
 * URIs or folders.
 */
#include "platform/file_uris.h"

#include <glib.h>

#include <algorithm>

namespace marlune {
namespace {

// A file URI counts as local when it has no host or an empty one, "localhost" in any case, or
// exactly this machine's name as GLib reports it.
bool is_this_host(const char* host) {
  return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0 ||
         g_strcmp0(host, g_get_host_name()) == 0;
}

std::string absolute(std::string_view path) {
  // A relative path is taken from the current working folder and "." and ".." are removed, e.g.
  // "/tmp/../tmp/x.md" → "/tmp/x.md".
  g_autofree char* canonical = g_canonicalize_filename(std::string(path).c_str(), nullptr);
  return canonical;
}

}  // namespace

std::vector<std::string> local_paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start < uri_list.size()) {
    std::size_t end = uri_list.find('\n', start);
    if (end == std::string_view::npos) end = uri_list.size();
    std::string line(uri_list.substr(start, end - start));
    // Past the line feed; after a last line without one, start exceeds the size and the loop ends.
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\0')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    g_autofree char* host = nullptr;
    // Null for URIs that are not file URIs or fail to decode; percent escapes come back decoded
    // and the host, if any, is reported.
    g_autofree char* path = g_filename_from_uri(line.c_str(), &host, nullptr);
    if (path && is_this_host(host)) paths.emplace_back(path);
  }
  return paths;
}

Result<std::string> file_uri_for_path(std::string_view path) {
  if (path.empty()) return error("a path is needed");
  g_autoptr(GError) err = nullptr;
  g_autofree char* uri = g_filename_to_uri(absolute(path).c_str(), nullptr, &err);
  if (!uri) return error(err->message);
  return std::string(uri);
}

Result<std::string> uri_for_target(std::string_view target) {
  if (target.empty()) return error("nothing to open: the path or URL is empty");
  std::string text(target);
  const char* scheme = g_uri_peek_scheme(text.c_str());  // interned, not ours to free
  if (scheme) return text;
  return file_uri_for_path(target);
}

std::vector<std::string> containing_folders(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    // The parent of the absolute path: "/w/b/one.md" → "/w/b", "/w/b" → "/w", "/" → "/".
    g_autofree char* folder = g_path_get_dirname(absolute(path).c_str());
    // A linear search keeps folders in the order they are first met.
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.emplace_back(folder);
  }
  return folders;
}

}  // namespace marlune
