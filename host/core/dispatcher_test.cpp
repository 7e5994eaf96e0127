/*
 * Pins the command table's behaviour through the public Dispatcher API. A parameterized suite
 * feeds malformed arguments to real table entries and checks that each call is rejected, that the
 * handler never ran, and that the error names the argument or the expected shape. Further tests
 * check the exact command count and exact name matching, optional and unknown fields, the answer
 * of a command without a handler, the fixed export_pdf answer, exceptions turned into errors, and
 * the system error text format.
 */
#include "core/dispatcher.h"

#include <gtest/gtest.h>

#include "core/system_error.h"

namespace marlune {
namespace {

struct RejectionCase {
  const char* command;
  const char* args;
  const char* mentions;  // the rejection names this argument or the shape expected
};

class DispatcherRejects : public ::testing::TestWithParam<RejectionCase> {};

// A flagging handler replaces whatever the table had, so "ran" proves the rejection happened
// before any behaviour.
TEST_P(DispatcherRejects, BeforeAnyHandlerRuns) {
  auto table = make_command_table();
  const auto& c = GetParam();
  auto* spec = table.find(c.command);
  ASSERT_NE(spec, nullptr);
  bool ran = false;
  table.set_handler(c.command, [&](const Json&, CommandContext&) -> Result<Json> {
    ran = true;
    return nothing();
  });
  // The spec is looked up again after set_handler, so run receives the entry that carries the
  // flagging handler.
  spec = table.find(c.command);
  CommandContext ctx;
  auto result = table.run(*spec, Json::parse(c.args), ctx);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(ran);
  // Only a substring is required, so the wording around the argument name can change without
  // breaking these cases.
  EXPECT_NE(result.error().find(c.mentions), std::string::npos) << result.error();
}

// Covers a missing key, a null key, a wrong scalar type, a bad array element, bytes just out of
// range on both sides, records missing a required field (bom, requiresKey, theme), a wrongly typed
// optional argument, and a channel sent as a bare number.
INSTANTIATE_TEST_SUITE_P(
    Table, DispatcherRejects,
    ::testing::Values(
        RejectionCase{"read_text_file", "{}", "path"},
        RejectionCase{"read_text_file", R"({"path": null})", "path"},
        RejectionCase{"read_text_file", R"({"path": 7})", "string"},
        RejectionCase{"create_file", R"({"parentDir": "/tmp", "name": "a.md"})", "content"},
        RejectionCase{"watch_file", R"({"paths": ["a", 1]})", "array of strings"},
        RejectionCase{"write_binary", R"({"path": "/x", "data": [0, 256]})", "byte"},
        RejectionCase{"write_binary", R"({"path": "/x", "data": [-1]})", "byte"},
        RejectionCase{"write_text_file", R"({"path": "/x", "content": "", "encoding": {"name": "UTF-8"}})", "encoding"},
        RejectionCase{"write_text_file", R"({"path": "/x", "content": "", "encoding": {"name": "UTF-8", "bom": false}, "expectedContent": 3})", "expectedContent"},
        RejectionCase{"search_regex", R"({"name": "", "text": "", "query": "a", "filenameOnly": "yes"})", "boolean"},
        RejectionCase{"list_ai_models", R"({"request": {"provider": "x", "protocol": "openai", "baseUrl": ""}})", "request"},
        RejectionCase{"generate_ai_text", R"({"requestId": "r", "onDelta": 5, "request": {}})", "onDelta"},
        RejectionCase{"open_visual_preview", R"({"data": {"kind": "math", "source": "x", "locale": "en"}})", "data"}));

// The count is pinned, so adding or removing a command must update it; names match exactly, with
// no case folding or trimming.
TEST(Dispatcher, KnowsExactlyTheHostCommands) {
  auto table = make_command_table();
  EXPECT_EQ(table.names().size(), 40u);
  EXPECT_NE(table.find("unwatch_dir"), nullptr);
  EXPECT_NE(table.find("list_dirs"), nullptr);
  EXPECT_EQ(table.find("unwatch_dirs"), nullptr);
  EXPECT_EQ(table.find("Read_text_file"), nullptr);
  EXPECT_EQ(table.find("read_text_file "), nullptr) << "names are exact";
}

// The first call has an unknown record field and the second a null optional argument; both must
// reach the handler. seen holds the second call's arguments.
TEST(Dispatcher, AcceptsOptionalArgumentsAbsentOrNullAndIgnoresUnknownFields) {
  auto table = make_command_table();
  Json seen;
  table.set_handler("write_text_file", [&](const Json& args, CommandContext&) -> Result<Json> {
    seen = args;
    return nothing();
  });
  CommandContext ctx;
  auto* spec = table.find("write_text_file");
  for (const char* args :
       {R"({"path": "/x", "content": "", "encoding": {"name": "GBK", "bom": false, "extra": 1}})",
        R"({"path": "/x", "content": "", "encoding": {"name": "GBK", "bom": false}, "expectedContent": null})"}) {
    auto result = table.run(*spec, Json::parse(args), ctx);
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_TRUE(result.value().is_null());
  }
  EXPECT_EQ(seen["encoding"]["name"], "GBK");
}

// get_visual_preview gets no handler from make_command_table, so it yields the shared message.
TEST(Dispatcher, CommandsWithoutBehaviourSayTheyAreNotAvailable) {
  auto table = make_command_table();
  CommandContext ctx;
  auto result = table.run(*table.find("get_visual_preview"), Json::object(), ctx);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), not_available_message("get_visual_preview"));
}

// The handler is fixed by the table and ignores its arguments; the command still runs as a Task.
TEST(Dispatcher, ExportPdfIsUnsupportedWhateverItsArguments) {
  auto table = make_command_table();
  CommandContext ctx;
  auto* spec = table.find("export_pdf");
  EXPECT_EQ(spec->mode, RunMode::Task);
  auto result = table.run(*spec, Json{{"path", "/nonexistent/dir/out.pdf"}, {"html", "<p>x</p>"}}, ctx);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "pdf_export_unsupported");
}

// A std::exception's what() text becomes the error unchanged.
TEST(Dispatcher, HandlerExceptionsBecomeErrorStrings) {
  auto table = make_command_table();
  table.set_handler("is_directory", [](const Json&, CommandContext&) -> Result<Json> {
    throw std::runtime_error("boom");
  });
  CommandContext ctx;
  auto result = table.run(*table.find("is_directory"), Json{{"path", "/"}}, ctx);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "boom");
}

// The expected format is the system's text for the error number, followed by "(os error N)".
TEST(SystemErrorText, NamesTheErrorAndItsNumber) {
  EXPECT_EQ(system_error_text(2), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace marlune
