/*
 * Tests the read_text_file and read_file commands through a dispatcher with the text commands
 * registered, and read_text_file called directly. The fixture writes bytes into a temporary
 * folder, runs a command with a path argument and compares the answer with the expected content,
 * encoding and the device and inode identity taken by stat. Parameterized suites cover decoding
 * fixtures and entries that are not regular files; the latter run in a child process so a hang
 * shows as a missing outcome instead of a stuck test.
 */
#include "text/read_text_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cctype>
#include <functional>
#include <random>

#include "child_process.h"
#include "core/dispatcher.h"
#include "core/system_error.h"
#include "test_support.h"
#include "text/file_identity.h"
#include "text/text_commands.h"

namespace marlune {
namespace {

using testing::TempDir;
using testing::write_bytes;
using namespace std::string_literals;

// Fixture with a temporary folder and a dispatcher holding the text commands; run looks a command
// up by name and passes the path as its only argument.
class TextCommands : public ::testing::Test {
 protected:
  TextCommands() : table_(make_command_table()) { register_text_commands(table_); }

  Result<Json> run(const char* command, const std::string& path) {
    CommandContext ctx;
    return table_.run(*table_.find(command), Json{{"path", path}}, ctx);
  }

  std::string identity_of(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // stat follows links, so for a link this gives the target's identity, the same one the reader
    // records.
    return format_file_identity(info.st_dev, info.st_ino);
  }

  TempDir dir_;
  Dispatcher table_;
};

// One file on disk: its raw bytes, the UTF-8 text expected back, and the encoding name and BOM
// flag the answer must report.
struct FixtureCase {
  const char* file;
  std::string bytes;
  std::string content;
  const char* encoding;
  bool bom;
};

class ReadTextFile : public TextCommands, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(ReadTextFile, AnswersContentEncodingAndIdentity) {
  const auto& c = GetParam();
  std::string path = dir_.file(c.file);
  write_bytes(path, c.bytes);
  auto answer = run("read_text_file", path);
  ASSERT_TRUE(answer.ok()) << answer.error();
  Json expected = {{"content", c.content},
                   {"encoding", {{"name", c.encoding}, {"bom", c.bom}}},
                   {"fileIdentity", identity_of(path)}};
  EXPECT_EQ(answer.value(), expected);
  // Comparing the printed text as well pins the order of the three keys, not just their values.
  EXPECT_EQ(answer.value().dump(), expected.dump()) << "fields in record order";

  // read_file must give the same text on its own, as a JSON string.
  auto content = run("read_file", path);
  ASSERT_TRUE(content.ok()) << content.error();
  EXPECT_EQ(content.value(), Json(c.content));
}

// Covers an empty file, line endings kept as they are, each BOM kind, and a legacy file that
// reaches the detector; the s suffix keeps the NUL bytes inside the UTF-16 literals.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReadTextFile,
    ::testing::Values(FixtureCase{"empty.md", "", "", "UTF-8", false},
                      FixtureCase{"plain.md", "# Notes\r\n\r\n- one\n", "# Notes\r\n\r\n- one\n",
                                  "UTF-8", false},
                      FixtureCase{"bom.md", "\xEF\xBB\xBF\xC3\xA4", "\xC3\xA4", "UTF-8", true},
                      FixtureCase{"le.txt",
                                  "\xFF\xFE"
                                  "A\0\r\0\n\0"s,
                                  "A\r\n", "UTF-16LE", true},
                      FixtureCase{"be.txt", "\xFE\xFF\0A"s, "A", "UTF-16BE", true},
                      FixtureCase{"german.md",
                                  "Gr\xFC\xDF"
                                  "e aus K\xF6ln: die Stra\xDF"
                                  "en sind sch\xF6n und gr\xFCn.\n",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e aus K\xC3\xB6ln: die Stra\xC3\x9F"
                                  "en sind sch\xC3\xB6n "
                                  "und gr\xC3\xBCn.\n",
                                  "windows-1252", false}));

TEST_F(TextCommands, MissingFileIsFileNotFound) {
  auto answer = run("read_text_file", dir_.file("absent.md"));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "file_not_found");
  auto content = run("read_file", dir_.file("absent.md"));
  ASSERT_FALSE(content.ok());
  EXPECT_EQ(content.error(), "file_not_found");
}

// A folder passes stat but is refused with EISDIR, so the answer is the system text rather than
// not_a_regular_file.
TEST_F(TextCommands, FolderAnswersTheSystemText) {
  auto answer = run("read_text_file", dir_.path().string());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), system_error_text(EISDIR));
}

// An entry that is no regular file, and how to make one at a path.
struct SpecialEntry {
  const char* kind;
  std::function<void(const std::string& path)> make;
};

// Binding a Unix socket to the path creates the socket entry, which stays after the descriptor is
// closed; the zeroed address and the size minus one keep sun_path terminated.
void make_socket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(fd);
}

class SpecialEntries : public TextCommands, public ::testing::WithParamInterface<SpecialEntry> {};

// A pipe would hold the reader until some writer comes, a device may never end: both are
// refused at once (a blocked read fails here by the child's bound instead of hanging).
TEST_P(SpecialEntries, AreRefusedWithoutWaiting) {
  std::string path = dir_.file("notes.md");
  GetParam().make(path);
  for (const char* command : {"read_text_file", "read_file"}) {
    // The child returns the error, or the start of any answer up to 80 characters, so an
    // unexpected success still shows what was read.
    auto outcome = testing::run_in_child([&] {
      auto answer = run(command, path);
      return answer.ok() ? "read: " + answer.value().dump().substr(0, 80) : answer.error();
    });
    ASSERT_TRUE(outcome.has_value()) << command << " did not return for a " << GetParam().kind;
    EXPECT_EQ(*outcome, "not_a_regular_file") << command << " of a " << GetParam().kind;
  }
}

// The two links point at devices, so these cases also check that the kind is judged after links
// are followed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialEntries,
    ::testing::Values(SpecialEntry{"named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
                      SpecialEntry{"link to an endless device",
                                   [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
                      SpecialEntry{"link to an empty device",
                                   [](const std::string& p) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); }},
                      SpecialEntry{"socket", make_socket}),
    [](const auto& info) {
      std::string name = info.param.kind;
      // Turns each kind into a test name by replacing anything not a letter or digit with an
      // underscore, so "named pipe" becomes named_pipe.
      for (auto& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(TextCommands, ALinkToARegularFileIsReadThroughIt) {
  std::string real = dir_.file("real.md");
  write_bytes(real, "through the link");
  ASSERT_EQ(symlink(real.c_str(), dir_.file("link.md").c_str()), 0);
  auto file = read_text_file(dir_.file("link.md"));
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file->content, "through the link");
  // The identity is the target's, not the link's own.
  EXPECT_EQ(file->file_identity, identity_of(real));
}

TEST_F(TextCommands, MissingParentFolderAnswersTheSystemText) {
  std::string file = dir_.file("plain.md");
  write_bytes(file, "x");
  // Using a regular file as a folder makes stat fail with ENOTDIR, which is not ENOENT and so not
  // reported as file_not_found.
  auto answer = run("read_text_file", file + "/inside.md");
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), system_error_text(ENOTDIR));
}

TEST_F(TextCommands, RandomBinaryBytesAreNoText) {
  // A fixed seed gives every run the same bytes.
  std::mt19937 random(20240611);
  for (int round = 0; round < 5; ++round) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    bytes[0] = 0x00;  // no byte order mark by chance
    std::string path = dir_.file("blob.bin");
    write_bytes(path, bytes);
    auto answer = run("read_text_file", path);
    // The message is built only when the assertion fails, that is when the answer holds a value to
    // print.
    ASSERT_FALSE(answer.ok()) << "round " << round << " read as "
                              << answer.value().dump().substr(0, 200);
    // With no BOM and no valid UTF-8, each blob reaches the detector, which must reject it.
    EXPECT_EQ(answer.error(), "text_encoding_invalid");
  }
}

TEST_F(TextCommands, LargeFileIsReadWhole) {
  std::string line = "\xE4\xB8\xAD\xE6\x96\x87 text line\n";
  std::string bytes;
  while (bytes.size() < 3 * 1024 * 1024) bytes += line;
  std::string path = dir_.file("large.md");
  write_bytes(path, bytes);
  auto file = read_text_file(path);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file->content, bytes);
}

}  // namespace
}  // namespace marlune
