/*
 * Builds the Markdown candidate list for quick open and the workspace search. Each root is walked
 * breadth first through a queue of folders, and Markdown-named files go into a CandidateList that
 * keeps each path once, at its first position. The recent paths then pass through the same list,
 * so a recent file already found in a folder keeps its folder position.
 */
#include "search/markdown_candidates.h"

#include <deque>
#include <unordered_set>

#include "fs/dir_listing.h"

namespace marlune {
namespace {

// Folds only A to Z in `text`, so `suffix` must already be lower case; for example "A.MD" matches
// ".md", and a suffix longer than `text` answers false at once.
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  std::string_view tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Collects paths in order, each once.
class CandidateList {
 public:
  void add(const std::string& path) {
    // insert reports whether the path was new, so a repeat is dropped and the earlier position
    // stands.
    if (seen_.insert(path).second) paths_.push_back(path);
  }
  // Moves the collected paths out; call it once, after every add.
  std::vector<std::string> take() { return std::move(paths_); }

 private:
  std::unordered_set<std::string> seen_;
  std::vector<std::string> paths_;
};

void walk_folder(const std::string& root, CandidateList& out) {
  // A first-in, first-out queue gives level order: a folder's files are added while it is listed,
  // and its sub-folders wait behind every folder queued before them.
  std::deque<std::string> queue{root};
  while (!queue.empty()) {
    std::string folder = std::move(queue.front());
    queue.pop_front();
    auto entries = list_dir(folder);
    // A folder that cannot be listed adds nothing, and the walk goes on with the rest of the
    // queue.
    if (!entries) continue;
    for (const DirEntry& entry : entries.value()) {
      if (entry.is_dir) {
        // Only folder names are checked for a leading dot, so a file such as ".g.md" still counts.
        if (!entry.name.starts_with('.')) queue.push_back(entry.path);
      } else if (is_markdown_name(entry.name)) {
        out.add(entry.path);
      }
    }
  }
}

}  // namespace

bool is_markdown_name(std::string_view name) {
  return ends_with_ignoring_ascii_case(name, ".md") || ends_with_ignoring_ascii_case(name, ".markdown");
}

std::string_view base_name(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> markdown_candidates(const std::vector<std::string>& folders,
                                             const std::vector<std::string>& recent) {
  CandidateList out;
  for (const std::string& folder : folders) walk_folder(folder, out);
  for (const std::string& path : recent)
    if (is_markdown_name(base_name(path))) out.add(path);
  return out.take();
}

}  // namespace marlune
