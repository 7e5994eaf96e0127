/*
 * Gathers search hits into a pending JSON array and hands them to the send callback as one message
 * once a batch is due. Before the first message a batch is due by count; after it, by the age of
 * the oldest pending hit. flush sends whatever is left and is how a search ends its stream.
 */
#include "search/hit_stream.h"

namespace marlune {

HitStream::HitStream(Send send, HitStreamTiming timing) : send_(std::move(send)), timing_(timing) {}

void HitStream::add(const std::string& path, const std::vector<RegexSearchMatch>& hits) {
  if (hits.empty()) return;
  // The clock starts with the first hit of a new batch, so the interval is measured from the
  // oldest hit waiting.
  if (pending_.empty()) oldest_ = std::chrono::steady_clock::now();
  for (const RegexSearchMatch& hit : hits) {
    Json out = to_json(hit);
    out["path"] = path;
    pending_.push_back(std::move(out));
  }
  total_ += hits.size();
  // Checked only when hits arrive; a batch that ages with no new hits waits for the next add or a
  // flush.
  if (due()) flush();
}

bool HitStream::due() const {
  if (!sent_any_) return pending_.size() >= timing_.first_batch;
  return std::chrono::steady_clock::now() - oldest_ >= timing_.interval;
}

void HitStream::flush() {
  if (pending_.empty()) return;
  Json message = Json::object();
  message["hits"] = std::move(pending_);
  // The moved-from value is reset to an empty array so later hits are appended to an array.
  pending_ = Json::array();
  sent_any_ = true;
  send_(message);
}

}  // namespace marlune
