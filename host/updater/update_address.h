#pragma once
// Which addresses the updater may fetch from: HTTPS anywhere, plain HTTP only from this
// machine's loopback (a local test server), since a package's signature does not hide
// which version a user is fetching.

#include <string>

#include "core/result.h"

namespace marlune::updater {

/// Fails with `update_address_insecure` for any other address, `update_address_invalid`
/// for one that is not a URL.
Result<void> check_update_address(const std::string& url);

}  // namespace marlune::updater
