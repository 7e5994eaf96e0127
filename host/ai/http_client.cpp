/*
 * Runs one HTTP request on a libcurl multi handle that this thread drives itself, so the loop can
 * check an abort handle and a silence limit between waits. The callbacks share a Transfer with the
 * loop. It records the time of the last byte, sends the head once before the first body chunk, and
 * marks a stop asked for by the body handler. When the transfer ends, outcome_of turns libcurl's
 * result and that mark into an HttpOutcome.
 */
#include "ai/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "ai/abort_handle.h"

namespace marlune::ai {
namespace {

// curl_global_init is not thread-safe, so call_once makes sure it runs once, however many threads
// call http_perform.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using Clock = std::chrono::steady_clock;

// State shared by both callbacks and the polling loop; all of them run on the calling thread,
// inside curl_multi_perform or between its calls.
struct Transfer {
  CURL* easy = nullptr;
  const HttpHandlers* handlers = nullptr;
  bool head_sent = false;
  // Set only when on_body returned false, so a write error caused by that request can be told
  // apart from other failures.
  bool stopped = false;
  Clock::time_point last_byte = Clock::now();

  // head_sent makes on_head fire at most once, whether it is reached from the first body chunk or
  // from the end of an empty body.
  void send_head() {
    if (head_sent) return;
    head_sent = true;
    HttpHead head;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &head.status);
    char* type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) head.content_type = type;
    curl_off_t length = -1;
    // libcurl reports -1 when no length was announced, which matches HttpHead's default.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) head.content_length = length;
    if (handlers->on_head) handlers->on_head(head);
  }
};

// Only refreshes the silence clock; header lines themselves are not kept, because the head is read
// back from libcurl's own info.
size_t header_cb(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->last_byte = Clock::now();
  return size * count;
}

size_t write_cb(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->last_byte = Clock::now();
  size_t bytes = size * count;
  transfer->send_head();
  // Returning CURL_WRITEFUNC_ERROR makes libcurl abandon the transfer and drop the connection.
  if (transfer->handlers->on_body && !transfer->handlers->on_body(std::string_view(data, bytes))) {
    transfer->stopped = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// If allocation fails, the list built so far is kept and only this line is lost.
curl_slist* append(curl_slist* list, const std::string& line) {
  curl_slist* next = curl_slist_append(list, line.c_str());
  return next ? next : list;
}

curl_slist* header_list(const HttpRequest& request) {
  curl_slist* list = nullptr;
  for (const auto& h : request.headers) {
    // "Name;" is libcurl's way to send a header with an empty value.
    list = append(list, h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
  }
  // Added after the caller's headers whenever a body is present.
  if (request.body) {
    list = append(list, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip for larger bodies.
    list = append(list, "Expect:");
  }
  return list;
}

HttpOutcome outcome_of(CURLcode code, const Transfer& transfer) {
  if (code == CURLE_OK) return HttpOutcome::Completed;
  // Checked before the time-out test, because a stop requested by the handler surfaces as a
  // libcurl write error, not as CURLE_OK.
  if (transfer.stopped) return HttpOutcome::Stopped;
  if (code == CURLE_OPERATION_TIMEDOUT) return HttpOutcome::TimedOut;
  return HttpOutcome::Failed;
}

}  // namespace

HttpOutcome http_perform(const HttpRequest& request, const HttpTimeouts& timeouts, const HttpHandlers& handlers,
                         AbortHandle* abort) {
  init_curl_once();
  // An abort that fired before the call costs no handle or connection.
  if (abort && abort->aborted()) return HttpOutcome::Aborted;

  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!multi || !easy) return HttpOutcome::Failed;
  std::unique_ptr<curl_slist, SlistDeleter> headers(header_list(request));

  Transfer transfer;
  transfer.easy = easy.get();
  transfer.handlers = &handlers;

  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  // Keeps libcurl from using signals for its time-outs, since this call can run on any thread of
  // the host.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A 3xx answer is returned to the handlers as it is, not followed.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  if (request.body) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    // libcurl does not copy POSTFIELDS, so the body must stay alive until the transfer ends;
    // `request` is held by reference for the whole call.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body->data());
  }
  // With a body set, libcurl sends POST; any other verb replaces the method name and keeps the
  // body.
  if (request.method != "GET" && request.method != "POST")
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write_cb);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, header_cb);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);

  if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return HttpOutcome::Failed;

  HttpOutcome outcome = HttpOutcome::Failed;
  const std::chrono::milliseconds silence = timeouts.silence;
  // Restarts the silence clock after setup, so the time spent configuring handles does not count
  // as quiet time.
  transfer.last_byte = Clock::now();
  {
    // The waker interrupts curl_multi_poll; it is unregistered before the multi handle goes.
    CURLM* m = multi.get();
    std::optional<AbortHandle::Waker> waker;
    // on_abort wakes curl_multi_poll at once; the loop then sees aborted() at its top and stops
    // without waiting for the poll timeout.
    if (abort) waker.emplace(abort->on_abort([m] { curl_multi_wakeup(m); }));
    while (true) {
      if (abort && abort->aborted()) {
        outcome = HttpOutcome::Aborted;
        break;
      }
      int running = 0;
      if (curl_multi_perform(m, &running) != CURLM_OK) break;
      if (running == 0) {
        int left = 0;
        // If no DONE message is found, this default leads to Failed, or to Stopped if the handler
        // asked to stop.
        CURLcode code = CURLE_RECV_ERROR;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
          if (msg->msg == CURLMSG_DONE) code = msg->data.result;
        }
        outcome = outcome_of(code, transfer);
        // Gives on_head to an answer with an empty body, which never reached write_cb.
        if (outcome == HttpOutcome::Completed) transfer.send_head();
        break;
      }
      // libcurl's low-speed check averages over seconds; silence is measured here,
      // from the last byte received (or the start), exactly.
      int wait_ms = 1000;
      if (silence.count() > 0) {
        auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.last_byte);
        if (quiet >= silence) {
          outcome = HttpOutcome::TimedOut;
          break;
        }
        // The poll never sleeps past the silence limit: with silence 300 ms and 120 ms quiet, it
        // waits min(1000, 180) = 180 ms.
        wait_ms = static_cast<int>(std::min<long long>(wait_ms, (silence - quiet).count()));
      }
      // libcurl shortens this wait to its own next time-out.
      if (curl_multi_poll(m, nullptr, 0, wait_ms, nullptr) != CURLM_OK) break;
    }
  }
  // Detaches the easy handle before the unique_ptrs clean up easy and then multi.
  curl_multi_remove_handle(multi.get(), e);
  return outcome;
}

}  // namespace marlune::ai
