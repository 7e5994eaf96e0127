#pragma once
// Signatures in the minisign format, checked with libsodium. A public key and a signature
// each travel as Base64 of their whole file text ("untrusted comment: …" then Base64 lines).
// Only the prehashed form ("ED": Ed25519 over the BLAKE2b-512 of the file) is accepted, so a
// package is hashed as it downloads and never needs to be held in memory whole.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};  // over BLAKE2b-512 of the file
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature || trusted comment
};

/// Reads a public key given as Base64 of its key file.
Result<PublicKey> parse_public_key(std::string_view base64_file);

/// Reads a signature given as Base64 of its signature file.
Result<Signature> parse_signature(std::string_view base64_file);

/// Checks a file against a signature as its bytes go by: `update` with each chunk in order,
/// then `finish`, which fails unless the key, the file and the trusted comment all agree.
class SignatureCheck {
 public:
  SignatureCheck(PublicKey key, Signature signature);
  ~SignatureCheck();
  SignatureCheck(const SignatureCheck&) = delete;
  SignatureCheck& operator=(const SignatureCheck&) = delete;

  void update(std::string_view chunk);
  Result<void> finish();

 private:
  struct State;
  PublicKey key_;
  Signature signature_;
  std::unique_ptr<State> state_;
};

/// The error code of every signature that does not verify.
inline constexpr const char* kSignatureInvalid = "update_signature_invalid";

}  // namespace marlune::updater
