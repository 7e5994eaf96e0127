/*
 * Checks an update address with libcurl's URL parser: the URL must parse and use https with any
 * host, or http only with a loopback host.
 */
#include "updater/update_address.h"

#include <curl/curl.h>

#include <memory>

namespace marlune::updater {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct TextDeleter {
  void operator()(char* s) const { curl_free(s); }
};

std::string url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK) return {};
  // Owning the curl string frees it after its text has been copied into the returned std::string.
  std::unique_ptr<char, TextDeleter> text(raw);
  return text.get();
}

}  // namespace

Result<void> check_update_address(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return error("update_address_invalid");
  std::string scheme = url_part(parsed.get(), CURLUPART_SCHEME);
  std::string host = url_part(parsed.get(), CURLUPART_HOST);
  if (scheme != "https" && scheme != "http") return error("update_address_insecure");
  if (host.empty()) return error("update_address_invalid");
  if (scheme == "https") return {};
  if (scheme == "http" && (host == "127.0.0.1" || host == "[::1]" || host == "localhost")) return {};
  return error("update_address_insecure");
}

}  // namespace marlune::updater
