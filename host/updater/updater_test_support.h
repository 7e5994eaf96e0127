#pragma once
// For the updater's tests: a signing key made on the spot (minisign files, Base64 as the
// updater takes them) and a small HTTP server on 127.0.0.1 that can also cut an answer
// short or fall silent in the middle of one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marlune::updater::testing {

inline std::string base64(const void* data, std::size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), static_cast<const unsigned char*>(data), size,
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}
inline std::string base64(const std::string& s) { return base64(s.data(), s.size()); }

/// A minisign key pair; `public_key_file` and `sign` give Base64 of the files.
struct SigningKey {
  unsigned char key_id[8];
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];

  SigningKey() {
    if (sodium_init() < 0) std::abort();
    randombytes_buf(key_id, sizeof key_id);
    crypto_sign_keypair(pk, sk);
  }

  std::string id_text() const {
    char hex[17];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02X", key_id[7 - i]);
    return hex;
  }

  std::string public_key_file() const {
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(key_id), 8).append(reinterpret_cast<const char*>(pk), 32);
    return base64("untrusted comment: minisign public key " + id_text() + "\n" + base64(raw) + "\n");
  }

  /// The signature file of `data`: prefix "ED" (prehashed) unless told otherwise.
  std::string sign(const std::string& data, const std::string& trusted_comment = "timestamp:1 file:pkg",
                   const char* algorithm = "ED") const {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk);
    std::string raw = algorithm;
    raw.append(reinterpret_cast<const char*>(key_id), 8).append(reinterpret_cast<const char*>(sig), 64);
    std::string global_message(reinterpret_cast<const char*>(sig), 64);
    global_message += trusted_comment;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), sk);
    return base64("untrusted comment: signature from minisign secret key\n" + base64(raw) + "\ntrusted comment: " +
                  trusted_comment + "\n" + base64(global, 64) + "\n");
  }
};

/// One canned answer: a body, optionally announced longer than it is (the connection then
/// closes early) or followed by silence.
struct Answer {
  int status = 200;
  std::string body;
  std::size_t announce_extra = 0;  // claim this many more bytes than are sent
  bool stall_after_body = false;   // keep the connection open and send nothing more
};

class LocalServer {
 public:
  LocalServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    stopping_ = true;
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
    {
      std::lock_guard lock(mutex_);
      for (int client : clients_) shutdown(client, SHUT_RDWR);
    }
    for (auto& t : client_threads_) t.join();
    for (int client : clients_) close(client);
  }

  void set(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stopping_) {
      int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mutex_);
      clients_.push_back(client);
      client_threads_.emplace_back([this, client] { answer(client); });
    }
  }

  void answer(int client) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(client, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    auto start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    Answer a;
    {
      std::lock_guard lock(mutex_);
      auto it = answers_.find(path);
      a = it != answers_.end() ? it->second : Answer{404, "not found"};
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                       std::to_string(a.body.size() + a.announce_extra) + "\r\nConnection: close\r\n\r\n";
    std::string all = head + a.body;
    ssize_t ignored = write(client, all.data(), all.size());
    (void)ignored;
    if (a.stall_after_body) {
      while (!stopping_ && read(client, buf, sizeof buf) > 0) {
      }
    }
    shutdown(client, SHUT_RDWR);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<int> clients_;  // closed when the server goes
  std::vector<std::thread> client_threads_;
};

}  // namespace marlune::updater::testing
