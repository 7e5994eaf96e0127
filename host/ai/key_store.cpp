/*
 * Keeps one API key per provider in a CredentialStore, under an account name that has to pass a
 * strict character check before the store is called. Keys are trimmed on the way in; an empty key
 * removes the entry.
 */
#include "ai/key_store.h"

#include "ai/ai_text.h"

namespace marlune::ai {

bool is_valid_key_account(std::string_view provider) {
  if (provider.empty() || provider.size() > 64) return false;
  // The check works on bytes as unsigned char, so any byte of a multi-byte UTF-8 character fails
  // it.
  for (unsigned char c : provider) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Result<std::string> ai_key_entry(std::string_view provider) {
  if (!is_valid_key_account(provider)) return error("ai_provider_invalid");
  return std::string(provider);
}

Result<void> store_ai_api_key(CredentialStore& store, std::string_view provider, std::string_view key) {
  auto account = ai_key_entry(provider);
  if (!account) return error(account.error());
  std::string_view trimmed = trim(key);
  // A key that is empty after trimming clears the entry instead of storing an empty secret.
  if (trimmed.empty()) return store.remove(account.value());
  return store.set(account.value(), std::string(trimmed));
}

Result<bool> has_ai_api_key(CredentialStore& store, std::string_view provider) {
  auto account = ai_key_entry(provider);
  if (!account) return error(account.error());
  auto secret = store.get(account.value());
  if (!secret) return error(secret.error());
  // A stored value that is only whitespace counts as no key.
  return secret.value().has_value() && !is_blank(*secret.value());
}

Result<std::string> read_ai_key(CredentialStore& store, std::string_view provider) {
  auto account = ai_key_entry(provider);
  if (!account) return error(account.error());
  auto secret = store.get(account.value());
  // Store errors are hidden behind "ai_key_missing", unlike store and has, which pass the store's
  // own text through.
  if (!secret || !secret.value()) return error("ai_key_missing");
  return std::move(*secret.value());
}

}  // namespace marlune::ai
