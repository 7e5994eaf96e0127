/*
 * Exercises the write commands through FsCommands.run with JSON arguments and inspects the
 * resulting bytes on disk. Parameterised tables cover the bytes each encoding produces, refusals
 * that must leave the disk untouched, and a read-then-write round trip per encoding that must
 * reproduce every byte. Separate tests cover conflicts through symlinks, pipes, the null answers
 * of write_file and write_binary, and write_binary refusing to replace. Each test starts from a
 * fresh TempDir, so directory listings also reveal leftover temporary files.
 */
#include "fs/text_writing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "child_process.h"
#include "fs/fs_test_support.h"
#include "test_support.h"
#include "text/file_identity.h"
#include "text/text_encoder.h"

namespace marlune {
namespace {

using testing::FsCommands;
using testing::names_in;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Builds the encoding argument in the JSON shape write_text_file takes: a label and a mark flag.
Json encoding(const char* name, bool bom) { return Json{{"name", name}, {"bom", bom}}; }

// One row holds the label, the mark flag, the text to save and the exact bytes the file must hold
// afterwards.
struct EncodeCase {
  const char* name;
  bool bom;
  std::string content;
  std::string bytes;
};

class WriteTextFileEncodes : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(WriteTextFileEncodes, InTheDocumentsOwnEncoding) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  std::string path = dir.file("doc.txt");
  // No expectedContent is passed, so the file is created without a conflict check.
  auto result = fs.run("write_text_file", {{"path", path}, {"content", c.content}, {"encoding", encoding(c.name, c.bom)}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(read_bytes(path), c.bytes);
}

// Labels vary in case and surrounding spaces. The windows-1252 row asks for a mark yet expects
// none, since marks apply only to UTF encodings, and the last row shows line endings are written
// as given.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteTextFileEncodes,
    ::testing::Values(EncodeCase{"UTF-8", true, "hé", "\xEF\xBB\xBFh\xC3\xA9"},
                      EncodeCase{"utf8", false, "hé", "h\xC3\xA9"},
                      EncodeCase{"UTF-16LE", false, "A€", std::string("A\0\xAC\x20", 4)},
                      EncodeCase{"utf-16le", true, "A", std::string("\xFF\xFE" "A\0", 4)},
                      EncodeCase{"UTF-16BE", true, "A😀", std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8)},
                      EncodeCase{"windows-1252", true, "café", "caf\xE9"},
                      EncodeCase{" Latin1 ", false, "é", "\xE9"},  // labels are trimmed and case-blind
                      EncodeCase{"UTF-8", false, "a\r\nb\n", "a\r\nb\n"}));

TEST(WriteTextFile, AnswersTheFileIdentityOfTheWrittenFile) {
  TempDir dir;
  FsCommands fs;
  std::string path = dir.file("doc.md");
  auto result = fs.run("write_text_file", {{"path", path}, {"content", "x"}, {"encoding", encoding("UTF-8", false)}});
  ASSERT_TRUE(result.ok()) << result.error();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The answer must equal the identity formatted from stat's device and inode for the path after
  // the write.
  EXPECT_EQ(result.value(), format_file_identity(st.st_dev, st.st_ino));
}

// One refusal row. An empty on_disk means no file exists, and a null expected means
// expectedContent is omitted.
struct RefusalCase {
  const char* what;
  std::optional<std::string> on_disk;  // none: no file
  const char* encoding_name;
  std::string content;
  Json expected;  // expectedContent
  const char* error;
};

class WriteTextFileRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WriteTextFileRefuses, AndLeavesTheFileAsItWas) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  std::string path = dir.file("doc.md");
  if (c.on_disk) write_bytes(path, *c.on_disk);
  Json args{{"path", path}, {"content", c.content}, {"encoding", encoding(c.encoding_name, false)}};
  // A null expected leaves the field out entirely, so no conflict check is asked for.
  if (!c.expected.is_null()) args["expectedContent"] = c.expected;
  auto result = fs.run("write_text_file", args);
  ASSERT_FALSE(result.ok()) << c.what;
  EXPECT_EQ(result.error(), c.error) << c.what;
  // A refused save must leave an existing file byte for byte, and must not create a missing one.
  if (c.on_disk) EXPECT_EQ(read_bytes(path), *c.on_disk) << c.what;
  else EXPECT_FALSE(std::filesystem::exists(path)) << c.what << ": the file is not re-created";
  // The listing must show exactly the original file, or nothing, so a leftover temporary file
  // fails the test.
  EXPECT_EQ(names_in(dir.path().string()).size(), c.on_disk ? 1u : 0u) << c.what;
}

// Some rows fix the order of checks. An unknown encoding is reported even though the file is
// missing, and an unrepresentable text wins over a mismatching expectedContent. Line-ending
// differences count as a change, and disk bytes that fail to decode give text_encoding_invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteTextFileRefuses,
    ::testing::Values(
        RefusalCase{"changed on disk", "theirs", "UTF-8", "mine", "original", "file_changed"},
        RefusalCase{"white space counts", "a\r\nb", "UTF-8", "mine", "a\nb", "file_changed"},
        RefusalCase{"deleted", std::nullopt, "UTF-8", "mine", "original", "file_not_found"},
        RefusalCase{"undecodable on disk", std::string("\xFF\xFE" "abc", 5), "UTF-8", "mine", "abc",
                    "text_encoding_invalid"},
        RefusalCase{"unknown encoding, before the file is read", std::nullopt, "no-such-encoding", "x",
                    "original", "text_encoding_invalid"},
        RefusalCase{"unrepresentable", "old", "windows-1252", "中文", Json(), "text_encoding_unrepresentable"},
        RefusalCase{"unrepresentable before the conflict check", "theirs", "windows-1252", "中文", "other",
                    "text_encoding_unrepresentable"}));

TEST(WriteTextFile, ComparesDecodedTextSoAnotherEncodingOnDiskIsNoConflict) {
  TempDir dir;
  FsCommands fs;
  std::string path = dir.file("doc.md");
  // The disk holds the expected text but in another encoding and with a mark. The save proceeds
  // and rewrites it as UTF-8 without a mark.
  write_bytes(path, std::string("\xFF\xFEh\0\xE9\0", 6));  // "hé" in UTF-16LE
  auto result = fs.run("write_text_file", {{"path", path}, {"content", "hé!"}, {"encoding", encoding("UTF-8", false)},
                                           {"expectedContent", "hé"}});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(read_bytes(path), "h\xC3\xA9!");
}

// An absent expectedContent and a JSON null one both skip the check, so "theirs" on disk is
// overwritten. The first save also creates the deep/er folders.
TEST(WriteTextFile, WithoutExpectedContentWritesWhateverIsOnDisk) {
  TempDir dir;
  FsCommands fs;
  std::string path = dir.file("deep/er/doc.md");  // the folder chain is created too
  auto absent = fs.run("write_text_file", {{"path", path}, {"content", "first"}, {"encoding", encoding("UTF-8", false)}});
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_EQ(read_bytes(path), "first");

  write_bytes(path, "theirs");
  auto null = fs.run("write_text_file", {{"path", path}, {"content", "second"}, {"encoding", encoding("UTF-8", false)},
                                         {"expectedContent", nullptr}});
  ASSERT_TRUE(null.ok()) << null.error();
  EXPECT_EQ(read_bytes(path), "second");
}

// The save must keep the link a link, write to its target and answer the target's identity. A
// later change to the target then makes the next save refuse.
TEST(WriteTextFile, ThroughALinkChecksAndAnswersTheFileItNames) {
  TempDir dir;
  FsCommands fs;
  std::filesystem::create_directories(dir.file("docs"));
  std::string real = dir.file("docs/real.md"), link = dir.file("link.md");
  write_bytes(real, "old");
  std::filesystem::create_symlink("docs/real.md", link);
  auto save = [&](const char* content, const char* expected) {
    return fs.run("write_text_file", {{"path", link}, {"content", content}, {"encoding", encoding("UTF-8", false)},
                                      {"expectedContent", expected}});
  };

  auto saved = save("saved", "old");
  ASSERT_TRUE(saved.ok()) << saved.error();
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(saved.value(), format_file_identity(st.st_dev, st.st_ino));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_bytes(real), "saved");

  write_bytes(real, "theirs");
  auto conflict = save("mine", "saved");
  ASSERT_FALSE(conflict.ok());
  EXPECT_EQ(conflict.error(), "file_changed");
  EXPECT_EQ(read_bytes(real), "theirs");
}

TEST(WriteTextFile, TheConflictCheckRefusesAPipeWithoutWaitingOnIt) {
  TempDir dir;
  std::string path = dir.file("pipe.md");
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  // The save runs in a child process; an outcome without a value means the child never returned.
  auto outcome = testing::run_in_child([&] {
    FsCommands fs;
    auto result = fs.run("write_text_file", {{"path", path}, {"content", "mine"}, {"encoding", encoding("UTF-8", false)},
                                             {"expectedContent", "old"}});
    return result.ok() ? std::string("written") : result.error();
  });
  ASSERT_TRUE(outcome.has_value()) << "the save did not return";
  // The conflict check must refuse the FIFO as not a regular file.
  EXPECT_EQ(*outcome, "not_a_regular_file");
}

// write_file answers null and replaces an existing file. The export folder is created and
// afterwards holds only page.html.
TEST(WriteFile, WritesUtf8WithoutMarkAndAnswersNull) {
  TempDir dir;
  FsCommands fs;
  std::string path = dir.file("export/page.html");
  auto first = fs.run("write_file", {{"path", path}, {"content", "<p>é</p>"}});
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_TRUE(first.value().is_null());
  ASSERT_TRUE(fs.run("write_file", {{"path", path}, {"content", "<p>2</p>"}}).ok());
  EXPECT_EQ(read_bytes(path), "<p>2</p>");
  EXPECT_EQ(names_in(dir.file("export")), std::vector<std::string>{"page.html"});
}

TEST(WriteBinary, CreatesNewFilesOnly) {
  TempDir dir;
  FsCommands fs;
  std::string path = dir.file(".marlune-assets/image.png");
  // data is a JSON array of byte values.
  auto created = fs.run("write_binary", {{"path", path}, {"data", {0, 137, 255, 10}}});
  ASSERT_TRUE(created.ok()) << created.error();
  EXPECT_TRUE(created.value().is_null());
  EXPECT_EQ(read_bytes(path), std::string("\0\x89\xFF\n", 4));

  // A second write to a taken path is refused and the first content stays, not truncated.
  auto again = fs.run("write_binary", {{"path", path}, {"data", {1}}});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "file_exists");
  EXPECT_EQ(read_bytes(path), std::string("\0\x89\xFF\n", 4)) << "not truncated";

  std::filesystem::create_directories(dir.file("folder"));
  // A folder at the path also counts as taken.
  EXPECT_EQ(fs.run("write_binary", {{"path", dir.file("folder")}, {"data", Json::array()}}).error(), "file_exists");
}

// One round-trip row: label, mark flag, file text, and a character to append that the encoding
// must refuse.
struct RoundTripCase {
  const char* encoding;
  bool bom;
  std::string text;        // what the file says
  std::string foreign;     // a character the encoding cannot hold, or "" for the UTF ones
};

class EncodingsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// A file read and written back unchanged keeps every byte: the encoding found when
// reading is the one written.
TEST_P(EncodingsRoundTrip, ReadingAndWritingBackGivesTheSameBytes) {
  TempDir dir;
  FsCommands fs;
  const auto& c = GetParam();
  // The fixture bytes come from encode_text directly, independent of the write command under test.
  auto bytes = encode_text(c.text, TextEncoding{c.encoding, c.bom});
  ASSERT_TRUE(bytes.ok()) << c.encoding << ": " << bytes.error();
  std::string path = dir.file("doc.txt");
  write_bytes(path, bytes.value());

  // read_text_file detects the encoding; its content and encoding answers are fed back to the
  // write unchanged.
  auto read = fs.run("read_text_file", {{"path", path}});
  ASSERT_TRUE(read.ok()) << c.encoding << ": " << read.error();
  EXPECT_EQ(read.value()["content"], c.text) << c.encoding << " read as " << read.value()["encoding"].dump();
  auto written = fs.run("write_text_file", {{"path", path}, {"content", read.value()["content"]},
                                            {"encoding", read.value()["encoding"]},
                                            {"expectedContent", read.value()["content"]}});
  ASSERT_TRUE(written.ok()) << c.encoding << ": " << written.error();
  EXPECT_EQ(read_bytes(path), bytes.value()) << c.encoding << " read as " << read.value()["encoding"].dump();
  // When the read reported no identity the write must answer null too; otherwise any answer
  // passes.
  EXPECT_EQ(written.value(), read.value()["fileIdentity"].is_null() ? Json(nullptr) : written.value());

  // The UTF rows have no foreign character and end here.
  if (c.foreign.empty()) return;
  // No expectedContent is passed, so only the encoding can refuse. The file must stay as it was
  // and the folder must hold only doc.txt.
  auto refused = fs.run("write_text_file", {{"path", path}, {"content", c.text + c.foreign},
                                            {"encoding", read.value()["encoding"]}});
  ASSERT_FALSE(refused.ok()) << c.encoding;
  EXPECT_EQ(refused.error(), "text_encoding_unrepresentable") << c.encoding;
  EXPECT_EQ(read_bytes(path), bytes.value()) << "untouched";
  EXPECT_EQ(names_in(dir.path().string()), std::vector<std::string>{"doc.txt"});
}

// Rows mix "\n" and "\r\n" endings, which must survive unchanged. The UTF rows carry a mark and
// characters outside the Basic Multilingual Plane.
INSTANTIATE_TEST_SUITE_P(
    Table, EncodingsRoundTrip,
    ::testing::Values(
        RoundTripCase{"GBK",  false,
                      "这是一个用于测试的中文文档。我们在这里写下一些常见的句子，例如今天的天气很好，"
                      "大家都去公园散步了。编辑器应该能够正确地识别编码并且原样保存文件。\r\n第二行。",
                      "😀"},
        RoundTripCase{"gb18030", false,
                      "欢迎使用编辑器。本文件采用国家标准编码保存，其中包含一些较少见的字符，"
                      "例如：㐀㐁，以及常用的标点符号和数字１２３。保存之后文件内容应当完全相同。\n", ""},
        RoundTripCase{"Big5", false,
                      "這是一份繁體中文的測試文件。我們希望編輯器能夠正確地辨識編碼，"
                      "並且在儲存時保持每一個位元組都不改變。今天天氣晴朗，適合出門散步。\n", "😀"},
        RoundTripCase{"Shift_JIS", false,
                      "これは日本語のテスト文書です。エディタは文字コードを正しく判別し、"
                      "保存するときにはバイト列をそのまま保つ必要があります。今日は良い天気ですね。\r\n", "한"},
        RoundTripCase{"EUC-JP", false,
                      "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
                      "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\n", "한"},
        RoundTripCase{"EUC-KR", false,
                      "이것은 한국어 테스트 문서입니다. 편집기는 문자 인코딩을 올바르게 인식하고 "
                      "저장할 때 모든 바이트를 그대로 유지해야 합니다. 오늘은 날씨가 좋습니다.\n", "😀"},
        RoundTripCase{"windows-1251", false,
                      "Это тестовый документ на русском языке. Редактор должен правильно определить "
                      "кодировку и сохранить файл без изменений. Сегодня хорошая погода, и мы идём гулять.\r\n",
                      "中"},
        RoundTripCase{"KOI8-R", false,
                      "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
                      "южных губерний даст мощный толчок подъёму сельского хозяйства.\n", "€"},
        RoundTripCase{"windows-1252", false,
                      "Le cœur déçu mais l'âme plutôt naïve, Louÿs rêva de crapaüter en canoë au delà des îles, "
                      "près du mälström où brûlent les novæ. Ça coûte 5 €.\n", "中"},
        RoundTripCase{"ISO-8859-2", false,
                      "Litwo! Ojczyzno moja! ty jesteś jak zdrowie; ile cię trzeba cenić, ten tylko się dowie, "
                      "kto cię stracił. W Szczebrzeszynie chrząszcz brzmi w trzcinie. Zażółć gęślą jaźń.\n", "€"},
        RoundTripCase{"UTF-8", true, "A document with a mark: 中文 😀\n", ""},
        RoundTripCase{"UTF-16LE", true, "Little-endian: 中文 😀\r\n", ""},
        RoundTripCase{"UTF-16BE", true, "Big-endian: 中文 😀\n", ""}));

}  // namespace
}  // namespace marlune
