#pragma once
// Starts the fake AI provider (e2e/fake-provider/server.mjs) as a child process on
// 127.0.0.1 and talks to its control API. One instance per test suite; `reset()`
// between tests.

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "core/json.h"

#ifndef MARLUNE_SOURCE_DIR
#error "MARLUNE_SOURCE_DIR must name the source tree"
#endif

extern char** environ;

namespace marlune::ai::testing {

/// One request as the fake provider received it.
struct ReceivedRequest {
  std::string method;
  std::string url;
  Json headers;  // [[name, value], ...] as sent
  std::string body;
  bool client_closed = false;

  /// The value of the header named `name` (any case), or nothing.
  std::optional<std::string> header(std::string_view name) const {
    for (const auto& pair : headers) {
      std::string n = pair[0].get<std::string>();
      if (n.size() == name.size() && strncasecmp(n.c_str(), name.data(), n.size()) == 0)
        return pair[1].get<std::string>();
    }
    return std::nullopt;
  }
};

class FakeProvider {
 public:
  FakeProvider() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string script = std::string(MARLUNE_SOURCE_DIR) + "/e2e/fake-provider/server.mjs";
    char* argv[] = {const_cast<char*>("node"), script.data(), nullptr};
    int rc = posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start node for the fake provider");
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    Json hello = Json::parse(line, nullptr, false);
    if (!hello.is_object() || !hello.contains("port")) throw std::runtime_error("fake provider did not start: " + line);
    port_ = hello["port"].get<int>();
  }

  ~FakeProvider() {
    close(stdin_);  // the server leaves when its stdin closes
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }

  FakeProvider(const FakeProvider&) = delete;
  FakeProvider& operator=(const FakeProvider&) = delete;

  int port() const { return port_; }
  /// "http://127.0.0.1:PORT" + `path`.
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void reset() { control("POST", "reset", Json::object()); }
  void config(const Json& settings) { control("POST", "config", settings); }
  /// Queues one scripted answer (see the server's header comment).
  void respond(const Json& script) { control("POST", "respond", script); }

  std::vector<ReceivedRequest> requests() { return to_requests(control("GET", "requests", nullptr)); }

  /// The record of request `index` once its connection is gone (closed by the client
  /// or answered completely); throws after `timeout_ms`.
  ReceivedRequest wait_closed(int index, int timeout_ms = 10000) { return wait(index, "closed", timeout_ms); }

  /// The record of request `index` once it has arrived; throws after `timeout_ms`.
  ReceivedRequest wait_received(int index, int timeout_ms = 10000) { return wait(index, "received", timeout_ms); }

 private:
  ReceivedRequest wait(int index, const char* until, int timeout_ms) {
    return to_request(control("GET",
                              "wait?until=" + std::string(until) + "&index=" + std::to_string(index) +
                                  "&timeoutMs=" + std::to_string(timeout_ms),
                              nullptr));
  }

  static ReceivedRequest to_request(const Json& r) {
    if (!r.is_object() || !r.contains("method")) throw std::runtime_error("fake provider: " + r.dump());
    return ReceivedRequest{r["method"], r["url"], r["headers"], r["body"], r["clientClosed"].get<bool>()};
  }
  static std::vector<ReceivedRequest> to_requests(const Json& list) {
    std::vector<ReceivedRequest> out;
    for (const auto& r : list) out.push_back(to_request(r));
    return out;
  }

  static size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
  }

  Json control(const std::string& method, const std::string& route, const Json& body) {
    CURL* curl = curl_easy_init();
    std::string url = this->url("/__control/" + route);
    std::string payload = body.is_null() ? "" : body.dump();
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    }
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) throw std::runtime_error(std::string("fake provider control failed: ") + curl_easy_strerror(rc));
    return Json::parse(answer);
  }

  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};

}  // namespace marlune::ai::testing
