// The credential store on the desktop's Secret Service, through libsecret's simple
// password API. Every call is synchronous; callers run it on a worker thread.

#include <libsecret/secret.h>

#include "ai/key_store.h"

namespace marlune::ai {
namespace {

// Builds one schema for every key entry. Items are matched by the two string attributes service
// and account, and the nullptr-named entry ends the attribute list. It is built once as a
// function-local static and shared by all calls.
const SecretSchema* key_schema() {
  static const SecretSchema schema = {
      kKeyService,
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
  };
  return &schema;
}

// Takes ownership of err: it copies the message, or a fixed text when err is null (set() passes
// null when the store answered FALSE without an error). It then frees the error and nulls the
// local pointer.
Error store_error(GError* err) {
  std::string text = err && err->message ? err->message : "the credential store failed";
  g_clear_error(&err);
  return error(std::move(text));
}

class SecretServiceStore final : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string collection) : collection_(std::move(collection)) {}

  // A missing entry is not an error: no GError and no secret answers an empty optional. A found
  // secret is copied into a std::string before being released with secret_password_free.
  Result<std::optional<std::string>> get(const std::string& account) override {
    GError* err = nullptr;
    gchar* secret = secret_password_lookup_sync(key_schema(), nullptr, &err, "service", kKeyService, "account",
                                                account.c_str(), nullptr);
    if (err) return store_error(err);
    if (!secret) return std::optional<std::string>();
    std::string value(secret);
    secret_password_free(secret);
    return std::optional<std::string>(std::move(value));
  }

  Result<void> set(const std::string& account, const std::string& secret) override {
    GError* err = nullptr;
    // The label is the item's human-readable name in the keyring; it includes the account so that
    // several stored keys can be told apart.
    std::string label = "Marlune AI API key (" + account + ")";
    // Stores into the collection given at construction, under the same service and account
    // attributes that get and remove look up, so an existing item for the account is replaced.
    gboolean ok = secret_password_store_sync(key_schema(), collection_.c_str(), label.c_str(), secret.c_str(), nullptr,
                                             &err, "service", kKeyService, "account", account.c_str(), nullptr);
    if (err || !ok) return store_error(err);
    return {};
  }

  Result<void> remove(const std::string& account) override {
    GError* err = nullptr;
    // FALSE without an error means there was nothing to remove.
    secret_password_clear_sync(key_schema(), nullptr, &err, "service", kKeyService, "account", account.c_str(),
                               nullptr);
    if (err) return store_error(err);
    return {};
  }

 private:
  std::string collection_;
};

}  // namespace

std::shared_ptr<CredentialStore> make_secret_service_store(std::string collection) {
  return std::make_shared<SecretServiceStore>(std::move(collection));
}

}  // namespace marlune::ai
