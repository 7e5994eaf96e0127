#pragma once
// The content-security policy every served page carries, with the hashes of the page's
// inline scripts added so that exactly those run.

#include <string>
#include <string_view>
#include <vector>

namespace marlune {

/// "'sha256-…'" sources for each inline <script> (one without a src attribute).
std::vector<std::string> inline_script_hashes(std::string_view html);

/// The policy header value for a page with this HTML.
std::string content_security_policy(std::string_view html);

}  // namespace marlune
