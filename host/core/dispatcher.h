#pragma once
// The command dispatcher: the table of every command the host accepts, with the
// argument records each one declares. Arguments are checked here, before any handler
// runs; the shell decides where a handler runs (inline or on the worker pool).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/host_channels.h"
#include "core/json.h"
#include "core/result.h"

namespace marlune {

/// The JSON shape an argument must have.
enum class ArgType {
  String,
  Bool,
  StringArray,
  ByteArray,  // integers 0 to 255
  Any,
  TextEncoding,
  AiGenerateRequest,
  AiModelsRequest,
  PreviewData,
  Channel,  // a response channel; the page sends its id, the handler gets the channel
};

struct ArgSpec {
  std::string name;
  ArgType type;
  bool optional = false;  // may be absent or null
};

enum class RunMode { Inline, Task };

/// What a handler gets besides its arguments.
struct CommandContext {
  AppState* state = nullptr;
  EventSink* events = nullptr;
  /// Label of the calling window ("main", "visual-preview-…").
  std::string window_label;
  /// The response channel of a command that declares a `Channel` argument.
  std::shared_ptr<ResponseChannel> channel;
};

using Handler = std::function<Result<Json>(const Json& args, CommandContext& ctx)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  RunMode mode = RunMode::Inline;
  Handler handler;
};

/// A handler's answer for "nothing".
inline Result<Json> nothing() { return Json(nullptr); }

class Dispatcher {
 public:
  /// Adds a command; a second command of the same name replaces the first.
  void add(CommandSpec spec);
  /// Gives an already declared command its behaviour.
  void set_handler(const std::string& name, Handler handler);

  /// The command of exactly this name, or null.
  const CommandSpec* find(const std::string& name) const;

  /// The bridge's rejection of `args` for `spec`, or nothing when every declared
  /// argument can be extracted. Checks arguments in declaration order and stops at
  /// the first that fails.
  static std::optional<std::string> check_arguments(const CommandSpec& spec, const Json& args);
  /// Whether `v` is a response channel as the page sends one.
  static bool is_channel(const Json& v);

  /// Checks the arguments and runs the handler on the calling thread. Exceptions
  /// from a handler become error strings: every call settles.
  Result<Json> run(const CommandSpec& spec, const Json& args, CommandContext& ctx) const;

  std::vector<std::string> names() const;

 private:
  std::map<std::string, CommandSpec> commands_;
};

/// A dispatcher holding all host commands, each with its declared arguments; commands
/// without behaviour yet answer that they are not available.
Dispatcher make_command_table();

/// The answer of a declared command whose behaviour is not built.
std::string not_available_message(const std::string& command);

}  // namespace marlune
