/*
 * Tests the batching of search hits through a recording send callback, and how RunningSearches
 * treats searches started under the same or another name.
 */
#include "search/hit_stream.h"

#include <gtest/gtest.h>

#include "search/running_searches.h"

namespace marlune {
namespace {

std::vector<RegexSearchMatch> hits(int n) {
  std::vector<RegexSearchMatch> out;
  // Each hit is on line i + 1, with text "line" and a match from 0 to 2.
  for (int i = 0; i < n; ++i) out.push_back({static_cast<std::uint64_t>(i + 1), "line", 0, 2});
  return out;
}

TEST(HitStream, SendsTheFirstPageAtOnceThenBatchesTheRest) {
  std::vector<std::size_t> sizes;
  Json first;
  HitStream stream(
      [&](const Json& message) {
        if (sizes.empty()) first = message;
        sizes.push_back(message.at("hits").size());
      },
      {100, std::chrono::hours(1)});
  for (int file = 0; file < 5; ++file) stream.add("/w/f" + std::to_string(file) + ".md", hits(30));
  // After the fourth file 120 hits wait, at least 100, so all 120 go in one message; the fifth
  // file's 30 wait for flush.
  EXPECT_EQ(sizes, std::vector<std::size_t>{120});  // the first file that makes a page full
  stream.flush();
  EXPECT_EQ(sizes, (std::vector<std::size_t>{120, 30}));
  EXPECT_EQ(stream.total(), 150u);
  // Pins the field names, their order with "path" last, and the values of the first hit.
  EXPECT_EQ(first.at("hits")[0].dump(),
            R"({"line":1,"lineText":"line","matchStart":0,"matchEnd":2,"path":"/w/f0.md"})");
}

TEST(HitStream, LaterBatchesGoWhenTheirOldestHitHasWaited) {
  int messages = 0;
  // A first batch of one and a zero interval make every add send at once.
  HitStream stream([&](const Json&) { ++messages; }, {1, std::chrono::milliseconds(0)});
  stream.add("/a.md", hits(1));
  stream.add("/b.md", hits(1));
  EXPECT_EQ(messages, 2);
  stream.flush();  // nothing left
  EXPECT_EQ(messages, 2);
}

TEST(RunningSearches, ANewerSearchOrACancellationStopsTheOneBefore) {
  RunningSearches running;
  auto first = running.start("main");
  auto other = running.start("visual-preview-1");
  auto second = running.start("main");
  // The first "main" search is flagged by the second, which stays unflagged, and a search of
  // another name is untouched.
  EXPECT_TRUE(first->load());
  EXPECT_FALSE(second->load());
  EXPECT_FALSE(other->load());
  // The first search's flag no longer belongs to "main", so finishing it leaves the newer search
  // running.
  running.finish("main", first);  // an overtaken search finishing leaves the newer one alone
  running.cancel("main");
  EXPECT_TRUE(second->load());
  EXPECT_FALSE(other->load());
}

}  // namespace
}  // namespace marlune
