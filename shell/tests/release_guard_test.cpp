/*
 * Tests the release guard, which checks a build configuration in a fixed order and reports the
 * first check that fails, or nothing when all pass. Each table case starts from the embedded build
 * configuration with a freshly generated minisign public key and applies one change.
 * first_failed_guard_check and the text entry point release_configuration_text_passes must then
 * agree. The real minisign program makes the key once per test program. Helpers rebuild key files
 * with altered lines so that each step of the key check can be reached.
 */
#include "release_guard.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "build_config.h"
#include "test_support.h"

namespace hallwerk {
namespace {

using nlohmann::json;
using testing::base64;

// Reads the whole file as raw bytes, without newline translation.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh public key file from the real minisign, as the setting's text.
const std::string& minisign_key_file() {
  // Runs once: the static is set on the first call and every later call answers the same text, or
  // the empty text if minisign failed.
  static const std::string file = [] {
    // The buffer starts zeroed, so the copied pattern ends in NUL, and mkdtemp replaces the six X
    // characters in place.
    std::array<char, 64> dir_template{};
    const std::string pattern = (std::filesystem::temp_directory_path() / "guard-XXXXXX").string();
    std::copy(pattern.begin(), pattern.end(), dir_template.begin());
    const std::filesystem::path dir = mkdtemp(dir_template.data());
    // -G makes a key pair and -W skips the password, while -p and -s name the public and secret
    // key files. Input comes from /dev/null, so minisign cannot wait at a prompt.
    const std::string command = std::string(HALLWERK_MINISIGN) + " -G -W -p " +
                                (dir / "k.pub").string() + " -s " + (dir / "k.key").string() +
                                " </dev/null >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();  // NOLINT(cert-env33-c)
    std::string text = read_file(dir / "k.pub");
    // Only the public key text is kept, and the directory holding the secret key is removed.
    std::filesystem::remove_all(dir);
    return text;
  }();
  return file;
}

// The key line of the minisign key, decoded.
std::string key_bytes() {
  const std::string& file = minisign_key_file();
  // The key line is the second line, between the first and second LF.
  const std::size_t start = file.find('\n') + 1;
  const std::string line = file.substr(start, file.find('\n', start) - start);
  // A minisign public key line holds 42 bytes: two of algorithm, eight of key id and 32 of public
  // key, as the cases below slice it.
  std::string bytes(42, '\0');
  std::size_t length = 0;
  // Decodes with libsodium's standard alphabet, apart from the decoder under test.
  EXPECT_EQ(
      sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), line.c_str(),
                        line.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
      0);
  return bytes;
}

// The comment line carries a fixed 16-character id that need not match the key. Passing cases
// built with it show the guard does not compare that id with the key line's.
std::string key_file_with_line(const std::string& key_line, const std::string& ending = "\n") {
  return "untrusted comment: minisign public key 0123456789ABCDEF\n" + key_line + ending;
}

json valid_config() {
  // Starts from the configuration built into the program, so each case differs from the shipped
  // settings only by its own change.
  auto config = configuration_to_json(embedded_build_config());
  EXPECT_TRUE(config.has_value());
  (*config)["plugins"]["updater"]["pubkey"] = base64(minisign_key_file());
  return *config;
}

struct GuardCase {
  std::string name;
  // Edits a fresh copy of the valid configuration in place.
  std::function<void(json&)> change;
  std::optional<GuardCheck> failure;  // nothing: the configuration passes
};

// Names the case in failure messages.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

// The setting holds the whole key file text in Base64, not the key line alone.
void set_key_file(json& config, const std::string& file) {
  config["plugins"]["updater"]["pubkey"] = base64(file);
}

// The same bytes with non-zero unused bits in the last symbol before the
// padding, which a lenient decoder would accept.
std::string non_canonical(std::string text) {
  // Moving the last symbol one place on sets its lowest bit, a bit the padding leaves unused. A
  // canonical symbol there has an index divisible by 4 for one pad or by 16 for two. The new index
  // therefore stays below 64, and the decoded bytes stay equal.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t last = text.find_last_not_of('=');
  // The real key file is padded; an unpadded text has no unused bits to set.
  EXPECT_NE(last, text.size() - 1) << "needs a padded text";
  text[last] = alphabet[alphabet.find(text[last]) + 1];
  return text;
}

// The first capability entry, which the valid configuration is expected to have.
json& capability(json& config) { return config["app"]["security"]["capabilities"][0]; }

class ReleaseGuard : public ::testing::TestWithParam<GuardCase> {};

// Fails with a clear message when minisign could not make a key, which every table case depends
// on.
TEST(ReleaseGuardFixture, RealMinisignKeyIsAvailable) {
  ASSERT_FALSE(minisign_key_file().empty()) << "minisign -G failed";
  // 152 characters are 38 groups, so the key file is 112 to 114 bytes. A 56-byte comment line with
  // a 16-character id plus a 57-byte key line gives 113.
  EXPECT_EQ(base64(minisign_key_file()).size(), 152U);
}

TEST_P(ReleaseGuard, ReportsTheFirstFailingCheck) {
  json config = valid_config();
  // The change runs on the parsed configuration. Its dumped text then goes through the text entry
  // point, which must pass exactly when no check failed.
  GetParam().change(config);
  EXPECT_EQ(first_failed_guard_check(config), GetParam().failure);
  EXPECT_EQ(release_configuration_text_passes(config.dump()), !GetParam().failure.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseGuard,
    ::testing::Values(
        GuardCase{"valid_with_real_minisign_key", [](json&) {}, std::nullopt},
        // 1. the key setting is a text
        GuardCase{"pubkey_absent",
                  [](json& c) { c["plugins"]["updater"].erase("pubkey"); },
                  GuardCheck::pubkey_is_text},
        GuardCase{"pubkey_number", [](json& c) { c["plugins"]["updater"]["pubkey"] = 42; },
                  GuardCheck::pubkey_is_text},
        GuardCase{"no_plugins", [](json& c) { c.erase("plugins"); }, GuardCheck::pubkey_is_text},
        GuardCase{"updater_not_object", [](json& c) { c["plugins"]["updater"] = json::array(); },
                  GuardCheck::pubkey_is_text},
        // 2. strict Base64 of UTF-8
        GuardCase{"pubkey_length_not_multiple_of_4",
                  [](json& c) {
                    // One more symbol makes 153 characters, not a multiple of four.
                    c["plugins"]["updater"]["pubkey"] =
                        c["plugins"]["updater"]["pubkey"].get<std::string>() + "A";
                  },
                  GuardCheck::pubkey_decodes_to_utf8},
        GuardCase{"pubkey_1028_characters",
                  [](json& c) { set_key_file(c, key_file_with_line(std::string(714, 'A'))); },
                  GuardCheck::pubkey_decodes_to_utf8},
        GuardCase{"pubkey_non_canonical_last_group",
                  [](json& c) {
                    // The bytes decode the same, but the text is not canonical. The case before
                    // builds 56 + 714 + 1 = 771 bytes, which is 1028 characters and over the
                    // decoder's limit.
                    c["plugins"]["updater"]["pubkey"] =
                        non_canonical(c["plugins"]["updater"]["pubkey"].get<std::string>());
                  },
                  GuardCheck::pubkey_decodes_to_utf8},
        GuardCase{"pubkey_url_safe_alphabet",
                  [](json& c) { c["plugins"]["updater"]["pubkey"] = "__--"; },
                  GuardCheck::pubkey_decodes_to_utf8},
        GuardCase{"pubkey_not_utf8",
                  [](json& c) {
                    // Valid Base64 whose decoded text holds a 0xFF byte, which is never valid
                    // UTF-8.
                    set_key_file(c, "untrusted comment: minisign public key \xff\n" +
                                        base64(key_bytes()) + "\n");
                  },
                  GuardCheck::pubkey_decodes_to_utf8},
        // 3. two lines after one trailing line feed
        GuardCase{"pubkey_without_trailing_line_feed",
                  [](json& c) { set_key_file(c, key_file_with_line(base64(key_bytes()), "")); },
                  std::nullopt},
        GuardCase{"pubkey_two_trailing_line_feeds",
                  [](json& c) { set_key_file(c, key_file_with_line(base64(key_bytes()), "\n\n")); },
                  GuardCheck::pubkey_has_two_lines},
        GuardCase{"pubkey_single_line",
                  [](json& c) { set_key_file(c, base64(key_bytes()) + "\n"); },
                  GuardCheck::pubkey_has_two_lines},
        GuardCase{"pubkey_three_lines",
                  [](json& c) {
                    // Adds an extra line after the key line. A file without a trailing LF still
                    // passes, but an empty third line from a second LF does not.
                    set_key_file(c, key_file_with_line(base64(key_bytes()), "\nextra\n"));
                  },
                  GuardCheck::pubkey_has_two_lines},
        GuardCase{"pubkey_crlf_line_ends",
                  [](json& c) {
                    // The CR after the comment does not fail the comment check. The CR left on the
                    // key line then fails the key line check, so CR LF files are refused.
                    set_key_file(c, "untrusted comment: minisign public key\r\n" +
                                        base64(key_bytes()) + "\r\n");
                  },
                  GuardCheck::pubkey_key_line},
        // 4. the comment line
        GuardCase{"pubkey_comment_exactly_38_bytes",
                  [](json& c) {
                    // The comment is exactly the 38-byte prefix with no key id after it, and that
                    // is enough.
                    set_key_file(c, "untrusted comment: minisign public key\n" +
                                        base64(key_bytes()) + "\n");
                  },
                  std::nullopt},
        GuardCase{"pubkey_comment_37_bytes",
                  [](json& c) {
                    // One byte short of that prefix.
                    set_key_file(c, "untrusted comment: minisign public ke\n" +
                                        base64(key_bytes()) + "\n");
                  },
                  GuardCheck::pubkey_comment_line},
        GuardCase{"pubkey_secret_key_comment",
                  [](json& c) {
                    // A secret key comment is refused even though the key line after it is valid.
                    set_key_file(c, "untrusted comment: minisign secret key 1234\n" +
                                        base64(key_bytes()) + "\n");
                  },
                  GuardCheck::pubkey_comment_line},
        GuardCase{"pubkey_lines_swapped",
                  [](json& c) {
                    // Swapping the lines puts Base64 where the comment belongs, so the comment
                    // check fails first.
                    set_key_file(c, base64(key_bytes()) +
                                        "\nuntrusted comment: minisign public key\n");
                  },
                  GuardCheck::pubkey_comment_line},
        // 5. the key line
        GuardCase{"key_41_bytes",
                  [](json& c) {
                    // 41 bytes, one short of the 42 a key line needs.
                    set_key_file(c, key_file_with_line(base64(key_bytes().substr(0, 41))));
                  },
                  GuardCheck::pubkey_key_line},
        GuardCase{"key_43_bytes",
                  [](json& c) { set_key_file(c, key_file_with_line(base64(key_bytes() + "x"))); },
                  GuardCheck::pubkey_key_line},
        GuardCase{"key_other_algorithm",
                  [](json& c) {
                    std::string key = key_bytes();
                    key[1] = 'D';  // "ED": minisign's prehashed signature algorithm
                    set_key_file(c, key_file_with_line(base64(key)));
                  },
                  GuardCheck::pubkey_key_line},
        GuardCase{"key_all_zero_public_key",
                  [](json& c) {
                    // The real algorithm and key id followed by 32 zero bytes are refused, while
                    // the next case, with one non-zero byte, passes.
                    const std::string key = key_bytes().substr(0, 10) + std::string(32, '\0');
                    set_key_file(c, key_file_with_line(base64(key)));
                  },
                  GuardCheck::pubkey_key_line},
        GuardCase{"key_one_nonzero_public_key_byte",
                  [](json& c) {
                    const std::string key =
                        key_bytes().substr(0, 10) + std::string(31, '\0') + "\x01";
                    set_key_file(c, key_file_with_line(base64(key)));
                  },
                  std::nullopt},
        GuardCase{"key_line_not_base64",
                  [](json& c) { set_key_file(c, key_file_with_line("not base64!")); },
                  GuardCheck::pubkey_key_line},
        // 6. exactly key, endpoints and flag
        GuardCase{"fourth_updater_member",
                  [](json& c) { c["plugins"]["updater"]["windows"] = json::object(); },
                  GuardCheck::updater_settings},
        GuardCase{"insecure_transport_true",
                  [](json& c) {
                    // The flag must be present and be exactly the boolean false: true, the text
                    // "false" and absence all fail.
                    c["plugins"]["updater"]["dangerousInsecureTransportProtocol"] = true;
                  },
                  GuardCheck::updater_settings},
        GuardCase{"insecure_transport_as_text",
                  [](json& c) {
                    c["plugins"]["updater"]["dangerousInsecureTransportProtocol"] = "false";
                  },
                  GuardCheck::updater_settings},
        GuardCase{"insecure_transport_absent",
                  [](json& c) {
                    c["plugins"]["updater"].erase("dangerousInsecureTransportProtocol");
                  },
                  GuardCheck::updater_settings},
        GuardCase{"second_endpoint",
                  [](json& c) {
                    // There must be exactly one endpoint, given as a list holding one text; a
                    // second entry, none, a number or a bare text all fail.
                    c["plugins"]["updater"]["endpoints"].push_back(
                        "https://mirror.example.com/metadata.json");
                  },
                  GuardCheck::updater_settings},
        GuardCase{"no_endpoint",
                  [](json& c) { c["plugins"]["updater"]["endpoints"] = json::array(); },
                  GuardCheck::updater_settings},
        GuardCase{"endpoint_not_text",
                  [](json& c) { c["plugins"]["updater"]["endpoints"] = json::array({7}); },
                  GuardCheck::updater_settings},
        GuardCase{"endpoints_as_text",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"] = "https://example.com/metadata.json";
                  },
                  GuardCheck::updater_settings},
        // 7. the endpoint URL
        GuardCase{"endpoint_http",
                  [](json& c) {
                    // Only the https scheme is accepted.
                    c["plugins"]["updater"]["endpoints"][0] = "http://example.com/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_other_scheme",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"][0] = "ftp://example.com/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_query",
                  [](json& c) {
                    // A query or fragment is refused, and the later cases refuse even an empty
                    // one.
                    c["plugins"]["updater"]["endpoints"][0] =
                        "https://example.com/metadata.json?channel=beta";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_fragment",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"][0] = "https://example.com/metadata.json#x";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_user",
                  [](json& c) {
                    // Any user or password part is refused, though an empty user before @ passes,
                    // as a later case shows.
                    c["plugins"]["updater"]["endpoints"][0] =
                        "https://user@example.com/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_password",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"][0] =
                        "https://:secret@example.com/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_without_host",
                  [](json& c) { c["plugins"]["updater"]["endpoints"][0] = "https://:443/metadata.json"; },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_relative",
                  [](json& c) { c["plugins"]["updater"]["endpoints"][0] = "/metadata.json"; },
                  GuardCheck::endpoint_url},
        // libcurl forgets an empty fragment and reads "https:///x" as host "x".
        GuardCase{"endpoint_empty_fragment",
                  [](json& c) {
                    // An empty fragment, query or host still counts as present and is refused.
                    c["plugins"]["updater"]["endpoints"][0] = "https://example.com/metadata.json#";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_empty_query",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"][0] = "https://example.com/metadata.json?";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_empty_host",
                  [](json& c) { c["plugins"]["updater"]["endpoints"][0] = "https:///metadata.json"; },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_port_0",
                  [](json& c) {
                    // Port zero is refused however it is written, as 0 or 00.
                    c["plugins"]["updater"]["endpoints"][0] = "https://example.com:0/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_port_00",
                  [](json& c) {
                    c["plugins"]["updater"]["endpoints"][0] = "https://example.com:00/metadata.json";
                  },
                  GuardCheck::endpoint_url},
        GuardCase{"endpoint_empty_user",
                  [](json& c) {
                    // An empty user part passes.
                    c["plugins"]["updater"]["endpoints"][0] = "https://@example.com/metadata.json";
                  },
                  std::nullopt},
        GuardCase{"endpoint_with_port_and_ipv6",
                  [](json& c) {
                    // A bracketed IPv6 host with a non-zero port passes.
                    c["plugins"]["updater"]["endpoints"][0] = "https://[::1]:8443/metadata.json";
                  },
                  std::nullopt},
        // 8. the capability itself
        GuardCase{"no_capability",
                  [](json& c) { c["app"]["security"]["capabilities"] = json::array(); },
                  GuardCheck::capability_matches},
        GuardCase{"second_capability",
                  [](json& c) {
                    // The capabilities list must hold exactly one entry, so a copy of the valid
                    // one makes two.
                    c["app"]["security"]["capabilities"].push_back(capability(c));
                  },
                  GuardCheck::capability_matches},
        GuardCase{"capability_other_identifier",
                  [](json& c) { capability(c)["identifier"] = "default"; },
                  GuardCheck::capability_matches},
        GuardCase{"capability_second_window",
                  [](json& c) { capability(c)["windows"].push_back("settings"); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_window_wildcard",
                  [](json& c) { capability(c)["windows"] = json::array({"*"}); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_second_platform",
                  [](json& c) { capability(c)["platforms"].push_back("linux"); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_platforms_absent",
                  [](json& c) { capability(c).erase("platforms"); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_seventh_permission",
                  [](json& c) { capability(c)["permissions"].push_back("process:allow-exit"); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_download_and_install",
                  [](json& c) {
                    // Identifier, windows, platforms and permissions must all match exactly. The
                    // permissions must match in order and as texts. One more, one less, a swap, an
                    // object in place of a text, or another updater permission at index 3 all
                    // fail.
                    capability(c)["permissions"][3] = "updater:allow-download-and-install";
                  },
                  GuardCheck::capability_matches},
        GuardCase{"capability_permissions_reordered",
                  [](json& c) {
                    std::swap(capability(c)["permissions"][0], capability(c)["permissions"][1]);
                  },
                  GuardCheck::capability_matches},
        GuardCase{"capability_permission_missing",
                  [](json& c) { capability(c)["permissions"].erase(5); },
                  GuardCheck::capability_matches},
        GuardCase{"capability_permission_as_object",
                  [](json& c) {
                    capability(c)["permissions"][0] =
                        json{{"identifier", "core:resources:allow-close"}};
                  },
                  GuardCheck::capability_matches},
        // 9. local content only
        GuardCase{"capability_remote_urls",
                  [](json& c) {
                    // Remote URLs are refused, while a null remote passes. Only a non-empty
                    // webviews list is refused, so an empty list or a text passes. Local may be
                    // absent but not false.
                    capability(c)["remote"] = json{{"urls", json::array({"https://x.example"})}};
                  },
                  GuardCheck::capability_scope},
        GuardCase{"capability_remote_null", [](json& c) { capability(c)["remote"] = nullptr; },
                  std::nullopt},
        GuardCase{"capability_webview_grant",
                  [](json& c) { capability(c)["webviews"] = json::array({"preview"}); },
                  GuardCheck::capability_scope},
        GuardCase{"capability_webviews_empty",
                  [](json& c) { capability(c)["webviews"] = json::array(); }, std::nullopt},
        GuardCase{"capability_webviews_not_list",
                  [](json& c) { capability(c)["webviews"] = "preview"; }, std::nullopt},
        GuardCase{"capability_not_local", [](json& c) { capability(c)["local"] = false; },
                  GuardCheck::capability_scope},
        GuardCase{"capability_local_absent", [](json& c) { capability(c).erase("local"); },
                  std::nullopt},
        // 10. one window, the release window
        GuardCase{"second_window",
                  [](json& c) {
                    // A copy of the one window under another label makes two windows. Exactly one
                    // window, with the release label, passes.
                    json second = c["app"]["windows"][0];
                    second["label"] = "settings";
                    c["app"]["windows"].push_back(second);
                  },
                  GuardCheck::single_release_window},
        GuardCase{"window_other_label",
                  [](json& c) { c["app"]["windows"][0]["label"] = "main"; },
                  GuardCheck::single_release_window},
        GuardCase{"window_label_absent",
                  [](json& c) { c["app"]["windows"][0].erase("label"); },
                  GuardCheck::single_release_window},
        GuardCase{"no_windows", [](json& c) { c["app"]["windows"] = json::array(); },
                  GuardCheck::single_release_window},
        GuardCase{"windows_not_list", [](json& c) { c["app"]["windows"] = json::object(); },
                  GuardCheck::single_release_window},
        // 11. the content security policy
        GuardCase{"csp_wildcard_source",
                  [](json& c) {
                    // Any wildcard source, even inside a host, fails the policy check. So does any
                    // http source or http: scheme.
                    c["app"]["security"]["csp"] =
                        c["app"]["security"]["csp"].get<std::string>() + "; font-src *";
                  },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_wildcard_subdomain",
                  [](json& c) {
                    c["app"]["security"]["csp"] =
                        "default-src 'self'; connect-src 'self' https://*.example.com";
                  },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_http_source",
                  [](json& c) {
                    c["app"]["security"]["csp"] =
                        "default-src 'self'; connect-src 'self' https://a.example http://b.example";
                  },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_http_scheme_source",
                  [](json& c) {
                    c["app"]["security"]["csp"] =
                        c["app"]["security"]["csp"].get<std::string>() + "; img-src http:";
                  },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_without_https_connect",
                  [](json& c) { c["app"]["security"]["csp"] = "default-src 'self'"; },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_connect_without_self",
                  [](json& c) {
                    // A connect-src is required and must include 'self'. default-src 'self' alone
                    // fails, and so does a policy that is absent or not a text.
                    c["app"]["security"]["csp"] = "connect-src https://erp.example.com";
                  },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_absent", [](json& c) { c["app"]["security"].erase("csp"); },
                  GuardCheck::content_security_policy},
        GuardCase{"csp_not_text",
                  [](json& c) { c["app"]["security"]["csp"] = json{{"default-src", "'self'"}}; },
                  GuardCheck::content_security_policy},
        // 12. extra trusted certificates: a local build's, never a release's
        GuardCase{"local_build_with_its_loopback_certificate",
                  [](json& c) {
                    // A local build, with releaseBuild false, may trust extra certificates, each
                    // an object with host and pem.
                    c["releaseBuild"] = false;
                    c["app"]["security"]["trustedCertificates"] =
                        json::array({{{"host", "localhost"}, {"pem", "-----BEGIN CERTIFICATE-----"}}});
                  },
                  std::nullopt},
        GuardCase{"release_without_certificates",
                  [](json& c) {
                    // A release build passes with an empty or missing certificate list.
                    c["releaseBuild"] = true;
                    c["app"]["security"]["trustedCertificates"] = json::array();
                  },
                  std::nullopt},
        GuardCase{"release_without_certificate_list",
                  [](json& c) {
                    c["releaseBuild"] = true;
                    c["app"]["security"].erase("trustedCertificates");
                  },
                  std::nullopt},
        GuardCase{"release_with_a_certificate",
                  [](json& c) {
                    // A release build with any certificate fails. The flag itself must be a
                    // boolean, so an absent flag or the text "false" also fails this check.
                    c["releaseBuild"] = true;
                    c["app"]["security"]["trustedCertificates"] =
                        json::array({{{"host", "localhost"}, {"pem", "-----BEGIN CERTIFICATE-----"}}});
                  },
                  GuardCheck::trusted_certificates},
        GuardCase{"release_flag_absent", [](json& c) { c.erase("releaseBuild"); },
                  GuardCheck::trusted_certificates},
        GuardCase{"release_flag_text", [](json& c) { c["releaseBuild"] = "false"; },
                  GuardCheck::trusted_certificates},
        GuardCase{"certificates_not_a_list",
                  [](json& c) {
                    // The list, when present, must be a list of objects with exactly host and pem.
                    c["app"]["security"]["trustedCertificates"] = json{{"host", "localhost"}};
                  },
                  GuardCheck::trusted_certificates},
        GuardCase{"certificate_without_host",
                  [](json& c) {
                    c["app"]["security"]["trustedCertificates"] =
                        json::array({{{"pem", "-----BEGIN CERTIFICATE-----"}}});
                  },
                  GuardCheck::trusted_certificates},
        GuardCase{"certificate_with_extra_member",
                  [](json& c) {
                    c["app"]["security"]["trustedCertificates"] = json::array(
                        {{{"host", "localhost"}, {"pem", "x"}, {"hosts", json::array({"*"})}}});
                  },
                  GuardCheck::trusted_certificates},
        // The checks run in order: the first failure is the one reported.
        GuardCase{"endpoint_and_csp_broken",
                  [](json& c) {
                    // The endpoint check runs before the policy check, so only the endpoint
                    // failure is reported.
                    c["plugins"]["updater"]["endpoints"][0] = "http://example.com/metadata.json";
                    c["app"]["security"]["csp"] = "default-src *";
                  },
                  GuardCheck::endpoint_url}),
    [](const auto& info) { return info.param.name; });

TEST(ReleaseGuardText, RefusesTextThatIsNotJson) {
  // Empty or truncated text fails to parse; null and an array parse but are not objects.
  EXPECT_FALSE(release_configuration_text_passes(""));
  EXPECT_FALSE(release_configuration_text_passes("{"));
  EXPECT_FALSE(release_configuration_text_passes("null"));
  EXPECT_FALSE(release_configuration_text_passes("[]"));
  // The same valid configuration passes as text, so the refusals come from the inputs alone.
  EXPECT_TRUE(release_configuration_text_passes(valid_config().dump()));
}

}  // namespace
}  // namespace hallwerk
