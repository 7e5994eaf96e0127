#pragma once
// Feeds a body to a `StreamParser` chunk by chunk the way a generation reads it
// (stop after the chunk that finished the stream, then finish) and records what
// came out.

#include <string>
#include <vector>

#include "ai/stream_parser.h"

namespace marlune::ai::testing {

struct StreamRun {
  std::vector<AiDelta> deltas;
  std::string result;  // the answer, or the error code prefixed with "error:"

  std::string text() const {
    std::string all;
    for (const auto& d : deltas) all += d.text;
    return all;
  }
  std::string reasoning() const {
    std::string all;
    for (const auto& d : deltas) all += d.reasoning;
    return all;
  }
};

inline StreamRun run_stream(AiProtocol protocol, const std::vector<std::string>& chunks,
                            std::size_t max_line = kMaxStreamLineBytes) {
  StreamRun run;
  StreamParser parser(protocol, max_line);
  DeltaSink sink = [&](const AiDelta& d) { run.deltas.push_back(d); };
  for (const auto& chunk : chunks) {
    auto pushed = parser.push(chunk, sink);
    if (!pushed) {
      run.result = "error:" + pushed.error();
      return run;
    }
    if (parser.finished()) break;
  }
  auto finished = parser.finish(sink);
  run.result = finished ? finished.value() : "error:" + finished.error();
  return run;
}

}  // namespace marlune::ai::testing
