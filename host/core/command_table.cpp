// Every command the host accepts, with the arguments it declares in their order.
// Behaviour is attached by each area's register_*_commands().

#include "core/dispatcher.h"

namespace marlune {
namespace {

ArgSpec str(const char* name) { return {name, ArgType::String}; }
ArgSpec boolean(const char* name) { return {name, ArgType::Bool}; }

}  // namespace

Dispatcher make_command_table() {
  using enum RunMode;
  Dispatcher d;
  auto add = [&d](const char* name, std::vector<ArgSpec> args, RunMode mode) {
    d.add(CommandSpec{name, std::move(args), mode, nullptr});
  };

  // Files and folders.
  add("list_dir", {str("path")}, Inline);
  // Many folders at once (the tree's filter gathers a whole level), off the main loop.
  add("list_dirs", {{"paths", ArgType::StringArray}}, Task);
  add("is_directory", {str("path")}, Inline);
  add("create_dir", {str("parentDir"), str("name")}, Inline);
  add("create_file", {str("parentDir"), str("name"), str("content")}, Inline);
  add("rename_path", {str("oldPath"), str("newName")}, Inline);
  add("remove_path", {str("path")}, Inline);
  add("copy_file_to_dir", {str("src"), str("destDir")}, Inline);
  add("copy_file_to_dir_strict", {str("src"), str("destDir")}, Inline);
  add("copy_file_to_dir_overwrite", {str("src"), str("destDir")}, Inline);
  add("move_file_to_dir", {str("src"), str("destDir")}, Inline);
  add("find_renamed_file", {str("path"), str("identity")}, Inline);

  // Reading and writing text.
  add("read_text_file", {str("path")}, Inline);
  add("read_file", {str("path")}, Inline);
  add("write_text_file",
      {str("path"), str("content"), {"encoding", ArgType::TextEncoding},
       {"expectedContent", ArgType::String, true}},
      Inline);
  add("write_file", {str("path"), str("content")}, Inline);
  add("write_binary", {str("path"), {"data", ArgType::ByteArray}}, Inline);

  // Settings and session files.
  add("load_app_settings", {}, Inline);
  add("save_app_settings", {{"settings", ArgType::Any}}, Inline);
  // The backup can be tens of megabytes: it is read and written off the main loop.
  add("load_session_backup", {}, Task);
  add("save_session_backup", {{"snapshot", ArgType::Any}, {"parts", ArgType::StringArray, true}}, Task);

  // Watching and searching.
  add("watch_file", {{"paths", ArgType::StringArray}}, Inline);
  add("unwatch_file", {}, Inline);
  add("watch_dirs", {{"paths", ArgType::StringArray}}, Inline);
  add("unwatch_dir", {}, Inline);
  add("search_regex", {str("name"), str("text"), str("query"), boolean("filenameOnly")}, Inline);

  // The workspace: its Markdown files, and searching them all.
  add("workspace_candidates", {{"folders", ArgType::StringArray}, {"recent", ArgType::StringArray}}, Task);
  add("search_workspace",
      {{"folders", ArgType::StringArray}, {"recent", ArgType::StringArray}, str("query"), boolean("filenameOnly"),
       boolean("useRegex"), {"onHits", ArgType::Channel}},
      Task);
  add("cancel_workspace_search", {}, Inline);

  // Start-up and the desktop.
  add("get_startup_file", {}, Inline);
  add("supports_in_app_update", {}, Inline);
  add("configure_markdown_default_app", {}, Inline);
  add("export_pdf", {str("path"), str("html")}, Task);

  // AI.
  add("set_ai_api_key", {str("provider"), str("apiKey")}, Task);
  add("has_ai_api_key", {str("provider")}, Task);
  add("list_ai_models", {{"request", ArgType::AiModelsRequest}}, Task);
  add("generate_ai_text",
      {str("requestId"), {"onDelta", ArgType::Channel}, {"request", ArgType::AiGenerateRequest}},
      Task);
  add("cancel_ai_request", {str("requestId")}, Inline);

  // Preview windows.
  add("open_visual_preview", {{"data", ArgType::PreviewData}}, Task);
  add("get_visual_preview", {}, Inline);

  // PDF export is not available on this platform, whatever the arguments.
  d.set_handler("export_pdf", [](const Json&, CommandContext&) -> Result<Json> {
    return error("pdf_export_unsupported");
  });
  return d;
}

}  // namespace marlune
