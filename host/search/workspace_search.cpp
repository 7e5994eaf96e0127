#include "search/workspace_search.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "fs/regex_pattern.h"
#include "search/literal_prefilter.h"
#include "search/markdown_candidates.h"
#include "text/read_text_file.h"

namespace marlune {
namespace {

// One file's outcome: its hits, or the search's failure.
struct FileOutcome {
  std::vector<RegexSearchMatch> hits;
  std::optional<std::string> failure;
};

// With a literal every match begins with, only the lines holding it can have hits: they
// are handed to the engine as one text of their own, and its line numbers mapped back.
Result<std::vector<RegexSearchMatch>> search_text(std::string_view name, std::string_view text,
                                                  std::string_view pattern, std::string_view literal) {
  if (literal.empty()) return search_regex(name, text, pattern, false);
  auto hits = search_regex(name, "", pattern, true);
  if (!hits) return hits;
  std::vector<TextLine> lines = lines_holding(text, literal);
  if (lines.empty()) return hits;
  std::string held;
  for (const TextLine& line : lines) {
    if (&line != &lines.front()) held += '\n';
    held.append(text.substr(line.start, line.end - line.start));
  }
  // An empty name has no match: every match holds the literal.
  auto text_hits = search_regex("", held, pattern, false);
  if (!text_hits) return text_hits;
  for (RegexSearchMatch& hit : text_hits.value()) {
    hit.line = lines[hit.line - 1].number;
    hits.value().push_back(std::move(hit));
  }
  return hits;
}

FileOutcome search_file(const std::string& path, std::string_view pattern, std::string_view literal,
                        bool filename_only) {
  std::string text;
  if (!filename_only) {
    auto file = read_text_file(path);
    if (!file) return {};  // unreadable files are skipped
    text = std::move(file.value().content);
  }
  auto hits = filename_only ? search_regex(base_name(path), text, pattern, true)
                            : search_text(base_name(path), text, pattern, literal);
  if (!hits) return {{}, hits.error()};
  return {std::move(hits.value()), std::nullopt};
}

// Files are taken by the workers in order from a shared counter; the caller's thread
// hands finished files on in order, waiting for the next one when it is not done yet.
class OrderedRun {
 public:
  OrderedRun(const std::vector<std::string>& files, std::string pattern, bool filename_only,
             const std::atomic<bool>& cancelled)
      : files_(files), pattern_(std::move(pattern)), literal_(required_literal(pattern_)),
        filename_only_(filename_only), cancelled_(cancelled),
        outcomes_(files.size()), done_(files.size()) {}

  void work() {
    for (;;) {
      std::size_t i = next_.fetch_add(1);
      if (i >= files_.size() || stopped()) return;
      FileOutcome outcome = search_file(files_[i], pattern_, literal_, filename_only_);
      std::lock_guard<std::mutex> lock(mutex_);
      if (outcome.failure) failed_ = true;
      outcomes_[i] = std::move(outcome);
      done_[i] = true;
      ready_.notify_all();
    }
  }

  Result<std::size_t> deliver(const FileHitsSink& sink) {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      FileOutcome outcome;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The flag is polled: setting it needs no lock and no notification.
        while (!done_[i] && !stopped_locked())
          ready_.wait_for(lock, std::chrono::milliseconds(20));
        if (cancelled_.load()) return error("search_cancelled");
        if (!done_[i]) break;  // a failure before this file
        outcome = std::move(outcomes_[i]);
      }
      if (outcome.failure) return error(*outcome.failure);
      if (!outcome.hits.empty()) sink(files_[i], outcome.hits);
    }
    if (cancelled_.load()) return error("search_cancelled");
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& outcome : outcomes_)
      if (outcome.failure) return error(*outcome.failure);
    return files_.size();
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
  }

 private:
  bool stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_locked();
  }
  bool stopped_locked() const { return failed_ || cancelled_.load(); }

  const std::vector<std::string>& files_;
  const std::string pattern_;
  const std::string literal_;
  const bool filename_only_;
  const std::atomic<bool>& cancelled_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<FileOutcome> outcomes_;
  std::vector<bool> done_;
  bool failed_ = false;
};

// The searching threads give way to the windows and the page: on a busy machine a long
// search must not take the processor from the frames that show its progress.
void lower_this_threads_priority() {
  constexpr int kNiceness = 5;
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNiceness);
}

unsigned thread_count(const WorkspaceSearchOptions& options, std::size_t files) {
  unsigned wanted = options.threads ? options.threads : std::max(2u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>(wanted, std::max<std::size_t>(files, 1)));
}

}  // namespace

std::string literal_pattern(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    bool plain = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

Result<std::size_t> search_workspace(const std::vector<std::string>& files, std::string_view query,
                                     const WorkspaceSearchOptions& options, const std::atomic<bool>& cancelled,
                                     const FileHitsSink& sink) {
  std::string pattern = options.use_regex ? std::string(query) : literal_pattern(query);
  // A pattern that does not compile fails the search before any file is read.
  if (auto compiled = RegexPattern::compile(pattern, false); !compiled) return error(compiled.error());
  if (cancelled.load()) return error("search_cancelled");

  OrderedRun run(files, std::move(pattern), options.filename_only, cancelled);
  std::vector<std::thread> workers;
  unsigned count = thread_count(options, files.size());
  for (unsigned i = 0; i < count; ++i)
    workers.emplace_back([&run] {
      lower_this_threads_priority();
      run.work();
    });
  Result<std::size_t> result = run.deliver(sink);
  run.stop();  // a sink that returned early leaves no worker searching on
  for (auto& worker : workers) worker.join();
  return result;
}

}  // namespace marlune
