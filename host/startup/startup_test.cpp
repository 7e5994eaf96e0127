/*
 * Tests find_markdown_file against a table of command lines, the pending-path slot both alone and
 * under a racing second launch, and the startup commands run through the dispatcher. It also runs
 * configure_markdown_default_app against a shell script named xdg-mime that logs each call and
 * fails for one chosen type.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "core/dispatcher.h"
#include "startup/find_markdown_file.h"
#include "startup/startup_commands.h"
#include "startup/startup_slot.h"
#include "test_support.h"

namespace marlune {
namespace {

struct FindCase {
  std::vector<std::string> argv;
  std::optional<std::string> expected;
};

class FindMarkdownFile : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindMarkdownFile, PicksTheFirstMarkdownOrTextArgument) {
  EXPECT_EQ(find_markdown_file(GetParam().argv), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindMarkdownFile,
    ::testing::Values(
        FindCase{{"marlune", "notes.TXT", "other.md"}, "notes.TXT"},
        FindCase{{"marlune", "README"}, std::nullopt},
        FindCase{{"marlune"}, std::nullopt},
        FindCase{{"notes.md"}, std::nullopt},  // the program name itself is never taken
        FindCase{{"marlune", "--flag", "../docs/Guide.MarkDown"}, "../docs/Guide.MarkDown"},
        FindCase{{"marlune", "a.mdx", "b.md.bak", "c.Md"}, "c.Md"},
        FindCase{{"marlune", ".md"}, ".md"},
        FindCase{{"marlune", "/tmp/missing/file.txt"}, "/tmp/missing/file.txt"}));

TEST(StartupSlot, SecondLaunchesBeforeTheInterfaceAsksOnlyReplaceThePendingPath) {
  // The state starts with "first.md" pending; each queued path replaces it, so only "third.md" is
  // taken.
  AppState state(std::string("first.md"));
  EXPECT_FALSE(queue_or_release_open_file(state, "second.md"));
  EXPECT_FALSE(queue_or_release_open_file(state, "third.md"));
  EXPECT_EQ(take_startup_file(state), "third.md");
  EXPECT_EQ(take_startup_file(state), std::nullopt) << "the slot is emptied";
  EXPECT_TRUE(queue_or_release_open_file(state, "later.md")) << "ready: the caller emits open-file";
  EXPECT_EQ(take_startup_file(state), std::nullopt) << "an emitted path is not also pending";
}

TEST(StartupSlot, ARacingLaunchIsDeliveredExactlyOnce) {
  for (int round = 0; round < 200; ++round) {
    AppState state(std::nullopt);
    bool emitted = false;
    std::optional<std::string> taken;
    // Whichever call takes the lock first, exactly one of emitted and taken must be true; 200
    // rounds give the scheduler many orderings.
    std::thread launcher([&] { emitted = queue_or_release_open_file(state, "x.md"); });
    taken = take_startup_file(state);
    launcher.join();
    EXPECT_NE(emitted, taken.has_value()) << "round " << round;
  }
}

TEST(StartupCommands, AnswerThroughTheDispatcher) {
  auto d = make_command_table();
  register_startup_commands(d);
  AppState state(std::string("doc.md"));
  CommandContext ctx;
  ctx.state = &state;
  auto first = d.run(*d.find("get_startup_file"), Json::object(), ctx);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), "doc.md");
  auto second = d.run(*d.find("get_startup_file"), Json::object(), ctx);
  // The first call emptied the slot, so the second answers null.
  EXPECT_TRUE(second.value().is_null());

  unsetenv("APPIMAGE");
  EXPECT_EQ(d.run(*d.find("supports_in_app_update"), Json::object(), ctx).value(), false);
  setenv("APPIMAGE", "", 1);
  EXPECT_EQ(d.run(*d.find("supports_in_app_update"), Json::object(), ctx).value(), true);
  unsetenv("APPIMAGE");
}

// A stand-in for xdg-mime that logs its arguments and fails for one MIME type.
std::string fake_xdg_mime(const testing::TempDir& dir, const std::string& failing_type, int code) {
  // The script appends its arguments to the calls file. It exits with code when its third
  // argument, the MIME type, equals failing_type.
  auto path = dir.file("xdg-mime");
  testing::write_bytes(path, "#!/bin/sh\necho \"$@\" >> " + dir.file("calls") + "\n[ \"$3\" = \"" +
                                 failing_type + "\" ] && exit " + std::to_string(code)+ "\nexit 0\n");
  chmod(path.c_str(), 0755);
  return path;
}

TEST(ConfigureMarkdownDefaultApp, RunsBothTypesInOrder) {
  testing::TempDir dir;
  // "none" matches no MIME type, so both runs succeed and both are logged.
  auto result = configure_markdown_default_app(fake_xdg_mime(dir, "none", 0));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), "configured");
  EXPECT_EQ(testing::read_bytes(dir.file("calls")),
            "default Marlune.desktop text/markdown\ndefault Marlune.desktop text/x-markdown\n");
}

TEST(ConfigureMarkdownDefaultApp, StopsAtTheFirstFailingRun) {
  testing::TempDir dir;
  auto result = configure_markdown_default_app(fake_xdg_mime(dir, "text/markdown", 3));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "xdg-mime failed for text/markdown: exit status: 3");
  // The second type is never run after the first one fails.
  EXPECT_EQ(testing::read_bytes(dir.file("calls")), "default Marlune.desktop text/markdown\n");

  testing::TempDir second;
  result = configure_markdown_default_app(fake_xdg_mime(second, "text/x-markdown", 1));
  // Here the first type succeeds, and the second type's exit code 1 is reported.
  EXPECT_EQ(result.error(), "xdg-mime failed for text/x-markdown: exit status: 1");
}

TEST(ConfigureMarkdownDefaultApp, AProgramThatCannotStartAnswersTheSystemText) {
  auto result = configure_markdown_default_app("/nonexistent/xdg-mime");
  ASSERT_FALSE(result.ok());
  // g_spawn_sync cannot start the program, so the error carries the system's text instead of an
  // exit status.
  EXPECT_NE(result.error().find("No such file or directory"), std::string::npos) << result.error();
}

}  // namespace
}  // namespace marlune
