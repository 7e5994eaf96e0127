/*
 * Tests SessionParts through its public calls. They check that an assembled snapshot equals the
 * compact write of the same snapshot with the parts in place, that bad names and non-UTF-8 text
 * are refused, that pieces join only in order, and that keep_only drops stored and unfinished
 * parts. Each test builds its own SessionParts, so the program's shared store is not touched.
 */
#include "fs/session_parts.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "fs/settings_json.h"

namespace marlune {
namespace {

// A snapshot with a text and an image's bytes in place, and the same with markers.
struct Pair {
  Json whole;
  Json marked;
};

// The bytes become a list of integers, the form write_byte_list produces. Both content and
// diskContent hold the text marker, so one part is written in two places. "small" is an ordinary
// short string that must pass through unchanged.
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
  // The s suffix keeps the embedded NUL inside the third text. Three texts by two images give six
  // combinations, each of which includes an empty part.
  const std::string texts[] = {"", "plain", "quote \" backslash \\ tab \t nul \0 unit \x1f del \x7f 中文\n"s};
  const std::string images[] = {"", std::string("\0\x01\xff\x80", 4)};
  for (const auto& text : texts) {
    for (const auto& image : images) {
      // A new store for each combination keeps parts from one round out of the next.
      SessionParts parts;
      ASSERT_TRUE(parts.put("t-1", PartKind::Text, text).ok());
      ASSERT_TRUE(parts.put("b-2", PartKind::Bytes, image).ok());
      auto pair = snapshot_pair(text, image);
      auto assembled = parts.assemble(pair.marked, {"t-1", "b-2"});
      // The streamed error shows which id or check failed if assembly is refused.
      ASSERT_TRUE(assembled.ok()) << assembled.error();
      EXPECT_EQ(assembled.value(), write_json_compact(SettingsJson(pair.whole)));
    }
  }
}

TEST(SessionParts, RefusesWhatItCannotWriteAndLetsUnusedPartsGo) {
  SessionParts parts;
  // Both calls fail in check, so nothing is stored; the later size of 1 counts only parts put
  // successfully.
  EXPECT_FALSE(parts.put("t-1", PartKind::Text, "\xff not UTF-8").ok());
  EXPECT_FALSE(parts.put("../x", PartKind::Bytes, "").ok());
  ASSERT_TRUE(parts.put("t-1", PartKind::Text, "a").ok());
  ASSERT_TRUE(parts.put("t-2", PartKind::Text, "b").ok());
  auto missing = parts.assemble(Json{{"c", session_part_marker("t-3")}}, {"t-1", "t-3"});
  ASSERT_FALSE(missing.ok());
  // t-1 is present, so the error names t-3, the first missing id in the list.
  EXPECT_EQ(missing.error(), "session part missing: t-3");
  // A marker of a part the save does not name is left as the string it is.
  auto unnamed = parts.assemble(Json{{"c", session_part_marker("t-2")}}, {"t-1"});
  ASSERT_TRUE(unnamed.ok());
  EXPECT_EQ(unnamed.value(), "{\"c\":\"\\u0000marlune-part:t-2\\u0000\"}");
  // t-1 is not named, so it is let go, which leaves t-2 alone.
  parts.keep_only({"t-2"});
  EXPECT_EQ(parts.size(), 1u);
}

TEST(SessionParts, PartSentInPiecesIsKeptWhenItsLastPieceArrives) {
  SessionParts parts;
  ASSERT_TRUE(parts.put_piece("t-1", PartKind::Text, 0, 3, "中").ok());
  // Each piece is whole UTF-8 on its own, which check requires of every piece.
  ASSERT_TRUE(parts.put_piece("t-1", PartKind::Text, 1, 3, "文 ").ok());
  // Not yet there: a save naming it fails.
  EXPECT_FALSE(parts.assemble(Json{{"c", session_part_marker("t-1")}}, {"t-1"}).ok());
  ASSERT_TRUE(parts.put_piece("t-1", PartKind::Text, 2, 3, "\"end\"").ok());
  auto assembled = parts.assemble(Json{{"c", session_part_marker("t-1")}}, {"t-1"});
  ASSERT_TRUE(assembled.ok()) << assembled.error();
  // The quotes in the last piece are escaped only when the joined text is written.
  EXPECT_EQ(assembled.value(), write_json_compact(SettingsJson(Json{{"c", "中文 \"end\""}})));
  // A whole part is one piece of one.
  ASSERT_TRUE(parts.put_piece("b-2", PartKind::Bytes, 0, 1, std::string("\x01\xff", 2)).ok());
  // The byte 0xFF is written as 255 because bytes are read as unsigned char.
  EXPECT_EQ(parts.assemble(Json{{"b", session_part_marker("b-2")}}, {"b-2"}).value(), "{\"b\":[1,255]}");
}

TEST(SessionParts, PieceOutOfPlaceFailsAndDropsThePart) {
  struct Case {
    const char* name;
    std::vector<std::tuple<std::size_t, std::size_t, PartKind>> before;
    std::size_t index, count;
    PartKind kind;
  };
  // Each case sends the pieces in before, which must all succeed, and then one piece that must
  // fail. The last two cases fail on the first check, before any entry exists.
  const Case cases[] = {
      {"a later piece first", {}, 1, 2, PartKind::Bytes},
      {"a piece skipped", {{0, 3, PartKind::Bytes}}, 2, 3, PartKind::Bytes},
      {"a piece twice", {{0, 3, PartKind::Bytes}, {1, 3, PartKind::Bytes}}, 1, 3, PartKind::Bytes},
      {"another count", {{0, 3, PartKind::Bytes}}, 1, 2, PartKind::Bytes},
      {"another kind", {{0, 2, PartKind::Bytes}}, 1, 2, PartKind::Text},
      {"an index past the count", {}, 2, 2, PartKind::Bytes},
      {"no pieces", {}, 0, 0, PartKind::Bytes},
  };
  for (const auto& c : cases) {
    SessionParts parts;
    for (auto [index, count, kind] : c.before) ASSERT_TRUE(parts.put_piece("p-1", kind, index, count, "x").ok()) << c.name;
    EXPECT_FALSE(parts.put_piece("p-1", c.kind, c.index, c.count, "x").ok()) << c.name;
    // What had come is gone: the part cannot be finished, only sent again from its start.
    if (!c.before.empty()) {
      auto [index, count, kind] = c.before.back();
      // This is tried only if the part would still have a next piece. It fails because the failing
      // call erased the entry, so that index no longer continues anything.
      if (index + 1 < count) EXPECT_FALSE(parts.put_piece("p-1", kind, index + 1, count, "x").ok()) << c.name;
    }
    // No case ever completes a part, so nothing reaches parts_.
    EXPECT_EQ(parts.size(), 0u) << c.name;
  }
}

TEST(SessionParts, TextPieceMustBeWholeCharactersAndUnfinishedPartsGoWithTheSave) {
  SessionParts parts;
  // "中" cut in two: each piece on its own is not UTF-8.
  EXPECT_FALSE(parts.put_piece("t-1", PartKind::Text, 0, 2, "\xe4\xb8").ok());
  ASSERT_TRUE(parts.put_piece("t-2", PartKind::Text, 0, 2, "a").ok());
  // t-2 is named, but its unfinished pieces are still cleared, so piece 1 finds no start.
  parts.keep_only({"t-2"});
  EXPECT_FALSE(parts.put_piece("t-2", PartKind::Text, 1, 2, "b").ok());
  // Neither t-1 nor t-2 was ever completed.
  EXPECT_EQ(parts.size(), 0u);
}

}  // namespace
}  // namespace marlune
