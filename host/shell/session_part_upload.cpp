/*
 * Receives a session part that the page POSTs and stores it through session_parts().
 * handle_session_part_upload checks the path, method, kind, id and optional piece place, and
 * answers a malformed request at once with 400. A valid request has its body spliced
 * asynchronously into a growable memory stream. An Upload carries the fields to spliced_cb, which
 * passes the bytes to put_piece, answers, and then releases everything.
 */
#include "shell/session_part_upload.h"

#include <gio/gio.h>

#include <cstring>
#include <string>

#include "fs/session_parts.h"

namespace marlune {
namespace {

// Lives from the start of the splice until spliced_cb deletes it, and holds one reference each to
// request and sink, which are released there.
struct Upload {
  WebKitURISchemeRequest* request;
  GOutputStream* sink;
  std::string id;
  PartKind kind;
  std::size_t index;
  std::size_t count;
};

// A piece's place: "" (the whole part) or "<index>/<count>" in plain decimal digits.
bool parse_piece(const std::string& text, std::size_t& index, std::size_t& count) {
  index = 0;
  count = 1;
  if (text.empty()) return true;
  auto slash = text.find('/');
  auto number = [](const std::string& digits, std::size_t& out) {
    // A limit of nine digits keeps std::stoul in range, so "2/5" gives index 2 and count 5, while
    // "2/", "/5" and "+2/5" are rejected.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoul(digits);
    return true;
  };
  // Non-empty text with no slash is rejected, so "3" alone is not a piece.
  return slash != std::string::npos && number(text.substr(0, slash), index) && number(text.substr(slash + 1), count);
}

void answer(WebKitURISchemeRequest* request, int status, const std::string& text) {
  g_autoptr(GBytes) body = g_bytes_new(text.data(), text.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(text.size()));
  webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void spliced_cb(GObject* source, GAsyncResult* result, gpointer data) {
  auto* upload = static_cast<Upload*>(data);
  g_autoptr(GError) failure = nullptr;
  // A negative result means the body could not be read; failure is then set, and its message
  // becomes the 500 answer.
  if (g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &failure) < 0) {
    answer(upload->request, 500, failure->message);
  } else {
    auto* memory = G_MEMORY_OUTPUT_STREAM(upload->sink);
    std::string bytes(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                      g_memory_output_stream_get_data_size(memory));
    // put_piece decides whether the piece is accepted, and its error text goes back to the page as
    // a 400.
    auto kept = session_parts().put_piece(upload->id, upload->kind, upload->index, upload->count, std::move(bytes));
    if (kept) answer(upload->request, 200, "kept");
    else answer(upload->request, 400, kept.error());
  }
  g_object_unref(upload->sink);
  g_object_unref(upload->request);
  delete upload;
}

}  // namespace

bool handle_session_part_upload(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path || std::strncmp(path, kSessionPartPath, std::strlen(kSessionPartPath)) != 0) return false;
  std::string rest = path + std::strlen(kSessionPartPath);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // <kind>/<id>, then /<index>/<count> for one piece of a part sent in pieces.
  auto slash = rest.find('/');
  std::string kind = slash == std::string::npos ? "" : rest.substr(0, slash);
  std::string id = slash == std::string::npos ? "" : rest.substr(slash + 1);
  // For "text/<id>/1/3", kind is "text", piece is "1/3" and id is cut back to the part before the
  // second slash; with no piece, piece stays empty and means the whole part.
  auto piece_slash = id.find('/');
  std::string piece = piece_slash == std::string::npos ? "" : id.substr(piece_slash + 1);
  if (piece_slash != std::string::npos) id.resize(piece_slash);
  std::size_t index = 0, count = 1;
  if (!method || std::strcmp(method, "POST") != 0 || (kind != "text" && kind != "bytes") || !is_session_part_id(id) ||
      !parse_piece(piece, index, count) || index >= count) {
    answer(request, 400, "invalid session part upload");
    return true;
  }
  g_autoptr(GInputStream) body = webkit_uri_scheme_request_get_http_body(request);
  if (!body) {
    answer(request, 400, "a session part upload without a body");
    return true;
  }
  // Read without blocking the main loop: a part can be tens of megabytes.
  auto* upload = new Upload{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), g_memory_output_stream_new_resizable(), id,
                            kind == "text" ? PartKind::Text : PartKind::Bytes, index, count};
  // Both flags close the body and the memory stream when the splice ends; the memory stream's data
  // can still be read in spliced_cb.
  g_output_stream_splice_async(upload->sink, body,
                               GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                               G_PRIORITY_DEFAULT, nullptr, spliced_cb, upload);
  return true;
}

}  // namespace marlune
