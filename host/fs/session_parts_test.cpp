#include "fs/session_parts.h"

#include <gtest/gtest.h>

#include "fs/settings_json.h"

namespace marlune {
namespace {

// A snapshot with a text and an image's bytes in place, and the same with markers.
struct Pair {
  Json whole;
  Json marked;
};

Pair snapshot_pair(const std::string& text, const std::string& bytes) {
  Json list = Json::array();
  for (unsigned char b : bytes) list.push_back(static_cast<int>(b));
  auto snapshot = [](Json content, Json image) {
    return Json{{"version", 1},
                {"tabs", Json::array({Json{{"content", content}, {"diskContent", content}, {"small", "x\u0001"},
                                           {"pendingImages", Json::array({Json{{"bytes", image}, {"mime", "image/png"}}})}}})}};
  };
  return {snapshot(text, list), snapshot(session_part_marker("t-1"), session_part_marker("b-2"))};
}

TEST(SessionParts, AssembledSnapshotIsTheStoredFormOfTheWholeOne) {
  using namespace std::string_literals;
  const std::string texts[] = {"", "plain", "quote \" backslash \\ tab \t nul \0 unit \x1f del \x7f 中文\n"s};
  const std::string images[] = {"", std::string("\0\x01\xff\x80", 4)};
  for (const auto& text : texts) {
    for (const auto& image : images) {
      SessionParts parts;
      ASSERT_TRUE(parts.put("t-1", PartKind::Text, text).ok());
      ASSERT_TRUE(parts.put("b-2", PartKind::Bytes, image).ok());
      auto pair = snapshot_pair(text, image);
      auto assembled = parts.assemble(pair.marked, {"t-1", "b-2"});
      ASSERT_TRUE(assembled.ok()) << assembled.error();
      EXPECT_EQ(assembled.value(), write_json_compact(SettingsJson(pair.whole)));
    }
  }
}

TEST(SessionParts, RefusesWhatItCannotWriteAndLetsUnusedPartsGo) {
  SessionParts parts;
  EXPECT_FALSE(parts.put("t-1", PartKind::Text, "\xff not UTF-8").ok());
  EXPECT_FALSE(parts.put("../x", PartKind::Bytes, "").ok());
  ASSERT_TRUE(parts.put("t-1", PartKind::Text, "a").ok());
  ASSERT_TRUE(parts.put("t-2", PartKind::Text, "b").ok());
  auto missing = parts.assemble(Json{{"c", session_part_marker("t-3")}}, {"t-1", "t-3"});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "session part missing: t-3");
  // A marker of a part the save does not name is left as the string it is.
  auto unnamed = parts.assemble(Json{{"c", session_part_marker("t-2")}}, {"t-1"});
  ASSERT_TRUE(unnamed.ok());
  EXPECT_EQ(unnamed.value(), "{\"c\":\"\\u0000marlune-part:t-2\\u0000\"}");
  parts.keep_only({"t-2"});
  EXPECT_EQ(parts.size(), 1u);
}

}  // namespace
}  // namespace marlune
