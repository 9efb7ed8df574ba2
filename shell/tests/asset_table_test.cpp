/*
 * Tests path lookup and serving of the embedded asset table against a small hand-built table.
 * sample_table builds the fixture that every test but one copies. The lookup cases check that
 * exact keys, an appended .html and a directory index resolve, and that anything else falls back
 * to the entry page. The serving tests check the content type by extension, the stored bodies
 * coming back as their text, the content security policy on HTML only, and the refusal of bodies
 * that don't match their recorded size.
 */
#include "asset_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "asset_serving.h"
#include "test_support.h"

namespace hallwerk {
namespace {

using testing::as_text;
using testing::OwnedAssetTable;

// The base policy given to serve_asset; HTML responses carry it with a script-src part appended,
// as the policy tests spell out.
constexpr std::string_view policy = "default-src 'self'; connect-src 'self' https://erp.example";

OwnedAssetTable sample_table() {
  OwnedAssetTable owned;
  owned.add("/index.html", "<!doctype html><title>Start</title>");
  owned.add("/about.html", "<p>about</p>");
  owned.add("/docs/index.html", "<p>docs</p>");
  owned.add("/assets/app-1.js", "console.log(1);");
  owned.add("/assets/app-1.css", "body{}");
  owned.add("/assets/logo.svg", "<svg/>");
  owned.add("/assets/font.woff2", "wOF2");
  owned.add("/assets/blob", "raw");
  owned.add("/empty.txt", "");
  // The script hashes shared by all pages; page_hashes adds per-page ones. /index.html has an
  // empty entry and /about.html one style and one script hash, so the policy test can show that
  // only script hashes are appended.
  owned.table.script_hashes = {{HashKind::script, "'sha256-one'"},
                               {HashKind::script, "'sha256-two'"}};
  owned.table.page_hashes["/index.html"] = {};
  owned.table.page_hashes["/about.html"] = {{HashKind::style, "'sha256-style'"},
                                            {HashKind::script, "'sha256-inline'"}};
  return owned;
}

// One lookup case: a readable name that becomes the test suffix, the requested path, and the table
// key expected to answer it.
struct LookupCase {
  std::string name;
  std::string path;
  std::string key;
};

// Names the case in failure messages.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class AssetLookup : public ::testing::TestWithParam<LookupCase> {};

// Every case expects some match, since the table holds /index.html to fall back on.
TEST_P(AssetLookup, FindsThePathOrFallsBack) {
  const OwnedAssetTable owned = sample_table();
  const auto match = find_asset(owned.table, GetParam().path);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->key, GetParam().key);
}

// /about gains .html, and /docs and /docs/ both find docs/index.html. Changed case, dot segments,
// percent encoding and a missing leading slash are not normalised, so they land on the fallback
// like any unknown path.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetLookup,
    ::testing::Values(LookupCase{"exact_script", "/assets/app-1.js", "/assets/app-1.js"},
                      LookupCase{"exact_entry", "/index.html", "/index.html"},
                      LookupCase{"html_appended", "/about", "/about.html"},
                      LookupCase{"directory_index", "/docs", "/docs/index.html"},
                      LookupCase{"directory_index_with_slash", "/docs/", "/docs/index.html"},
                      LookupCase{"root", "/", "/index.html"},
                      LookupCase{"unknown", "/nowhere/at/all", "/index.html"},
                      LookupCase{"unknown_script", "/assets/app-2.js", "/index.html"},
                      LookupCase{"case_differs", "/ABOUT.html", "/index.html"},
                      LookupCase{"dot_segments", "/assets/../about.html", "/index.html"},
                      LookupCase{"outside_the_table", "/../../etc/passwd", "/index.html"},
                      LookupCase{"encoded", "/about%2Ehtml", "/index.html"},
                      LookupCase{"without_leading_slash", "about.html", "/index.html"},
                      LookupCase{"empty", "", "/index.html"}),
    [](const auto& info) { return info.param.name; });

// Without /index.html there is nothing to fall back on, so an unknown path yields no match while
// an exact key still does.
TEST(AssetLookupWithoutEntry, AnswersNothing) {
  OwnedAssetTable owned;
  owned.add("/assets/app.js", "1");
  EXPECT_FALSE(find_asset(owned.table, "/missing").has_value());
  EXPECT_TRUE(find_asset(owned.table, "/assets/app.js").has_value());
}

struct MimeCase {
  std::string path;
  std::string type;
};

// Names the case in failure messages.
void PrintTo(const MimeCase& c, std::ostream* out) { *out << c.path; }

class AssetMime : public ::testing::TestWithParam<MimeCase> {};

TEST_P(AssetMime, TypeFollowsTheExtension) {
  const OwnedAssetTable owned = sample_table();
  const auto served = serve_asset(owned.table, policy, GetParam().path);
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->content_type, GetParam().type);
}

// /missing is answered by the entry page and so reports the HTML type; a file without an extension
// gets application/octet-stream.
INSTANTIATE_TEST_SUITE_P(Table, AssetMime,
                         ::testing::Values(MimeCase{"/index.html", "text/html; charset=utf-8"},
                                           MimeCase{"/missing", "text/html; charset=utf-8"},
                                           MimeCase{"/assets/app-1.js",
                                                    "text/javascript; charset=utf-8"},
                                           MimeCase{"/assets/app-1.css", "text/css; charset=utf-8"},
                                           MimeCase{"/assets/logo.svg", "image/svg+xml"},
                                           MimeCase{"/assets/font.woff2", "font/woff2"},
                                           MimeCase{"/assets/blob", "application/octet-stream"},
                                           MimeCase{"/empty.txt", "text/plain; charset=utf-8"}));

TEST(AssetServing, DecompressesTheStoredBody) {
  const OwnedAssetTable owned = sample_table();
  const auto script = serve_asset(owned.table, policy, "/assets/app-1.js");
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(as_text(script->body), "console.log(1);");
  // An empty stored asset must come back as an empty body, not as a failed lookup.
  const auto empty = serve_asset(owned.table, policy, "/empty.txt");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->body.empty());
}

TEST(AssetServing, FallbackServesTheEntryPage) {
  const OwnedAssetTable owned = sample_table();
  // A deep route with no asset of its own is answered with the entry page's key and body.
  const auto served = serve_asset(owned.table, policy, "/orders/42");
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->key, "/index.html");
  EXPECT_EQ(as_text(served->body), "<!doctype html><title>Start</title>");
}

TEST(AssetServing, HtmlCarriesThePolicyWithScriptHashes) {
  const OwnedAssetTable owned = sample_table();
  const auto index = serve_asset(owned.table, policy, "/index.html");
  ASSERT_TRUE(index.has_value());
  // Without per-page hashes, the shared hashes follow 'self' in a script-src part appended after a
  // semicolon.
  EXPECT_EQ(index->content_security_policy,
            std::string(policy) + "; script-src 'self' 'sha256-one' 'sha256-two'");
  // Inline script hashes join the page's own policy; style hashes would
  // switch off 'unsafe-inline' and stay out.
  const auto about = serve_asset(owned.table, policy, "/about");
  ASSERT_TRUE(about.has_value());
  // /about reaches about.html through the .html rule, and its own script hash is appended after
  // the shared ones.
  EXPECT_EQ(about->content_security_policy,
            std::string(policy) + "; script-src 'self' 'sha256-one' 'sha256-two' 'sha256-inline'");
}

TEST(AssetServing, OnlyHtmlCarriesThePolicy) {
  const OwnedAssetTable owned = sample_table();
  // Scripts, styles and images must carry no policy value at all, not an empty one.
  for (const char* path : {"/assets/app-1.js", "/assets/app-1.css", "/assets/logo.svg"}) {
    const auto served = serve_asset(owned.table, policy, path);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_FALSE(served->content_security_policy.has_value()) << path;
  }
}

// add_raw stores a body with its declared length, so each entry is inconsistent: the length is 5
// or 7 against a six-byte text, four bytes form no valid brotli stream, and a stream cut to half
// can't expand to the 4003 bytes declared (4000 + "end").
TEST(AssetServing, RefusesBodiesThatDoNotMatchTheirRecord) {
  OwnedAssetTable owned = sample_table();
  owned.add_raw("/short.js", testing::brotli("abcdef"), 5);
  owned.add_raw("/long.js", testing::brotli("abcdef"), 7);
  owned.add_raw("/garbage.js", {0x01, 0x02, 0x03, 0x04}, 4);
  owned.add_raw(
      "/truncated.js",
      [] {
        auto body = testing::brotli(std::string(4000, 'q') + "end");
        body.resize(body.size() / 2);
        return body;
      }(),
      4003);
  for (const char* path : {"/short.js", "/long.js", "/garbage.js", "/truncated.js"}) {
    EXPECT_FALSE(serve_asset(owned.table, policy, path).has_value()) << path;
  }
}

}  // namespace
}  // namespace hallwerk
