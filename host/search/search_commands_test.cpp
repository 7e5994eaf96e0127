/*
 * Runs the search commands through a dispatcher as the window "main", with a channel that records
 * every message. Checks the streamed hit order, the counts, the error code for a bad expression
 * and the candidate list.
 */
#include "search/search_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "test_support.h"

namespace marlune {
namespace {

using testing::TempDir;
using testing::write_bytes;

class CollectingChannel final : public ResponseChannel {
 public:
  // Locked, so sends from any thread append one at a time; answering true reports the message as
  // delivered.
  bool send(const Json& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    messages.push_back(message);
    return true;
  }
  std::vector<Json> messages;

 private:
  std::mutex mutex_;
};

struct Commands {
  // Built for each Commands, with the search handlers added to the ordinary command table.
  Dispatcher d = [] {
    Dispatcher table = make_command_table();
    register_search_commands(table);
    return table;
  }();
  Result<Json> run(const std::string& name, const Json& args, std::shared_ptr<ResponseChannel> channel = nullptr) {
    CommandContext ctx;
    ctx.window_label = "main";
    ctx.channel = std::move(channel);
    // The result of find is dereferenced unchecked, so `name` must be a registered command.
    return d.run(*d.find(name), args, ctx);
  }
};

void write(const TempDir& dir, const std::string& relative, const std::string& text) {
  auto path = dir.path() / relative;
  std::filesystem::create_directories(path.parent_path());
  write_bytes(path.string(), text);
}

TEST(SearchCommands, StreamsEveryHitInCandidateOrderAndAnswersTheFileCount) {
  TempDir dir;
  std::string hundred;
  // A hundred lines of "word" give a.md a hundred hits; the one in sub/b.md makes 101.
  for (int i = 0; i < 100; ++i) hundred += "word\n";
  write(dir, "a.md", hundred);
  write(dir, "sub/b.md", "a word\n");
  write(dir, "skip.txt", "word");
  // ".git/c.md" lies inside a dot folder and skip.txt is not Markdown, so only two files are
  // searched.
  write(dir, ".git/c.md", "word");
  auto channel = std::make_shared<CollectingChannel>();
  Json args = {{"folders", {dir.path().string()}}, {"recent", Json::array()}, {"query", "word"},
               {"filenameOnly", false}, {"useRegex", false}, {"onHits", {{"__channel", 1u}, {"__page", "p"}}}};
  auto answer = Commands().run("search_workspace", args, channel);
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value(), Json({{"files", 2}, {"hits", 101}}));
  std::vector<std::string> seen;
  for (const Json& message : channel->messages)
    for (const Json& hit : message.at("hits"))
      seen.push_back(std::filesystem::path(hit.at("path").get<std::string>()).filename().string() + ":" +
                     std::to_string(hit.at("line").get<int>()));
  ASSERT_EQ(seen.size(), 101u);
  EXPECT_EQ(seen.front(), "a.md:1");
  // Index 99 is the hundredth hit, the last of a.md. b.md's single hit comes after it, because the
  // sub-folder is walked after the root's own files.
  EXPECT_EQ(seen[99], "a.md:100");
  EXPECT_EQ(seen.back(), "b.md:1");
}

TEST(SearchCommands, ABadExpressionAnswersInvalidRegex) {
  TempDir dir;
  write(dir, "a.md", "x");
  // "a[" leaves its bracket unclosed, so the pattern fails to compile before a.md is read.
  Json args = {{"folders", {dir.path().string()}}, {"recent", Json::array()}, {"query", "a["},
               {"filenameOnly", false}, {"useRegex", true}, {"onHits", {{"__channel", 1u}, {"__page", "p"}}}};
  auto answer = Commands().run("search_workspace", args, std::make_shared<CollectingChannel>());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "invalid_regex");
}

TEST(SearchCommands, CandidatesListTheWorkspaceThenTheRecentFiles) {
  TempDir dir;
  write(dir, "z.md", "");
  write(dir, "deeper/a.md", "");
  Json args = {{"folders", {dir.path().string()}}, {"recent", {"/r/one.md", "/r/two.txt"}}};
  auto answer = Commands().run("workspace_candidates", args);
  ASSERT_TRUE(answer.ok()) << answer.error();
  std::string root = dir.path().string();
  // z.md precedes deeper/a.md because the root's own files come before any sub-folder, and
  // "/r/two.txt" is dropped as not Markdown.
  EXPECT_EQ(answer.value(), Json({root + "/z.md", root + "/deeper/a.md", "/r/one.md"}));
}

}  // namespace
}  // namespace marlune
