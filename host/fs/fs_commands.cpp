/*
 * Maps each file-system command name to a handler that reads its arguments from the JSON request,
 * calls the matching fs function and turns its Result into a JSON answer. The three answer
 * overloads give an empty answer for done work, a string for a path, and a string or null for a
 * lookup that may find nothing. register_fs_commands installs four groups into the dispatcher;
 * only the watching commands use the context's state and event sink.
 */
#include "fs/fs_commands.h"

#include "fs/dir_listing.h"
#include "fs/file_copies.h"
#include "fs/file_operations.h"
#include "fs/find_renamed_file.h"
#include "fs/regex_search.h"
#include "fs/settings_files.h"
#include "fs/text_writing.h"
#include "fs/watch_commands.h"

namespace marlune {
namespace {

// at and get throw when the key is absent or the value is not a string, so such a request fails by
// exception rather than through an error Result built here.
std::string str(const Json& args, const char* name) { return args.at(name).get<std::string>(); }

// An absent key and an explicit null both give none, so {"expectedContent": null} and {} mean the
// same; any other non-string value still throws.
std::optional<std::string> optional_str(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<std::string> strings(const Json& args, const char* name) {
  return args.at(name).get<std::vector<std::string>>();
}

Json listing_json(const std::vector<DirEntry>& entries) {
  Json out = Json::array();
  for (const auto& entry : entries) out.push_back(to_json(entry));
  return out;
}

// Success carries no value, so the answer is whatever nothing() builds; an error passes its text
// on unchanged.
Result<Json> answer(Result<void> done) {
  if (!done) return error(done.error());
  return nothing();
}

Result<Json> answer(Result<std::string> path) {
  if (!path) return error(path.error());
  return Json(path.value());
}

// A lookup that finds nothing answers JSON null, not an error, e.g. find_renamed_file when the
// path still exists.
Result<Json> answer(Result<std::optional<std::string>> value) {
  if (!value) return error(value.error());
  const auto& found = value.value();
  return found ? Json(*found) : Json(nullptr);
}

void register_file_operations(Dispatcher& d) {
  d.set_handler("list_dir", [](const Json& args, CommandContext&) -> Result<Json> {
    auto entries = list_dir(str(args, "path"));
    if (!entries) return error(entries.error());
    return listing_json(entries.value());
  });
  d.set_handler("list_dirs", [](const Json& args, CommandContext&) -> Result<Json> {
    // One answer per path in order; a folder that cannot be listed answers null.
    Json out = Json::array();
    for (const auto& path : strings(args, "paths")) {
      auto entries = list_dir(path);
      out.push_back(entries ? listing_json(entries.value()) : Json(nullptr));
    }
    return out;
  });
  d.set_handler("is_directory", [](const Json& args, CommandContext&) -> Result<Json> {
    return Json(is_directory(str(args, "path")));
  });
  d.set_handler("create_dir", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(create_dir(str(args, "parentDir"), str(args, "name")));
  });
  d.set_handler("create_file", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(create_file(str(args, "parentDir"), str(args, "name"), str(args, "content")));
  });
  d.set_handler("rename_path", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(rename_path(str(args, "oldPath"), str(args, "newName")));
  });
  d.set_handler("remove_path", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(remove_path(str(args, "path")));
  });
  d.set_handler("copy_file_to_dir", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(copy_file_to_dir(str(args, "src"), str(args, "destDir")));
  });
  d.set_handler("copy_file_to_dir_strict", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(copy_file_to_dir_strict(str(args, "src"), str(args, "destDir")));
  });
  d.set_handler("copy_file_to_dir_overwrite", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(copy_file_to_dir_overwrite(str(args, "src"), str(args, "destDir")));
  });
  d.set_handler("move_file_to_dir", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(move_file_to_dir(str(args, "src"), str(args, "destDir")));
  });
  // Forwards the identity the caller kept; the answer is the new path or null.
  d.set_handler("find_renamed_file", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(find_renamed_file(str(args, "path"), str(args, "identity")));
  });
}

void register_text_files(Dispatcher& d) {
  d.set_handler("write_text_file", [](const Json& args, CommandContext&) -> Result<Json> {
    const Json& encoding = args.at("encoding");
    // The encoding arrives as an object such as {"name": ..., "bom": true}; both keys are
    // required, while expectedContent may be absent or null.
    TextEncoding target{encoding.at("name").get<std::string>(), encoding.at("bom").get<bool>()};
    return answer(write_text_file(str(args, "path"), str(args, "content"), target,
                                  optional_str(args, "expectedContent")));
  });
  d.set_handler("write_file", [](const Json& args, CommandContext&) -> Result<Json> {
    return answer(write_file(str(args, "path"), str(args, "content")));
  });
  d.set_handler("write_binary", [](const Json& args, CommandContext&) -> Result<Json> {
    const Json& data = args.at("data");
    std::string bytes;
    bytes.reserve(data.size());
    // Each array element is one byte given as an integer, e.g. [72, 105] writes the two bytes
    // "Hi"; data.size() is the byte count, reserved up front.
    for (const auto& b : data) bytes.push_back(static_cast<char>(b.get<int>()));
    return answer(write_binary(str(args, "path"), bytes));
  });
}

void register_settings_files(Dispatcher& d) {
  d.set_handler("load_app_settings", [](const Json&, CommandContext&) -> Result<Json> {
    // The settings path is looked up on every call, so a failure to find it fails just this
    // command.
    auto path = settings_file();
    if (!path) return error(path.error());
    return load_app_settings(path.value());
  });
  d.set_handler("save_app_settings", [](const Json& args, CommandContext&) -> Result<Json> {
    auto path = settings_file();
    if (!path) return error(path.error());
    return answer(save_app_settings(path.value(), args.at("settings")));
  });
  d.set_handler("load_session_backup", [](const Json&, CommandContext&) -> Result<Json> {
    auto path = session_file();
    if (!path) return error(path.error());
    return load_session_backup(path.value());
  });
  d.set_handler("save_session_backup", [](const Json& args, CommandContext&) -> Result<Json> {
    auto path = session_file();
    if (!path) return error(path.error());
    // A null snapshot may arrive as an absent key; both mean null.
    auto it = args.find("snapshot");
    const Json& snapshot = it == args.end() ? Json(nullptr) : *it;
    std::vector<std::string> parts;
    // A parts value that is missing or not an array gives an empty list; inside an array each
    // element must be a string.
    if (auto listed = args.find("parts"); listed != args.end() && listed->is_array())
      for (const auto& id : *listed) parts.push_back(id.get<std::string>());
    return answer(save_session_backup(path.value(), snapshot, parts));
  });
}

void register_watching_and_search(Dispatcher& d) {
  d.set_handler("watch_file", [](const Json& args, CommandContext& ctx) -> Result<Json> {
    // Only the watching commands touch the shared AppState and the event sink; ctx.state is
    // dereferenced, so the context must carry a state.
    return answer(watch_files(*ctx.state, ctx.events, strings(args, "paths")));
  });
  d.set_handler("unwatch_file", [](const Json&, CommandContext& ctx) -> Result<Json> {
    unwatch_files(*ctx.state);
    return nothing();
  });
  d.set_handler("watch_dirs", [](const Json& args, CommandContext& ctx) -> Result<Json> {
    return answer(watch_folders(*ctx.state, ctx.events, strings(args, "paths")));
  });
  d.set_handler("unwatch_dir", [](const Json&, CommandContext& ctx) -> Result<Json> {
    unwatch_folders(*ctx.state);
    return nothing();
  });
  d.set_handler("search_regex", [](const Json& args, CommandContext&) -> Result<Json> {
    // filenameOnly is required and must be a boolean; each match is converted with to_json in the
    // order search_regex returns them.
    auto matches = search_regex(str(args, "name"), str(args, "text"), str(args, "query"),
                                args.at("filenameOnly").get<bool>());
    if (!matches) return error(matches.error());
    Json out = Json::array();
    for (const auto& m : matches.value()) out.push_back(to_json(m));
    return out;
  });
}

}  // namespace

void register_fs_commands(Dispatcher& d) {
  register_file_operations(d);
  register_text_files(d);
  register_settings_files(d);
  register_watching_and_search(d);
}

}  // namespace marlune
