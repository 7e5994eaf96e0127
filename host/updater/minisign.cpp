/*
 * Reads minisign public key and signature files, each given as Base64 of the file text, and checks
 * a streamed file against them with libsodium. Both parsers decode the outer Base64, split the
 * text into lines, require the untrusted comment first and decode the inner Base64 lines into
 * fixed-size fields. SignatureCheck feeds each update chunk into a BLAKE2b-512 state. Its finish
 * then verifies the Ed25519 signature of that hash, followed by the global signature over
 * signature plus trusted comment.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace marlune::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

// sodium_init runs once, on the first call, and every later call returns the cached result.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Four Base64 characters give at most three bytes, so this bounds the output with room for an
  // unpadded tail: 8 characters get a 9-byte buffer for at most 6 bytes.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return error("not Base64");
  out.resize(length);
  return out;
}

// The file's lines, without line ends (a trailing "\r" is dropped too).
std::vector<std::string> lines_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string current;
  for (std::uint8_t b : bytes) {
    if (b == '\n') {
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(static_cast<char>(b));
    }
  }
  // A last line without a line end is kept only when non-empty, so "a\r\nb" and "a\r\nb\n" both
  // give the lines "a" and "b".
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Base64 of the whole file → its lines, the first of which must be the untrusted comment.
Result<std::vector<std::string>> file_lines(std::string_view base64_file, const char* what, size_t count) {
  auto file = decode_base64(base64_file);
  if (!file) return error(std::string(what) + " is not Base64 text");
  auto lines = lines_of(file.value());
  // count is the fewest lines the caller will index; rfind at position 0 tests for a prefix.
  if (lines.size() < count || lines[0].rfind(kUntrusted, 0) != 0)
    return error(std::string(what) + " is not a minisign file");
  return lines;
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view base64_file) {
  auto lines = file_lines(base64_file, "the update key", 2);
  if (!lines) return error(lines.error());
  auto raw = decode_base64(lines.value()[1]);
  // 42 bytes: the two-byte tag "Ed", an 8-byte key id and the 32-byte Ed25519 key, copied out
  // below from offsets 2 and 10.
  if (!raw || raw->size() != 42 || raw.value()[0] != 'E' || raw.value()[1] != 'd')
    return error("the update key is not an Ed25519 minisign key");
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<Signature> parse_signature(std::string_view base64_file) {
  auto lines = file_lines(base64_file, "the update signature", 4);
  // Every parse failure, including those that file_lines words differently, is reported as
  // kSignatureInvalid.
  if (!lines) return error(kSignatureInvalid);
  const auto& l = lines.value();
  auto raw = decode_base64(l[1]);
  // "ED" is the prehashed form; the legacy "Ed" would need the whole file in memory.
  if (!raw || raw->size() != 74 || raw.value()[0] != 'E' || raw.value()[1] != 'D') return error(kSignatureInvalid);
  if (l[2].rfind(kTrusted, 0) != 0) return error(kSignatureInvalid);
  auto global = decode_base64(l[3]);
  if (!global || global->size() != 64) return error(kSignatureInvalid);
  Signature sig;
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  // Kept without its prefix; these bytes are what finish appends to the signature for the global
  // check.
  sig.trusted_comment = l[2].substr(kTrusted.size());
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

struct SignatureCheck::State {
  crypto_generichash_state hash;
};

SignatureCheck::SignatureCheck(PublicKey key, Signature signature)
    : key_(key), signature_(std::move(signature)), state_(std::make_unique<State>()) {
  sodium_ready();
  // An unkeyed 64-byte hash, matching the BLAKE2b-512 of the prehashed form.
  crypto_generichash_init(&state_->hash, nullptr, 0, crypto_generichash_BYTES_MAX);
}

SignatureCheck::~SignatureCheck() = default;

void SignatureCheck::update(std::string_view chunk) {
  crypto_generichash_update(&state_->hash, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
}

Result<void> SignatureCheck::finish() {
  if (!sodium_ready()) return error("the signature library could not start");
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state_->hash, digest.data(), digest.size());
  // A signature made under a different key id is refused before any verification.
  if (signature_.key_id != key_.key_id) return error(kSignatureInvalid);
  if (crypto_sign_verify_detached(signature_.signature.data(), digest.data(), digest.size(), key_.key.data()) != 0)
    return error(kSignatureInvalid);
  // The trusted comment is signed together with the file's signature.
  std::vector<std::uint8_t> global(signature_.signature.begin(), signature_.signature.end());
  global.insert(global.end(), signature_.trusted_comment.begin(), signature_.trusted_comment.end());
  if (crypto_sign_verify_detached(signature_.global_signature.data(), global.data(), global.size(),
                                  key_.key.data()) != 0)
    return error(kSignatureInvalid);
  return {};
}

}  // namespace marlune::updater
