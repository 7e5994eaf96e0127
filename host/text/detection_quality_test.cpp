// Detection quality on real prose in forty languages and their legacy encodings: the
// share of files that decode back to exactly their original text. The corpus is made
// by testdata/make_detection_corpus.py.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/charset_detector.h"
#include "text/legacy_codec.h"
#include "text/text_decoding.h"
#include "text/text_encoder.h"

namespace marlune {
namespace {

namespace fs = std::filesystem;

// A file name, the encoding name parsed from it, and its UTF-8 content, which is the exact text a
// decoding must reproduce.
struct Sample {
  std::string file;
  std::string encoding;
  std::string text;
};

// Files are named <language>.<encoding>.<characters>.txt and hold UTF-8 text.
std::vector<Sample> load_corpus(const std::string& size) {
  // Found relative to this source file's path, so the test needs the source tree at run time.
  fs::path dir = fs::path(__FILE__).parent_path() / "testdata" / "detection_corpus";
  std::vector<Sample> samples;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    auto first = name.find('.');
    auto second = name.find('.', first + 1);
    auto third = name.find('.', second + 1);
    // For "german.windows-1252.1200.txt" the encoding is "windows-1252" and the size "1200". A
    // name with fewer than three dots, or another size, is skipped.
    if (third == std::string::npos || name.substr(second + 1, third - second - 1) != size) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    samples.push_back({name, name.substr(first + 1, second - first - 1),
                       std::string(std::istreambuf_iterator<char>(in), {})});
  }
  // directory_iterator gives no fixed order; sorting by name keeps the printed misses in a stable
  // order.
  std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.file < b.file; });
  return samples;
}

// Counts over one corpus size: files encoded, files the full detector gets back exactly, and files
// uchardet's guess alone gets back.
struct Figures {
  int total = 0;
  int detector_right = 0;
  int uchardet_right = 0;
};

Figures measure(const std::string& size) {
  Figures figures;
  for (const auto& sample : load_corpus(size)) {
    // A sample that cannot be encoded fails the test and stays out of every count.
    auto bytes = encode_text(sample.text, {sample.encoding, false});
    EXPECT_TRUE(bytes.ok()) << sample.file << ": " << bytes.error();
    if (!bytes) continue;
    ++figures.total;

    auto decoded = decode_text_bytes(std::string_view(bytes.value()));
    // A decoding counts only when it matches the original text exactly.
    if (decoded && decoded->text == sample.text) {
      ++figures.detector_right;
    } else {
      std::printf("  detector miss  %-34s -> %s\n", sample.file.c_str(),
                  decoded ? decoded->encoding.name.c_str() : decoded.error().c_str());
    }
    const WhatwgEncoding* guess = raw_detector_guess(bytes.value());
    // The baseline decodes strictly in uchardet's guess. No guess counts as a miss.
    auto raw = guess ? decode_legacy(bytes.value(), *guess) : Result<std::string>(error("none"));
    if (raw && raw.value() == sample.text) ++figures.uchardet_right;
  }
  std::printf("~%s characters: %d files, detector %d (%.1f %%), uchardet alone %d (%.1f %%)\n",
              size.c_str(), figures.total, figures.detector_right,
              100.0 * figures.detector_right / figures.total, figures.uchardet_right,
              100.0 * figures.uchardet_right / figures.total);
  return figures;
}

TEST(DetectionQuality, LongSamplesDecodeBackAtLeast98Percent) {
  Figures f = measure("1200");
  ASSERT_GE(f.total, 80);
  // Integer cross-multiplication instead of a percentage: with 100 files at least 98 must decode
  // back. The check above demands at least 80 files.
  EXPECT_GE(f.detector_right * 100, f.total * 98);
}

TEST(DetectionQuality, ShortSamplesDecodeBackAtLeast95Percent) {
  Figures f = measure("300");
  ASSERT_GE(f.total, 80);
  EXPECT_GE(f.detector_right * 100, f.total * 95);
}

}  // namespace
}  // namespace marlune
