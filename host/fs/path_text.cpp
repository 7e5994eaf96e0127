/*
 * Splits paths into components by their text alone, and builds parent, file name, join and
 * comparison on that split; ".." is kept as a component and never resolved, so "a/../b" and "b"
 * are different paths.
 */
#include "fs/path_text.h"

namespace marlune {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    out.push_back(path.substr(0, 1));
    i = 1;
  }
  bool first = out.empty();
  // Running up to i == size handles the part after the last "/"; a trailing "/" yields an empty
  // part, which is dropped.
  while (i <= path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(i, end - i);
    // A leading "." says "relative to here"; anywhere else it adds nothing.
    if (!part.empty() && (part != "." || (first && out.empty()))) out.push_back(part);
    first = false;
    i = end + 1;
  }
  return out;
}

std::optional<std::string> path_file_name(std::string_view path) {
  auto parts = path_components(path);
  if (parts.empty()) return std::nullopt;
  std::string_view last = parts.back();
  if (last == "/" || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::optional<std::string> path_parent(std::string_view path) {
  auto parts = path_components(path);
  // The parent is what remains after dropping the last component, e.g. "/a" gives "/", "./a" gives
  // "." and "a/.." gives "a".
  if (parts.empty() || parts.back() == "/") return std::nullopt;
  parts.pop_back();
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (parts[k] == "/") {
      out = "/";
      continue;
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += parts[k];
  }
  return out;
}

std::string path_join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // A folder "/" gives "/name"; name is appended as is, without being split.
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool same_path(std::string_view a, std::string_view b) {
  return path_components(a) == path_components(b);
}

}  // namespace marlune
