// search_regex on a 100 MB Markdown text against ripgrep searching the same text,
// from a file in the page cache, in the same run (rg -i -n --column -o, every match
// with its line and column, output discarded). The text is in memory for search_regex,
// as the page sends it.
//
// Goal: within 2x of ripgrep.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fs/regex_search.h"
#include "fs_bench.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;

constexpr std::size_t kTextSize = 100u << 20;

// Queries a workspace search sends: a rare word, a common word, and an expression.
const char* const kQueries[] = {"marlune", "the", R"(\bcolou?r\w*)", R"(^#+ .*notes$)"};

struct Corpus {
  stdfs::path dir;
  std::string path;
  std::string text;

  Corpus() {
    dir = stdfs::temp_directory_path() / ("marlune-fs-bench-" + std::to_string(getpid()));
    stdfs::create_directories(dir);
    // Markdown-like prose: headings, lists and paragraphs of common words, with the rare
    // word now and then and some non-ASCII text.
    static const char* const words[] = {
        "the",   "of",    "and",    "a",      "to",    "in",      "is",      "you",    "that",  "it",
        "he",    "was",   "for",    "on",     "are",   "as",      "with",    "his",    "they",  "I",
        "editor", "file", "folder", "colour", "color", "colourful", "notes", "search", "text", "line",
        "Zürich", "naïve", "中文",  "文档",   "über",  "Markdown", "workspace", "document", "save", "open"};
    std::mt19937 random(42);
    text.reserve(kTextSize + 4096);
    std::size_t line = 0;
    while (text.size() < kTextSize) {
      ++line;
      if (line % 40 == 1) text += "## Section " + std::to_string(line) + (line % 80 == 1 ? " notes" : "") + "\n";
      else if (line % 7 == 0) text += "- ";
      int n = 6 + static_cast<int>(random() % 12);
      for (int i = 0; i < n; ++i) {
        text += words[random() % (sizeof words / sizeof *words)];
        text += ' ';
      }
      if (random() % 997 == 0) text += "Marlune ";
      text += "\n";
    }
    path = (dir / "corpus.md").string();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ~Corpus() {
    std::error_code ec;
    stdfs::remove_all(dir, ec);
  }
};

Corpus& corpus() {
  static Corpus c;
  return c;
}

void search_regex_bench(benchmark::State& state, const char* query) {
  const std::string& text = corpus().text;
  std::size_t matches = 0;
  for (auto _ : state) {
    auto result = marlune::search_regex("corpus.md", text, query, false);
    if (!result) state.SkipWithError("invalid query");
    matches = result->size();
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel(std::to_string(matches) + " matches");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ripgrep_bench(benchmark::State& state, const char* query) {
  const std::string& path = corpus().path;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    const char* argv[] = {"rg", "-i", "-n", "--column", "-o", "--no-heading", "--", query, path.c_str(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, "rg", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("rg (ripgrep) is not installed");
      break;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError("rg failed");
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().text.size()));
}

}  // namespace

namespace marlune::bench {

Ratios register_search_benchmarks() {
  corpus();  // build it before timing anything
  Ratios ratios;
  for (const char* query : kQueries) {
    std::string ours = std::string("search_regex/") + query;
    std::string theirs = std::string("ripgrep/") + query;
    benchmark::RegisterBenchmark(ours.c_str(), search_regex_bench, query)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
    benchmark::RegisterBenchmark(theirs.c_str(), ripgrep_bench, query)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
    ratios.push_back({{ours, theirs}, "<= 2.0"});
  }
  return ratios;
}

}  // namespace marlune::bench
