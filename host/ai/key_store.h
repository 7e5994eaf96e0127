#pragma once
// API keys per provider in a credential store. The interface can store, remove and ask
// about a key; only requests built in the host ever read one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace marlune::ai {

/// Service name of every credential entry; the account name is the provider id.
inline constexpr const char* kKeyService = "com.marlune.desktop.ai";

/// A per-user secret store with one secret per account. Calls block; errors are the
/// store's own text.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  /// The secret of `account`, or nothing when it has none.
  virtual Result<std::optional<std::string>> get(const std::string& account) = 0;
  /// Stores `secret` for `account`, replacing any previous one.
  virtual Result<void> set(const std::string& account, const std::string& secret) = 0;
  /// Removes the secret of `account`; one that does not exist counts as removed.
  virtual Result<void> remove(const std::string& account) = 0;
};

/// Reads the stored key of a provider for a request (see `read_ai_key`).
using KeyReader = std::function<Result<std::string>(const std::string& provider)>;

/// True for 1 to 64 bytes of ASCII letters, digits, "-" and "_".
bool is_valid_key_account(std::string_view provider);

/// Checks `provider` as an account name ("ai_provider_invalid") before the store is touched.
Result<std::string> ai_key_entry(std::string_view provider);

/// Stores the trimmed key, or removes the entry when nothing is left after trimming.
Result<void> store_ai_api_key(CredentialStore& store, std::string_view provider, std::string_view key);

/// True when a key that is not blank is stored for `provider`.
Result<bool> has_ai_api_key(CredentialStore& store, std::string_view provider);

/// The stored key as stored, for building requests: "ai_provider_invalid", or
/// "ai_key_missing" for any failure to read it (none stored, store locked or away).
Result<std::string> read_ai_key(CredentialStore& store, std::string_view provider);

/// The desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, filing
/// entries in `collection` (the default collection unless told otherwise).
std::shared_ptr<CredentialStore> make_secret_service_store(std::string collection = "default");

}  // namespace marlune::ai
