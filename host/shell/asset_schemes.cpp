/*
 * Serves two custom URI schemes to WebKit. The app scheme answers from compiled-in resources under
 * kUiPrefix and adds a content-security policy, computed once per path, to HTML pages. The
 * local-file scheme reads a percent-decoded absolute path from disk. Both handlers build their
 * answers through finish, and any failure ends the request with a GIO error instead.
 * register_asset_schemes wires both callbacks into a web context and marks each scheme secure and
 * CORS-enabled.
 */
#include "shell/asset_schemes.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <unistd.h>

#include <map>
#include <string>

#include "text/read_text_file.h"
#include "text/regular_file.h"

#include "shell/launch_trace.h"
#include "shell/session_part_upload.h"
#include "web/content_security_policy.h"
#include "web/mime_types.h"
#include "web/origins.h"

namespace marlune {
namespace {

constexpr const char* kUiPrefix = "/com/marlune/desktop/ui";

// Wraps `body` in a memory stream whose declared length is the body size. The content type is set
// on the response and also repeated as a header, next to the CORS origin and, when `policy` is
// given, the page's policy.
void finish(WebKitURISchemeRequest* request, GBytes* body, std::string_view type, int status,
            const std::string* policy) {
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  std::string content_type(type);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kAppOrigin);
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void not_found(WebKitURISchemeRequest* request, const std::string& what) {
  GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", what.c_str());
  webkit_uri_scheme_request_finish_error(request, err);
  g_error_free(err);
}

// Pages are few and small; their policy (with inline-script hashes) is computed once.
const std::string& policy_for(const std::string& path, GBytes* body) {
  // Keyed by path alone, so the body seen on the first request for a path decides that path's
  // policy for every later request.
  static std::map<std::string, std::string> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  return cache[path] = content_security_policy(std::string_view(data, size));
}

// The descriptor is closed whether or not the read succeeds. An open failure is passed on with its
// own message.
Result<std::string> read_local_file(const std::string& path) {
  auto opened = open_regular_file(path);
  if (!opened.ok()) return error(opened.failure());
  auto bytes = read_whole_file(opened.fd);
  close(opened.fd);
  return bytes;
}

// The session-part upload handler gets first claim on every request. Otherwise the path is
// percent-decoded, and an empty path or "/" becomes "/index.html", which is then looked up as
// kUiPrefix + "/index.html".
void app_request_cb(WebKitURISchemeRequest* request, gpointer) {
  if (handle_session_part_upload(request)) return;
  const char* raw = webkit_uri_scheme_request_get_path(request);
  g_autofree char* decoded = g_uri_unescape_string(raw ? raw : "/", nullptr);
  std::string path = decoded ? decoded : "/";
  if (path.empty() || path == "/") path = "/index.html";
  if (path.find("/../") != std::string::npos) return not_found(request, path);

  g_autoptr(GBytes) body = g_resources_lookup_data((kUiPrefix + path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!body) return not_found(request, path);
  auto type = mime_type_for(path);
  // Prefix match, so a type such as "text/html; charset=utf-8" still counts as a page; only pages
  // carry a policy.
  bool is_page = type.rfind("text/html", 0) == 0;
  finish(request, body, type, 200, is_page ? &policy_for(path, body) : nullptr);
  launch_trace("served", path.c_str());
}

// marlune-file://localhost/<percent-encoded absolute path>
void local_file_request_cb(WebKitURISchemeRequest* request, gpointer) {
  const char* raw = webkit_uri_scheme_request_get_path(request);
  g_autofree char* path = g_uri_unescape_string(raw ? raw : "", nullptr);
  // After decoding, the path must be absolute; otherwise the request is answered as not found,
  // using the raw undecoded text.
  if (!path || path[0] != '/') return not_found(request, raw ? raw : "");
  // Read here on the main loop, so only a regular file: a pipe named like an image would
  // otherwise hold the whole window until someone writes to it.
  auto bytes = read_local_file(path);
  // The error message joins the path and the reason from read_local_file.
  if (!bytes) {
    GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "%s: %s", path, bytes.error().c_str());
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  std::string& data = bytes.value();
  // The data is copied into a buffer owned by the GBytes, because `bytes` and its string are freed
  // when this function returns.
  g_autoptr(GBytes) body = g_bytes_new_take(g_memdup2(data.data(), data.size()), data.size());
  finish(request, body, mime_type_for(path), 200, nullptr);
}

}  // namespace

void register_asset_schemes(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, app_request_cb, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, kLocalFileScheme, local_file_request_cb, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (const char* scheme : {kAppScheme, kLocalFileScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
}

}  // namespace marlune
