// StreamParser throughput on a 50 MB synthetic OpenAI-style event stream, against
// reading the same bytes from the same file, in the same 16 KiB chunks, without parsing.
// Both read from the page cache; the ratio is what parsing adds to reading.

#include <benchmark/benchmark.h>

#include "median_reporter.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ai/stream_parser.h"

namespace {

namespace fs = std::filesystem;
using marlune::ai::AiDelta;
using marlune::ai::AiProtocol;
using marlune::ai::StreamParser;

// 50u << 20 is 52,428,800 bytes; the generator stops at the first event that passes it, so the
// real file is slightly larger, and every throughput figure uses the measured size instead.
constexpr std::size_t kStreamSize = 50u << 20;
// Both benchmarks read in this same chunk size, so the time they have in common is the reading,
// and any difference comes from parsing.
constexpr std::size_t kChunk = 16u << 10;  // what libcurl hands over per write by default

// A stream as a chatty provider sends it: one small event per token, now and then a
// reasoning piece, a keep-alive comment, some non-ASCII text, CR LF line ends on some.
std::string synthetic_stream() {
  // The index is `i % 16`, so this list must hold exactly 16 words. The "\\n" entries put a JSON
  // escape (a backslash and an n) into the string, not a raw line end, so the events stay one line
  // each.
  const char* words[] = {"Markdown ", "keeps ", "the ", "structure ", "of ", "a ", "document ", "清晰", "的结构 ",
                         "**bold** ", "`code` ", "- item\\n", "## Heading\\n", "naïve ", "→ ", "done. "};
  std::string out;
  // The extra 4096 bytes leave room for the final event past kStreamSize and for the closing tail,
  // so the string never reallocates.
  out.reserve(kStreamSize + 4096);
  std::size_t i = 0;
  // Every eighth event (i = 7, 15, …) is a reasoning piece with CR LF line ends. A keep-alive
  // comment follows events 0, 500, 1000 and so on, so the very first event already gets one.
  while (out.size() < kStreamSize) {
    const char* word = words[i % 16];
    if (i % 8 == 7) {
      out += "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
             "\"delta\":{\"reasoning_content\":\"";
      out += word;
      out += "\"},\"finish_reason\":null}]}\r\n\r\n";
    } else {
      out += "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\",\"created\":1700000000,"
             "\"model\":\"bench\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"";
      out += word;
      out += "\"},\"finish_reason\":null}]}\n\n";
    }
    if (i % 500 == 0) out += ": keep-alive\n\n";
    ++i;
  }
  // The tail is a finish_reason "stop" event and the "[DONE]" line, so the parser can reach its
  // finished state before the end of the file.
  out += "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
  return out;
}

struct StreamFile {
  fs::path path;
  std::size_t size = 0;
  StreamFile() {
    // The process id keeps two concurrent runs from writing to the same file.
    path = fs::temp_directory_path() / ("marlune-ai-bench-" + std::to_string(::getpid()) + ".sse");
    std::string bytes = synthetic_stream();
    size = bytes.size();
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before anything reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~StreamFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

// A function-local static: it is built on the first call, and its destructor deletes the file at
// program exit.
const StreamFile& stream_file() {
  static StreamFile f;
  return f;
}

// Calls `consume` with each chunk of the file; answers false when reading failed.
template <class F>
bool read_chunks(const fs::path& path, F&& consume) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The buffer is allocated once per thread and reused on every call, so `consume` gets a view
  // that is valid only until the next read.
  static thread_local std::string buffer(kChunk, '\0');
  ssize_t n;
  // The loop ends at end of file (n == 0), on a read error (n == -1), or when `consume` answers
  // false.
  while ((n = ::read(fd, buffer.data(), kChunk)) > 0) {
    if (!consume(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
  }
  ::close(fd);
  // Stopping early leaves n > 0, so a stop requested by `consume` counts as success, just like
  // reaching end of file.
  return n >= 0;
}

void read_only(benchmark::State& state) {
  const auto& f = stream_file();
  for (auto _ : state) {
    std::size_t total = 0;
    bool ok = read_chunks(f.path, [&](std::string_view chunk) {
      benchmark::DoNotOptimize(chunk.data());
      total += chunk.size();
      return true;
    });
    // Comparing with the stored size also catches a read that ended early without an error.
    if (!ok || total != f.size) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

void read_and_parse(benchmark::State& state) {
  const auto& f = stream_file();
  for (auto _ : state) {
    // Each iteration uses a fresh parser, so no buffered partial event carries over from the
    // previous pass.
    StreamParser parser(AiProtocol::OpenAi);
    std::size_t deltas = 0;
    marlune::ai::DeltaSink sink = [&](const AiDelta& d) {
      ++deltas;
      benchmark::DoNotOptimize(d.text.data());
    };
    bool pushed = true;
    read_chunks(f.path, [&](std::string_view chunk) {
      // Reading stops once a push fails or the parser reports it has finished after the "[DONE]"
      // line.
      pushed = static_cast<bool>(parser.push(chunk, sink));
      return pushed && !parser.finished();
    });
    // finish runs even when reading stopped early, and its answer is checked with the rest.
    auto answer = parser.finish(sink);
    // Requiring at least one delta catches a parse that succeeded but emitted nothing.
    if (!pushed || !answer || deltas == 0) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(answer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Building the 50 MB file here keeps its generation out of the first timed benchmark.
  stream_file();
  for (auto [name, fn] : {std::pair{"read/sse_50MB", &read_only}, std::pair{"stream_parser/sse_50MB", &read_and_parse}}) {
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->Iterations(2)
        ->ReportAggregatesOnly(true);
  }
  marlune::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto parse = reporter.medians.find("stream_parser/sse_50MB");
  auto read = reporter.medians.find("read/sse_50MB");
  if (parse != reporter.medians.end() && read != reporter.medians.end()) {
    // The medians are in milliseconds (the registered unit). For example, 50.0 MB parsed in 100 ms
    // gives 500 MB/s, and read in 25 ms gives 2000 MB/s, so the ratio is 100 / 25 = 4.00x.
    double mb = static_cast<double>(stream_file().size) / (1 << 20);
    std::printf("\nmedians (this run): stream_parser %.1f ms (%.0f MB/s) / read %.1f ms (%.0f MB/s) = %.2fx\n",
                parse->second, mb / (parse->second / 1000), read->second, mb / (read->second / 1000),
                parse->second / read->second);
  }
  benchmark::Shutdown();
  return 0;
}
