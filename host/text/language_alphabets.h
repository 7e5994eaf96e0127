#pragma once
// The letters beyond ASCII that each language writes, for the Latin and Cyrillic
// scripts, and for Latin-script languages a few of their most frequent words. A
// decoding whose letters belong to the alphabet of the language the text is written
// in is more plausible than one that brings in letters that language does not use.

#include <span>
#include <string_view>

namespace marlune {

struct LanguageAlphabet {
  std::string_view language;
  std::u32string_view letters;            // lower case, non-ASCII
  std::u32string_view common_words = {};  // lower case, separated by spaces (Latin only)
};

/// Alphabets of languages written in the Latin script.
std::span<const LanguageAlphabet> latin_alphabets();

/// Alphabets of languages written in the Cyrillic script.
std::span<const LanguageAlphabet> cyrillic_alphabets();

}  // namespace marlune
