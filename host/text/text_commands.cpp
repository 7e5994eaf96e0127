/*
 * Registers two dispatcher commands over read_text_file: read_text_file answers the whole record
 * as JSON, read_file only its content string; both pass any failure text through unchanged.
 */
#include "text/text_commands.h"

#include "text/read_text_file.h"

namespace marlune {

void register_text_commands(Dispatcher& dispatcher) {
  dispatcher.set_handler("read_text_file", [](const Json& args, CommandContext&) -> Result<Json> {
    auto file = read_text_file(args.at("path").get<std::string>());
    if (!file) return error(file.error());
    return to_json(file.value());
  });
  dispatcher.set_handler("read_file", [](const Json& args, CommandContext&) -> Result<Json> {
    auto file = read_text_file(args.at("path").get<std::string>());
    if (!file) return error(file.error());
    return Json(std::move(file->content));
  });
}

}  // namespace marlune
