/*
 * Drives the preview commands through a real dispatcher whose opener records each window spec or
 * fails on demand. The tests cover labels, titles and looks, refusals, lookups by window label,
 * cleanup after a failed open, label uniqueness across threads and the preview windows' command
 * list. Each test builds its own Fixture, so label numbering starts at 1 in every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "visual_preview/preview_table.h"
#include "visual_preview/visual_preview_commands.h"

namespace marlune {
namespace {

// The source is the same for every call; only kind, locale and theme vary.
Json preview_args(const std::string& kind, const std::string& locale = "en", const std::string& theme = "light") {
  return Json{{"data", {{"kind", kind}, {"source", "graph TD; A-->B"}, {"locale", locale}, {"theme", theme}}}};
}

// A dispatcher with the preview commands over a table of its own and a recording opener.
struct Fixture {
  PreviewTable table;
  std::vector<PreviewWindowSpec> opened;
  // Left empty, the opener succeeds, since it tests !fail_with.empty().
  std::string fail_with;  // the opener fails with this text when set
  Dispatcher d = make_command_table();

  Fixture() {
    // The opener captures this and the handlers hold table by reference, so both stay tied to this
    // Fixture object.
    register_visual_preview_commands(d, table, [this](const PreviewWindowSpec& spec) -> Result<void> {
      if (!fail_with.empty()) return error(fail_with);
      opened.push_back(spec);
      return {};
    });
  }

  Result<Json> run(const std::string& command, const Json& args, const std::string& window) {
    CommandContext ctx;
    ctx.window_label = window;
    // find's result is dereferenced without a check, so only registered command names may be
    // passed.
    return d.run(*d.find(command), args, ctx);
  }
};

TEST(OpenVisualPreview, OpensAWindowPerRequestWithConsecutiveLabelsAndTheRequestedLook) {
  Fixture f;
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("mermaid", "en", "dark"), "main").ok());
  // "zh" is not "en", so this window gets the Chinese title, and "light" leaves dark false.
  auto second = f.run("open_visual_preview", preview_args("math", "zh", "light"), "main");
  ASSERT_TRUE(second.ok()) << second.error();
  // A successful open answers Json null, not the new label.
  EXPECT_TRUE(second.value().is_null());

  ASSERT_EQ(f.opened.size(), 2u);
  EXPECT_EQ(f.opened[0].label, "visual-preview-1");
  EXPECT_EQ(f.opened[1].label, "visual-preview-2");
  EXPECT_EQ(f.opened[0].title, "Marlune — Diagram and formula preview");
  EXPECT_EQ(f.opened[1].title, "澜页 — 图表与公式预览");
  EXPECT_TRUE(f.opened[0].dark);
  EXPECT_FALSE(f.opened[1].dark);
  EXPECT_EQ(f.opened[0].page, "index.html?visual-preview=1");
  // Sizes come from PreviewWindowSpec's defaults, because the handler sets only label, title and
  // dark.
  EXPECT_EQ(std::make_pair(f.opened[0].width, f.opened[0].height), std::make_pair(1100, 760));
  EXPECT_EQ(std::make_pair(f.opened[0].min_width, f.opened[0].min_height), std::make_pair(480, 320));
}

struct RefusedCase {
  const char* window;
  const char* kind;
};

class OpenVisualPreviewRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(OpenVisualPreviewRefuses, RequestsFromOtherWindowsOrOfOtherKinds) {
  Fixture f;
  auto result = f.run("open_visual_preview", preview_args(GetParam().kind), GetParam().window);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "invalid preview request");
  EXPECT_TRUE(f.opened.empty());
  // An empty table shows the refusal happens before anything is stored.
  EXPECT_EQ(f.table.size(), 0u);
}

// Covers a preview window and an empty label as callers, plus an unknown kind, a kind differing
// only in case, and an empty kind.
INSTANTIATE_TEST_SUITE_P(Table, OpenVisualPreviewRefuses,
                         ::testing::Values(RefusedCase{"visual-preview-1", "mermaid"}, RefusedCase{"", "math"},
                                           RefusedCase{"main", "html"}, RefusedCase{"main", "Mermaid"},
                                           RefusedCase{"main", ""}));

TEST(GetVisualPreview, AnswersTheCallingWindowsDataAndNothingToOthers) {
  Fixture f;
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("mermaid", "en", "dark"), "main").ok());
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("math", "zh", "light"), "main").ok());

  auto first = f.run("get_visual_preview", Json::object(), "visual-preview-1");
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value().dump(),
            R"({"kind":"mermaid","source":"graph TD; A-->B","locale":"en","theme":"dark"})");
  auto second = f.run("get_visual_preview", Json::object(), "visual-preview-2");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value()["kind"], "math");

  // "visual-preview-3" was never issued, and "main" opens previews but holds none of its own.
  for (const char* other : {"main", "visual-preview-3", ""}) {
    auto answer = f.run("get_visual_preview", Json::object(), other);
    ASSERT_FALSE(answer.ok()) << other;
    EXPECT_EQ(answer.error(), "preview unavailable");
  }
}

TEST(GetVisualPreview, AWindowThatWasDestroyedIsForgottenAndTheOthersKeepTheirs) {
  Fixture f;
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("mermaid"), "main").ok());
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("math"), "main").ok());
  // Removes only label 1; label 2's entry must survive.
  f.table.remove("visual-preview-1");  // what the window's destroy handler does
  EXPECT_EQ(f.run("get_visual_preview", Json::object(), "visual-preview-1").error(), "preview unavailable");
  EXPECT_TRUE(f.run("get_visual_preview", Json::object(), "visual-preview-2").ok());
}

TEST(OpenVisualPreview, AWindowThatCouldNotBeMadeLeavesNoEntryAndTheLabelIsNotReused) {
  Fixture f;
  f.fail_with = "Could not create the web view";
  auto result = f.run("open_visual_preview", preview_args("math"), "main");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Could not create the web view");
  EXPECT_EQ(f.table.size(), 0u);

  f.fail_with.clear();
  ASSERT_TRUE(f.run("open_visual_preview", preview_args("math"), "main").ok());
  // The failed open already spent label 1, so the next success gets 2.
  EXPECT_EQ(f.opened.back().label, "visual-preview-2");
}

TEST(PreviewTable, LabelsFromManyThreadsAreAllDifferent) {
  PreviewTable table;
  std::vector<std::string> labels(400);
  std::vector<std::thread> threads;
  // Four threads each take 100 labels and store an entry. Each writes only its own slice of
  // labels, so the vector needs no lock.
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; i++) {
        labels[t * 100 + i] = table.next_label();
        table.put(labels[t * 100 + i], PreviewData{"math", "x", "en", "light"});
      }
    });
  for (auto& thread : threads) thread.join();
  std::sort(labels.begin(), labels.end());
  // After sorting, unique returning end means no label repeats, and a size of 400 means no put was
  // lost.
  EXPECT_EQ(std::unique(labels.begin(), labels.end()), labels.end());
  EXPECT_EQ(table.size(), 400u);
}

TEST(PreviewWindowPermissions, OnlyWhatThePreviewPageNeeds) {
  for (const char* allowed : {"get_visual_preview", "shell:clipboard_write_image", "shell:clipboard_write_text",
                              "shell:window_set_fullscreen", "shell:window_is_fullscreen", "shell:window_close"})
    EXPECT_TRUE(preview_window_may_call(allowed)) << allowed;
  // open_visual_preview is refused, so a preview page cannot open further previews. The unprefixed
  // clipboard_write_image shows that the "shell:" prefix is part of the name.
  for (const char* refused : {"open_visual_preview", "write_text_file", "remove_path", "read_text_file",
                              "shell:dialog_open_file", "shell:opener_open", "shell:clipboard_read_text",
                              "shell:autostart_enable", "clipboard_write_image"})
    EXPECT_FALSE(preview_window_may_call(refused)) << refused;
}

}  // namespace
}  // namespace marlune
