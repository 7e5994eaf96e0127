/*
 * Holds the large parts of a session snapshot under their ids, and writes them into the snapshot's
 * compact JSON wherever a marker names them. put checks a whole part and stores it. put_piece
 * collects ordered pieces in arriving_ and moves the joined bytes into parts_ once the last piece
 * is in. assemble copies the Part entries it needs while holding the lock, then writes without it;
 * because those copies share the bytes through shared_ptr, a keep_only or replacement running at
 * the same time cannot free text that is being written. keep_only is called after a save.
 */
#include "fs/session_parts.h"

#include <algorithm>
#include <array>
#include <set>

#include "fs/settings_json.h"
#include "fs/utf8_text.h"

namespace marlune {
namespace {

// The marker begins with a NUL byte, so its length of 14 must be given explicitly. A string_view
// built from the literal alone would stop at that NUL and be empty.
constexpr std::string_view kMarkerStart = std::string_view("\0marlune-part:", 14);

// "0" to "255" and a comma after each, so a list of bytes is written by table.
const std::array<std::string, 256>& byte_texts() {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> t;
    for (int i = 0; i < 256; ++i) t[i] = std::to_string(i) + ",";
    return t;
  }();
  return texts;
}

// Each table entry ends with a comma, and the last comma is popped before the bracket. Example:
// bytes 01 FF give "1," then "255,", which becomes [1,255]. Empty bytes give [] and pop nothing.
// The reserve allows four characters per byte.
void write_byte_list(std::string& out, const std::string& bytes) {
  const auto& texts = byte_texts();
  out.reserve(out.size() + bytes.size() * 4 + 2);
  out += '[';
  for (unsigned char b : bytes) out += texts[b];
  if (!bytes.empty()) out.pop_back();
  out += ']';
}

// The part id a marker names, or "" for any other string.
std::string marker_id(const std::string& value) {
  // The + 2 requires at least one id character besides the closing NUL, so a marker with an empty
  // id is not taken as a marker. For the marker of "t-2", the substring between the start and the
  // final NUL is "t-2".
  if (value.size() < kMarkerStart.size() + 2 || value.compare(0, kMarkerStart.size(), kMarkerStart) != 0 || value.back() != '\0')
    return "";
  return value.substr(kMarkerStart.size(), value.size() - kMarkerStart.size() - 1);
}

}  // namespace

std::string session_part_marker(const std::string& id) {
  return std::string(kMarkerStart) + id + std::string(1, '\0');
}

// isalnum gets an unsigned char because a negative char value is outside its defined range.
bool is_session_part_id(const std::string& id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

// Shared by put and put_piece; for a piece, the UTF-8 check sees only that piece, so a character
// split across pieces is refused.
Result<void> SessionParts::check(const std::string& id, PartKind kind, const std::string& bytes) const {
  if (!is_session_part_id(id)) return error("invalid session part name");
  if (kind == PartKind::Text && !is_valid_utf8(bytes)) return error("a session text part is not UTF-8");
  return {};
}

// The shared_ptr is built before the lock so that the lock covers only the map assignment.
// Replacing an id leaves any copy already taken by assemble alive.
void SessionParts::keep(const std::string& id, PartKind kind, std::string bytes) {
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  std::lock_guard<std::mutex> lock(mutex_);
  parts_[id] = Part{kind, std::move(shared)};
}

Result<void> SessionParts::put(const std::string& id, PartKind kind, std::string bytes) {
  if (auto checked = check(id, kind, bytes); !checked) return checked;
  keep(id, kind, std::move(bytes));
  return {};
}

// Index 0 always starts over and replaces unfinished pieces of the same id. Any other index must
// match the stored kind and count and be exactly the next one. Example with count 3: after pieces
// 0 and 1, received is 2, so only index 2 is accepted, and it completes the part.
Result<void> SessionParts::put_piece(const std::string& id, PartKind kind, std::size_t index, std::size_t count, std::string bytes) {
  if (count == 0 || index >= count) return error("invalid session part piece");
  if (auto checked = check(id, kind, bytes); !checked) return checked;
  std::string whole;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = arriving_.find(id);
    if (index == 0) {
      it = arriving_.insert_or_assign(id, Arriving{kind, count, 0, {}}).first;
    } else if (it == arriving_.end() || it->second.kind != kind || it->second.count != count || it->second.received != index) {
      // Dropping the entry means the part can only be sent again from index 0.
      if (it != arriving_.end()) arriving_.erase(it);
      return error("session part piece out of order: " + id);
    }
    auto& arriving = it->second;
    arriving.bytes += bytes;
    arriving.received = index + 1;
    if (arriving.received < count) return {};
    // The joined bytes leave the map under the lock, but keep runs after the lock is released,
    // because keep takes the same non-recursive mutex.
    whole = std::move(arriving.bytes);
    arriving_.erase(it);
  }
  keep(id, kind, std::move(whole));
  return {};
}

Result<std::string> SessionParts::assemble(const Json& snapshot, const std::vector<std::string>& ids) const {
  std::map<std::string, Part> used;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Lookups follow the order of ids, so the error names the first missing one.
    for (const auto& id : ids) {
      auto it = parts_.find(id);
      if (it == parts_.end()) return error("session part missing: " + id);
      used.emplace(id, it->second);
    }
  }
  // The callback sees each string value. Returning false lets the string be written as usual, so a
  // marker whose id is not among ids stays a plain string.
  return write_json_compact(SettingsJson(snapshot), [&](const std::string& value, std::string& out) {
    auto id = marker_id(value);
    auto it = id.empty() ? used.end() : used.find(id);
    if (it == used.end()) return false;
    if (it->second.kind == PartKind::Text) write_json_string(out, *it->second.bytes);
    else write_byte_list(out, *it->second.bytes);
    return true;
  });
}

void SessionParts::keep_only(const std::vector<std::string>& ids) {
  std::set<std::string> named(ids.begin(), ids.end());
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = parts_.begin(); it != parts_.end();) it = named.count(it->first) ? std::next(it) : parts_.erase(it);
  // Unfinished parts are dropped even when their id is named, so a part in pieces must restart
  // after a save.
  arriving_.clear();
}

std::size_t SessionParts::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return parts_.size();
}

SessionParts& session_parts() {
  static SessionParts parts;
  return parts;
}

}  // namespace marlune
