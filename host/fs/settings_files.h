#pragma once
// The settings tree (settings.json, pretty-printed) and the session backup
// (session-v1.json, compact) in the program's configuration folder. The host does not
// interpret either; every load reads the disk and every save replaces the whole file.

#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace marlune {

inline constexpr const char* kProgramIdentifier = "com.marlune.desktop";

/// The user's configuration base folder: $XDG_CONFIG_HOME when it is an absolute path,
/// else ~/.config.
Result<std::string> configuration_base_folder();

/// The program's configuration folder: the base folder joined with the program identifier.
Result<std::string> configuration_folder();

/// The path of settings.json, or why the configuration folder is unknown.
Result<std::string> settings_file();

/// The path of session-v1.json, beside settings.json.
Result<std::string> session_file();

/// The settings tree; {} when the file is absent. Fails with the system text of a read
/// failure (a file that is not UTF-8 included) or "设置文件格式错误: " + the parser's message.
Result<Json> load_app_settings(const std::string& path);

/// Writes `settings` pretty-printed with a final line feed, creating the folder first.
Result<void> save_app_settings(const std::string& path, const Json& settings);

/// The session snapshot; null when the file is absent. The format error begins
/// "会话备份格式错误: ".
Result<Json> load_session_backup(const std::string& path);

/// Removes the temporary siblings of `target` left by processes of this program that are no
/// longer running (killed while they wrote it).
void remove_stale_temporaries(const std::string& target);

/// Writes `snapshot` in the compact form (null as "null"). The first write of the process
/// first removes what killed processes left of their writes.
/// With `parts`, the markers of those parts in `snapshot` are written as the parts the
/// interface sent apart (see session_parts.h); the parts no longer named are let go.
Result<void> save_session_backup(const std::string& path, const Json& snapshot,
                                 const std::vector<std::string>& parts = {});

}  // namespace marlune
