/*
 * Finds the program's configuration folder and reads and writes the settings file and the session
 * backup in it. Both loads go through load_json_file, which answers a default when stat fails, and
 * otherwise reads, checks UTF-8 and parses the file. Saves write the whole text through
 * write_file_safely. The session save first removes, once per process, the temporary siblings that
 * dead processes left, then builds its text directly or through session_parts().assemble, and lets
 * unused parts go only after the write succeeded.
 */
#include "fs/settings_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/system_error.h"
#include "fs/file_io.h"
#include "fs/path_text.h"
#include "fs/safe_write.h"
#include "fs/session_parts.h"
#include "fs/settings_json.h"
#include "fs/utf8_text.h"
#include "text/regular_file.h"

namespace marlune {
namespace {

std::optional<std::string> home_folder() {
  // A non-empty HOME wins; otherwise the password entry of the real user id is looked up.
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
  // getpwuid_r places the entry's strings in this caller-provided buffer.
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return std::string(found->pw_dir);
  // A failed lookup or an empty home path leaves no home at all.
  return std::nullopt;
}

// Reads the file at `path`: `absent` when it cannot even be examined, else its JSON.
Result<Json> load_json_file(const std::string& path, const Json& absent, const char* format_error) {
  struct stat st;
  // Any stat failure, not only a missing file, answers the default.
  if (stat(path.c_str(), &st) != 0) return absent;
  auto opened = open_regular_file(path);
  if (!opened.ok()) return error(opened.failure());
  UniqueFd file(opened.fd);
  auto text = read_all(file.get());
  if (!text) return error(text.error());
  // The UTF-8 failure carries no format prefix, so both loaders report it identically.
  if (!is_valid_utf8(text.value())) return error("stream did not contain valid UTF-8");
  auto parsed = parse_settings_json(text.value());
  // The parser's message is appended to the prefix the caller passes.
  if (!parsed) return error(format_error + parsed.error());
  return Json(parsed.value());
}

// The temporary sibling of `target` a process that is gone left behind (it was killed while
// it wrote): "." + name + ".marlune-" + pid + "-" + counter + ".tmp", pid not running.
bool is_stale_temporary(const std::string& entry, const std::string& target_name) {
  // Example: for target name settings.json and the entry .settings.json.marlune-4242-7.tmp, rest
  // is "4242-7" and the pid is 4242.
  std::string prefix = "." + target_name + ".marlune-";
  if (entry.rfind(prefix, 0) != 0 || entry.size() < prefix.size() + 4 || entry.compare(entry.size() - 4, 4, ".tmp") != 0)
    return false;
  std::string rest = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
  auto dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos) return false;
  std::string pid_text = rest.substr(0, dash);
  // At most nine digits keeps both std::stol and the pid_t cast in range.
  if (pid_text.find_first_not_of("0123456789") != std::string::npos || pid_text.size() > 9) return false;
  pid_t pid = static_cast<pid_t>(std::stol(pid_text));
  // Signal 0 only probes for the process. Only ESRCH, no such process, marks the file stale, so
  // EPERM from a live process of another user keeps it. The file of this process is skipped
  // because it may be writing that file now.
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void remove_stale_temporaries(const std::string& target) {
  auto folder = path_parent(target);
  auto name = path_file_name(target);
  if (!folder || !name) return;
  // An empty parent is opened as the root folder.
  DIR* dir = opendir(folder->empty() ? "/" : folder->c_str());
  if (!dir) return;
  // Names are collected first and unlinked only after closedir, so the folder does not change
  // while readdir walks it.
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    if (is_stale_temporary(entry->d_name, *name)) stale.push_back(path_join(*folder, entry->d_name));
  }
  closedir(dir);
  for (const auto& path : stale) unlink(path.c_str());
}

Result<std::string> configuration_base_folder() {
  // A relative XDG_CONFIG_HOME is ignored and falls through to HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') return std::string(xdg);
  if (auto home = home_folder()) return path_join(*home, ".config");
  return error("the configuration folder is unknown: neither XDG_CONFIG_HOME nor a home folder is set");
}

Result<std::string> configuration_folder() {
  auto base = configuration_base_folder();
  if (!base) return base;
  return path_join(base.value(), kProgramIdentifier);
}

Result<std::string> settings_file() {
  auto folder = configuration_folder();
  if (!folder) return folder;
  return path_join(folder.value(), "settings.json");
}

Result<std::string> session_file() {
  auto settings = settings_file();
  if (!settings) return settings;
  // The session file sits in the same folder as settings.json.
  return path_join(*path_parent(settings.value()), "session-v1.json");
}

Result<Json> load_app_settings(const std::string& path) {
  return load_json_file(path, Json::object(), "设置文件格式错误: ");
}

Result<void> save_app_settings(const std::string& path, const Json& settings) {
  // Missing folders are created first, so the first save on a fresh system finds its folder.
  if (auto folder = path_parent(path)) {
    if (auto made = create_folder_chain(*folder); !made) return made;
  }
  return write_file_safely(path, write_json_pretty(SettingsJson(settings)) + "\n");
}

Result<Json> load_session_backup(const std::string& path) {
  return load_json_file(path, Json(nullptr), "会话备份格式错误: ");
}

Result<void> save_session_backup(const std::string& path, const Json& snapshot, const std::vector<std::string>& parts) {
  // A program killed while it wrote the backup leaves its copy behind; each can be as large
  // as the snapshot, so the next program's first write takes them away.
  static std::once_flag swept;
  // call_once runs the sweep once per process even if saves overlap; only the folder of the first
  // call's path is swept.
  std::call_once(swept, [&] { remove_stale_temporaries(path); });
  // Without parts, the snapshot is written directly and the parts store is not consulted.
  auto text = parts.empty() ? Result<std::string>(write_json_compact(SettingsJson(snapshot)))
                            : session_parts().assemble(snapshot, parts);
  if (!text) return error(text.error());
  // A failed write keeps every part, so the same save can be tried again.
  auto written = write_file_safely(path, text.value());
  // Parts this snapshot did not use are not needed again: the next one sends what changed.
  if (written) session_parts().keep_only(parts);
  return written;
}

}  // namespace marlune
