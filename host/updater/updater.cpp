/*
 * Asks the manifest server for a newer version, and downloads, verifies and installs its package.
 * Both functions check configuration and addresses before any network use. They run
 * ai::http_perform with handlers that keep the head's status and take body chunks, then turn what
 * the handlers saw and the transfer outcome into update_ error codes. During installation each
 * chunk goes to the PackageReplacement's temporary file and to the SignatureCheck, and commit runs
 * only after the length and the signature pass.
 */
#include "updater/updater.h"

#include "ai/http_client.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/package_replacement.h"
#include "updater/update_address.h"
#include "updater/version.h"

namespace marlune::updater {
namespace {

using ai::HttpOutcome;

// What went wrong with a transfer, when the body handler itself did not say.
std::string transfer_failure(HttpOutcome outcome, bool body_started) {
  if (outcome == HttpOutcome::TimedOut) return "update_timed_out";
  // A transfer that stopped after some body bytes arrived counts as incomplete; one that stopped
  // before any counts as unreachable.
  return body_started ? "update_download_incomplete" : "update_unreachable";
}

}  // namespace

Result<std::optional<AvailableUpdate>> check_for_update(const UpdaterConfig& config, std::string_view current,
                                                        std::chrono::milliseconds timeout) {
  if (config.manifest_url.empty() || config.public_key.empty()) return error("update_not_configured");
  if (auto ok = check_update_address(config.manifest_url); !ok) return error(ok.error());
  auto running = parse_version(current);
  if (!running) return error("the program's own version is not a version number");

  long status = 0;
  std::string body;
  bool too_long = false;
  ai::HttpHandlers handlers;
  handlers.on_head = [&](const ai::HttpHead& head) { status = head.status; };
  handlers.on_body = [&](std::string_view chunk) {
    // Setting too_long and returning false refuses the chunk. The flag is read before the outcome,
    // so a manifest over manifest_limit (1 MiB by default) is reported as kManifestInvalid
    // whatever the transfer then reports.
    if (body.size() + chunk.size() > config.manifest_limit) return !(too_long = true);
    body.append(chunk);
    return true;
  };
  ai::HttpTimeouts timeouts{config.connect_timeout, timeout, config.silence_timeout};
  auto outcome = ai::http_perform({"GET", config.manifest_url, {}, std::nullopt}, timeouts, handlers);
  if (too_long) return error(kManifestInvalid);
  if (outcome != HttpOutcome::Completed) return error(transfer_failure(outcome, false));
  if (status != 200) return error("update_unreachable");

  auto entry = parse_manifest(body, current_platform());
  if (!entry) return error(entry.error());
  // An equal or older manifest version is a successful answer with no update, not an error.
  if (!is_newer(*parse_version(entry->version), *running)) return std::optional<AvailableUpdate>{};
  if (auto ok = check_update_address(entry->url); !ok) return error(ok.error());
  return std::optional<AvailableUpdate>(AvailableUpdate{entry->version, entry->url, entry->signature});
}

Result<void> download_and_install(const UpdaterConfig& config, const AvailableUpdate& update,
                                  const std::string& installed, const DownloadEvents& events) {
  auto key = parse_public_key(config.public_key);
  if (!key) return error("update_key_invalid");
  auto signature = parse_signature(update.signature);
  if (!signature) return error(signature.error());
  if (auto ok = check_update_address(update.url); !ok) return error(ok.error());
  auto replacement = PackageReplacement::begin(installed);
  if (!replacement) return error(replacement.error());

  SignatureCheck check(key.value(), std::move(signature.value()));
  long status = 0;
  long long announced = -1;
  std::uint64_t received = 0;
  std::optional<std::string> failure;
  ai::HttpHandlers handlers;
  handlers.on_head = [&](const ai::HttpHead& head) {
    status = head.status;
    announced = head.content_length;
    if (status == 200 && events.started)
      events.started(announced >= 0 ? std::optional<std::uint64_t>(announced) : std::nullopt);
  };
  handlers.on_body = [&](std::string_view chunk) {
    // A non-200 answer's body is refused, so an error page never reaches the temporary file or the
    // signature check.
    if (status != 200) return false;
    if (auto written = replacement.value()->write(chunk); !written) {
      failure = written.error();
      return false;
    }
    check.update(chunk);
    received += chunk.size();
    if (events.progress) events.progress(chunk.size());
    return true;
  };
  ai::HttpTimeouts timeouts{config.connect_timeout, config.download_timeout, config.silence_timeout};
  auto outcome = ai::http_perform({"GET", update.url, {}, std::nullopt}, timeouts, handlers);
  // A write failure is reported as the system text the replacement gave, ahead of whatever outcome
  // the refused transfer has.
  if (failure) return error(*failure);
  // A status of 0 means no head arrived, and that case falls through to transfer_failure.
  if (status != 0 && status != 200) return error("update_unreachable");
  if (outcome != HttpOutcome::Completed) return error(transfer_failure(outcome, received > 0));
  // Example: a head announcing 4016 bytes followed by only 1000 gives update_download_incomplete
  // here even if the transfer counted as completed.
  if (announced >= 0 && received != static_cast<std::uint64_t>(announced)) return error("update_download_incomplete");
  if (events.finished) events.finished();

  if (auto verified = check.finish(); !verified) return error(verified.error());
  return replacement.value()->commit();
}

}  // namespace marlune::updater
