// The asset table of this build, generated from the built UI.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "asset_serving.h"
#include "asset_table.h"
#include "build_config.h"
#include "csp_hash.h"
#include "html_inline.h"
#include "test_support.h"

namespace hallwerk {
namespace {

using testing::as_text;

// Each test gets the asset table and the base content security policy embedded in this build;
// serve_asset takes both and extends the policy per page.
class EmbeddedAssets : public ::testing::Test {
 protected:
  AssetTable table = embedded_asset_table();
  std::string policy = embedded_build_config().csp;
};

// Collects the src values of script tags in page order; only double-quoted src attributes match
// the pattern.
std::vector<std::string> script_sources(const std::string& html) {
  static const std::regex script(R"re(<script\b[^>]*\bsrc="([^"]+)")re");
  std::vector<std::string> sources;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), script);
       it != std::sregex_iterator(); ++it) {
    sources.push_back((*it)[1]);
  }
  return sources;
}

// True when some script hash in the table has exactly this source string.
bool listed(const AssetTable& table, const std::string& source) {
  return std::any_of(table.script_hashes.begin(), table.script_hashes.end(),
                     [&](const CspHash& hash) { return hash.source == source; });
}

TEST_F(EmbeddedAssets, EntryPageAsBuilt) {
  const auto index = serve_asset(table, policy, "/index.html");
  ASSERT_TRUE(index.has_value());
  const std::string html = as_text(index->body);
  EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(html.find("<title>Hallwerk</title>"), std::string::npos);
  EXPECT_NE(html.find("<div id=\"root\"></div>"), std::string::npos);
  // The built entry page loads exactly one external script.
  EXPECT_EQ(script_sources(html).size(), 1U);
}

TEST_F(EmbeddedAssets, EntryPagePolicyListsEveryScriptHash) {
  const auto index = serve_asset(table, policy, "/index.html");
  ASSERT_TRUE(index.has_value());
  // The served policy is the base policy, then script-src 'self', then every table script hash in
  // table order, then a hash for each inline script of the page; inline style adds nothing.
  std::string expected = policy + "; script-src 'self'";
  for (const auto& hash : table.script_hashes) expected += " " + hash.source;
  for (const auto& code : find_inline_code(as_text(index->body))) {
    if (code.kind == InlineKind::script) expected += " " + csp_sha256_source(code.text);
  }
  EXPECT_EQ(index->content_security_policy, expected);
}

TEST_F(EmbeddedAssets, MainScriptBytesHashToTheirListedHash) {
  const auto index = serve_asset(table, policy, "/index.html");
  ASSERT_TRUE(index.has_value());
  const auto sources = script_sources(as_text(index->body));
  ASSERT_EQ(sources.size(), 1U);
  ASSERT_TRUE(sources[0].starts_with("/assets/")) << sources[0];
  const auto script = serve_asset(table, policy, sources[0]);
  ASSERT_TRUE(script.has_value());
  // serve_asset can answer with an entry other than the one asked for, so the returned key must be
  // the script's own path.
  EXPECT_EQ(script->key, sources[0]) << "the main script fell back to another entry";
  EXPECT_EQ(script->body.size(), table.assets.at(sources[0]).served_size);
  EXPECT_TRUE(listed(table, csp_sha256_source(script->body)));
}

TEST_F(EmbeddedAssets, OneHashPerScriptAndEveryBodyDecodes) {
  std::size_t scripts = 0;
  for (const auto& [key, stored] : table.assets) {
    ASSERT_TRUE(key.starts_with("/")) << key;
    const auto served = serve_asset(table, policy, key);
    ASSERT_TRUE(served.has_value()) << key;
    EXPECT_EQ(served->key, key);
    // The stored brotli form may exceed the served size by at most 16 bytes, which leaves room for
    // assets that do not compress.
    EXPECT_LE(stored.brotli.size(), stored.served_size + 16) << key;
    if (key.ends_with(".js")) {
      ++scripts;
      const std::string hash = csp_sha256_source(served->body);
      // Every script hash has the same fixed length of 53 characters.
      EXPECT_EQ(hash.size(), 53U);
      EXPECT_TRUE(listed(table, hash)) << key;
    }
  }
  // Together with the check above, the table holds exactly as many script hashes as there are .js
  // assets.
  EXPECT_EQ(table.script_hashes.size(), scripts);
}

TEST_F(EmbeddedAssets, PageHashesMatchTheInlineCode) {
  for (const auto& [key, hashes] : table.page_hashes) {
    const auto page = serve_asset(table, policy, key);
    ASSERT_TRUE(page.has_value()) << key;
    const auto inline_code = find_inline_code(as_text(page->body));
    // Hashes are stored per page in the order the inline code appears, so they are compared index
    // by index.
    ASSERT_EQ(hashes.size(), inline_code.size()) << key;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      EXPECT_EQ(hashes[i].source, csp_sha256_source(inline_code[i].text));
    }
  }
  EXPECT_TRUE(table.page_hashes.contains("/index.html"));
}

}  // namespace
}  // namespace hallwerk
