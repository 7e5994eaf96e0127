/*
 * Carries JSON command messages from page script to host code and sends back one JSON answer
 * string. attach hooks a per-view message callback that checks the page's origin and the message
 * type, then passes the text and the window label to handle. handle parses the message and applies
 * the preview-window limit. It routes "shell:" names to registered shell services, where streaming
 * ones get a PageChannel built from their channel argument, and every other name to the
 * dispatcher. Inline commands run at once; the rest go to the worker pool, and their reply is
 * posted back through dispatch.
 */
#include "shell/command_bridge.h"

#include <cstring>
#include <memory>

#include "shell/main_loop.h"
#include "shell/page_channel.h"
#include "visual_preview/visual_preview_commands.h"
#include "web/origins.h"

namespace marlune {
namespace {

// Builds {"value": …} or {"error": …}. With a channel it adds "sent", e.g. channel 7 after three
// messages gives "sent": {"7": 3}. Invalid UTF-8 is replaced rather than failing the dump.
std::string answer_text(const Result<Json>& result, const std::shared_ptr<PageChannel>& channel) {
  Json answer = Json::object();
  if (result.ok()) answer["value"] = result.value();
  else answer["error"] = result.error();
  if (channel) answer["sent"] = Json{{std::to_string(channel->id()), channel->sent()}};
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One per attach call, allocated on the heap and deleted by the signal's destroy notifier when the
// connection goes away.
struct Attachment {
  CommandBridge* bridge;
  WebKitWebView* view;
  std::string label;
};

// Only pages of our own origin may call the host.
bool from_own_origin(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  // The trailing slash keeps a URI that merely begins with the origin text from passing. A view
  // with no URI yet is refused.
  std::string prefix = std::string(kAppOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// The reply and the JS context are referenced so `respond` can still answer after this callback
// returns, e.g. from a worker task via dispatch. `respond` drops both references, so it must run
// exactly once. Returning TRUE keeps the reply open for it.
gboolean message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto* at = static_cast<Attachment*>(data);
  JSCContext* context = jsc_value_get_context(value);
  auto respond = [reply = webkit_script_message_reply_ref(reply),
                  context = JSC_CONTEXT(g_object_ref(context))](std::string text) {
    g_autoptr(JSCValue) answer = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  // Checked on each message, because the view may have navigated since attach.
  if (!from_own_origin(at->view)) {
    respond(Json{{"error", "the command bridge only answers the program's own pages"}}.dump());
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    respond(Json{{"error", "invalid command message: expected a JSON string"}}.dump());
    return TRUE;
  }
  g_autofree char* text = jsc_value_to_string(value);
  at->bridge->handle(text, at->label, std::move(respond));
  return TRUE;
}

}  // namespace

CommandBridge::CommandBridge(Dispatcher dispatcher, AppState& state, EventSink& events)
    : dispatcher_(std::move(dispatcher)), state_(state), events_(events) {}

// Registers the "marlune" handler in the default script world and connects message_cb with this
// view's Attachment.
void CommandBridge::attach(WebKitUserContentManager* manager, WebKitWebView* view, const std::string& label) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "marlune", nullptr);
  g_signal_connect_data(manager, "script-message-with-reply-received::marlune", G_CALLBACK(message_cb),
                        new Attachment{this, view, label},
                        [](gpointer data, GClosure*) { delete static_cast<Attachment*>(data); },
                        GConnectFlags(0));
}

// A later registration under the same name replaces the earlier one; the same holds for the
// channel overload.
void CommandBridge::add_shell_service(const std::string& name, ShellService service) {
  shell_services_[name] = std::move(service);
}

void CommandBridge::add_shell_service(const std::string& name, const std::string& channel_arg,
                                      ShellChannelService service) {
  shell_channel_services_[name] = {channel_arg, std::move(service)};
}

void CommandBridge::handle(const std::string& message, const std::string& label,
                           std::function<void(std::string)> reply) {
  // Parsing without exceptions: malformed JSON comes back discarded and is answered with an error
  // rather than thrown.
  Json parsed = Json::parse(message, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed["command"].is_string()) {
    reply(Json{{"error", "invalid command message"}}.dump());
    return;
  }
  std::string name = parsed["command"];
  // A message without "args" runs with an empty object.
  Json args = parsed.contains("args") ? parsed["args"] : Json::object();
  // A preview window's page gets only what showing and copying one picture needs.
  if (is_preview_label(label) && !preview_window_may_call(name)) {
    reply(Json{{"error", name + " is not available in a preview window"}}.dump());
    return;
  }

  // substr(6) strips "shell:". Streaming services are searched first, so a name registered in both
  // maps goes to the streaming one.
  if (name.rfind("shell:", 0) == 0) {
    if (auto streaming = shell_channel_services_.find(name.substr(6)); streaming != shell_channel_services_.end()) {
      const auto& [channel_arg, service] = streaming->second;
      // The named argument must pass is_channel; its "__page" and "__channel" become the
      // PageChannel's page and id.
      const Json& given = args.is_object() && args.contains(channel_arg) ? args[channel_arg] : Json();
      if (!Dispatcher::is_channel(given)) {
        reply(Json{{"error", name.substr(6) + ": argument `" + channel_arg + "` must be a response channel"}}.dump());
        return;
      }
      auto channel = std::make_shared<PageChannel>(label, given["__page"].get<std::string>(),
                                                   given["__channel"].get<std::uint64_t>());
      service(args, label, channel,
              [reply, channel](Result<Json> result) { reply(answer_text(result, channel)); });
      return;
    }
    auto it = shell_services_.find(name.substr(6));
    if (it == shell_services_.end()) {
      reply(Json{{"error", "unknown shell service " + name.substr(6)}}.dump());
      return;
    }
    it->second(args, label, [reply](Result<Json> result) { reply(answer_text(result, nullptr)); });
    return;
  }

  const CommandSpec* spec = dispatcher_.find(name);
  if (!spec) {
    reply(Json{{"error", "command " + name + " not found"}}.dump());
    return;
  }
  // check_arguments returns a rejection message, or nothing when the arguments fit the spec.
  if (auto rejection = Dispatcher::check_arguments(*spec, args)) {
    reply(Json{{"error", *rejection}}.dump());
    return;
  }

  // Shared so the context lives as long as a worker task that still uses it.
  auto ctx = std::make_shared<CommandContext>();
  ctx->state = &state_;
  ctx->events = &events_;
  ctx->window_label = label;
  std::shared_ptr<PageChannel> channel;
  // Each Channel argument overwrites `channel`, so with several the last one in spec order is set
  // on ctx and counted in "sent".
  for (const auto& arg : spec->args) {
    if (arg.type != ArgType::Channel) continue;
    const Json& given = args[arg.name];
    channel = std::make_shared<PageChannel>(label, given["__page"].get<std::string>(),
                                            given["__channel"].get<std::uint64_t>());
    ctx->channel = channel;
  }

  // Inline commands run here on the main thread and reply before handle returns.
  if (spec->mode == RunMode::Inline) {
    reply(answer_text(dispatcher_.run(*spec, args, *ctx), channel));
    return;
  }
  // The task captures `this`; workers_ is never freed, and the dispatcher is still reached through
  // the bridge.
  workers_.submit([this, spec, args = std::move(args), ctx, channel, reply = std::move(reply)]() mutable {
    auto result = dispatcher_.run(*spec, args, *ctx);
    // Posted after every channel message the task sent, so those reach the page first.
    dispatch([text = answer_text(result, channel), reply = std::move(reply)]() mutable { reply(std::move(text)); });
  });
}

}  // namespace marlune
