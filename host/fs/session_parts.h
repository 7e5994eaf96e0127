#pragma once
// The large pieces of a session snapshot (long texts, pasted images' bytes), sent by the
// interface apart from the snapshot itself so that neither side has to pass them through a
// JSON text on its main thread. The snapshot names a part by a marker string in its place;
// the stored file is written exactly as if the part had stood there: a text as a JSON
// string, bytes as a list of integers from 0 to 255.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace marlune {

enum class PartKind { Text, Bytes };

/// The string that stands in a snapshot for the part `id`.
std::string session_part_marker(const std::string& id);

/// Whether `id` is a usable part name: 1 to 64 letters, digits and hyphens.
bool is_session_part_id(const std::string& id);

/// Parts received and not yet let go; safe to use from any thread.
class SessionParts {
 public:
  /// Keeps `bytes` as the part `id`, replacing an earlier one. A text must be UTF-8.
  Result<void> put(const std::string& id, PartKind kind, std::string bytes);

  /// Keeps piece `index` of `count` of the part `id`: a large part arrives in pieces, in
  /// order, so no one request carries tens of megabytes. The part is kept once its last
  /// piece is in; each piece of a text must be whole UTF-8 characters. A piece out of order
  /// fails and drops what came of that part so far. `count` 1 is the whole part at once.
  Result<void> put_piece(const std::string& id, PartKind kind, std::size_t index, std::size_t count, std::string bytes);

  /// The compact form of `snapshot` with the markers of the parts `ids` replaced by the
  /// parts. Fails naming the first of `ids` that was not received.
  Result<std::string> assemble(const Json& snapshot, const std::vector<std::string>& ids) const;

  /// Lets go of every part but `ids`, and of every part still arriving in pieces.
  void keep_only(const std::vector<std::string>& ids);

  /// How many parts are kept.
  std::size_t size() const;

 private:
  struct Part {
    PartKind kind;
    std::shared_ptr<const std::string> bytes;
  };
  struct Arriving {
    PartKind kind;
    std::size_t count;
    std::size_t received;
    std::string bytes;
  };
  Result<void> check(const std::string& id, PartKind kind, const std::string& bytes) const;
  void keep(const std::string& id, PartKind kind, std::string bytes);

  mutable std::mutex mutex_;
  std::map<std::string, Part> parts_;
  std::map<std::string, Arriving> arriving_;
};

/// The program's one store of parts.
SessionParts& session_parts();

}  // namespace marlune
