#include "text/charset_detector.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "text/legacy_codec.h"
#include "text/text_plausibility.h"

namespace marlune {
namespace {

// Larger files are judged on a sample: uchardet reads about 40 MB/s, slower than the
// conversion itself. Every byte is still decoded strictly afterwards.
constexpr std::size_t kSampleLimit = 64 * 1024;
// Candidate readings are scored on the first part of the sample.
constexpr std::size_t kScoreLimit = 16 * 1024;

// Encodings that are confused with one another, most common first. Rarely used
// encodings are tried only when uchardet names them itself.
constexpr std::string_view kCyrillic[] = {"windows-1251", "KOI8-R", "KOI8-U", "IBM866",
                                          "ISO-8859-5"};
constexpr std::string_view kGreek[] = {"windows-1253", "ISO-8859-7"};
constexpr std::string_view kHebrew[] = {"windows-1255", "ISO-8859-8"};
constexpr std::string_view kArabic[] = {"windows-1256", "ISO-8859-6"};
constexpr std::string_view kThai[] = {"windows-874"};
constexpr std::string_view kLatin[] = {"windows-1252", "ISO-8859-15",  "windows-1250",
                                       "ISO-8859-2",   "windows-1254", "windows-1257",
                                       "ISO-8859-13",  "ISO-8859-4"};
constexpr std::string_view kCjk[] = {"GBK", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR"};

// Encodings few files were ever written in. Between readings that look equally
// right, the common encoding wins; the margin is smaller than any real sign.
constexpr std::string_view kRare[] = {"ISO-8859-3", "ISO-8859-10",    "ISO-8859-14", "ISO-8859-16",
                                      "macintosh",  "x-mac-cyrillic", "windows-1258"};
constexpr double kRarityPenalty = 0.5;

double prior(const WhatwgEncoding& encoding) {
  return std::find(std::begin(kRare), std::end(kRare), encoding.name) != std::end(kRare)
             ? -kRarityPenalty
             : 0;
}

using Family = std::span<const std::string_view>;
const Family kFamilies[] = {kLatin, kCyrillic, kGreek, kHebrew, kArabic, kThai, kCjk};

// Penalty per non-ASCII byte above which the guessed script itself is doubted.
constexpr double kWrongScriptDensity = 0.5;

// Without uchardet's guess, the most penalty a reading may collect per byte.
constexpr double kUnguessedPenaltyPerByte = 0.05;

Family family_of(std::string_view name) {
  for (Family family : kFamilies) {
    if (std::find(family.begin(), family.end(), name) != family.end()) return family;
  }
  if (name == "gb18030" || name == "ISO-2022-JP") return kCjk;
  if (name == "ISO-8859-8-I") return kHebrew;
  if (name == "x-mac-cyrillic") return kCyrillic;
  return kLatin;  // the rarer Latin encodings
}

// uchardet's names that are no labels of the standard, mapped to the nearest
// encoding the standard has; the family search then finds the right one.
const WhatwgEncoding* from_uchardet_name(std::string_view name) {
  struct Alias {
    std::string_view uchardet;
    std::string_view canonical;
  };
  static constexpr Alias kAliases[] = {
      {"MAC-CYRILLIC", "x-mac-cyrillic"},
      {"MAC-CENTRALEUROPE", "windows-1250"},
      {"IBM852", "ISO-8859-2"},
      {"IBM855", "windows-1251"},
      {"EUC-TW", "Big5"},
      {"VISCII", "windows-1258"},
      {"UHC", "EUC-KR"},
      {"CP949", "EUC-KR"},
      {"JOHAB", "EUC-KR"},
      {"CP932", "Shift_JIS"},
      {"CP936", "GBK"},
      {"CP950", "Big5"},
  };
  for (const auto& alias : kAliases) {
    if (alias.uchardet == name) return encoding_named(alias.canonical);
  }
  const WhatwgEncoding* encoding = encoding_for_label(name);
  if (!encoding) return nullptr;
  if (encoding->kind != EncodingKind::SingleByte && encoding->kind != EncodingKind::MultiByte)
    return nullptr;  // UTF-8, UTF-16 and the like are not legacy guesses
  return encoding;
}

const WhatwgEncoding* uchardet_guess(std::string_view bytes) {
  std::unique_ptr<uchardet, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return nullptr;
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  return name ? from_uchardet_name(name) : nullptr;
}

// The bytes the detector judges: the whole file when small, else the lines holding
// non-ASCII bytes up to the limit. Lines end at LF, which is never part of a
// multi-byte character in these encodings.
std::string_view detection_sample(std::string_view bytes, std::string& storage) {
  if (bytes.size() <= kSampleLimit) return bytes;
  for (std::size_t start = 0; start < bytes.size() && storage.size() < kSampleLimit;) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view line = bytes.substr(start, end - start);
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      storage.append(line.substr(0, kSampleLimit - storage.size()));
    start = end;
  }
  return storage;
}

// GBK and gb18030 decode alike; the name decides how the text is written back. A
// file that uses gb18030's four-byte sequences, or its two-byte euro sign, keeps
// gb18030 so that saving it unchanged gives the same bytes.
const WhatwgEncoding* chinese_name_for(std::string_view bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x81 || b == 0xFF) {
      ++i;
      continue;
    }
    auto trail = static_cast<unsigned char>(bytes[i + 1]);
    if ((trail >= 0x30 && trail <= 0x39) || (b == 0xA2 && trail == 0xE3))
      return encoding_named("gb18030");
    i += 2;
  }
  return encoding_named("GBK");
}

struct Candidate {
  const WhatwgEncoding* encoding;
  double score;
  std::size_t rank;  // order of preference among equals
};

}  // namespace

const WhatwgEncoding* raw_detector_guess(std::string_view bytes) { return uchardet_guess(bytes); }

std::optional<DetectedText> detect_and_decode(std::string_view bytes) {
  std::string storage;
  std::string_view sample = detection_sample(bytes, storage);
  const WhatwgEncoding* guess = uchardet_guess(sample);

  // Readings are compared on the start of the sample, cut after a line.
  std::string_view scored = sample;
  if (scored.size() > kScoreLimit) {
    auto newline = scored.rfind('\n', kScoreLimit);
    scored = scored.substr(0, newline == std::string_view::npos ? kScoreLimit : newline + 1);
  }
  const bool scored_is_cut = scored.size() != bytes.size();

  std::vector<Candidate> candidates;
  std::vector<const WhatwgEncoding*> tried;
  auto consider = [&](const WhatwgEncoding* encoding) {
    if (!encoding || std::find(tried.begin(), tried.end(), encoding) != tried.end()) return;
    tried.push_back(encoding);
    auto text = decode_legacy(scored, *encoding, !scored_is_cut);
    if (!text) return;
    candidates.push_back(
        {encoding, text_plausibility(text.value()) + prior(*encoding), tried.size()});
  };
  // Penalty per non-ASCII byte of the best reading so far.
  auto best_density = [&] {
    double best = -1e300;
    for (const auto& c : candidates) best = std::max(best, c.score);
    auto high = std::count_if(scored.begin(), scored.end(),
                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return candidates.empty() ? 1e300
                              : -best / static_cast<double>(std::max<std::ptrdiff_t>(high, 1));
  };

  if (guess) {
    consider(guess);
    for (std::string_view name : family_of(guess->name)) consider(encoding_named(name));
  }
  // Without a guess, or when even the best related reading looks wrong throughout,
  // uchardet may have picked the wrong script: every family is tried.
  if (!guess || best_density() > kWrongScriptDensity) {
    for (Family family : kFamilies) {
      for (std::string_view name : family) consider(encoding_named(name));
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return a.score != b.score ? a.score > b.score : a.rank < b.rank;
                   });
  if (!guess) {
    // Only a reading that looks like text is taken; binary data never does.
    double limit = -kUnguessedPenaltyPerByte * static_cast<double>(scored.size());
    std::erase_if(candidates, [limit](const Candidate& c) { return c.score < limit; });
  }

  for (const auto& candidate : candidates) {
    auto text = decode_legacy(bytes, *candidate.encoding);
    if (!text) continue;
    const WhatwgEncoding* encoding = candidate.encoding;
    if (encoding->name == "GBK" || encoding->name == "gb18030") encoding = chinese_name_for(bytes);
    return DetectedText{encoding, std::move(text).value()};
  }
  return std::nullopt;
}

}  // namespace marlune
