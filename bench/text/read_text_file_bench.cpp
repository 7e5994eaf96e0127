// read_text_file on a 100 MB UTF-8 file and a 20 MB GBK file, each against glibc
// iconv doing the same conversion (read the file, convert to UTF-8) in the same run.
// The files are built from the real prose of the detection corpus, repeated.
//
// Goals: UTF-8 at least as fast as iconv UTF-8 -> UTF-8; GBK within 1.5x of iconv.

#include <benchmark/benchmark.h>

#include "median_reporter.h"
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "text/read_text_file.h"
#include "text/text_encoder.h"

namespace {

namespace fs = std::filesystem;

// 100 MiB for UTF-8 and 20 MiB for GBK; repeat_to overshoots each by less than one repeated unit.
constexpr std::size_t kUtf8Size = 100u << 20;
constexpr std::size_t kGbkSize = 20u << 20;

// The corpus is found relative to this source file's location through __FILE__. If the file cannot
// be opened, the stream reads nothing and the answer is an empty string.
std::string read_sample(const std::string& name) {
  fs::path corpus = fs::path(__FILE__).parent_path() / ".." / ".." / "host" / "text" / "testdata" /
                    "detection_corpus";
  std::ifstream in(corpus / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unit is appended whole until the target is reached. With a 30 KiB unit and a 100 KiB target,
// four copies give 120 KiB. Reserving size + unit.size() covers that last append.
std::string repeat_to(const std::string& unit, std::size_t size) {
  std::string out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

// The benchmark files, written once into a temporary folder.
struct Files {
  fs::path dir;
  std::string utf8;
  std::string gbk;

  Files() {
    dir = fs::temp_directory_path() / ("marlune-text-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Prose in several scripts, as a multilingual notes file would hold.
    std::string mixed;
    // The raw bytes of each sample are concatenated, with a blank line between samples, into one
    // unit that is then repeated up to 100 MiB.
    for (const char* name :
         {"de.windows-1252.1200.txt", "zh_CN.GBK.1200.txt", "ru.windows-1251.1200.txt",
          "fr.windows-1252.1200.txt", "ja.Shift_JIS.1200.txt", "el.windows-1253.1200.txt"}) {
      mixed += read_sample(name) + "\n\n";
    }
    utf8 = (dir / "notes-utf8.md").string();
    write(utf8, repeat_to(mixed, kUtf8Size));

    std::string chinese;
    for (const char* name : {"zh_CN.GBK.1200.txt", "zh_CN.GBK.300.txt", "zh_CN.gb18030.1200.txt"}) {
      chinese += read_sample(name) + "\n\n";
    }
    // The Chinese prose is encoded to GBK once and then repeated. If encoding fails, the program
    // aborts instead of measuring a missing or empty file.
    auto encoded = marlune::encode_text(chinese, {"GBK", false});
    if (!encoded) std::abort();
    gbk = (dir / "notes-gbk.md").string();
    write(gbk, repeat_to(encoded.value(), kGbkSize));
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Binary mode writes the bytes exactly as given.
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// Built once; the destructor removes the folder and both files at exit.
Files& files() {
  static Files f;
  return f;
}

void read_text_file_bench(benchmark::State& state, const std::string& path, const char* encoding) {
  for (auto _ : state) {
    auto file = marlune::read_text_file(path);
    // The detected encoding must match the expected name exactly. On a mismatch, the run is marked
    // failed and the loop stops.
    if (!file || file->encoding.name != encoding) {
      state.SkipWithError("unexpected result");
      break;
    }
    benchmark::DoNotOptimize(file->content.data());
  }
  // Throughput counts the bytes on disk, so the GBK figure is in GBK input bytes, not in the
  // larger UTF-8 output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
}

// Reads the file and converts it with iconv(3) into a buffer large enough for the
// UTF-8 result.
void iconv_bench(benchmark::State& state, const std::string& path, const char* from) {
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto bytes = marlune::read_whole_file(fd);
    ::close(fd);
    std::string& in = bytes.value();
    // Twice the input size is enough: ASCII stays one byte, and a two-byte GBK character becomes
    // at most three UTF-8 bytes. A 20 MiB input therefore gets 40 MiB plus 16 bytes of room.
    std::size_t capacity = in.size() * 2 + 16;
    std::unique_ptr<char[]> out(new char[capacity]);
    // A new conversion descriptor for each iteration means no conversion state carries over, and
    // opening it is part of the timed work.
    iconv_t cd = iconv_open("UTF-8", from);
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.get();
    std::size_t dst_left = capacity;
    // One call converts the whole buffer; (size_t)-1 signals that the conversion failed.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
      state.SkipWithError("iconv failed");
    }
    iconv_close(cd);
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(fs::file_size(path)));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both files are written before any benchmark is registered, so building them is not timed. The
  // lambdas below capture this reference to the static, which lives until exit.
  const Files& f = files();
  // Every benchmark runs 7 repetitions of 3 iterations each, and only the aggregates, including
  // the median, are reported.
  auto add = [](const char* name, auto fn) {
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->Iterations(3)
        ->ReportAggregatesOnly(true);
  };
  add("read_text_file/utf8_100MB",
      [&](benchmark::State& s) { read_text_file_bench(s, f.utf8, "UTF-8"); });
  add("iconv/utf8_to_utf8_100MB", [&](benchmark::State& s) { iconv_bench(s, f.utf8, "UTF-8"); });
  add("read_text_file/gbk_20MB",
      [&](benchmark::State& s) { read_text_file_bench(s, f.gbk, "GBK"); });
  add("iconv/gbk_to_utf8_20MB", [&](benchmark::State& s) { iconv_bench(s, f.gbk, "GBK"); });

  marlune::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ratio = [&](const char* ours, const char* theirs, const char* goal) {
    auto a = reporter.medians.find(ours);
    auto b = reporter.medians.find(theirs);
    // Prints nothing for a pair whose benchmark or baseline did not run.
    if (a == reporter.medians.end() || b == reporter.medians.end()) return;
    std::printf("%-26s %8.1f ms   %-26s %8.1f ms   ratio %.2f (goal %s)\n", ours, a->second, theirs,
                b->second, a->second / b->second, goal);
  };
  std::printf("\nMedians (ratio = read_text_file time / iconv time):\n");
  ratio("read_text_file/utf8_100MB", "iconv/utf8_to_utf8_100MB", "<= 1.0");
  ratio("read_text_file/gbk_20MB", "iconv/gbk_to_utf8_20MB", "<= 1.5");
  benchmark::Shutdown();
  return 0;
}
