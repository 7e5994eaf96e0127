/*
 * Checks each call's JSON arguments against the command's declared ArgSpec list and only then runs
 * its handler, so a rejected call never reaches behaviour. type_ok maps every ArgType to a shape
 * test: arrays are checked element by element, and record types go through record_ok with a
 * FieldSpec list per record. run() applies the checks, then the missing-handler answer, then calls
 * the handler, turning thrown exceptions into error results. Commands are kept in a std::map keyed
 * by exact name.
 */
#include "core/dispatcher.h"

#include <exception>

namespace marlune {
namespace {

// Supplies the "expected …" part of a rejection, e.g. "expected an array of strings". The switch
// has no default, so the final return covers a value outside the enum.
const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::Bool: return "a boolean";
    case ArgType::StringArray: return "an array of strings";
    case ArgType::ByteArray: return "an array of byte values";
    case ArgType::Any: return "a JSON value";
    case ArgType::TextEncoding: return "a TextEncoding record";
    case ArgType::AiGenerateRequest: return "an AiGenerateRequest record";
    case ArgType::AiModelsRequest: return "an AiModelsRequest record";
    case ArgType::PreviewData: return "a PreviewData record";
    case ArgType::Channel: return "a response channel";
  }
  return "a value";
}

// A JSON integer may be stored as unsigned or signed, so both are checked: 255 passes, while 256
// and -1 fail. Floating numbers such as 1.0 match neither branch and fail.
bool is_byte(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 255;
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    return n >= 0 && n <= 255;
  }
  return false;
}

// Same pattern as is_byte with an upper bound of 4294967295; used for the optional maxTokens
// field.
bool is_u32(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 0xFFFFFFFFull;
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    return n >= 0 && n <= 0xFFFFFFFFll;
  }
  return false;
}

// The member types a record field can have; narrower than ArgType, since records hold only
// scalars.
enum class Field { String, Bool, Number, U32 };
struct FieldSpec {
  const char* name;
  Field type;
  bool optional;
};

bool field_ok(const Json& v, Field type) {
  switch (type) {
    case Field::String: return v.is_string();
    case Field::Bool: return v.is_boolean();
    // Accepts integers and floating numbers alike, so a temperature of 0.7 or 1 both pass.
    case Field::Number: return v.is_number();
    case Field::U32: return is_u32(v);
  }
  return false;
}

// A record must carry every required field with the right type; unknown fields are ignored.
bool record_ok(const Json& v, std::initializer_list<FieldSpec> fields) {
  if (!v.is_object()) return false;
  for (const auto& f : fields) {
    auto it = v.find(f.name);
    // An absent field and a null field are treated alike, so "maxTokens": null passes as optional,
    // while a null required field rejects the whole record.
    if (it == v.end() || it->is_null()) {
      if (f.optional) continue;
      return false;
    }
    if (!field_ok(*it, f.type)) return false;
  }
  return true;
}

// An empty array passes both array checks, and a check stops at the first bad element.
bool type_ok(const Json& v, ArgType type) {
  switch (type) {
    case ArgType::String: return v.is_string();
    case ArgType::Bool: return v.is_boolean();
    case ArgType::StringArray:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!e.is_string()) return false;
      return true;
    case ArgType::ByteArray:
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!is_byte(e)) return false;
      return true;
    case ArgType::Any: return true;
    case ArgType::TextEncoding:
      return record_ok(v, {{"name", Field::String, false}, {"bom", Field::Bool, false}});
    case ArgType::AiGenerateRequest:
      return record_ok(v, {{"provider", Field::String, false},
                           {"protocol", Field::String, false},
                           {"baseUrl", Field::String, false},
                           {"model", Field::String, false},
                           {"instruction", Field::String, false},
                           {"content", Field::String, false},
                           {"temperature", Field::Number, true},
                           {"maxTokens", Field::U32, true},
                           {"requiresKey", Field::Bool, false}});
    case ArgType::AiModelsRequest:
      return record_ok(v, {{"provider", Field::String, false},
                           {"protocol", Field::String, false},
                           {"baseUrl", Field::String, false},
                           {"apiKey", Field::String, true},
                           {"requiresKey", Field::Bool, false}});
    case ArgType::PreviewData:
      return record_ok(v, {{"kind", Field::String, false},
                           {"source", Field::String, false},
                           {"locale", Field::String, false},
                           {"theme", Field::String, false}});
    case ArgType::Channel:
      return Dispatcher::is_channel(v);
  }
  return false;
}

}  // namespace

// The page sends a channel as {"__channel": <id>, "__page": <its load identity>}.
bool Dispatcher::is_channel(const Json& v) {
  // The id must be an unsigned integer, so a bare 5 or a negative id is not a channel; the page
  // identity must be a string.
  return v.is_object() && v.contains("__channel") && v["__channel"].is_number_unsigned() && v.contains("__page") &&
         v["__page"].is_string();
}

void Dispatcher::add(CommandSpec spec) {
  // The name is copied first because spec is moved into the map on the next line.
  auto name = spec.name;
  commands_[name] = std::move(spec);
}

void Dispatcher::set_handler(const std::string& name, Handler handler) {
  auto it = commands_.find(name);
  // An undeclared name is ignored without error, so a typo leaves the intended command without a
  // handler.
  if (it != commands_.end()) it->second.handler = std::move(handler);
}

const CommandSpec* Dispatcher::find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::optional<std::string> Dispatcher::check_arguments(const CommandSpec& spec, const Json& args) {
  // A non-object value is accepted only when the command declares no arguments and the value is
  // null, e.g. load_app_settings called with null; an empty array is still rejected.
  if (!args.is_object()) {
    if (spec.args.empty() && args.is_null()) return std::nullopt;
    return "invalid args for command " + spec.name + ": expected an object";
  }
  for (const auto& arg : spec.args) {
    auto it = args.find(arg.name);
    // null is itself a value of an `Any` argument ("save_session_backup" with a null snapshot).
    if (it == args.end() || (it->is_null() && arg.type != ArgType::Any)) {
      // Optional means absent or null.
      if (arg.optional) continue;
      return "invalid args `" + arg.name + "` for command `" + spec.name + "`: missing required key " + arg.name;
    }
    if (!type_ok(*it, arg.type))
      return "invalid args `" + arg.name + "` for command `" + spec.name + "`: expected " + type_name(arg.type);
  }
  return std::nullopt;
}

Result<Json> Dispatcher::run(const CommandSpec& spec, const Json& args, CommandContext& ctx) const {
  // Arguments are checked before the handler's presence, so even a command without behaviour
  // rejects bad arguments first.
  if (auto rejection = check_arguments(spec, args)) return error(*rejection);
  if (!spec.handler) return error(not_available_message(spec.name));
  try {
    // Null arguments become an empty object, so every handler can index args as an object.
    return spec.handler(args.is_null() ? Json::object() : args, ctx);
  } catch (const std::exception& e) {
    return error(e.what());
  } catch (...) {
    // A thrown value that is not a std::exception has no text, so the command name is used
    // instead.
    return error("command " + spec.name + " failed");
  }
}

// Names come out sorted, because commands_ is a std::map.
std::vector<std::string> Dispatcher::names() const {
  std::vector<std::string> out;
  for (const auto& [name, spec] : commands_) out.push_back(name);
  return out;
}

std::string not_available_message(const std::string& command) {
  return "command " + command + " is not available yet";
}

}  // namespace marlune
