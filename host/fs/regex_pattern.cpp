#include "fs/regex_pattern.h"

#include <array>
#include <cctype>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace marlune {

struct RegexPattern::Code {
  explicit Code(pcre2_code* c) : code(c) {}
  ~Code() { pcre2_code_free(code); }
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;
  pcre2_code* code;
};

namespace {

// Unicode classes and case folding; "$" only at the very end (not also before a final
// line feed); invalid UTF-8 never matches instead of failing the search; no "\C", which
// could end a match inside a character.
constexpr std::uint32_t kOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_DOLLAR_ENDONLY |
                                   PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;

using CodePtr = std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)>;

CodePtr compile_code(std::string_view query, std::uint32_t options) {
  // A line feed, and only a line feed, ends a line for ".", "$" and "^", whatever the
  // library was built with.
  static pcre2_compile_context* const context = [] {
    pcre2_compile_context* c = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(c, PCRE2_NEWLINE_LF);
    return c;
  }();
  int error = 0;
  PCRE2_SIZE offset = 0;
  return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(query.data()), query.size(), options, &error, &offset, context),
                 pcre2_code_free);
}

// Items a search expression may not use: look-around (also as the condition of a
// conditional group), conditionals, recursion and calls of groups, back-references,
// "\K" (a look-behind in effect), "\G" (which depends on where a search starts) and the
// "(*" verbs, alternative assertions and settings.
constexpr std::array<std::string_view, 14> kRefusedItems = {
    "(?=", "(?!", "(?<=", "(?<!", "(?(", "(?R", "(?&", "(?P>", "(?P=", "(*", "\\g", "\\k", "\\K", "\\G"};

bool is_refused_item(std::string_view item) {
  for (std::string_view prefix : kRefusedItems)
    if (item.starts_with(prefix)) return true;
  // "(?1)", "(?-1)", "(?+1)": calls of a numbered group.
  if (!item.starts_with("(?")) return false;
  std::size_t at = item.starts_with("(?-") || item.starts_with("(?+") ? 3 : 2;
  return at < item.size() && std::isdigit(static_cast<unsigned char>(item[at]));
}

// Whether the text of `query` holds anything a refused item could start with; most
// expressions do not and skip the closer look.
bool may_hold_refused_item(std::string_view query) {
  if (query.find("(?") != std::string_view::npos || query.find("(*") != std::string_view::npos) return true;
  for (std::size_t i = query.find('\\'); i != std::string_view::npos && i + 1 < query.size(); i = query.find('\\', i + 2)) {
    char c = query[i + 1];
    if (c == 'g' || c == 'k' || c == 'K' || c == 'G' || (c >= '1' && c <= '9')) return true;
  }
  return false;
}

int refuse_item_cb(pcre2_callout_enumerate_block* block, void* data) {
  auto query = *static_cast<std::string_view*>(data);
  bool explicit_callout = block->callout_number != 255 || block->callout_string != nullptr;
  return explicit_callout || is_refused_item(query.substr(block->pattern_position, block->next_item_length)) ? 1 : 0;
}

// Whether `query` uses only accepted items. The library itself splits the expression
// into items: compiled with an automatic callout before every item, each callout tells
// where its item starts in the expression and how long it is, so escapes, classes,
// quoted text and the comments of "(?x)" need no parser of our own.
bool uses_only_accepted_items(std::string_view query, std::uint32_t options) {
  if (!may_hold_refused_item(query)) return true;
  if (query.starts_with("(*")) return false;  // leading settings like (*LIMIT_MATCH=) are no items
  CodePtr code = compile_code(query, options | PCRE2_AUTO_CALLOUT);
  if (!code) return false;
  std::uint32_t backreferences = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_BACKREFMAX, &backreferences);
  return backreferences == 0 && pcre2_callout_enumerate(code.get(), refuse_item_cb, &query) == 0;
}

std::string match_error(int rc) {
  switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
    case PCRE2_ERROR_NOMEMORY:
      return "regex_too_complex";
    default: {
      PCRE2_UCHAR message[256];
      pcre2_get_error_message(rc, message, sizeof message);
      return reinterpret_cast<const char*>(message);
    }
  }
}

}  // namespace

Result<RegexPattern> RegexPattern::compile(std::string_view query, bool multiline) {
  // In multi-line mode "^" also matches after a final line feed, where a last, empty
  // line begins.
  std::uint32_t options = kOptions | (multiline ? PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX : 0);
  CodePtr code = compile_code(query, options);
  if (!code || !uses_only_accepted_items(query, options)) return error("invalid_regex");
  // Where the JIT is missing or refuses, the interpreter runs the same expression under
  // the same limits, only slower.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  RegexPattern pattern;
  pattern.code_ = std::make_shared<const Code>(code.release());
  return pattern;
}

struct RegexMatcher::State {
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;
  pcre2_match_data* data = nullptr;
};

RegexMatcher::RegexMatcher(const MatchLimits& limits) : state_(std::make_unique<State>()) {
  state_->context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(state_->context, limits.steps);
  pcre2_set_depth_limit(state_->context, limits.depth);
  pcre2_set_heap_limit(state_->context, static_cast<std::uint32_t>(limits.memory / 1024));  // in KiB
  // The JIT's stack is reserved up to its limit but takes memory only as it grows.
  state_->stack = pcre2_jit_stack_create(32 * 1024, limits.memory, nullptr);
  pcre2_jit_stack_assign(state_->context, nullptr, state_->stack);
  state_->data = pcre2_match_data_create(1, nullptr);  // only the whole match is read
}

RegexMatcher::~RegexMatcher() {
  pcre2_match_data_free(state_->data);
  pcre2_jit_stack_free(state_->stack);
  pcre2_match_context_free(state_->context);
}

Result<std::optional<ByteRange>> RegexMatcher::find(const RegexPattern& pattern, std::string_view subject,
                                                    std::size_t from) {
  static const char empty[] = "";
  const char* bytes = subject.data() ? subject.data() : empty;
  int rc = pcre2_match(pattern.code_->code, reinterpret_cast<PCRE2_SPTR>(bytes), subject.size(), from, 0, state_->data,
                       state_->context);
  if (rc == PCRE2_ERROR_NOMATCH) return std::optional<ByteRange>();
  if (rc < 0) return error(match_error(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(state_->data);
  return std::optional<ByteRange>(ByteRange{ovector[0], ovector[1]});
}

}  // namespace marlune
