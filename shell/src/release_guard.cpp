/*
 * Checks whether a parsed configuration has the release form by running its checks in a fixed
 * order and naming the first one that fails. member walks a path of object keys and yields one
 * shared null for any missing step, so the checks test types without guarding each lookup. The
 * update key is decoded from strict Base64 into a two-line text whose second line is again a
 * Base64 key. The updater, capability, window, policy and certificate settings are then compared
 * with fixed expected values.
 */
#include "release_guard.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "public_base64.h"
#include "url_facts.h"
#include "utf8.h"

namespace hallwerk {
namespace {

using nlohmann::json;

constexpr std::string_view key_comment_prefix = "untrusted comment: minisign public key";
// The decoded key line must be 42 bytes, starting with 'E' and 'd', and its last 32 bytes are the
// Ed25519 key.
constexpr std::size_t key_bytes = 42;
constexpr std::size_t ed25519_key_bytes = 32;

// Reads a member path; an absent member (or a non-object on the way) reads as
// null, which no check accepts.
const json& member(const json& root, std::initializer_list<std::string_view> path) {
  // Being static, the null that stands for every absent path stays valid after the function
  // returns.
  static const json null_value;
  const json* node = &root;
  for (const std::string_view name : path) {
    if (!node->is_object()) return null_value;
    const auto found = node->find(name);
    if (found == node->end()) return null_value;
    node = &*found;
  }
  return *node;
}

bool is_text_list(const json& value, std::initializer_list<std::string_view> expected) {
  if (!value.is_array() || value.size() != expected.size()) return false;
  return std::equal(expected.begin(), expected.end(), value.begin(),
                    [](std::string_view want, const json& got) {
                      return got.is_string() && got.get_ref<const std::string&>() == want;
                    });
}

bool key_line_is_valid(std::string_view line) {
  const auto key = public_base64(line);
  if (!key || key->size() != key_bytes || (*key)[0] != 'E' || (*key)[1] != 'd') return false;
  // A key whose last 32 bytes are all zero is refused.
  return std::any_of(key->end() - ed25519_key_bytes, key->end(),
                     [](std::uint8_t byte) { return byte != 0; });
}

bool endpoint_is_valid(const std::string& endpoint) {
  const auto url = read_url(endpoint);
  // A user part that is present but empty is accepted; any password, query or fragment fails, as
  // do an empty host and port 0.
  return url && url->scheme == "https" && !url->host.empty() && url->port != 0U &&
         (!url->user || url->user->empty()) && !url->password && !url->query && !url->fragment;
}

bool capability_matches(const json& capabilities) {
  if (!capabilities.is_array() || capabilities.size() != 1) return false;
  const json& entry = capabilities.front();
  const json& identifier = member(entry, {"identifier"});
  return identifier.is_string() &&
         identifier.get_ref<const std::string&>() == release_window_label &&
         is_text_list(member(entry, {"windows"}), {release_window_label}) &&
         is_text_list(member(entry, {"platforms"}), {"macOS"}) &&
         is_text_list(
             member(entry, {"permissions"}),
             {"core:resources:allow-close", "core:app:allow-version", "updater:allow-check",
              "updater:allow-download", "updater:allow-install", "process:allow-restart"});
}

bool capability_scope_is_local(const json& entry) {
  const json& webviews = member(entry, {"webviews"});
  const json& local = member(entry, {"local"});
  // remote must be absent or null; webviews fails only as a non-empty array; local fails only as
  // the boolean false.
  return member(entry, {"remote"}).is_null() && (!webviews.is_array() || webviews.empty()) &&
         (!local.is_boolean() || local.get<bool>());
}

bool csp_is_valid(const json& csp) {
  if (!csp.is_string()) return false;
  const auto& text = csp.get_ref<const std::string&>();
  return text.find('*') == std::string::npos && text.find("http:") == std::string::npos &&
         text.find("connect-src 'self' https://") != std::string::npos;
}

// Certificates trusted beside the system's: local builds trust their
// loopback test server; a release build trusts none.
bool trusted_certificates_are_valid(const json& config) {
  const json& release = member(config, {"releaseBuild"});
  const json& certificates = member(config, {"app", "security", "trustedCertificates"});
  if (!release.is_boolean()) return false;
  // A missing list passes in either build. A release build fails on a non-empty list, and each
  // entry must be an object with exactly two members, host and pem, both non-empty text.
  if (certificates.is_null()) return true;
  if (!certificates.is_array()) return false;
  if (release.get<bool>() && !certificates.empty()) return false;
  return std::all_of(certificates.begin(), certificates.end(), [](const json& entry) {
    const json& host = member(entry, {"host"});
    const json& pem = member(entry, {"pem"});
    return entry.is_object() && entry.size() == 2 && host.is_string() &&
           !host.get_ref<const std::string&>().empty() && pem.is_string() &&
           !pem.get_ref<const std::string&>().empty();
  });
}

}  // namespace

std::optional<GuardCheck> first_failed_guard_check(const json& config) {
  const json& pubkey = member(config, {"plugins", "updater", "pubkey"});
  if (!pubkey.is_string()) return GuardCheck::pubkey_is_text;

  const auto decoded = public_base64(pubkey.get_ref<const std::string&>());
  if (!decoded || !is_valid_utf8(*decoded)) return GuardCheck::pubkey_decodes_to_utf8;

  std::string_view key_file(reinterpret_cast<const char*>(decoded->data()), decoded->size());
  // One trailing newline is dropped, so "comment\nkey\n" and "comment\nkey" both leave exactly one
  // line break.
  if (key_file.ends_with('\n')) key_file.remove_suffix(1);
  const std::size_t line_break = key_file.find('\n');
  if (line_break == std::string_view::npos ||
      key_file.find('\n', line_break + 1) != std::string_view::npos) {
    return GuardCheck::pubkey_has_two_lines;
  }
  const std::string_view comment = key_file.substr(0, line_break);
  if (comment.size() < key_comment_prefix.size() || !comment.starts_with(key_comment_prefix)) {
    return GuardCheck::pubkey_comment_line;
  }
  if (!key_line_is_valid(key_file.substr(line_break + 1))) return GuardCheck::pubkey_key_line;

  const json& updater = member(config, {"plugins", "updater"});
  const json& insecure = member(updater, {"dangerousInsecureTransportProtocol"});
  const json& endpoints = member(updater, {"endpoints"});
  // Exactly three members are allowed. Since pubkey has passed and endpoints and a false insecure
  // flag are required, no other member fits.
  if (!updater.is_object() || updater.size() != 3 || !insecure.is_boolean() ||
      insecure.get<bool>() || !endpoints.is_array() || endpoints.size() != 1 ||
      !endpoints.front().is_string()) {
    return GuardCheck::updater_settings;
  }
  if (!endpoint_is_valid(endpoints.front().get_ref<const std::string&>())) {
    return GuardCheck::endpoint_url;
  }

  const json& capabilities = member(config, {"app", "security", "capabilities"});
  if (!capability_matches(capabilities)) return GuardCheck::capability_matches;
  // front() has an entry here because capability_matches required exactly one.
  if (!capability_scope_is_local(capabilities.front())) return GuardCheck::capability_scope;

  const json& windows = member(config, {"app", "windows"});
  if (!windows.is_array() || windows.size() != 1) return GuardCheck::single_release_window;
  const json& label = member(windows.front(), {"label"});
  if (!label.is_string() || label.get_ref<const std::string&>() != release_window_label) {
    return GuardCheck::single_release_window;
  }

  if (!csp_is_valid(member(config, {"app", "security", "csp"}))) {
    return GuardCheck::content_security_policy;
  }
  if (!trusted_certificates_are_valid(config)) return GuardCheck::trusted_certificates;
  return std::nullopt;
}

bool release_configuration_text_passes(std::string_view json_text) {
  // Text that does not parse gives a discarded value rather than an exception, and it counts as
  // failing.
  const json config = json::parse(json_text, nullptr, false);
  return !config.is_discarded() && !first_failed_guard_check(config).has_value();
}

}  // namespace hallwerk
