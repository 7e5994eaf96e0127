#include "ai/ai_commands.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <future>

#include "ai/testing/memory_store.h"
#include "ai/testing/provider_test.h"

namespace marlune::ai {
namespace {

using testing::MemoryStore;
using testing::ProviderTest;

const std::string kKey = "sk-NEVER-LEAK-9f8e7d";

class RecordingChannel : public ResponseChannel {
 public:
  bool send(const Json& message) override {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.push_back(message);
    cv_.notify_all();
    return true;
  }
  std::vector<Json> messages() {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
  }
  // Bounded only so that a broken generation fails the test instead of hanging it.
  bool wait_for_first() {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return !messages_.empty(); });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Json> messages_;
};

// A store whose reads block until released, like a keyring waiting for an unlock prompt.
class BlockingStore : public MemoryStore {
 public:
  Result<std::optional<std::string>> get(const std::string& account) override {
    entered_.set_value();
    release_.wait();
    return MemoryStore::get(account);
  }
  std::promise<void> entered_;
  std::promise<void> release_promise_;
  std::shared_future<void> release_ = release_promise_.get_future().share();
};

class AiCommands : public ProviderTest {
 protected:
  void SetUp() override {
    ProviderTest::SetUp();
    service_->key_store = store_;
    service_->generation.total = 30s;  // a broken cancel fails the test instead of hanging it
    register_ai_commands(dispatcher_, service_);
    ASSERT_TRUE(store_->set("custom", kKey));
  }

  Result<Json> run(const std::string& name, const Json& args, std::shared_ptr<ResponseChannel> channel = nullptr) {
    CommandContext ctx;
    ctx.window_label = "main";
    ctx.channel = std::move(channel);
    return dispatcher_.run(*dispatcher_.find(name), args, ctx);
  }

  Json generate_args(const std::string& id, const std::string& protocol = "openai") {
    return {{"requestId", id},
            {"onDelta", {{"__channel", 1u}, {"__page", "load"}}},
            {"request",
             {{"provider", "custom"},
              {"protocol", protocol},
              {"baseUrl", provider().url("/v1")},
              {"model", "m"},
              {"instruction", "Polish"},
              {"content", "text"},
              {"requiresKey", true}}}};
  }

  Json models_args(const Json& extra = Json::object()) {
    Json request = {{"provider", "custom"}, {"protocol", "openai"}, {"baseUrl", provider().url("/v1")}, {"requiresKey", true}};
    request.update(extra);
    return {{"request", request}};
  }

  std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
  std::shared_ptr<AiService> service_ = std::make_shared<AiService>();
  Dispatcher dispatcher_ = make_command_table();
};

TEST_F(AiCommands, GenerationStreamsDeltasOnTheChannelAndAnswersTheText) {
  provider().config({{"text", "Polished text, here. "}, {"reasoning", "Let me think"}});
  auto channel = std::make_shared<RecordingChannel>();
  auto r = run("generate_ai_text", generate_args("req-1"), channel);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), "Polished text, here.");
  auto messages = channel->messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].dump(), R"({"text":"","reasoning":"Let me think"})");
  EXPECT_EQ(messages[1].dump(), R"({"text":"Polished ","reasoning":""})");
  EXPECT_EQ(messages[3].dump(), R"({"text":"here. ","reasoning":""})");
  EXPECT_EQ(service_->running.size(), 0u);
  EXPECT_EQ(provider().requests().at(0).header("Authorization"), "Bearer " + kKey);
}

TEST_F(AiCommands, CancelMidStreamAnswersCancelledAndDropsTheConnection) {
  provider().respond({{"stream", {{"protocol", "openai"}, {"deltas", {{{"text", "partial"}}}}, {"finish", nullptr}}},
                      {"stall", true}});
  auto channel = std::make_shared<RecordingChannel>();
  auto running = std::async(std::launch::async, [&] { return run("generate_ai_text", generate_args("req-2"), channel); });
  if (!channel->wait_for_first()) {
    (void)run("cancel_ai_request", {{"requestId", "req-2"}});
    auto r = running.get();
    FAIL() << "no delta arrived: " << (r.ok() ? r.value().dump() : r.error());
  }
  auto cancel = run("cancel_ai_request", {{"requestId", "req-2"}});
  ASSERT_TRUE(cancel.ok());
  EXPECT_TRUE(cancel.value().is_null());
  auto r = running.get();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "ai_cancelled");
  EXPECT_TRUE(provider().wait_closed(0).client_closed);
  EXPECT_EQ(service_->running.size(), 0u);
}

TEST_F(AiCommands, CancelWhileTheKeyIsReadEndsAtOnce) {
  auto blocking = std::make_shared<BlockingStore>();
  service_->key_store = blocking;
  auto running = std::async(std::launch::async, [&] { return run("generate_ai_text", generate_args("req-3")); });
  blocking->entered_.get_future().wait();
  ASSERT_TRUE(run("cancel_ai_request", {{"requestId", "req-3"}}).ok());
  EXPECT_EQ(running.get().error(), "ai_cancelled");
  blocking->release_promise_.set_value();
  EXPECT_TRUE(provider().requests().empty());
}

TEST_F(AiCommands, CancelOfAnUnknownOrFinishedIdSucceeds) {
  ASSERT_TRUE(run("generate_ai_text", generate_args("req-4")).ok());
  auto cancel = run("cancel_ai_request", {{"requestId", "req-4"}});
  ASSERT_TRUE(cancel.ok());
  EXPECT_TRUE(cancel.value().is_null());
  EXPECT_TRUE(run("cancel_ai_request", {{"requestId", "never-started"}}).ok());
}

TEST_F(AiCommands, KeyStoreWorkerFailureIsKeyStoreError) {
  store_->throws = true;
  EXPECT_EQ(run("set_ai_api_key", {{"provider", "openai"}, {"apiKey", "k"}}).error(), "ai_key_store_error");
  EXPECT_EQ(run("has_ai_api_key", {{"provider", "openai"}}).error(), "ai_key_store_error");
  EXPECT_EQ(run("generate_ai_text", generate_args("req-5")).error(), "ai_key_store_error");
  EXPECT_EQ(run("list_ai_models", models_args()).error(), "ai_key_store_error");
}

TEST_F(AiCommands, ListingAnswersTheSortedIds) {
  provider().config({{"models", {"m-2", "m-1", "m-3"}}, {"pageSize", 2}});
  auto r = run("list_ai_models", models_args());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value(), Json({"m-1", "m-2", "m-3"}));
}

// No result, channel message or error string carries the key, even when the provider
// echoes it back.
TEST_F(AiCommands, TheKeyNeverLeavesTheHost) {
  Json echo = {{"status", 403}, {"body", R"({"error":{"message":"key )" + kKey + R"( has no access"}})"}};
  provider().respond(echo);
  provider().respond(echo);
  auto channel = std::make_shared<RecordingChannel>();
  auto generated = run("generate_ai_text", generate_args("req-6", "anthropic"), channel);
  auto listed = run("list_ai_models", models_args({{"apiKey", kKey}}));
  auto stored = run("set_ai_api_key", {{"provider", "custom"}, {"apiKey", kKey}});
  auto has = run("has_ai_api_key", {{"provider", "custom"}});
  EXPECT_EQ(generated.error(), "ai_http_403: key [redacted] has no access");
  EXPECT_EQ(listed.error(), "ai_http_403: key [redacted] has no access");
  EXPECT_TRUE(stored.value().is_null());
  EXPECT_EQ(has.value(), Json(true));
  for (const auto& m : channel->messages()) EXPECT_EQ(m.dump().find(kKey), std::string::npos);
}

TEST_F(AiCommands, InvalidProviderIsRefused) {
  EXPECT_EQ(run("set_ai_api_key", {{"provider", "my.provider"}, {"apiKey", "k"}}).error(), "ai_provider_invalid");
  EXPECT_EQ(run("has_ai_api_key", {{"provider", ""}}).error(), "ai_provider_invalid");
  EXPECT_EQ(store_->calls(), 1);  // only the fixture's own set
}

TEST(RunningRequests, AReusedIdReplacesWithoutAbortingAndCancelHitsTheNewest) {
  RunningRequests table;
  auto first = table.start("same");
  auto second = table.start("same");
  EXPECT_FALSE(first->aborted());
  table.finish("same", first);  // the older generation ending leaves the newer entry
  EXPECT_EQ(table.size(), 1u);
  table.cancel("same");
  EXPECT_TRUE(second->aborted());
  EXPECT_FALSE(first->aborted());
  EXPECT_EQ(table.size(), 0u);
}

// The commands on the desktop's Secret Service, in the test session's disposable keyring.
TEST(AiKeyCommands, StoreAskAndRemoveThroughTheDispatcher) {
  const char* session = std::getenv("MARLUNE_TEST_KEYRING");
  if (!session || std::string(session) != "1") GTEST_FAIL() << "run under scripts/with-test-session.sh";
  auto d = make_command_table();
  register_ai_commands(d);
  CommandContext ctx;
  auto run = [&](const char* name, const Json& args) { return d.run(*d.find(name), args, ctx); };

  auto set = run("set_ai_api_key", {{"provider", "cmd-test"}, {"apiKey", "  sk-cmd  "}});
  ASSERT_TRUE(set.ok()) << set.error();
  EXPECT_TRUE(set.value().is_null());
  EXPECT_EQ(run("has_ai_api_key", {{"provider", "cmd-test"}}).value(), Json(true));
  ASSERT_TRUE(run("set_ai_api_key", {{"provider", "cmd-test"}, {"apiKey", ""}}).ok());
  EXPECT_EQ(run("has_ai_api_key", {{"provider", "cmd-test"}}).value(), Json(false));
}

}  // namespace
}  // namespace marlune::ai
