/*
 * Registers the two preview commands and lists what a preview window may call. Opening checks the
 * caller and kind, takes a label, stores the record, then asks the shell's opener for the window.
 * Reading looks the record up by the calling window's label.
 */
#include "visual_preview/visual_preview_commands.h"

#include <set>

namespace marlune {

bool preview_window_may_call(const std::string& command) {
  static const std::set<std::string> allowed = {
      "get_visual_preview",           "shell:clipboard_write_text", "shell:clipboard_write_image",
      "shell:window_is_fullscreen",   "shell:window_set_fullscreen", "shell:window_close",
      "shell:window_destroy",         "shell:platform",              "shell:locale",
      "shell:window_scale_factor",    "shell:window_size",
  };
  // Exact, case-sensitive match, so "clipboard_write_image" without the "shell:" prefix is
  // refused.
  return allowed.count(command) > 0;
}

void register_visual_preview_commands(Dispatcher& d, PreviewTable& table, PreviewWindowOpener opener) {
  d.set_handler("open_visual_preview", [&table, opener](const Json& args, CommandContext& ctx) -> Result<Json> {
    PreviewData data = preview_data_from_json(args.at("data"));
    // The refusal comes before next_label, so a refused request spends no label number.
    if (ctx.window_label != "main" || (data.kind != "mermaid" && data.kind != "math"))
      return error(kInvalidPreviewRequest);
    PreviewWindowSpec spec;
    spec.label = table.next_label();
    spec.title = preview_title(data.locale);
    spec.dark = data.theme == "dark";
    // Stored before the opener runs, so the entry is already there whenever the new window's page
    // asks for it.
    table.put(spec.label, std::move(data));
    auto opened = opener(spec);
    if (!opened) {
      table.remove(spec.label);  // no window will ever ask for it
      return error(opened.error());
    }
    return nothing();
  });
  d.set_handler("get_visual_preview", [&table](const Json&, CommandContext& ctx) -> Result<Json> {
    // Arguments are ignored; "main" or any label without an entry gets kPreviewUnavailable.
    auto data = table.get(ctx.window_label);
    if (!data) return error(kPreviewUnavailable);
    return preview_data_to_json(*data);
  });
}

}  // namespace marlune
