/*
 * Registers three handlers, and the two search handlers share one RunningSearches.
 * workspace_candidates answers the candidate paths as a JSON array. search_workspace streams hits
 * to the caller's channel and answers the file and hit counts. cancel_workspace_search sets the
 * window's flag, so that window's running search stops.
 */
#include "search/search_commands.h"

#include "search/hit_stream.h"
#include "search/markdown_candidates.h"
#include "search/running_searches.h"
#include "search/workspace_search.h"

namespace marlune {
namespace {

std::vector<std::string> strings(const Json& args, const char* name) {
  return args.at(name).get<std::vector<std::string>>();
}

Json string_array(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& item : list) out.push_back(item);
  return out;
}

}  // namespace

void register_search_commands(Dispatcher& d) {
  // Shared by both search handlers, so a cancel from a window reaches the flag that start handed
  // out for that window.
  auto running = std::make_shared<RunningSearches>();

  d.set_handler("workspace_candidates", [](const Json& args, CommandContext&) -> Result<Json> {
    return string_array(markdown_candidates(strings(args, "folders"), strings(args, "recent")));
  });

  d.set_handler("search_workspace", [running](const Json& args, CommandContext& ctx) -> Result<Json> {
    // Starting first cancels any earlier search of the same window label before this one reads a
    // file.
    auto flag = running->start(ctx.window_label);
    WorkspaceSearchOptions options;
    options.filename_only = args.at("filenameOnly").get<bool>();
    options.use_regex = args.at("useRegex").get<bool>();
    auto channel = ctx.channel;
    HitStream stream([channel](const Json& message) {
      if (channel) channel->send(message);  // a page that is gone is no failure
    });
    auto files = markdown_candidates(strings(args, "folders"), strings(args, "recent"));
    // `*flag` stays valid through the call, because `flag` holds a shared owner.
    auto searched = search_workspace(files, args.at("query").get<std::string>(), options, *flag,
                                     [&stream](const std::string& path, std::vector<RegexSearchMatch>& hits) {
                                       stream.add(path, hits);
                                     });
    // finish runs on success and on failure alike, before the result is examined, so the window's
    // entry is dropped either way.
    running->finish(ctx.window_label, flag);
    if (!searched) return error(searched.error());
    // flush is reached only when the search succeeded.
    stream.flush();
    Json out = Json::object();
    out["files"] = searched.value();
    out["hits"] = stream.total();
    return out;
  });

  d.set_handler("cancel_workspace_search", [running](const Json&, CommandContext& ctx) -> Result<Json> {
    running->cancel(ctx.window_label);
    return nothing();
  });
}

}  // namespace marlune
