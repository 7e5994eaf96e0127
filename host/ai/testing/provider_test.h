#pragma once
// A test fixture sharing one fake provider per test suite, reset before each test.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "ai/testing/fake_provider.h"

namespace marlune::ai::testing {

class ProviderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { provider_ = std::make_unique<FakeProvider>(); }
  static void TearDownTestSuite() { provider_.reset(); }
  void SetUp() override { provider_->reset(); }

  static FakeProvider& provider() { return *provider_; }

 private:
  static inline std::unique_ptr<FakeProvider> provider_;
};

/// A port on 127.0.0.1 where nothing listens (bound, then closed again).
inline int closed_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace marlune::ai::testing
