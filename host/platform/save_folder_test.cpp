/*
 * Checks the choice of start folder against a fake file system: is_folder answers from a set of
 * paths, so no real folders are needed.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/save_folder.h"

namespace marlune {
namespace {

struct FolderCase {
  const char* what;
  std::optional<std::string> documents;
  std::set<std::string> existing_folders;
  std::string expected;
};

class DefaultSaveFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(DefaultSaveFolder, PrefersAnExistingDocumentsFolderOverHome) {
  const auto& param = GetParam();
  // Captures the parameter by reference; it outlives the call.
  auto is_folder = [&](const std::string& path) { return param.existing_folders.count(path) > 0; };
  EXPECT_EQ(default_save_folder(param.documents, "/home/ann", is_folder), param.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DefaultSaveFolder,
    testing::Values(FolderCase{"documents", "/home/ann/Dokumente", {"/home/ann", "/home/ann/Dokumente"}, "/home/ann/Dokumente"},
                    FolderCase{"missing_documents", "/home/ann/Documents", {"/home/ann"}, "/home/ann"},
                    FolderCase{"unknown_documents", std::nullopt, {"/home/ann"}, "/home/ann"},
                    FolderCase{"empty_documents", "", {"/home/ann", ""}, "/home/ann"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace marlune
