#include "ai/ai_endpoint.h"

#include <curl/curl.h>

#include <memory>

#include "ai/ai_text.h"

namespace marlune::ai {
namespace {

constexpr const char* kInvalid = "ai_endpoint_invalid";

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// One part of a parsed URL; nothing when the URL does not have it.
bool get_part(CURLU* url, CURLUPart part, std::string* out) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return false;
  if (out) *out = text;
  curl_free(text);
  return true;
}

Url parse_absolute(const std::string& text) {
  Url url(curl_url());
  if (!url) return nullptr;
  // Without a default scheme the parser refuses anything that is not an absolute URL.
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The text between "//" and the path of an absolute URL.
std::string_view authority(std::string_view url) {
  std::size_t start = url.find("//");
  if (start == std::string_view::npos) return {};
  start += 2;
  std::size_t end = url.find_first_of("/\\", start);
  return url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

Result<std::string> ai_endpoint(std::string_view endpoint) {
  std::string text(trim(endpoint));
  // A literal "?" or "#" always starts a query or a fragment, even an empty one.
  if (text.find_first_of("?#") != std::string::npos) return error(kInvalid);
  Url url = parse_absolute(text);
  if (!url) return error(kInvalid);

  std::string scheme, host, path;
  if (!get_part(url.get(), CURLUPART_SCHEME, &scheme) || (scheme != "http" && scheme != "https"))
    return error(kInvalid);
  if (!get_part(url.get(), CURLUPART_HOST, &host) || host.empty()) return error(kInvalid);
  std::string user, password;
  if (get_part(url.get(), CURLUPART_USER, &user) && !user.empty()) return error(kInvalid);
  if (get_part(url.get(), CURLUPART_PASSWORD, &password) && !password.empty()) return error(kInvalid);
  // An empty user part ("http://@host") is user information too.
  if (authority(text).find('@') != std::string_view::npos) return error(kInvalid);

  get_part(url.get(), CURLUPART_PATH, &path);
  while (!path.empty() && path.back() == '/') path.pop_back();
  for (std::string_view suffix : {"/chat/completions", "/messages", "/models"}) {
    if (ends_with(path, suffix)) {
      path.resize(path.size() - suffix.size());
      break;
    }
  }
  path += '/';

  if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) return error(kInvalid);
  std::string base;
  if (!get_part(url.get(), CURLUPART_URL, &base)) return error(kInvalid);
  return base;
}

Result<std::string> request_url(const std::string& base, std::string_view relative) {
  std::string text = base + std::string(relative);
  Url url = parse_absolute(text);
  if (!url) return error(kInvalid);
  std::string built;
  if (!get_part(url.get(), CURLUPART_URL, &built)) return error(kInvalid);
  return built;
}

std::string query_escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace marlune::ai
