/*
 * Checks that only inline scripts are hashed, that each policy directive carries its expected
 * sources, and that content types follow the file extension regardless of case.
 */
#include <gtest/gtest.h>

#include "web/content_security_policy.h"
#include "web/mime_types.h"

namespace marlune {
namespace {

TEST(ContentSecurityPolicy, HashesOnlyInlineScripts) {
  // sha256 of "alert(1)" in Base64.
  const char* page =
      "<html><head><script type=module src=\"./a.js\"></script>"
      "<SCRIPT>alert(1)</SCRIPT><style>p{}</style></head></html>";
  // The first script has a src attribute and is skipped, the uppercase SCRIPT is still found, and
  // the style element is never hashed, leaving exactly one hash.
  auto hashes = inline_script_hashes(page);
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0], "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

TEST(ContentSecurityPolicy, HasEveryDirectiveAndNoInlineScriptWithoutItsHash) {
  auto policy = content_security_policy("<p>no scripts</p>");
  // Each directive is matched as a substring with its trailing semicolon, except connect-src,
  // which comes last and has none.
  for (const char* directive :
       {"default-src 'self' marlune://app;", "img-src 'self' marlune://app marlune-file: http://marlune-file.localhost https: data: blob:;",
        "media-src 'self' marlune://app marlune-file: http://marlune-file.localhost blob:;",
        "style-src 'self' marlune://app 'unsafe-inline';", "font-src 'self' marlune://app data:;",
        "script-src 'self' marlune://app;",
        "connect-src 'self' marlune://app marlune-ipc: http://marlune-ipc.localhost marlune-file: http://marlune-file.localhost"})
    EXPECT_NE(policy.find(directive), std::string::npos) << directive << "\nin: " << policy;
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  // With no inline scripts, script-src holds only the app's own sources.
  EXPECT_EQ(policy.find("script-src 'self' marlune://app 'unsafe-inline'"), std::string::npos);
}

TEST(MimeTypes, ByExtension) {
  EXPECT_EQ(mime_type_for("assets/index-abc.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type_for("fonts/KaTeX_Main-Regular.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(mime_type_for("dir.v2/README"), "application/octet-stream");
}

}  // namespace
}  // namespace marlune
