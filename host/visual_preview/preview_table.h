#pragma once
// The data of every open preview window, by window label. Filled when a window is opened,
// read by the window's page on every load, emptied when the window is destroyed.

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/locked.h"

namespace marlune {

/// What one preview window shows: `kind` ("mermaid" or "math"), the diagram source or the
/// TeX, the interface language ("en", anything else is Chinese) and "dark" or "light".
struct PreviewData {
  std::string kind;
  std::string source;
  std::string locale;
  std::string theme;
};

/// Reads a record the dispatcher has already checked (four string fields).
PreviewData preview_data_from_json(const Json& value);
Json preview_data_to_json(const PreviewData& data);

/// Labels of preview windows begin with this.
inline constexpr const char* kPreviewLabelPrefix = "visual-preview-";

bool is_preview_label(const std::string& label);

/// The preview windows' title in the language `locale` names.
std::string preview_title(const std::string& locale);

/// One process-wide table; safe from any thread.
class PreviewTable {
 public:
  /// "visual-preview-N", N counting from 1 and never reused.
  std::string next_label();
  /// Stores `data` under `label`, replacing any entry.
  void put(const std::string& label, PreviewData data);
  std::optional<PreviewData> get(const std::string& label);
  void remove(const std::string& label);
  std::size_t size();

 private:
  std::atomic<std::uint64_t> counter_{0};
  Locked<std::map<std::string, PreviewData>> entries_;
};

/// The table of this process.
PreviewTable& preview_table();

}  // namespace marlune
