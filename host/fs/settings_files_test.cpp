/*
 * Tests the settings and session files end to end through FsCommands, with ConfigHome pointing
 * XDG_CONFIG_HOME at a temporary folder. The tests cover the first start with no folder, the exact
 * bytes of the pretty and compact writes, and a table of load inputs that both loaders must treat
 * alike. They also cover a folder standing in place of the file, the order of XDG_CONFIG_HOME
 * before HOME, and the shortest round-trip text from format_double.
 */
#include "fs/settings_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "fs/fs_test_support.h"
#include "fs/settings_json.h"
#include "test_support.h"

namespace marlune {
namespace {

namespace stdfs = std::filesystem;
using testing::FsCommands;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Points the configuration base folder at a temporary folder for one test.
class ConfigHome {
 public:
  // The old value is saved so that the destructor can restore it, or unset the variable when there
  // was none. Without this, one test's environment would leak into the next.
  ConfigHome() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  ~ConfigHome() {
    if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // The identifier and file names are spelled out, so renaming them in settings_files makes these
  // tests fail.
  std::string folder() const { return dir_.file("com.marlune.desktop"); }
  std::string settings() const { return folder() + "/settings.json"; }
  std::string session() const { return folder() + "/session-v1.json"; }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

TEST(SettingsFiles, FirstStartAnswersDefaultsAndTheFirstSaveCreatesTheFolder) {
  ConfigHome home;
  FsCommands fs;
  // Neither file exists yet, so the two loaders answer their defaults, {} and null, and loading
  // creates nothing.
  EXPECT_EQ(fs.run("load_app_settings", Json::object()).value(), Json::object());
  EXPECT_TRUE(fs.run("load_session_backup", Json::object()).value().is_null());
  EXPECT_FALSE(stdfs::exists(home.folder()));

  auto saved = fs.run("save_app_settings", {{"settings", {{"b", 1}, {"a", {{"d", true}, {"c", Json::array()}}}}}});
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved.value().is_null());
  // Keys are sorted at every level, nesting is indented by two spaces, an empty array stays [],
  // and the file ends with a line feed.
  EXPECT_EQ(read_bytes(home.settings()),
            "{\n"
            "  \"a\": {\n"
            "    \"c\": [],\n"
            "    \"d\": true\n"
            "  },\n"
            "  \"b\": 1\n"
            "}\n");
  // Only settings.json is listed, so the write left no temporary sibling behind.
  EXPECT_EQ(testing::names_in(home.folder()), std::vector<std::string>{"settings.json"});
}

TEST(SettingsFiles, SessionBackupIsCompactAndNullSurvivesARoundTrip) {
  ConfigHome home;
  FsCommands fs;
  Json snapshot = {{"version", 1}, {"documents", {{{"path", "/a b.md"}, {"text", "line\n\"quoted\""}}}}};
  ASSERT_TRUE(fs.run("save_session_backup", {{"snapshot", snapshot}}).ok());
  // The compact form has no spaces and no final line feed, and its keys are sorted, which puts
  // documents before version.
  EXPECT_EQ(read_bytes(home.session()), R"({"documents":[{"path":"/a b.md","text":"line\n\"quoted\""}],"version":1})");
  EXPECT_EQ(fs.run("load_session_backup", Json::object()).value().dump(), Json::parse(read_bytes(home.session())).dump());

  // A null snapshot is written as the four bytes null, and it reads back as null from the file
  // itself, not from the absent default.
  ASSERT_TRUE(fs.run("save_session_backup", {{"snapshot", nullptr}}).ok());
  EXPECT_EQ(read_bytes(home.session()), "null");
  auto loaded = fs.run("load_session_backup", Json::object());
  ASSERT_TRUE(loaded.ok());
  EXPECT_TRUE(loaded.value().is_null());
}

struct LoadCase {
  const char* what;
  std::string file;  // bytes of settings.json and session-v1.json
  std::string settings_answer;  // the answer's compact JSON, or the error
  bool fails;
};

class LoadSettingsFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsFile, AnswersTheValueOrSaysWhatIsWrong) {
  ConfigHome home;
  FsCommands fs;
  const auto& c = GetParam();
  // The same bytes go into both files, so each case checks the two loaders side by side.
  stdfs::create_directories(home.folder());
  write_bytes(home.settings(), c.file);
  write_bytes(home.session(), c.file);
  auto settings = fs.run("load_app_settings", Json::object());
  auto session = fs.run("load_session_backup", Json::object());
  if (!c.fails) {
    ASSERT_TRUE(settings.ok()) << c.what << ": " << settings.error();
    EXPECT_EQ(settings.value().dump(), c.settings_answer) << c.what;
    EXPECT_EQ(session.value().dump(), c.settings_answer) << c.what;
    return;
  }
  ASSERT_FALSE(settings.ok()) << c.what;
  ASSERT_FALSE(session.ok()) << c.what;
  // Only the start of the error is compared, because the parser's message follows it.
  EXPECT_EQ(settings.error().rfind(c.settings_answer, 0), 0u) << c.what << ": " << settings.error();
  if (c.settings_answer == "设置文件格式错误: ") {
    EXPECT_EQ(session.error().rfind("会话备份格式错误: ", 0), 0u) << session.error();
    // Past the two prefixes, the messages must match, since both loaders use one parser.
    EXPECT_EQ(settings.error().substr(settings.error().find(": ") + 2), session.error().substr(session.error().find(": ") + 2));
    EXPECT_NE(settings.error().find("line"), std::string::npos) << "names the line: " << settings.error();
    EXPECT_NE(settings.error().find("column"), std::string::npos) << settings.error();
  } else {
    // Errors without a format prefix, such as the UTF-8 one, must be equal as a whole.
    EXPECT_EQ(session.error(), settings.error());
  }
  // A failed load must neither rewrite nor remove the file.
  EXPECT_EQ(read_bytes(home.settings()), c.file) << "a damaged file is left alone";
}

// Top-level values need not be objects. Keys sort by bytes, so "Z" comes before "z", and "é",
// whose UTF-8 bytes are above ASCII, comes last. The last duplicate key wins. Integers up to the
// unsigned 64-bit maximum stay integers, while one more becomes a double. A nesting depth of
// 100000 and 1e999 must both fail with the format prefix.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadSettingsFile,
    ::testing::Values(
        LoadCase{"an array", "[]", "[]", false},
        LoadCase{"a bare string", "\"x\"", "\"x\"", false},
        LoadCase{"keys in byte order at every level", R"({"é":1,"z":{"b":2,"B":3,"a":[{"y":1,"x":2}]},"Z":0})",
                 R"({"Z":0,"z":{"B":3,"a":[{"x":2,"y":1}],"b":2},"é":1})", false},
        LoadCase{"the last duplicate wins", R"({"a":1,"b":2,"a":{"c":3,"c":4}})", R"({"a":{"c":4},"b":2})", false},
        LoadCase{"64-bit integers", "[9223372036854775807,-9223372036854775808,18446744073709551615]",
                 "[9223372036854775807,-9223372036854775808,18446744073709551615]", false},
        LoadCase{"too big for 64 bits", "[18446744073709551616]", "[1.8446744073709552e+19]", false},
        LoadCase{"truncated in a string", "{\"theme\": \"da", "设置文件格式错误: ", true},
        LoadCase{"a trailing comma", "{\"a\": 1,}", "设置文件格式错误: ", true},
        LoadCase{"empty", "", "设置文件格式错误: ", true},
        LoadCase{"nested too deep", std::string(100000, '[') + std::string(100000, ']'), "设置文件格式错误: ", true},
        LoadCase{"a number beyond double", "[1e999]", "设置文件格式错误: ", true},
        LoadCase{"not UTF-8", "{\"a\": \"\xFF\"}", "stream did not contain valid UTF-8", true}));

TEST(SettingsFiles, AFolderInPlaceOfTheFileAnswersTheSystemText) {
  ConfigHome home;
  FsCommands fs;
  stdfs::create_directories(home.settings());
  // stat succeeds on a folder, so no default is answered, and the open reports the system's text
  // for the failure.
  EXPECT_EQ(fs.run("load_app_settings", Json::object()).error(), "Is a directory (os error 21)");
  auto saved = fs.run("save_app_settings", {{"settings", Json::object()}});
  ASSERT_FALSE(saved.ok());
  // The save reports the same system text and does not replace the folder.
  EXPECT_EQ(saved.error(), "Is a directory (os error 21)");
}

TEST(SettingsFiles, SaveThenLoadGivesTheSameTree) {
  ConfigHome home;
  FsCommands fs;
  // The list mixes integers, floats, a large exponent, literals and an empty string, and "big" is
  // the unsigned 64-bit maximum.
  Json settings = Json::parse(R"({"pindrel.theme":"dark","list":[1,-2,3.5,0.1,1e300,true,null,""],
      "nested":{"ü":"\u0001\t\u007f\u4e2d","empty":{}},"big":18446744073709551615})");
  ASSERT_TRUE(fs.run("save_app_settings", {{"settings", settings}}).ok());
  auto loaded = fs.run("load_app_settings", Json::object());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(SettingsJson(loaded.value()), SettingsJson(settings));
  EXPECT_NE(read_bytes(home.settings()).find("\"\\u0001\\t\x7f中\""), std::string::npos)
      << "control characters escaped, everything else as it is: " << read_bytes(home.settings());
}

TEST(SettingsFiles, TheConfigurationFolderFollowsXdgThenHome) {
  ConfigHome home;
  // ConfigHome sets an absolute XDG_CONFIG_HOME, which is used as it is.
  EXPECT_EQ(settings_file().value(), home.settings());
  EXPECT_EQ(session_file().value(), home.session());

  std::optional<std::string> saved_home;
  if (const char* h = std::getenv("HOME")) saved_home = h;
  setenv("HOME", "/home/someone", 1);
  // A relative XDG_CONFIG_HOME is ignored in favour of HOME/.config.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(settings_file().value(), "/home/someone/.config/com.marlune.desktop/settings.json");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(session_file().value(), "/home/someone/.config/com.marlune.desktop/session-v1.json");
  // XDG_CONFIG_HOME itself is restored by ConfigHome's destructor.
  if (saved_home) setenv("HOME", saved_home->c_str(), 1);
}

struct DoubleCase {
  double value;
  const char* text;
};

class FormatDouble : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(FormatDouble, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(format_double(GetParam().value), GetParam().text);
  // Each text must also parse back to exactly the same double.
  EXPECT_EQ(std::strtod(GetParam().text, nullptr), GetParam().value);
}

// Whole values keep ".0" so that they stay floats. Plain notation reaches from 0.00001 up to 1e15,
// and scientific notation is used beyond that, with no "+" and no zero padding in the exponent.
// -0.0 keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatDouble,
    ::testing::Values(DoubleCase{1.0, "1.0"}, DoubleCase{0.1, "0.1"}, DoubleCase{-2.5, "-2.5"},
                      DoubleCase{100.0, "100.0"}, DoubleCase{123.456, "123.456"}, DoubleCase{0.0001, "0.0001"},
                      DoubleCase{0.00001, "0.00001"}, DoubleCase{0.000001, "1e-6"}, DoubleCase{1.5e-7, "1.5e-7"}, DoubleCase{1e15, "1000000000000000.0"},
                      DoubleCase{1e16, "1e16"}, DoubleCase{1.8446744073709552e19, "1.8446744073709552e19"},
                      DoubleCase{1e300, "1e300"}, DoubleCase{0.30000000000000004, "0.30000000000000004"},
                      DoubleCase{5e-324, "5e-324"}, DoubleCase{1.7976931348623157e308, "1.7976931348623157e308"},
                      DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"}));

TEST(SettingsJson, WritesFloatsSoTheyStayFloats) {
  auto parsed = parse_settings_json("[1.0, 2, 1e2, -0.5]");
  ASSERT_TRUE(parsed.ok());
  // 1e2 is a float and is written as 100.0, while 2 stays an integer.
  EXPECT_EQ(write_json_compact(parsed.value()), "[1.0,2,100.0,-0.5]");
  // Empty containers stay on one line in the pretty form, but [1] is spread over lines.
  EXPECT_EQ(write_json_pretty(parse_settings_json("[[], {}, [1]]").value()), "[\n  [],\n  {},\n  [\n    1\n  ]\n]");
}

}  // namespace
}  // namespace marlune
