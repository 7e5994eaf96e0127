/*
 * Tests the minisign parsers and SignatureCheck end to end with keys from the test support's
 * SigningKey. A signature of the same bytes by the same key must verify, and every change to the
 * bytes, the key, the trusted comment or the file format must fail.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include "updater/updater_test_support.h"

namespace marlune::updater {
namespace {

using testing::SigningKey;

// Parses both files and feeds the data in 7-byte chunks, the last one shorter, so the result must
// not depend on chunk boundaries; empty data makes no update call at all.
Result<void> verify(const std::string& key_file, const std::string& signature_file, const std::string& data) {
  auto key = parse_public_key(key_file);
  if (!key) return error(key.error());
  auto sig = parse_signature(signature_file);
  if (!sig) return error(sig.error());
  SignatureCheck check(key.value(), sig.value());
  // In uneven chunks, as a download delivers them.
  for (std::size_t at = 0; at < data.size(); at += 7) check.update(std::string_view(data).substr(at, 7));
  return check.finish();
}

// Base64 of a signature file with one of its lines replaced.
std::string with_line(const std::string& signature_file, int line, const std::string& text) {
  // Decoded text is never longer than its Base64, so this buffer always has room.
  std::vector<unsigned char> raw(signature_file.size());
  size_t len = 0;
  sodium_base642bin(raw.data(), raw.size(), signature_file.data(), signature_file.size(), nullptr, &len, nullptr,
                    sodium_base64_VARIANT_ORIGINAL);
  std::string file(reinterpret_cast<char*>(raw.data()), len);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    auto nl = file.find('\n', at);
    lines.push_back(file.substr(at, nl - at));
    at = nl + 1;
  }
  lines[line] = text;
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return testing::base64(out);
}

TEST(Minisign, PublicKeyFileIs152Base64Characters) {
  SigningKey key;
  EXPECT_EQ(key.public_key_file().size(), 152u);
  EXPECT_TRUE(parse_public_key(key.public_key_file()).ok());
}

TEST(Minisign, AcceptsTheSignatureOfTheSameBytesByTheSameKey) {
  SigningKey key;
  std::string data = "#!/bin/sh\necho the new version\n";
  EXPECT_TRUE(verify(key.public_key_file(), key.sign(data), data).ok());
  EXPECT_TRUE(verify(key.public_key_file(), key.sign(""), "").ok());
}

TEST(Minisign, RefusesEveryMismatch) {
  SigningKey key, other;
  std::string data = "package bytes 0123456789";
  // The trusted comment given here is the one the "trusted comment altered" case rewrites, which
  // breaks only the global signature.
  std::string good = key.sign(data, "timestamp:1 file:pkg");
  struct Case {
    const char* name;
    std::string key_file, signature, data;
  } cases[] = {
      {"one byte changed", key.public_key_file(), good, "package bytes 0123456780"},
      {"one byte missing", key.public_key_file(), good, data.substr(0, data.size() - 1)},
      {"signed by another key", key.public_key_file(), other.sign(data), data},
      {"another key configured", other.public_key_file(), good, data},
      {"trusted comment altered", key.public_key_file(), with_line(good, 2, "trusted comment: timestamp:2 file:pkg"),
       data},
      {"legacy unhashed form", key.public_key_file(), key.sign(data, "t", "Ed"), data},
      {"not Base64", key.public_key_file(), "%%%%", data},
      {"not a signature file", key.public_key_file(), testing::base64("hello\n"), data},
      {"empty", key.public_key_file(), "", data},
  };
  for (const auto& c : cases) {
    auto result = verify(c.key_file, c.signature, c.data);
    ASSERT_FALSE(result.ok()) << c.name;
    // The error code is compared only for cases that configure key's own public key; the case that
    // configures the other key must merely fail.
    if (c.key_file == key.public_key_file()) {
      EXPECT_EQ(result.error(), kSignatureInvalid) << c.name;
    }
  }
}

TEST(Minisign, RefusesKeysThatAreNotMinisignKeys) {
  SigningKey key;
  // Refused in turn: empty text, text that is not Base64, a key line that decodes to too few
  // bytes, and a file whose first line is not the untrusted comment.
  for (std::string text : {std::string(""), std::string("not base64!"), testing::base64("untrusted comment: x\nAAAA\n"),
                           testing::base64("no comment\n" + key.public_key_file() + "\n")})
    EXPECT_FALSE(parse_public_key(text).ok()) << text;
}

}  // namespace
}  // namespace marlune::updater
