/*
 * Scores decoded text by summing penalties in a single pass over its code points. Scorer::add
 * classifies each code point with ICU and builds a WordState from letters. end_word charges
 * per-word penalties and credits common-word hits to Latin languages before resetting the state.
 * After the pass, score flushes the last word, adds a charge for letters that no single Latin or
 * Cyrillic alphabet explains, and negates the total. A Scorer accumulates state and has no reset,
 * and next_utf8 requires well-formed UTF-8.
 */
#include "text/text_plausibility.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/language_alphabets.h"
#include "text/utf8.h"

namespace marlune {
namespace {

constexpr double kControlPenalty = 10;     // controls, private use, unassigned
constexpr double kRareSymbolPenalty = 2;   // symbols prose seldom uses
constexpr double kMixedScriptPenalty = 4;  // per word
constexpr double kCasePenalty = 3;         // per word
// Applied to the weighted count that foreign_letters returns for Latin plus Cyrillic.
constexpr double kForeignLetterPenalty = 2;

// None marks Common and Inherited characters, which never set or conflict with a word's group.
enum class ScriptGroup { None, Latin, Cyrillic, Greek, Hebrew, Arabic, Thai, Cjk, Other };

ScriptGroup script_group(char32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  // Every script not listed falls into Other, so two different unlisted scripts in one word do not
  // count as mixed.
  switch (uscript_getScript(static_cast<UChar32>(cp), &status)) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
      return ScriptGroup::None;
    case USCRIPT_LATIN:
      return ScriptGroup::Latin;
    case USCRIPT_CYRILLIC:
      return ScriptGroup::Cyrillic;
    case USCRIPT_GREEK:
      return ScriptGroup::Greek;
    case USCRIPT_HEBREW:
      return ScriptGroup::Hebrew;
    case USCRIPT_ARABIC:
      return ScriptGroup::Arabic;
    case USCRIPT_THAI:
      return ScriptGroup::Thai;
    // One writing system: Japanese mixes kana and kanji inside words, Korean may
    // mix hangul and hanja.
    case USCRIPT_HAN:
    // Grouped together so that kana beside kanji, or hangul beside hanja, is not charged as mixed
    // script.
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO:
      return ScriptGroup::Cjk;
    default:
      return ScriptGroup::Other;
  }
}

// Punctuation and symbols beyond ASCII that ordinary prose uses.
bool is_prose_symbol(char32_t cp) {
  // A linear search over this short list; the ranges below cover whole blocks.
  static constexpr char32_t kProse[] = {
      0x00A0, 0x00A7, 0x00A9, 0x00AB, 0x00AE, 0x00B0, 0x00B7, 0x00BB, 0x00A1, 0x00BF,
      0x00A3, 0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
      0x2022, 0x2026, 0x2039, 0x203A, 0x2116, 0x2122, 0x0387, 0x037E, 0x05BE, 0x05F3,
      0x05F4, 0x060C, 0x061B, 0x061F, 0x066A, 0x066B, 0x066C, 0x0E3F, 0x30FB,
  };
  if (std::find(std::begin(kProse), std::end(kProse), cp) != std::end(kProse)) return true;
  if (cp >= 0x3000 && cp <= 0x303F) return true;  // CJK punctuation
  if (cp >= 0xFF01 && cp <= 0xFF65) return true;  // full-width forms
  if (cp >= 0x2000 && cp <= 0x200A) return true;  // spaces
  return false;
}

// Which Latin-script languages use each common word.
const std::unordered_map<std::u32string, std::vector<std::size_t>>& latin_common_words() {
  // Built once on first use; static local initialisation is thread-safe.
  static const auto words = [] {
    std::unordered_map<std::u32string, std::vector<std::size_t>> out;
    auto alphabets = latin_alphabets();
    // Index i is the language's position in latin_alphabets(), and language_hits_ uses the same
    // index.
    for (std::size_t i = 0; i < alphabets.size(); ++i) {
      std::u32string_view list = alphabets[i].common_words;
      while (!list.empty()) {
        auto space = list.find(U' ');
        // Lists are split on single spaces. A word that several languages list collects each of
        // their indices, which end_word uses to share the credit.
        out[std::u32string(list.substr(0, space))].push_back(i);
        // After the last word, npos empties the view and ends the loop.
        list = space == std::u32string_view::npos ? std::u32string_view() : list.substr(space + 1);
      }
    }
    return out;
  }();
  return words;
}

struct WordState {
  ScriptGroup group = ScriptGroup::None;
  // Used to check that a following combining mark belongs to the same script; INVALID means no
  // letter yet, and a mark is then ignored.
  UScriptCode script = USCRIPT_INVALID_CODE;  // of the last letter
  bool mixed = false;
  // Mixed-script and case penalties apply only to words with a non-ASCII letter or a foreign mark,
  // so an all-ASCII word like "aBc" costs nothing.
  bool non_ascii = false;
  bool saw_lower = false;
  bool case_switch = false;  // an upper-case letter right after a lower-case one
  bool previous_lower = false;
  // Built only from letters, so it is empty for a run that had only marks.
  std::u32string lower;  // the word in lower case
};

class Scorer {
 public:
  double score(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
      // No bounds or validity checks happen here; malformed input reads past a sequence.
      char32_t cp = next_utf8(utf8, pos);
      add(cp);
    }
    // Flushes the final word, which has no separator after it to end it.
    end_word();
    return -(penalty_ + kForeignLetterPenalty * (foreign_letters(ScriptGroup::Latin) +
                                                 foreign_letters(ScriptGroup::Cyrillic)));
  }

 private:
  void add(char32_t cp) {
    if (cp < 0x80) {
      // ASCII letters skip ICU, since their script and case are known.
      if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
        letter(cp, ScriptGroup::Latin);
        return;
      }
      // Digits, spaces, apostrophes and hyphens all end the word, so "don't" is scored as "don"
      // and "t".
      end_word();
      // Tab, LF, CR and FF are ordinary text; every other C0 control and DEL costs the control
      // penalty.
      if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r' && cp != '\f')
        penalty_ += kControlPenalty;
      if (cp == 0x7F) penalty_ += kControlPenalty;
      return;
    }
    int8_t type = u_charType(static_cast<UChar32>(cp));
    switch (type) {
      case U_UPPERCASE_LETTER:
      case U_LOWERCASE_LETTER:
      case U_TITLECASE_LETTER:
      case U_MODIFIER_LETTER:
      case U_OTHER_LETTER:
        letter(cp, script_group(cp));
        return;
      case U_NON_SPACING_MARK:
      case U_COMBINING_SPACING_MARK:
      case U_ENCLOSING_MARK:
        // Belongs to the word it follows, and must be a mark that word's script uses.
        if (word_.script != USCRIPT_INVALID_CODE &&
            !uscript_hasScript(static_cast<UChar32>(cp), word_.script)) {
          word_.mixed = true;
          word_.non_ascii = true;
        }
        return;
      case U_CONTROL_CHAR:
      case U_PRIVATE_USE_CHAR:
      case U_UNASSIGNED:
      case U_SURROGATE:
        end_word();
        // Characters that no correct decoding of prose should produce.
        penalty_ += kControlPenalty;
        return;
      case U_DECIMAL_DIGIT_NUMBER:
      case U_FORMAT_CHAR:
        // Digits and format characters separate words without any cost.
        end_word();
        return;
      default:
        // Spaces, punctuation, symbols and non-digit numbers land here; only the prose list and
        // ranges are free.
        end_word();
        if (!is_prose_symbol(cp)) penalty_ += kRareSymbolPenalty;
        return;
    }
  }

  void letter(char32_t cp, ScriptGroup group) {
    UErrorCode status = U_ZERO_ERROR;
    // Kept for every letter, including Common ones, for the mark check in add.
    word_.script = uscript_getScript(static_cast<UChar32>(cp), &status);
    // A word's group is fixed by its first letter with a group; a later letter of another group
    // makes it mixed.
    if (group != ScriptGroup::None) {
      if (word_.group == ScriptGroup::None) {
        word_.group = group;
      } else if (word_.group != group) {
        word_.mixed = true;
      }
    }
    bool upper = u_isUUppercase(static_cast<UChar32>(cp));
    bool lower = u_isULowercase(static_cast<UChar32>(cp));
    auto lower_cp = static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
    word_.lower.push_back(lower_cp);
    // Only lower then upper counts, so a capital at the start of a word is never a switch.
    if (upper && word_.previous_lower) word_.case_switch = true;
    word_.previous_lower = lower;
    if (cp >= 0x80) {
      word_.non_ascii = true;
      if (group == ScriptGroup::Latin || group == ScriptGroup::Cyrillic) {
        // Counted lower-cased, so the alphabets are matched in lower case; ASCII letters never
        // enter this map.
        ++letters_[lower_cp];
      }
    }
  }

  void end_word() {
    // Mixed words are not looked up, and every unmixed word is checked against the Latin lists
    // whatever its script.
    if (!word_.lower.empty() && !word_.mixed) {
      const auto& common = latin_common_words();
      auto it = common.find(word_.lower);
      if (it != common.end()) {
        // A word many languages share says little about which one this is.
        for (std::size_t language : it->second) language_hits_[language] += 1.0 / it->second.size();
      }
    }
    if (word_.non_ascii) {
      if (word_.mixed) penalty_ += kMixedScriptPenalty;
      if (word_.case_switch) penalty_ += kCasePenalty;
    }
    // Resets everything, including script, so a mark right after a separator is ignored.
    word_ = WordState{};
  }

  // Occurrences of non-ASCII letters of this script outside the alphabet of the
  // text's language. For Latin the language is the one that best explains both the
  // letters and the common words: each common word another language shows more of
  // counts like a letter the language cannot explain.
  double foreign_letters(ScriptGroup group) const {
    // letters_ holds both Latin and Cyrillic letters, so total below counts only those of the
    // requested group.
    auto alphabets = group == ScriptGroup::Latin ? latin_alphabets() : cyrillic_alphabets();
    double total = 0;
    for (const auto& [cp, count] : letters_) {
      if (script_group(cp) == group) total += count;
    }
    // A text with no such letters gets no charge for this group.
    if (total == 0) return 0;
    if (group == ScriptGroup::Latin) {
      double top = 0;
      // top is the most any language gained from common words.
      for (const auto& [language, hits] : language_hits_) top = std::max(top, hits);
      // Starting at total means the result never exceeds the count of letters seen.
      double fewest = total;
      for (std::size_t i = 0; i < alphabets.size(); ++i) {
        double covered = 0;
        for (char32_t letter : alphabets[i].letters) {
          auto it = letters_.find(letter);
          if (it != letters_.end()) covered += it->second;
        }
        auto hits = language_hits_.find(i);
        double missing_words = top - (hits == language_hits_.end() ? 0 : hits->second);
        // Example: 10 letters; language A covers 10 with 1 hit and B covers 8 with 5 hits, so top
        // is 5; A costs 0 + 4 = 4 and B costs 2 + 0 = 2, and 2 is returned.
        fewest = std::min(fewest, total - covered + missing_words);
      }
      return fewest;
    }
    // Cyrillic has no word evidence, so the alphabet covering the most letters decides.
    double best = 0;
    for (const auto& alphabet : alphabets) {
      double covered = 0;
      for (char32_t letter : alphabet.letters) {
        auto it = letters_.find(letter);
        if (it != letters_.end()) covered += it->second;
      }
      best = std::max(best, covered);
    }
    return total - best;
  }

  double penalty_ = 0;
  WordState word_;
  // Non-ASCII Latin and Cyrillic letters, lower-cased, with their occurrence counts.
  std::unordered_map<char32_t, int> letters_;
  // Keyed by index into latin_alphabets(); languages with no hits are absent and count as 0.
  std::unordered_map<std::size_t, double> language_hits_;
};

}  // namespace

// A new Scorer for each call, because its totals and maps carry over between score calls.
double text_plausibility(std::string_view utf8) { return Scorer().score(utf8); }

}  // namespace marlune
