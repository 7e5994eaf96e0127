/*
 * Tests the key rules twice: on an in-memory store that counts its calls and can be made to fail,
 * and on the desktop's Secret Service through libsecret. The Secret Service tests refuse to run
 * outside a private test session. Each test gets its own provider name, which SetUp clears before
 * the test and TearDown clears after it, so a failed run leaves nothing to upset the next one.
 */
#include "ai/key_store.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <cstdlib>

#include "ai/testing/memory_store.h"

namespace marlune::ai {
namespace {

using testing::MemoryStore;

// --- the rules, on an in-memory store -------------------------------------------

class InvalidProviders : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidProviders, AreRefusedBeforeTheStoreIsTouched) {
  MemoryStore store;
  const std::string& provider = GetParam();
  auto set = store_ai_api_key(store, provider, "sk-1");
  auto has = has_ai_api_key(store, provider);
  auto read = read_ai_key(store, provider);
  EXPECT_EQ(set.error(), "ai_provider_invalid");
  EXPECT_EQ(has.error(), "ai_provider_invalid");
  EXPECT_EQ(read.error(), "ai_provider_invalid");
  // Zero calls shows that validation happens before any store access, for every entry point.
  EXPECT_EQ(store.calls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidProviders,
                         ::testing::Values(std::string(65, 'a'), std::string(), "open.ai", "a/b", "a b", "ключ",
                                           "deepseek\n"));

TEST(KeyAccount, AcceptsLettersDigitsDashUnderscoreUpTo64) {
  EXPECT_TRUE(is_valid_key_account(std::string(64, 'z')));
  EXPECT_TRUE(is_valid_key_account("custom"));
  EXPECT_TRUE(is_valid_key_account("My_Provider-2"));
}

TEST(KeyRules, StoreErrorsPassThroughButARequestSeesAMissingKey) {
  MemoryStore store;
  store.failure_text = "Cannot autolaunch D-Bus";
  EXPECT_EQ(store_ai_api_key(store, "openai", "k").error(), "Cannot autolaunch D-Bus");
  // A blank key goes down the remove path, and its store error passes through as well.
  EXPECT_EQ(store_ai_api_key(store, "openai", " ").error(), "Cannot autolaunch D-Bus");
  EXPECT_EQ(has_ai_api_key(store, "openai").error(), "Cannot autolaunch D-Bus");
  // The same failure reaches a request only as a missing key.
  EXPECT_EQ(read_ai_key(store, "openai").error(), "ai_key_missing");
}

// --- the desktop's Secret Service, in the disposable keyring of the test session ---

class SecretServiceKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never the developer's own keyring: scripts/with-test-session.sh provides one.
    const char* session = std::getenv("MARLUNE_TEST_KEYRING");
    // Fails instead of skipping, so that a run outside the test session cannot pass silently.
    if (!session || std::string(session) != "1")
      GTEST_FAIL() << "run under scripts/with-test-session.sh (a private D-Bus session and keyring)";
    // GoogleTest test names are identifiers, so the result passes is_valid_key_account and is
    // different for each test.
    provider_ = std::string("test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    store_ = make_secret_service_store();
    // Clears any entry left by an earlier failed run; removing an absent entry has to succeed.
    ASSERT_TRUE(store_->remove(provider_));
  }
  void TearDown() override {
    if (store_) (void)store_->remove(provider_);
  }

  std::string provider_;
  std::shared_ptr<CredentialStore> store_;
};

TEST_F(SecretServiceKeys, StoresTheKeyTrimmedAndSaysItHasOne) {
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "  sk-live-123 \n"));
  EXPECT_EQ(has_ai_api_key(*store_, provider_).value(), true);
  // The key comes back without the surrounding spaces and newline.
  EXPECT_EQ(read_ai_key(*store_, provider_).value(), "sk-live-123");
  // A fresh connection to the store finds it too.
  auto again = make_secret_service_store();
  EXPECT_EQ(read_ai_key(*again, provider_).value(), "sk-live-123");
}

TEST_F(SecretServiceKeys, ReplacesAndRemoves) {
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "first"));
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "second"));
  EXPECT_EQ(read_ai_key(*store_, provider_).value(), "second");
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "   "));
  EXPECT_EQ(has_ai_api_key(*store_, provider_).value(), false);
  EXPECT_EQ(read_ai_key(*store_, provider_).error(), "ai_key_missing");
  // Removing what is not there succeeds.
  EXPECT_TRUE(store_ai_api_key(*store_, provider_, ""));
}

TEST_F(SecretServiceKeys, ProviderWithoutKeyIsFalseNotAnError) {
  auto has = has_ai_api_key(*store_, provider_);
  ASSERT_TRUE(has) << has.error();
  EXPECT_FALSE(has.value());
}

TEST_F(SecretServiceKeys, KeysArePerProvider) {
  std::string other = provider_ + "-other";
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "mine"));
  // A fresh name with no entry reads as false, not as an error.
  EXPECT_FALSE(has_ai_api_key(*store_, other).value());
  ASSERT_TRUE(store_ai_api_key(*store_, other, "theirs"));
  EXPECT_EQ(read_ai_key(*store_, provider_).value(), "mine");
  ASSERT_TRUE(store_->remove(other));
}

// The entry is filed under the service name and the provider id as account, where
// other tools of the desktop can find it.
TEST_F(SecretServiceKeys, EntryCarriesServiceAndAccount) {
  ASSERT_TRUE(store_ai_api_key(*store_, provider_, "sk-attr"));
  // SECRET_SCHEMA_DONT_MATCH_NAME makes the lookup match on the service and account attributes
  // only, whatever schema name the store wrote.
  static const SecretSchema any_schema = {"any",
                                          SECRET_SCHEMA_DONT_MATCH_NAME,
                                          {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                           {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                          0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  GError* err = nullptr;
  gchar* secret = secret_password_lookup_sync(&any_schema, nullptr, &err, "service", "com.marlune.desktop.ai",
                                              "account", provider_.c_str(), nullptr);
  ASSERT_EQ(err, nullptr) << err->message;
  ASSERT_NE(secret, nullptr);
  EXPECT_STREQ(secret, "sk-attr");
  secret_password_free(secret);
}

TEST_F(SecretServiceKeys, StoreRefusalIsTheStoresOwnText) {
  // Points the store at a collection that does not exist, so that the write fails.
  auto missing = make_secret_service_store("/org/freedesktop/secrets/collection/no_such_collection");
  auto r = store_ai_api_key(*missing, provider_, "sk-x");
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().empty());
  // The store's error text must not contain the key being stored.
  EXPECT_EQ(r.error().find("sk-x"), std::string::npos);
}

}  // namespace
}  // namespace marlune::ai
