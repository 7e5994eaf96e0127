/*
 * Builds, writes, reads and removes the XDG autostart entry with GLib. autostart_entry_text quotes
 * the program path in two layers, in this order: desktop_exec_argument's quoting and "%%"
 * doubling, then escape_value's key-file escapes. enable_autostart writes that text at
 * autostart_entry_path, autostart_enabled parses it back with GKeyFile, and disable_autostart
 * unlinks it. Failures return as Result errors holding errno text or the GError message.
 */
#include "platform/autostart_entry.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

#include "core/system_error.h"

namespace marlune {
namespace {

// Any of these characters, or an empty argument, puts the argument in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The key file's own escapes for a string value.
std::string escape_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Trace: "/a b/100%" has a space, so it becomes "\"/a b/100%%\"". One backslash in a path becomes
// two after quoting and four once escape_value has run.
std::string desktop_exec_argument(std::string_view argument) {
  // Field codes start with '%', so a literal one is written twice.
  std::string quoted;
  // '%' is not reserved, so "/srv/100%/m" stays unquoted and only becomes "/srv/100%%/m".
  bool needs_quotes = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  if (needs_quotes) quoted += '"';
  for (char c : argument) {
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    // All four of these are in kReserved, so they only ever occur inside quotes.
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
  }
  if (needs_quotes) quoted += '"';
  return escape_value(quoted);
}

std::string autostart_entry_text(std::string_view program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Marlune\n"
         "Exec=" + desktop_exec_argument(program) + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string autostart_entry_path(std::string_view config_home) {
  // The path is copied into the returned std::string before g_autofree frees the buffer.
  g_autofree char* path = g_build_filename(std::string(config_home).c_str(), "autostart", "Marlune.desktop", nullptr);
  return path;
}

Result<bool> autostart_enabled(std::string_view config_home) {
  std::string path = autostart_entry_path(config_home);
  g_autoptr(GKeyFile) entry = g_key_file_new();
  g_autoptr(GError) err = nullptr;
  if (!g_key_file_load_from_file(entry, path.c_str(), G_KEY_FILE_NONE, &err)) {
    // A missing entry means "off". Every other load failure, including a file that does not parse,
    // is an error.
    if (g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOENT)) return false;
    return error(err->message);
  }
  constexpr const char* group = G_KEY_FILE_DESKTOP_GROUP;
  // A missing Hidden key reads as false, so an absent key leaves the entry on.
  if (g_key_file_get_boolean(entry, group, G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr)) return false;
  // The has_key check is needed because an absent key would also read as false.
  if (g_key_file_has_key(entry, group, "X-GNOME-Autostart-enabled", nullptr) &&
      !g_key_file_get_boolean(entry, group, "X-GNOME-Autostart-enabled", nullptr))
    return false;
  return true;
}

Result<void> enable_autostart(std::string_view config_home, std::string_view program) {
  std::string path = autostart_entry_path(config_home);
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  if (g_mkdir_with_parents(folder, 0755) != 0) return error(system_error_text(errno));
  std::string text = autostart_entry_text(program);
  g_autoptr(GError) err = nullptr;
  // Written to a temporary sibling and renamed, so a session never sees half an entry.
  if (!g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), &err))
    return error(err->message);
  return {};
}

Result<void> disable_autostart(std::string_view config_home) {
  std::string path = autostart_entry_path(config_home);
  // ENOENT counts as success, so disabling twice works.
  if (g_unlink(path.c_str()) != 0 && errno != ENOENT) return error(system_error_text(errno));
  return {};
}

}  // namespace marlune
