/*
 * Table-driven tests for desktop_locale, which reads variables through a lookup function, so each
 * case brings its own environment as a map. The cases pin the precedence LANGUAGE, then LC_ALL,
 * then LC_MESSAGES, then LANG. They also pin that empty values and empty LANGUAGE entries are
 * passed over, and that a name such as "sr_RS.UTF-8@latin" is cut to "sr-RS".
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/desktop_locale.h"

namespace marlune {
namespace {

struct LocaleCase {
  const char* what;
  std::map<std::string, std::string> environment;
  // Null when no variable gives an answer.
  std::optional<std::string> expected;
};

class DesktopLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(DesktopLocale, ReadsTheFirstVariableThatSaysSomething) {
  const auto& env = GetParam().environment;
  // An unset variable reads as null, as getenv reports it; the pointers lead into the parameter's
  // own strings, which outlive the call.
  auto read = [&](const char* name) -> const char* {
    auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(desktop_locale(read), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DesktopLocale,
    testing::Values(
        LocaleCase{"nothing set", {}, std::nullopt},
        LocaleCase{"LANG alone", {{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
        LocaleCase{"LC_MESSAGES before LANG", {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en-GB"},
        LocaleCase{"LC_ALL before LC_MESSAGES",
                   {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "zh_TW.Big5"}},
                   "zh-TW"},
        LocaleCase{"LANGUAGE first, its first entry", {{"LC_ALL", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en_US"}}, "zh-CN"},
        LocaleCase{"empty entries of LANGUAGE skipped", {{"LANGUAGE", "::de_DE:fr"}}, "de-DE"},
        LocaleCase{"an empty LANGUAGE is no answer", {{"LANGUAGE", ""}, {"LANG", "zh_HK.UTF-8"}}, "zh-HK"},
        LocaleCase{"an empty LC_ALL is no answer", {{"LC_ALL", ""}, {"LANG", "en_US"}}, "en-US"},
        LocaleCase{"modifier dropped", {{"LANG", "sr_RS.UTF-8@latin"}}, "sr-RS"},
        LocaleCase{"a bare language", {{"LANG", "zh"}}, "zh"},
        LocaleCase{"the C locale as it is", {{"LANG", "C.UTF-8"}}, "C"}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      // gtest case names may hold only letters, digits and underscores, so every other character
      // becomes '_', e.g. "LANG alone" → "LANG_alone".
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace marlune
