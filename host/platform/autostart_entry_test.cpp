/*
 * Checks the entry text by reading it back with GLib the way a session would, runs enable, ask and
 * disable against a temporary config home, checks that Hidden and X-GNOME-Autostart-enabled switch
 * an entry off, and checks that failures come back as errors.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>

#include "platform/autostart_entry.h"
#include "test_support.h"

namespace marlune {
namespace {

using testing::TempDir;
using testing::read_bytes;
using testing::write_bytes;

// Reads the Exec key back the way a session manager does: key-file unescaping, then
// shell-style argument splitting, then the "%%" field code.
std::vector<std::string> exec_arguments(const std::string& entry_text) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  EXPECT_TRUE(g_key_file_load_from_data(file, entry_text.c_str(), entry_text.size(), G_KEY_FILE_NONE, nullptr));
  g_autofree char* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  EXPECT_NE(exec, nullptr);
  int argc = 0;
  g_auto(GStrv) argv = nullptr;
  // Splits the line with the shell's rules for quotes and backslashes, as a launcher does.
  EXPECT_TRUE(g_shell_parse_argv(exec, &argc, &argv, nullptr)) << exec;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    // Each match drops one '%' and the search resumes past the one kept. "100%%" gives "100%", and
    // "%%%%" gives "%%".
    for (std::size_t at = arg.find("%%"); at != std::string::npos; at = arg.find("%%", at + 1)) arg.erase(at, 1);
    args.push_back(arg);
  }
  return args;
}

class ExecQuoting : public ::testing::TestWithParam<std::string> {};

TEST_P(ExecQuoting, RoundTripsThroughTheDesktopEntryRules) {
  // The program must come back as exactly one argument, equal to the original text.
  EXPECT_EQ(exec_arguments(autostart_entry_text(GetParam())), std::vector<std::string>{GetParam()});
}

// Covers a space, "$" and backquotes, a quote with a backslash, a percent sign, a tab (the key
// file's \t escape) and non-ASCII text.
INSTANTIATE_TEST_SUITE_P(Paths, ExecQuoting,
                         ::testing::Values("/usr/bin/marlune", "/opt/My Apps/marlune", "/home/u/$HOME/`x`/m",
                                           "/tmp/quote\"d/back\\slash/marlune", "/srv/100%/marlune",
                                           "/tmp/tab\there/marlune", "/tmp/新しい/marlune"));

TEST(ExecQuoting, LeavesAPlainPathUnquoted) {
  EXPECT_EQ(desktop_exec_argument("/usr/bin/marlune"), "/usr/bin/marlune");
  // A space forces quotes; a plain path gets none.
  EXPECT_EQ(desktop_exec_argument("/a b/m"), "\"/a b/m\"");
}

TEST(AutostartEntry, NamesTheApplicationAndHasNoArguments) {
  std::string text = autostart_entry_text("/usr/bin/marlune");
  g_autoptr(GKeyFile) file = g_key_file_new();
  ASSERT_TRUE(g_key_file_load_from_data(file, text.c_str(), text.size(), G_KEY_FILE_NONE, nullptr));
  g_autofree char* name = g_key_file_get_string(file, "Desktop Entry", "Name", nullptr);
  g_autofree char* type = g_key_file_get_string(file, "Desktop Entry", "Type", nullptr);
  EXPECT_STREQ(name, "Marlune");
  EXPECT_STREQ(type, "Application");
  EXPECT_EQ(exec_arguments(text).size(), 1u);
}

TEST(Autostart, EnableDisableAndAsk) {
  TempDir config;
  std::string home = config.path().string();
  std::string entry = (config.path() / "autostart" / "Marlune.desktop").string();
  EXPECT_EQ(autostart_entry_path(home), entry);

  // Before any entry exists, asking succeeds and answers false.
  ASSERT_TRUE(autostart_enabled(home).ok());
  EXPECT_FALSE(autostart_enabled(home).value());

  ASSERT_TRUE(enable_autostart(home, "/opt/marlune/marlune").ok());
  EXPECT_TRUE(autostart_enabled(home).value());
  EXPECT_EQ(read_bytes(entry), autostart_entry_text("/opt/marlune/marlune"));

  // A second enable replaces the entry whole (e.g. after the program moved).
  ASSERT_TRUE(enable_autostart(home, "/usr/bin/marlune").ok());
  EXPECT_EQ(read_bytes(entry), autostart_entry_text("/usr/bin/marlune"));

  ASSERT_TRUE(disable_autostart(home).ok());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(autostart_enabled(home).value());
  EXPECT_TRUE(disable_autostart(home).ok()) << "disabling twice is not a failure";
}

struct SwitchedOff {
  const char* extra_line;
  bool enabled;
};

class AutostartSwitch : public ::testing::TestWithParam<SwitchedOff> {};

TEST_P(AutostartSwitch, HonoursTheKeysThatTurnAnEntryOff) {
  TempDir config;
  std::string home = config.path().string();
  ASSERT_TRUE(enable_autostart(home, "/usr/bin/marlune").ok());
  // enable_autostart has already made the folder; the file is then overwritten with the entry plus
  // one extra line.
  write_bytes(autostart_entry_path(home), autostart_entry_text("/usr/bin/marlune") + GetParam().extra_line);
  ASSERT_TRUE(autostart_enabled(home).ok());
  EXPECT_EQ(autostart_enabled(home).value(), GetParam().enabled) << GetParam().extra_line;
}

// Hidden=false and an unrelated key both leave the entry on.
INSTANTIATE_TEST_SUITE_P(Keys, AutostartSwitch,
                         ::testing::Values(SwitchedOff{"Hidden=true\n", false}, SwitchedOff{"Hidden=false\n", true},
                                           SwitchedOff{"X-GNOME-Autostart-enabled=false\n", false},
                                           SwitchedOff{"Comment=started at login\n", true}));

TEST(Autostart, ReportsFailuresInsteadOfClaimingSuccess) {
  TempDir config;
  // The configuration "folder" is a file: nothing can be created below it.
  std::string blocked = config.file("not-a-folder");
  write_bytes(blocked, "x");
  auto enabled = enable_autostart(blocked, "/usr/bin/marlune");
  ASSERT_FALSE(enabled.ok());
  EXPECT_NE(enabled.error().find("Not a directory"), std::string::npos) << enabled.error();

  // A damaged entry is an error to report, not a silent "off".
  std::string home = config.path().string();
  ASSERT_TRUE(enable_autostart(home, "/usr/bin/marlune").ok());
  // A file that does not parse makes autostart_enabled fail rather than answer false.
  write_bytes(autostart_entry_path(home), "this is not a key file\n");
  EXPECT_FALSE(autostart_enabled(home).ok());
}

}  // namespace
}  // namespace marlune
