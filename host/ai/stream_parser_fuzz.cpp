// libFuzzer target for the stream parser: arbitrary bytes, cut into arbitrary chunks,
// read as any of the three protocols.
//
// Build (clang 14):
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I host \
//     host/ai/stream_parser_fuzz.cpp host/ai/stream_parser.cpp host/ai/ai_text.cpp -o stream_parser_fuzz

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ai/stream_parser.h"

using namespace marlune::ai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: protocol; second: chunk size seed.
  AiProtocol protocol = static_cast<AiProtocol>(data[0] % 3);
  std::size_t step = 1 + data[1] % 64;
  std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);

  // A small line limit reaches the limit paths with small inputs.
  StreamParser parser(protocol, data[1] & 0x80 ? 64 : kMaxStreamLineBytes);
  std::string text;
  DeltaSink sink = [&](const AiDelta& d) {
    if (d.text.empty() && d.reasoning.empty()) std::abort();  // a delta always carries something
    text += d.text;
  };
  bool failed = false;
  for (std::size_t at = 0; at < body.size(); at += step) {
    if (!parser.push(body.substr(at, step), sink)) {
      failed = true;
      break;
    }
    if (parser.finished()) break;
  }
  if (!failed) {
    auto result = parser.finish(sink);
    // The answer is the delivered text, trimmed: it can only be a part of it.
    if (result && text.find(result.value()) == std::string::npos) std::abort();
  }
  return 0;
}
