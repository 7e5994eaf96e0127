#pragma once
// The regular-expression engine of the workspace search (PCRE2): Perl syntax with
// Unicode-aware classes (\w, \d, \s, \b and the POSIX classes know every script), Unicode
// case folding and inline flags, "(?x)" included. Only constructs whose match depends on
// the matched text and the characters beside it are accepted: no look-around, references
// to groups, recursion, "\K", "\G", callouts or "(*" verbs and settings.
//
// The engine backtracks, so some expressions take exponential time on some texts; every
// attempt to match at one start position is bounded by `MatchLimits`, and one that runs
// out answers `regex_too_complex` instead of running on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace marlune {

/// How much work one attempt to match at one start position may take.
struct MatchLimits {
  /// Backtracking steps (PCRE2's match limit; its own default).
  std::uint32_t steps = 10'000'000;
  /// Nested backtracking points, for the interpreter used where there is no JIT.
  std::uint32_t depth = 1'000'000;
  /// Bytes of backtracking memory: the interpreter's heap frames, the JIT's stack.
  std::size_t memory = std::size_t{128} << 20;
};

/// A match as byte offsets [start, end) into its subject.
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
};

/// A compiled expression. Copies share the compiled code, which any number of threads may
/// match with at once (each with a `RegexMatcher` of its own).
class RegexPattern {
 public:
  /// Compiles `query` case-insensitively (its inline flags may switch that off); "^" and
  /// "$" match only at the ends of the subject, or with `multiline` also at line feeds.
  /// Fails `invalid_regex` for an expression that does not compile or uses a construct
  /// outside the accepted syntax.
  static Result<RegexPattern> compile(std::string_view query, bool multiline);

 private:
  friend class RegexMatcher;
  struct Code;
  RegexPattern() = default;
  std::shared_ptr<const Code> code_;
};

/// Finds matches under `MatchLimits`. Holds the match data and the JIT stack, so it
/// serves one thread.
class RegexMatcher {
 public:
  explicit RegexMatcher(const MatchLimits& limits = {});
  ~RegexMatcher();
  RegexMatcher(const RegexMatcher&) = delete;
  RegexMatcher& operator=(const RegexMatcher&) = delete;

  /// The first match of `pattern` in `subject` that starts at byte `from` or later (the
  /// bytes before `from` still count for "^" and "\b"), none when there is none, or
  /// `regex_too_complex` when an attempt runs out of its limits.
  Result<std::optional<ByteRange>> find(const RegexPattern& pattern, std::string_view subject, std::size_t from);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace marlune
