/*
 * Tests that parse_manifest reads only the requested platform's entry and maps each kind of bad
 * document to its error code, and that check_update_address allows HTTPS anywhere but plain HTTP
 * only to loopback hosts.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

#include "updater/update_address.h"

namespace marlune::updater {
namespace {

TEST(Manifest, ReadsThisPlatformsEntry) {
  // Two platforms are present, so the test shows that the entry is chosen by name and not by
  // position.
  auto entry = parse_manifest(R"({"version":"0.2.0","notes":"n","platforms":{
      "linux-aarch64":{"url":"https://e.org/arm","signature":"A"},
      "linux-x86_64":{"url":"https://e.org/x64","signature":"B"}}})",
                              "linux-x86_64");
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_EQ(entry->version, "0.2.0");
  EXPECT_EQ(entry->url, "https://e.org/x64");
  EXPECT_EQ(entry->signature, "B");
}

TEST(Manifest, RefusesDocumentsThatAreNotManifests) {
  // An unparsable or numeric version, a missing signature and an empty URL are all invalid; only a
  // well-formed manifest that lacks platform "p" gets update_platform_missing.
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"<html>502 Bad Gateway</html>", "update_manifest_invalid"},
      {"", "update_manifest_invalid"},
      {"[1,2]", "update_manifest_invalid"},
      {R"({"version":"0.2.0"})", "update_manifest_invalid"},
      {R"({"version":"next","platforms":{"p":{"url":"u","signature":"s"}}})", "update_manifest_invalid"},
      {R"({"version":2,"platforms":{"p":{"url":"u","signature":"s"}}})", "update_manifest_invalid"},
      {R"({"version":"0.2.0","platforms":{"p":{"url":"u"}}})", "update_manifest_invalid"},
      {R"({"version":"0.2.0","platforms":{"p":{"url":"","signature":"s"}}})", "update_manifest_invalid"},
      {R"({"version":"0.2.0","platforms":{"other":{"url":"u","signature":"s"}}})", "update_platform_missing"},
  };
  for (const auto& c : cases) {
    auto entry = parse_manifest(c.text, "p");
    ASSERT_FALSE(entry.ok()) << c.text;
    EXPECT_EQ(entry.error(), c.code) << c.text;
  }
}

TEST(UpdateAddress, AllowsHttpsAndLoopbackHttpOnly) {
  // The expected codes show that the host is compared whole: "127.0.0.1.example.org" is refused
  // although it begins with a loopback address, and ftp and file are refused even for loopback.
  struct Case {
    const char* url;
    const char* code;  // empty when allowed
  } cases[] = {
      {"https://updates.example.org/latest.json", ""},
      {"http://127.0.0.1:8080/latest.json", ""},
      {"http://localhost:8080/latest.json", ""},
      {"http://[::1]:8080/latest.json", ""},
      {"http://updates.example.org/latest.json", "update_address_insecure"},
      {"http://127.0.0.1.example.org/x", "update_address_insecure"},
      {"ftp://127.0.0.1/x", "update_address_insecure"},
      {"file:///etc/passwd", "update_address_insecure"},
      {"not a url", "update_address_invalid"},
  };
  for (const auto& c : cases) {
    auto ok = check_update_address(c.url);
    // An allowed address is compared as the empty string, matching the empty code in the table.
    EXPECT_EQ(ok.ok() ? std::string() : ok.error(), c.code) << c.url;
  }
}

}  // namespace
}  // namespace marlune::updater
