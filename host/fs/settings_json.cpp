/*
 * Reads and writes the JSON of settings files. parse_settings_json first scans the raw text for
 * nesting beyond kMaxSettingsNesting, then runs nlohmann's SAX parser into TreeBuilder, which
 * builds the tree and rewrites failures so they carry a line and column. Writing goes through
 * write_value, which walks the tree recursively. Its indent argument picks the indented or the
 * compact layout, strings are escaped by write_string and doubles are formatted by format_double.
 * An optional substitute can take over how individual string values are written in the compact
 * form.
 */
#include "fs/settings_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace marlune {
namespace {

// Finds nesting beyond the limit before the parser (and the recursive code that handles
// values afterwards) sees it. Brackets inside strings do not count.
std::optional<std::string> check_nesting(std::string_view text) {
  // depth counts the brackets open at this point. The error fires as soon as it passes the limit,
  // so 513 opening brackets in a row fail at the 513th and report its position.
  int depth = 0;
  int line = 1, column = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    // column is bumped before the newline test, so a newline resets it to 0 and the next character
    // is column 1.
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    // Inside a string only escapes and the closing quote matter. A backslash makes the next
    // character inert, so an escaped quote does not end the string, and brackets inside text never
    // change depth.
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxSettingsNesting)
        return "parse error at line " + std::to_string(line) + ", column " + std::to_string(column) +
               ": nesting deeper than " + std::to_string(kMaxSettingsNesting) + " levels";
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// Bytes from 0x20 up, other than quote and backslash, go out unchanged, so UTF-8 passes through as
// it is. Unchanged runs are copied with one append each rather than byte by byte.
void write_string(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // start of the run of characters written as they are
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the pending plain run up to this byte before writing its escape; plain then restarts
    // after it.
    out.append(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  // Flushes whatever plain run remains after the last escaped byte.
  out.append(s.data() + plain, s.size() - plain);
  out += '"';
}

// A negative indent selects the compact form. Otherwise each member or element goes on its own
// line behind (level + 1) * indent spaces, and the closing bracket returns to level * indent.
// Recursion depth equals the value's nesting.
void write_value(std::string& out, const SettingsJson& v, int indent, int level, const StringSubstitute* substitute = nullptr) {
  auto newline = [&](int at) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(at * indent), ' ');
  };
  switch (v.type()) {
    case SettingsJson::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      // Members come out in the object's iteration order, which is byte order of the keys.
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        write_string(out, it.key());
        // Only the indented form puts a space after the colon.
        out += indent < 0 ? ":" : ": ";
        write_value(out, it.value(), indent, level + 1, substitute);
      }
      newline(level);
      out += '}';
      return;
    }
    case SettingsJson::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        write_value(out, element, indent, level + 1, substitute);
      }
      newline(level);
      out += ']';
      return;
    }
    case SettingsJson::value_t::string:
      // The substitute sees every string value at any depth, but never keys. When it answers true
      // it has already written to out, and the default quoting is skipped.
      if (substitute && (*substitute)(v.get_ref<const std::string&>(), out)) return;
      write_string(out, v.get_ref<const std::string&>());
      return;
    case SettingsJson::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case SettingsJson::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case SettingsJson::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    // NaN and infinities come out as null through format_double.
    case SettingsJson::value_t::number_float: out += format_double(v.get<double>()); return;
    default: out += "null"; return;  // null; JSON has no binary values or NaN
  }
}

// Builds the tree from the parser's events. Assigning each member by key makes the last
// of duplicate keys win; failures get the line and column even where the library's own
// message has none (a number beyond the range of a double).
class TreeBuilder final : public nlohmann::json_sax<SettingsJson> {
 public:
  // Keeps only a view, so the text must outlive the builder; where() reads it when an error is
  // reported.
  explicit TreeBuilder(std::string_view text) : text_(text) {}

  SettingsJson root;
  std::optional<std::string> failure;

  bool null() override { return put(SettingsJson(nullptr)); }
  bool boolean(bool v) override { return put(SettingsJson(v)); }
  bool number_integer(number_integer_t v) override { return put(SettingsJson(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(SettingsJson(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(SettingsJson(v)); }
  bool string(string_t& v) override { return put(SettingsJson(std::move(v))); }
  bool binary(binary_t& v) override { return put(SettingsJson::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(SettingsJson::object()); }
  bool start_array(std::size_t) override { return open(SettingsJson::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  // The key is held until the next value or container event, which slot() stores under it.
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }

  // Returning false stops the parse; failure keeps the message for parse_settings_json.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    std::string message = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep the sentence.
    if (auto tag_end = message.find("] "); message.starts_with("[json.exception") && tag_end != std::string::npos)
      message.erase(0, tag_end + 2);
    // Once the tag is removed, syntax errors already begin with "parse error at line …, column …".
    // Other messages, such as a number beyond a double, get a position computed from the byte
    // offset.
    if (!message.starts_with("parse error")) message = "parse error at " + where(position) + ": " + message;
    failure = std::move(message);
    return false;
  }

 private:
  // The value's place: the root, the end of the open array or the member named last.
  SettingsJson* slot() {
    // With no open container the value becomes the root itself.
    if (open_.empty()) return &root;
    SettingsJson& top = *open_.back();
    if (top.is_array()) {
      // A null placeholder is appended and then overwritten by the caller.
      top.push_back(nullptr);
      return &top.back();
    }
    // operator[] creates the member or returns the existing one, so a repeated key overwrites:
    // {"a":1,"a":2} ends with a = 2.
    return &top[key_];
  }
  bool put(SettingsJson&& value) {
    *slot() = std::move(value);
    return true;
  }
  bool open(SettingsJson&& container) {
    // The container is placed in its slot first and its address pushed after, so later values land
    // inside it.
    SettingsJson* at = slot();
    *at = std::move(container);
    open_.push_back(at);
    return true;
  }
  bool close() {
    // Each end event pairs with an earlier start, so the stack mirrors the nesting.
    open_.pop_back();
    return true;
  }
  std::string where(std::size_t position) const {
    std::string_view before = text_.substr(0, std::min(position, text_.size()));
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t line_start = before.rfind('\n');
    std::size_t column = line_start == std::string_view::npos ? before.size() : before.size() - line_start - 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }

  std::string_view text_;
  std::vector<SettingsJson*> open_;  // containers being filled, innermost last
  std::string key_;
};

}  // namespace

Result<SettingsJson> parse_settings_json(std::string_view text) {
  // The depth check runs on the raw text before any parsing.
  if (auto too_deep = check_nesting(text)) return error(*too_deep);
  TreeBuilder builder(text);
  bool parsed = SettingsJson::sax_parse(text.begin(), text.end(), &builder);
  // Either signal counts as failure. If the parse stopped without a parse_error call, the bare
  // "parse error" is used.
  if (!parsed || builder.failure) return error(builder.failure.value_or("parse error"));
  return std::move(builder.root);
}

std::string write_json_pretty(const SettingsJson& value) {
  std::string out;
  write_value(out, value, 2, 0);
  return out;
}

std::string write_json_compact(const SettingsJson& value) {
  std::string out;
  write_value(out, value, -1, 0);
  return out;
}

std::string write_json_compact(const SettingsJson& value, const StringSubstitute& substitute) {
  std::string out;
  write_value(out, value, -1, 0, &substitute);
  return out;
}

void write_json_string(std::string& out, std::string_view text) {
  write_string(out, text);
}

// std::to_chars in scientific form gives the shortest round-trip digits, e.g. "1.2345e+02" for
// 123.45. The mantissa digits without the point become digits ("12345") and kk becomes exponent +
// 1 (3), which picks one of four layouts.
std::string format_double(double value) {
  if (!std::isfinite(value)) return "null";
  // std::to_chars gives the shortest digits that read back as `value`; lay them out
  // as plain decimals for moderate magnitudes and with an exponent otherwise.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
  std::string out;
  // The sign is taken off first, so digit and exponent parsing see only the magnitude.
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (c != '.') digits += c;
  // atoi accepts the signed exponent text, e.g. "+02" or "-07".
  int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
  int length = static_cast<int>(digits.size());
  int kk = exponent + 1;  // the decimal point sits after `kk` digits
  int k = kk - length;    // value = digits * 10^k
  // Whole numbers up to 16 integer digits: 100 gives digits "1", kk 3, k 2, written as "1" + "00"
  // + ".0" = "100.0".
  if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

}  // namespace marlune
