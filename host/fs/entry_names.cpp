/*
 * Checks a name in order: decodes it to code points (invalid UTF-8 fails), then rejects empty
 * names, surrounding white space, "." and "..", a trailing space or dot, forbidden characters,
 * anything that is not one path component, and reserved device names. `numbered_name` builds copy
 * names from the stem and extension that `split_file_name` gives.
 */
#include "fs/entry_names.h"

#include <sys/stat.h>

#include <array>

#include "fs/path_text.h"
#include "fs/utf8_text.h"

namespace marlune {
namespace {

// Unicode White_Space.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool is_forbidden_char(char32_t c) {
  if (c <= 31 || (c >= 127 && c <= 159)) return true;
  switch (c) {
    case U'"': case U'*': case U'/': case U':': case U'<':
    case U'>': case U'?': case U'\\': case U'|':
      return true;
    default:
      return false;
  }
}

bool is_reserved_device_name(std::string_view name) {
  // Only the part before the first dot is compared, so "con.txt" is reserved but "console.md" is
  // not; with no dot, find gives npos and the whole name is taken.
  std::string head(name.substr(0, name.find('.')));
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (auto reserved : plain)
    if (head == reserved) return true;
  // COM1 to COM9 and LPT1 to LPT9; COM0 and LPT0 are ordinary names.
  return head.size() == 4 && (head.starts_with("COM") || head.starts_with("LPT")) &&
         head[3] >= '1' && head[3] <= '9';
}

}  // namespace

bool is_valid_entry_name(std::string_view name) {
  auto chars = utf8_code_points(name);
  if (!chars) return false;
  if (chars->empty()) return false;
  if (is_white_space(chars->front()) || is_white_space(chars->back())) return false;
  if (name == "." || name == "..") return false;
  if (chars->back() == U' ' || chars->back() == U'.') return false;
  for (char32_t c : *chars)
    if (is_forbidden_char(c)) return false;
  auto parts = path_components(name);
  // The text must come back as exactly one component equal to the whole name.
  if (parts.size() != 1 || parts[0] != name) return false;
  return !is_reserved_device_name(name);
}

Result<std::string> entry_path(const std::string& parent, const std::string& name) {
  if (!is_valid_entry_name(name)) return error("invalid_file_name");
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return error("parent_directory_missing");
  return path_join(parent, name);
}

FileNameParts split_file_name(std::string_view file_name) {
  // Otherwise ".." would split at its last dot into stem "." and the empty extension.
  if (file_name == "..") return {std::string(file_name), std::nullopt};
  std::size_t dot = file_name.rfind('.');
  // A dot at index 0 (".bashrc") starts no extension; "name." gives stem "name" and an empty
  // extension.
  if (dot == std::string_view::npos || dot == 0) return {std::string(file_name), std::nullopt};
  return {std::string(file_name.substr(0, dot)), std::string(file_name.substr(dot + 1))};
}

std::string numbered_name(std::string_view file_name, unsigned n) {
  auto parts = split_file_name(file_name);
  // For example "archive.tar.gz" with n = 3 splits into "archive.tar" and "gz" and gives
  // "archive.tar (3).gz".
  std::string out = is_valid_utf8(parts.stem) ? parts.stem : "file";
  out += " (" + std::to_string(n) + ")";
  if (parts.extension && is_valid_utf8(*parts.extension)) out += "." + *parts.extension;
  return out;
}

}  // namespace marlune
