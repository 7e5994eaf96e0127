// list_dir of a 20,000-entry folder against a bare readdir loop over the same folder,
// and saving a 10 MB document (write_text_file: temporary sibling, full sync, rename)
// against writing and syncing the same bytes in place, in the same run.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fs/dir_listing.h"
#include "fs/text_writing.h"
#include "fs_bench.h"

namespace {

namespace stdfs = std::filesystem;

// The folder holds 20,000 entries. Every 50th index (i % 50 == 0) is a subfolder, which gives 400
// folders and 19,600 empty .md files. The fixed seed 7 repeats the same names on every run, and
// the trailing index keeps each name unique even when the random part repeats.
struct Folder {
  stdfs::path dir;
  Folder() {
    dir = stdfs::temp_directory_path() / ("marlune-fs-bench-dir-" + std::to_string(getpid()));
    stdfs::create_directories(dir);
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
      std::string name = (i % 3 ? "Note " : "note-") + std::to_string(random() % 1000000) + "-" + std::to_string(i);
      if (i % 50 == 0) stdfs::create_directory(dir / name);
      else std::ofstream(dir / (name + ".md"));
    }
  }
  ~Folder() {
    std::error_code ec;
    stdfs::remove_all(dir, ec);
  }
};

// Built once on first use; the destructor removes the whole tree at exit.
Folder& folder() {
  static Folder f;
  return f;
}

void BM_ListDir(benchmark::State& state) {
  std::string path = folder().dir.string();
  for (auto _ : state) {
    auto entries = marlune::list_dir(path);
    // The listing must contain exactly the 20,000 created entries, or the run is marked as failed.
    if (!entries || entries->size() != 20000) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(entries);
  }
}

void BM_ReaddirBaseline(benchmark::State& state) {
  std::string path = folder().dir.string();
  for (auto _ : state) {
    DIR* dir = opendir(path.c_str());
    std::size_t n = 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '\0';
    closedir(dir);
    benchmark::DoNotOptimize(n);
  }
}

std::string document() {
  std::string text;
  while (text.size() < (10u << 20)) text += "A line of a long document, with some 中文 and naïve words.\n";
  return text;
}

void BM_SaveDocument(benchmark::State& state) {
  // A static, so the 10 MB text is built only on the first repetition, not on each one.
  static const std::string text = document();
  std::string path = (stdfs::temp_directory_path() / ("marlune-fs-bench-save-" + std::to_string(getpid()) + ".md")).string();
  for (auto _ : state) {
    // Every iteration saves over the same path, so after the first pass each save replaces an
    // existing file.
    auto saved = marlune::write_text_file(path, text, {"UTF-8", false}, std::nullopt);
    if (!saved) state.SkipWithError(saved.error().c_str());
  }
  stdfs::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WriteInPlaceBaseline(benchmark::State& state) {
  static const std::string text = document();
  std::string path = (stdfs::temp_directory_path() / ("marlune-fs-bench-raw-" + std::to_string(getpid()) + ".md")).string();
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::size_t done = 0;
    while (done < text.size()) done += static_cast<std::size_t>(write(fd, text.data() + done, text.size() - done));
    // The fsync makes the baseline wait for the disk too, so the comparison with the save path's
    // full sync is fair.
    fsync(fd);
    close(fd);
  }
  stdfs::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

namespace marlune::bench {

// The folder is built before registration so that creating it is not timed. UseRealTime measures
// wall time, which includes time spent waiting in the kernel on sync and directory reads. The goal
// string "report" is printed as it is by the main program.
Ratios register_file_benchmarks() {
  folder();
  benchmark::RegisterBenchmark("list_dir/20000_entries", BM_ListDir)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
  benchmark::RegisterBenchmark("readdir/20000_entries", BM_ReaddirBaseline)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
  benchmark::RegisterBenchmark("write_text_file/10MB", BM_SaveDocument)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
  benchmark::RegisterBenchmark("write_fsync_in_place/10MB", BM_WriteInPlaceBaseline)
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
  return {{{"list_dir/20000_entries", "readdir/20000_entries"}, "report"},
          {{"write_text_file/10MB", "write_fsync_in_place/10MB"}, "report"}};
}

}  // namespace marlune::bench
