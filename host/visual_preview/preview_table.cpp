/*
 * Keeps one preview record per window label and hands out fresh labels from an atomic counter. The
 * map is reached only through entries_.with. It also converts records to and from Json. An entry
 * is stored under a new label before its window opens, read back by that window's label, and
 * removed when the window goes.
 */
#include "visual_preview/preview_table.h"

namespace marlune {

PreviewData preview_data_from_json(const Json& value) {
  return PreviewData{value.at("kind").get<std::string>(), value.at("source").get<std::string>(),
                     value.at("locale").get<std::string>(), value.at("theme").get<std::string>()};
}

Json preview_data_to_json(const PreviewData& data) {
  // Field order as the record names them: kind, source, locale, theme.
  Json out = Json::object();
  out["kind"] = data.kind;
  out["source"] = data.source;
  out["locale"] = data.locale;
  out["theme"] = data.theme;
  return out;
}

bool is_preview_label(const std::string& label) { return label.rfind(kPreviewLabelPrefix, 0) == 0; }

std::string preview_title(const std::string& locale) {
  // Only the exact string "en" gives the English title; "en-US", "" or any other value gives the
  // Chinese one.
  return locale == "en" ? "Marlune — Diagram and formula preview" : "澜页 — 图表与公式预览";
}

// The atomic pre-increment gives each call its own number, starting at 1, and nothing lowers the
// counter, so a removed label is never issued again.
std::string PreviewTable::next_label() { return kPreviewLabelPrefix + std::to_string(++counter_); }

void PreviewTable::put(const std::string& label, PreviewData data) {
  entries_.with([&](auto& map) { map[label] = std::move(data); });
}

std::optional<PreviewData> PreviewTable::get(const std::string& label) {
  return entries_.with([&](auto& map) -> std::optional<PreviewData> {
    auto it = map.find(label);
    if (it == map.end()) return std::nullopt;
    return it->second;
  });
}

void PreviewTable::remove(const std::string& label) {
  entries_.with([&](auto& map) { map.erase(label); });
}

std::size_t PreviewTable::size() {
  return entries_.with([](auto& map) { return map.size(); });
}

PreviewTable& preview_table() {
  static PreviewTable table;
  return table;
}

}  // namespace marlune
